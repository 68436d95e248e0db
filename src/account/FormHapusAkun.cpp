/*
 * Drives the dialog that deletes the logged-in account: one worker counts what would go, a second
 * checks the password and writes the optional backup, and then the removal runs. The account's
 * name and folders are read once in the constructor and shared by the captions, the check of the
 * backup file and the workers. When the second worker is done, the session is looked at again,
 * because a lock or log-out may have come meanwhile. The session has to end before the files are
 * deleted, so whatever needs its keys or verifier is gathered before that.
 */
#include "account/FormHapusAkun.h"

#include "backup/AutoBackup.h"
#include "backup/BackupWriter.h"
#include "backup/WindowParts.h"
#include "common/Guarded.h"
#include "common/ModuleProcedures.h"
#include "common/WorkProgress.h"
#include "core/CategoryDescriptor.h"
#include "core/Language.h"
#include "core/Session.h"
#include "core/WindowHooks.h"
#include "crypto/Wipe.h"
#include "db/Database.h"
#include "db/Locations.h"
#include "desktop/FileDialogs.h"
#include "desktop/MessageBox.h"
#include "login/AccountRemoval.h"
#include "ui/Captions.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace account {
namespace {

// Each row ties an object name to its Indonesian and English text, in that order. The names must
// match the ones the constructor gives its widgets and rows.
const ui::Caption kCaptions[] = {
    {"FormHapusAkun", {"Hapus Akun", "Remove Account"}},
    {"frameDihapus", {"Yang dihapus", "What goes"}},
    {"frameTetap", {"Yang tetap ada", "What stays"}},
    {"chkCadangkan", {"&Cadangkan data ke berkas lebih dulu", "&Back up the data to a file first"}},
    {"LabelBerkas", {"Berkas Cadangan", "Backup File"}},
    {"cmPilihBerkas", {"...", "..."}},
    {"LabelPassword", {"Password Login", "Login Password"}},
    {"cmHapus", {"&Hapus Akun", "&Remove Account"}},
    {"cmBatal", {"Batal", "Cancel"}},
};

constexpr ui::Phrase kTitle{"Hapus Akun", "Remove Account"};

QString title()
{
    return core::say(kTitle);
}

// Puts a bullet before each line and joins them with newlines, none at the end; an empty list
// gives an empty string.
QString bullets(const QStringList& lines)
{
    QStringList shown;
    for (const QString& line : lines)
        shown << QStringLiteral("\u2022 ") + line;
    return shown.join(QLatin1Char('\n'));
}

// The records of every category in the account's database, on a connection of its own.
qint64 countRecords(const QString& user, const QString& passwordHash,
                    const std::shared_ptr<const crypto::RecordKey>& key)
{
    // The caller runs this on the counter's worker, so the connection lives and dies inside this
    // function. A database error is not caught here but in startCounting.
    db::Database database;
    db::openUserDatabase(database, db::userDatabasePath(user), {user, passwordHash}, key);
    qint64 records = 0;
    for (const core::CategoryDescriptor& category : core::kCategories) {
        // SQL cannot bind a table name as a parameter, so it is quoted into the text instead.
        db::Statement count = database.prepare(
            QStringLiteral("SELECT count(*) FROM %1").arg(db::quoteIdentifier(QLatin1String(category.table))));
        // count(*) gives one row even for an empty table: tables with 3, 0 and 5 rows add up to 8.
        if (count.step())
            records += count.int64(0);
    }
    return records;
}

} // namespace

