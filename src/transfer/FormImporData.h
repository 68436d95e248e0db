#pragma once

#include "common/Worker.h"
#include "transfer/ImportPlan.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;

namespace core {
class MainWindowPort;
} // namespace core
namespace common {
class WorkProgress;
} // namespace common
namespace ui {
class RowListModel;
}

namespace transfer {

// The import window: a file another program (or ktn) wrote is picked, read as the format its
// content shows (which the person may change), and shown row by row as it would be stored:
// each row with its category, whether it is new, already there or refused, and the person's
// choice to import it. The import writes the chosen rows in one go, tells what it did, and
// offers to delete a file that held passwords in clear. The file itself is only read.
class FormImporData : public QDialog {
    Q_OBJECT
public:
    explicit FormImporData(core::MainWindowPort& main, QWidget* owner = nullptr);
    ~FormImporData() override;

    // Opens the window modal over the main window.
    static void showFor(core::MainWindowPort& main);

    // The load, in its order (the constructor runs these).
    void AturKontrol();
    void PENGATURAN_BAHASA();
    void PENGATURAN_WARNA();
    // Every caption in the interface language, and the texts that follow the plan.
    void updateCaptions();

    // Reads `path` as the format its content shows and shows its rows. The file is read and its
    // rows planned on the worker under a progress that can cancel them; meanwhile the window
    // shows what it showed, and a cancel leaves it so. A file that cannot be imported is told in
    // a box and changes nothing; false when that is known at once (its format is not known).
    bool openFile(const QString& path);
    // True while a file is read and planned.
    bool reading() const { return worker_.isBusy(); }

    void cmJelajahi_Click();
    void cmImpor_Click();
    void cmTutup_Click();

    // The rows as planned; none before a file was read.
    const ImportPlan* plan() const { return plan_ ? &*plan_ : nullptr; }

    // The chosen rows are written on the worker under a progress that can cancel them (shown at
    // once above this many rows, otherwise once the write outlasts a moment); the window goes on
    // meanwhile. True from the start of a write until its closing box has been read.
    static constexpr int kProgressAbove = 1000;
    bool writing() const { return writing_; }
    // Tests only: runs on the worker's thread whenever the write reports how far it is, inside
    // its transaction (a test holds the write there to see the window go on meanwhile).
    static void setWriteHookForTests(std::function<void(int written, int total)> hook);

protected:
    // Stays open while rows are written: their result must land here.
    void done(int result) override;

private:
    void load(const QString& path, const ImportFormat& format);
    void planRead(const QString& path, const ImportFormat& format, std::shared_ptr<ImportPlan> plan);
    void planChecked(const QString& path, const ImportFormat& format, std::shared_ptr<ImportPlan> plan);
    void formatChosen(int index);
    void targetChosen(int index);
    void setRowCategory(int row, core::DataCategory category);
    void birthdaysToggled(bool on);
    struct WriteOutcome;
    void importWritten(WriteOutcome outcome);
    void importEnded();
    void checkAfterWrite();
    void showPlan();
    void updateHeaders();
    void updateSummary();
    core::DataCategory target() const;
    void offerToDelete(const QString& text);

    core::MainWindowPort& main_;
    QString path_;
    const ImportFormat* format_ = nullptr; // what the rows shown were read as
    std::optional<ImportPlan> plan_;
    // The rows were written but could not be checked against the records again: importing the
    // same plan once more would write them twice, so the import waits for a file read anew.
    bool stale_ = false;
    // The rows shown are of categories whose columns differ: each value cell names its column.
    bool namedValues_ = false;

    QLineEdit* textFile_ = nullptr;
    QComboBox* cmbFormat_ = nullptr;
    QComboBox* cmbKategori_ = nullptr;
    QCheckBox* cekUlangTahun_ = nullptr;
    QTableView* grid_ = nullptr;
    ui::RowListModel* model_ = nullptr;
    QLabel* labelRingkasan_ = nullptr;
    QWidget* cmImpor_ = nullptr;

    // The reading of a file, and the write of its rows, while they run.
    std::unique_ptr<common::WorkProgress> reading_;
    std::unique_ptr<common::WorkProgress> saving_;
    bool writing_ = false;
    // Last: its end waits for a running job before anything the job's result would reach goes.
    common::Worker worker_{this};
};

} // namespace transfer
