#pragma once

#include "common/Worker.h"

#include <QDialog>
#include <QStringList>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace common {
class WorkProgress;
}

namespace account {

// Removes the logged-in account from this computer. It names what goes (the records with their
// count, the account's folder, the automatic backups in its backup folder, its login and the
// remembered password) and what stays (backups kept elsewhere, sync files, the other accounts);
// both counts are read on the worker once the window opens. The login password is asked again
// and checked on the worker (crypto::passwordTakes against the session's verifier); a backup into a
// file of the person's choice is offered first (ticked), written on the worker by the backup
// library, never into what the removal takes. Then the session ends at once, without the
// log-out's last words (no automatic backup, no sync write, no purge: the services are told it
// ended), login::removeAccount runs on the worker under a progress, and the login window shows
// with no trace of the account. A cancel before the session ends removes nothing.
class FormHapusAkun : public QDialog {
    Q_OBJECT
public:
    explicit FormHapusAkun(QWidget* owner);
    ~FormHapusAkun() override;

    void PENGATURAN_BAHASA();

    void chkCadangkan_Click();
    void cmPilihBerkas_Click();
    // Checks the typed password, writes the backup when asked, then removes the account as above.
    // Does nothing while a step runs.
    void cmHapus_Click();
    void cmBatal_Click();

    // True while the password is checked or the backup written.
    bool isBusy() const { return worker_.isBusy(); }
    // True until the counts of what goes have been read.
    bool isCounting() const { return counter_.isBusy(); }

private:
    // What the window names, read on the worker.
    struct Found {
        std::optional<qint64> records; // none: the records could not be counted
        QStringList backups;           // the automatic backups that go with the account
    };
    void startCounting();
    void counted(const Found& found);
    // The texts that follow the state: the lists of what goes and what stays.
    void updateCaptions();
    // After the password was checked and the backup written: the removal itself.
    void remove(const QStringList& backups);
    // True when `file` lies where the removal takes it.
    bool goesWithTheAccount(const QString& file) const;

    QString user_;         // the account's name as stored
    QString userFolder_;   // its folder
    QString backupFolder_; // where its automatic backups go
    std::optional<Found> found_;

    QLabel* goes_ = nullptr;
    QLabel* stays_ = nullptr;
    QCheckBox* backUp_ = nullptr;
    QLineEdit* fileBox_ = nullptr;
    QWidget* choose_ = nullptr;
    QLineEdit* password_ = nullptr;
    QString file_;
    std::unique_ptr<common::WorkProgress> progress_;
    common::Worker worker_{this};
    common::Worker counter_{this};
};

} // namespace account