FormHapusAkun::FormHapusAkun(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormHapusAkun"));
    ui::frameWindow(this, backup::parts::kLook);
    setModal(true);
    // Copied into fields because they are needed when the session may be gone: the closing message
    // of remove names user_ after the log-out, and cmHapus_Click compares it with whoever is
    // logged in then.
    const core::Session& session = core::Session::instance();
    user_ = session.userName();
    userFolder_ = db::userFolder(user_);
    backupFolder_ = backup::backupFolder(backup::loadBackupSettings(), user_);

    auto* warning = ui::named(new QLabel(this), "labelPeringatan");
    warning->setWordWrap(true);
    auto* goesFrame = ui::named(new QGroupBox(this), "frameDihapus");
    goes_ = ui::named(new QLabel(goesFrame), "labelDihapus");
    goes_->setWordWrap(true);
    (new QVBoxLayout(goesFrame))->addWidget(goes_);
    auto* staysFrame = ui::named(new QGroupBox(this), "frameTetap");
    stays_ = ui::named(new QLabel(staysFrame), "labelTetap");
    stays_->setWordWrap(true);
    (new QVBoxLayout(staysFrame))->addWidget(stays_);

    backUp_ = ui::named(new QCheckBox(this), "chkCadangkan");
    // Ticked before the click handler is connected; the file box and its button start enabled,
    // which already fits the tick.
    backUp_->setChecked(true);
    fileBox_ = backup::parts::textBox(this, "textBerkas");
    // Read-only, so a path can enter only through cmPilihBerkas_Click, which refuses folders that
    // go with the account.
    fileBox_->setReadOnly(true);
    choose_ = backup::parts::button(this, "cmPilihBerkas");
    password_ = backup::parts::textBox(this, "textPassword", true);
    auto* grid = new QGridLayout;
    backup::parts::addRow(this, grid, 0, "LabelBerkas", fileBox_, choose_);
    backup::parts::addRow(this, grid, 1, "LabelPassword", password_);

    auto* remove = backup::parts::button(this, "cmHapus");
    auto* cancel = backup::parts::button(this, "cmBatal");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(warning);
    layout->addWidget(goesFrame);
    layout->addWidget(staysFrame);
    layout->addWidget(backUp_);
    layout->addLayout(grid);
    layout->addLayout(backup::parts::buttonRow({remove, cancel}));
    common::connectGuarded(backUp_, this, &FormHapusAkun::chkCadangkan_Click);
    // The field is a plain QWidget pointer, so the button type is restored for the connection;
    // choose_ must stay a ThemedButton.
    common::connectGuarded(static_cast<ui::ThemedButton*>(choose_), this, &FormHapusAkun::cmPilihBerkas_Click);
    common::connectGuarded(remove, this, &FormHapusAkun::cmHapus_Click);
    common::connectGuarded(cancel, this, &FormHapusAkun::cmBatal_Click);

    // Comes after all widgets exist, because the captions are written into them by pointer and by
    // object name. The counting starts last, so the lists first show the counting text and are
    // filled in by counted.
    PENGATURAN_BAHASA();
    backup::parts::finishLoad(this);
    password_->setFocus();
    startCounting();
}

FormHapusAkun::~FormHapusAkun()
{
    // progress_ is set only while the password check or backup runs. Members are destroyed in
    // reverse order, worker_ before progress_, so the job is told to stop here, ahead of both.
    if (progress_)
        progress_->job()->cancel();
}

void FormHapusAkun::PENGATURAN_BAHASA()
{
    ui::applyCaptions(this, kCaptions, core::UiLanguage());
    choose_->setAccessibleName(core::say({"Pilih berkas cadangan", "Choose the backup file"}));
    updateCaptions();
}

