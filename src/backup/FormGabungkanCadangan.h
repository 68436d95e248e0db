#pragma once

#include "common/Worker.h"
#include "db/Merge.h"

#include <QDialog>
#include <memory>

class QLabel;

namespace core {
class MainWindowPort;
} // namespace core
namespace common {
class WorkProgress;
} // namespace common

namespace ui {
class ThemedButton;
}

namespace backup {

class PreparedMerge;
namespace parts {
class BackupFileRows;
}

// Merges a backup of the logged-in account into its records, record by record: what only the
// backup holds is added, what both hold takes the later change. The counts are shown before
// anything is written; nothing is written until the person merges.
class FormGabungkanCadangan : public QDialog {
    Q_OBJECT
public:
    explicit FormGabungkanCadangan(core::MainWindowPort& main);
    ~FormGabungkanCadangan() override;

    static void showWindow(core::MainWindowPort& main);

    void PENGATURAN_BAHASA();

    // Chooses the file through the open dialog; a preview shown goes with the file it was of.
    void cmPilihBerkas_Click();
    // Asks for a file when none was chosen, then reads and checks it with the password and counts
    // what a merge would do, on a worker under a cancellable progress; the counts show in the
    // window. Does nothing while a step runs.
    void cmPratinjau_Click();
    // With the counts shown: merges on the worker, then says what was done and closes. Without
    // them: the preview first.
    void cmGabungkan_Click();
    void cmBatal_Click();

    // True while a file is read or merged, a cancelled step included (until its job ends).
    bool isBusy() const { return worker_.isBusy(); }
    // True while the counts of a read file are shown.
    bool hasPreview() const { return prepared_ != nullptr; }

private:
    struct Read;
    struct Merged;
    void build();
    void fileRead(const Read& read);
    void merged(const Merged& outcome);
    void showCounts(const db::MergeCounts* counts);

    core::MainWindowPort& main_;
    std::unique_ptr<parts::BackupFileRows> rows_;
    ui::ThemedButton* previewButton_ = nullptr;
    ui::ThemedButton* mergeButton_ = nullptr;
    QLabel* counts_[4] = {};
    std::shared_ptr<PreparedMerge> prepared_;
    std::unique_ptr<common::WorkProgress> progress_;
    common::Worker worker_{this};
};

} // namespace backup
