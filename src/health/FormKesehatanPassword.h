#pragma once

#include "health/HealthReport.h"
#include "ui/Captions.h"
#include "ui/RowListModel.h"

#include <QDialog>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QTableView;

namespace common {
class Worker;
class WorkProgress;
} // namespace common

namespace health {

// The password health report of the logged-in account: the counts of weak, reused, old and
// breached secrets at the top, then every secret worst first with its problems in words and its
// score. Enter or a double-click opens the line's record in its editor, and a save there has the
// report computed again; so do "Periksa Lagi" and new settings.
//
// The report is computed on the worker, on a connection of its own, under a progress that can
// cancel, and kept for the session (SessionHealth) once it lands. A lock closes the window: the
// compute under way is cancelled and waited for, and the lines are let go.
class FormKesehatanPassword : public QDialog {
    Q_OBJECT
public:
    explicit FormKesehatanPassword(QWidget* owner);
    ~FormKesehatanPassword() override;

    // Shows the window modally over `owner`, computing the report, and deletes it once closed.
    static void showWindow(QWidget* owner);

    void PENGATURAN_WARNA();
    void PENGATURAN_BAHASA();

    // Computes the report again (nothing while a compute runs). Throws db::Error when the
    // user's database cannot be opened.
    void cmPeriksaLagi_Click();
    void cmPengaturan_Click();
    void cmTutup_Click();
    // Opens the selected line's record in its editor; a save there computes the report again.
    void editSelected();

    // The report shown; none before the first compute has landed (or after a lock).
    const std::optional<HealthReport>& report() const { return report_; }
    bool isComputing() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // However the window closes (the lock closes it too, before the key goes): the compute under
    // way is cancelled and its lines let go.
    void done(int result) override;

private:
    struct Outcome;
    void computed(Outcome outcome);
    QList<ui::RowListModel::Column> listColumns();
    const HealthLine* selected() const;
    // The counts, the breach list's hint and the status line, from the members.
    void updateCaptions();
    void letGo();

    std::unique_ptr<common::Worker> worker_;
    std::unique_ptr<common::WorkProgress> progress_;
    std::optional<HealthReport> report_;
    bool locked_ = false;     // closed, or closing: nothing computes or lands any more
    ui::Phrase note_{"", ""}; // the status line's note of the last command
    QTableView* list_ = nullptr;
    ui::RowListModel* model_ = nullptr;
    QLabel* counts_ = nullptr;
    QLabel* hint_ = nullptr;
    QLabel* status_ = nullptr;
};

} // namespace health