void FormHapusAkun::updateCaptions()
{
    // This label has no field of its own; the lookup relies on the object name given in the
    // constructor.
    findChild<QLabel*>(QStringLiteral("labelPeringatan"))
        ->setText(core::say({"Akun %1 akan dihapus dari komputer ini untuk selamanya. Yang sudah dihapus tidak "
                             "dapat dikembalikan, kecuali dari cadangan.",
                             "The account %1 will be removed from this computer for good. What is removed cannot be "
                             "brought back, except from a backup."})
                      .arg(user_));
    const QString counting = core::say({"(menghitung...)", "(counting...)"});
    QString records = counting;
    QString backups = counting;
    // Three states: no result yet shows the counting text for both numbers, a result without
    // records shows "?" beside the real file count, and a full one shows both, such as 120 records
    // and 3 files.
    if (found_) {
        records = found_->records ? QString::number(*found_->records) : QStringLiteral("?");
        backups = QString::number(found_->backups.size());
    }
    goes_->setText(bullets({
        core::say({"Semua data akun ini: %1 data", "All the records of this account: %1"}).arg(records),
        core::say({"Folder akun: %1", "The account's folder: %1"}).arg(QDir::toNativeSeparators(userFolder_)),
        core::say({"Cadangan otomatis di folder cadangan akun (%1): %2 berkas",
                   "The automatic backups in the account's backup folder (%1): %2 files"})
            .arg(QDir::toNativeSeparators(backupFolder_), backups),
        core::say({"Akun login ini, biodatanya, dan password yang diingat di jendela login",
                   "This login account, its biography, and the password the login window remembers"}),
    }));
    stays_->setText(bullets({
        core::say({"Cadangan yang Anda simpan di tempat lain", "Backups you keep anywhere else"}),
        core::say({"Berkas sinkronisasi di folder sinkronisasi", "The sync files in the sync folder"}),
        core::say({"Akun lain di komputer ini", "The other accounts on this computer"}),
    }));
}

void FormHapusAkun::startCounting()
{
    const core::Session& session = core::Session::instance();
    // Both keys below are made from the session's record key, so an open session is needed.
    if (!session.isLoggedIn() || session.isLocked())
        return;
    // The worker gets keys of its own, so a lock or log-out during the count does not pull them
    // away. Shared pointers let the lambda be copied without copying the keys themselves.
    auto recordKey = std::make_shared<const crypto::RecordKey>(session.recordKey().copy());
    auto backupKey = std::make_shared<const backup::BackupKey>(
        backup::BackupKey::fromRecordKey(session.recordKey(), session.passwordHash()));
    counter_.start(
        [user = user_, hash = session.passwordHash(), folder = backupFolder_, recordKey, backupKey] {
            Found found;
            try {
                found.records = countRecords(user, hash, recordKey);
            } catch (const db::Error&) {
                // The window says it could not count; the removal does not depend on it.
            }
            // Outside the try block, so the backup files are still listed when the records could
            // not be counted.
            found.backups = backup::automaticBackupFiles(folder, user, *backupKey);
            return found;
        },
        [this](const Found& found) { counted(found); });
}

void FormHapusAkun::counted(const Found& found)
{
    found_ = found;
    updateCaptions();
}

void FormHapusAkun::chkCadangkan_Click()
{
    // Only the controls change; file_ keeps its value, so ticking the box again brings back the
    // earlier choice.
    fileBox_->setEnabled(backUp_->isChecked());
    choose_->setEnabled(backUp_->isChecked());
}

void FormHapusAkun::cmPilihBerkas_Click()
{
    const platform::FileDialogs::SaveAnswer answer = platform::FileDialogs::save(
        this, {title(), {backup::parts::backupFilter()}, 1, QDir::homePath(), QLatin1String(backup::kSuffix)});
    // A dismissed dialog leaves an earlier choice in place.
    if (answer.path.isEmpty())
        return;
    // Without this the backup would be deleted together with the account it was meant to save. A
    // refusal leaves file_ as it was.
    if (goesWithTheAccount(answer.path)) {
        platform::MessageBox::exclamation(
            this, title(),
            core::say({"Berkas itu ada di folder yang ikut terhapus bersama akun ini. Silahkan pilih tempat lain.",
                       "That file lies in a folder that goes with this account. Please choose another place."}));
        return;
    }
    // file_ keeps the path as the dialog gave it and is what the backup is written to; the box
    // shows it with the platform's separators.
    file_ = answer.path;
    fileBox_->setText(QDir::toNativeSeparators(file_));
}

bool FormHapusAkun::goesWithTheAccount(const QString& file) const
{
    // Makes the path absolute and folds "." and "..", so a detour such as /a/x/../b/f compares as
    // /a/b/f.
    const QString path = QDir::cleanPath(QFileInfo(file).absoluteFilePath());
    for (const QString& folder : {userFolder_, backupFolder_}) {
        // The closing slash keeps a sibling from matching: with the folder /d/ani, the file
        // /d/ani2/f is outside, while /d/ani/f is inside.
        const QString inside = QDir::cleanPath(folder) + QLatin1Char('/');
        if (path.startsWith(inside))
            return true;
        // Through a link or a second path to the same folder.
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        // The chosen file may not exist yet, and canonicalFilePath is empty for a missing path, so
        // its folder is resolved instead of the file.
        const QString chosenFolder = QFileInfo(QFileInfo(file).absolutePath()).canonicalFilePath();
        // An empty canonical path means the folder does not exist. It must be skipped, because its
        // prefix would shrink to "/" and match every absolute Unix path.
        if (!canonical.isEmpty() && (chosenFolder == canonical || chosenFolder.startsWith(canonical + '/')))
            return true;
    }
    return false;
}

void FormHapusAkun::cmHapus_Click()
{
    if (isBusy())
        return;
    const core::Session& session = core::Session::instance();
    // The name is compared too, so the window acts only on the account it was opened for.
    if (!session.isLoggedIn() || session.isLocked() || session.userName() != user_)
        return;
    if (password_->text().isEmpty()) {
        platform::MessageBox::exclamation(this, title(),
                                          core::say({"Ketik password login Anda untuk menghapus akun ini.",
                                                     "Type your login password to remove this account."}));
        password_->setFocus();
        return;
    }
    const bool backUp = backUp_->isChecked();
    // Asks for a file only when none was chosen before. The dialog may be dismissed or the place
    // refused, hence the second look at file_ below.
    if (backUp && file_.isEmpty())
        cmPilihBerkas_Click();
    if (backUp && file_.isEmpty())
        return; // no file chosen: nothing happens
    if (platform::MessageBox::question(
            this, title(),
            core::say({"Akun %1 dan semua datanya akan dihapus dari komputer ini untuk selamanya.\nLanjutkan?",
                       "The account %1 and all its data will be removed from this computer for good.\nGo on?"})
                .arg(user_)) != platform::MessageBox::Yes)
        return;

    // What the backup needs from the session is read here; the check and the file run on the worker.
    std::shared_ptr<const backup::PendingBackup> pending;
    if (backUp) {
        // A failure here comes before the progress and the worker start, so leaving needs no
        // tidying up.
        try {
            pending = std::make_shared<const backup::PendingBackup>(backup::PendingBackup::ofSession());
        } catch (const backup::BackupError& error) {
            platform::MessageBox::critical(this, title(), error.text());
            return;
        }
    }
    // Derived here from the open session; the worker uses it both to write the backup and to
    // recognise the automatic ones.
    auto backupKey = std::make_shared<const backup::BackupKey>(
        backup::BackupKey::fromRecordKey(session.recordKey(), session.passwordHash()));
    progress_ = backup::parts::workProgress(this, title(), {"Memeriksa password...", "Checking the password..."});
    // What the worker hands back. written stays false without an error when no backup was asked
    // for or when it stopped without throwing.
    struct Checked {
        bool verified = false;
        bool written = false;
        std::optional<backup::BackupError> error;
        QStringList backups;
    };
    worker_.start(
        [typed = common::privateCopy(password_->text()), hash = session.passwordHash(), pending, backupKey,
         path = file_, user = user_, folder = backupFolder_, job = progress_->job()]() mutable {
            Checked c;
            // If report returns false, the password check is skipped and verified stays false; the
            // callback looks at cancelled() first, so a cancel is not shown as a wrong password.
            c.verified = job->report(common::JobProgress::kUnknown) && crypto::passwordTakes(hash, typed);
            // Wiped before the early return below, so a wrong password is cleared from the
            // worker's copy as well. The lambda is mutable for this.
            crypto::wipe(typed);
            if (!c.verified)
                return c;
            // pending is null when the box was not ticked, and the backup step is then passed
            // over.
            if (pending) {
                try {
                    c.written = pending->write(path, *backupKey, {}, job->part(0, 1000));
                } catch (const backup::BackupError& error) {
                    c.error = error;
                }
                // A backup that was wanted but not finished ends the work here; the callback then
                // stops short of the removal.
                if (!c.written)
                    return c;
            }
            // Listed afresh instead of taken from found_, which dates from the opening of the
            // window and may be missing or out of date.
            c.backups = backup::automaticBackupFiles(folder, user, *backupKey);
            return c;
        },
        [this, backUp, job = progress_->job()](const Checked& c) {
            // Closes the progress before any message box opens. The lambda holds its own handle to
            // the job, so cancelled() can still be asked afterwards.
            progress_.reset();
            const core::Session& now = core::Session::instance();
            // A cancel, or a lock or a log-out that came meanwhile, removes nothing.
            if (job->cancelled() || !now.isLoggedIn() || now.isLocked())
                return;
            if (!c.verified) {
                common::ShowWrongLoginBox(this);
                password_->clear();
                password_->setFocus();
                return;
            }
            // With no error to show, the backup merely stopped, and the window stays open without
            // a message.
            if (backUp && !c.written) {
                if (c.error)
                    platform::MessageBox::critical(this, title(),
                                                   core::say({"Data tidak dapat dicadangkan; akun tidak dihapus.\n%1",
                                                              "The data could not be backed up; the account was "
                                                              "not removed.\n%1"})
                                                       .arg(c.error->text()));
                return;
            }
            remove(c.backups);
        });
}

void FormHapusAkun::remove(const QStringList& backups)
{
    // Built before the session ends, because the verifier is read from it.
    const login::AccountToRemove account{user_, core::Session::instance().passwordHash(), backups};
    // The session ends first, telling its services it ended: nothing of the account is written
    // back (no automatic backup, no sync file, no purge), and the user's connections let go of the
    // files that go. This window and the one it came from close with it.
    common::EndSessionAtOnce();
    // Has no parent, since this window closes with the session. The empty text stands where a
    // cancel caption would go: from here on there is no way back.
    common::WorkProgress progress(nullptr, title(), core::say({"Menghapus akun...", "Removing the account..."}),
                                  QString(), backup::parts::kShowProgressAfterMs);
    progress.setObjectName(QStringLiteral("progressKerja"));
    struct Removed {
        std::optional<db::Error> error;
    };
    // The account is captured by value, so the worker does not reach into this window. The login
    // database is opened inside the job, and a database error travels back in the result.
    const std::optional<Removed> removed = common::runAndWait(this, [account] {
        Removed r;
        try {
            db::Database login;
            db::openLoginDatabase(login, db::loginDatabasePath());
            login::removeAccount(login, account);
        } catch (const db::Error& error) {
            r.error = error;
        }
        return r;
    });
    progress.hide();
    // Shown whatever the outcome, because the session has already ended. It comes before the
    // message boxes, so the login window is there behind them.
    if (const auto& show = core::windowHooks().loginWindow)
        show();
    // Without a result there is neither a success nor an error to report here.
    if (!removed)
        return;
    if (removed->error) {
        common::ShowErrorBox(*removed->error);
        return;
    }
    // No owner is given, for the same reason as the progress above.
    platform::MessageBox::information(
        nullptr, title(),
        core::say({"Akun %1 telah dihapus dari komputer ini.", "The account %1 was removed from this computer."})
            .arg(user_));
}

void FormHapusAkun::cmBatal_Click()
{
    reject();
}

} // namespace account
