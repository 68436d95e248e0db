/*
 * Backs up the logged-in account to a file the user picks, once the login password typed here has
 * been verified. A click on the backup button starts the password check, whose answer arrives in
 * checked; that asks for a file if none is chosen, reads what the backup needs from the session on
 * the window's thread and hands the writing to a worker. The result comes back to the window,
 * which reports success and closes, reports an error and stays open, or says nothing after a
 * cancel. The check and the writing share one worker and one progress holder, so they must not
 * overlap.
 */
#include "backup/FormCadangkanData.h"

#include "backup/AccountBackup.h"
#include "backup/FormPengaturanCadangan.h"
#include "backup/LastBackup.h"
#include "backup/WindowParts.h"
#include "common/Guarded.h"
#include "common/WorkProgress.h"
#include "core/Language.h"
#include "core/MainWindowPort.h"
#include "core/Session.h"
#include "desktop/FileDialogs.h"
#include "desktop/MessageBox.h"
#include "ui/Captions.h"
#include "ui/ThemedButton.h"
#include "ui/Twips.h"

#include <QDir>
#include <QGridLayout>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <optional>

namespace backup {
namespace {

// Each entry pairs a widget's object name with its Indonesian text, then its English one. A name
// changed in the constructor must change here too.
const ui::Caption kCaptions[] = {
    {"FormCadangkanData", {"Cadangkan Data", "Back Up Data"}},
    {"LabelPengguna", {"Nama Pengguna", "User Name"}},
    {"LabelPassword", {"Password Login", "Login Password"}},
    {"LabelBerkas", {"Berkas Cadangan", "Backup File"}},
    {"cmPilihBerkas", {"...", "..."}},
    {"cmPengaturanCadangan", {"&Cadangan Otomatis...", "&Automatic Backup..."}},
    {"cmCadangkan", {"&Cadangkan", "&Back Up"}},
    {"cmBatal", {"Batal", "Cancel"}},
};

constexpr ui::Phrase kTitle{"Cadangkan Data", "Back Up Data"};
constexpr ui::Phrase kCancel{"&Batal", "&Cancel"};

QString title()
{
    return core::say(kTitle);
}

} // namespace

FormCadangkanData::FormCadangkanData(core::MainWindowPort& main) : QDialog(main.portWindow())
{
    setObjectName(QStringLiteral("FormCadangkanData"));
    ui::frameWindow(this, parts::kLook);
    setModal(true);

    userName_ = parts::textBox(this, "TextNamaPengguna");
    userName_->setReadOnly(true);
    // For display only: the account backed up is the session's, taken by PendingBackup::ofSession,
    // not this text.
    userName_->setText(main.typedUserName());
    password_ = parts::textBox(this, "textPassword", true);
    fileBox_ = parts::textBox(this, "textBerkas");
    fileBox_->setReadOnly(true);
    // At 1440 twips to the inch, 4800 are three and a third inches, or 320 pixels at 96 pixels per
    // inch.
    fileBox_->setMinimumWidth(ui::twipsToPixels(4800));
    auto* choose = parts::button(this, "cmPilihBerkas");
    auto* grid = new QGridLayout;
    parts::addRow(this, grid, 0, "LabelPengguna", userName_);
    parts::addRow(this, grid, 1, "LabelPassword", password_);
    parts::addRow(this, grid, 2, "LabelBerkas", fileBox_, choose);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    parts::addFoot<FormCadangkanData>(this, layout,
                                      {"cmPengaturanCadangan", &FormCadangkanData::cmPengaturanCadangan_Click},
                                      {"cmCadangkan", &FormCadangkanData::cmCadangkan_Click});
    common::connectGuarded(choose, this, &FormCadangkanData::cmPilihBerkas_Click);

    // Captions go on after the rows and the foot are built, since they are matched to widgets that
    // must already exist.
    PENGATURAN_BAHASA();
    parts::finishLoad(this);
    password_->setFocus(); // the name is given and the file comes through its button
}

// A window destroyed while work is running asks the job to stop. With nothing running, progress_
// is empty and there is nothing to cancel.
FormCadangkanData::~FormCadangkanData()
{
    if (progress_)
        progress_->job()->cancel();
}

void FormCadangkanData::showWindow(core::MainWindowPort& main)
{
    parts::showModal<FormCadangkanData>(main);
}

void FormCadangkanData::PENGATURAN_BAHASA()
{
    ui::applyCaptions(this, kCaptions, core::UiLanguage());
}

// Runs from its button and also from checked when no file is chosen yet. A cancelled dialog leaves
// an earlier choice in place.
void FormCadangkanData::cmPilihBerkas_Click()
{
    const platform::FileDialogs::SaveAnswer answer = platform::FileDialogs::save(
        this, {title(), {parts::backupFilter()}, 1, QDir::homePath(), QLatin1String(kSuffix)});
    if (answer.path.isEmpty())
        return;
    file_ = answer.path; // the dialog added the suffix and asked about replacing that file
    fileBox_->setText(file_);
}

void FormCadangkanData::cmCadangkan_Click()
{
    if (isChecking())
        return; // the password typed before is still being checked, or the backup written
    if (password_->text().isEmpty()) {
        platform::MessageBox::exclamation(
            this, title(),
            core::say({"Ketik password login Anda: berkas cadangan hanya terbuka dengannya.",
                       "Type your login password: the backup file opens only with it."}));
        password_->setFocus();
        return;
    }
    // The password must be the account's.
    parts::checkSessionPassword(this, worker_, progress_, title(), password_->text(),
                                [this](bool verified) { checked(verified); });
}

// Continues the click once the check has answered. The file is asked for only after the password
// proves right, so a wrong one costs the user no file choice.
void FormCadangkanData::checked(bool verified)
{
    if (!verified) {
        platform::MessageBox::critical(this, core::say({"Salah!", "Wrong!"}),
                                       core::say({"Password login Anda salah.", "Your login password is wrong."}));
        password_->clear();
        password_->setFocus();
        return;
    }
    if (file_.isEmpty())
        cmPilihBerkas_Click();
    if (file_.isEmpty())
        return; // the dialog was cancelled: nothing is written
    const core::Session& session = core::Session::instance();
    // What the backup needs from the session and the login database is read here; the snapshot
    // and the file are written on the worker, on a connection of its own.
    std::shared_ptr<const PendingBackup> pending;
    try {
        pending = std::make_shared<const PendingBackup>(PendingBackup::ofSession());
    } catch (const BackupError& error) {
        notWritten(error);
        return;
    }
    // The key is built from the record key the session already holds, so the typed password serves
    // only for the check and is not passed to the writing.
    auto key = std::make_shared<const BackupKey>(BackupKey::fromRecordKey(session.recordKey(), session.passwordHash()));
    progress_ = std::make_unique<common::WorkProgress>(this, title(),
                                                     core::say({"Mencadangkan data...", "Backing up the data..."}),
                                                     core::say(kCancel), parts::kShowProgressAfterMs);
    progress_->setObjectName(QStringLiteral("progressKerja"));
    // Carries the outcome from the worker to the window: written set, error set, or neither when
    // the progress was cancelled. The error travels as a value because an exception cannot cross
    // threads by itself.
    struct Written {
        bool written = false;
        std::optional<BackupError> error;
    };
    // The work captures copies and shared pointers rather than the window, so no member is read
    // from the worker's thread.
    worker_.start(
        [pending, key, path = file_, job = progress_->job()] {
            Written w;
            try {
                w.written = writeBackupByHand(*pending, path, *key, job->part(0, 1000));
            } catch (const BackupError& error) {
                w.error = error;
            }
            return w;
        },
        [this, user = pending->userName()](const Written& w) {
            // Cleared before any message box opens, so that while one is showing the destructor
            // finds no finished job to cancel.
            progress_.reset();
            // A file written is told even when a cancel came too late to stop it.
            if (w.written)
                written(user);
            else if (w.error)
                notWritten(*w.error);
            // else: cancelled, nothing written
        });
}

// The window stays open with the password and file kept, so the user can try again at once.
void FormCadangkanData::notWritten(const BackupError& error)
{
    platform::MessageBox::critical(this, title(),
                                   core::say({"Data tidak dapat dicadangkan; tidak ada berkas yang ditulis.\n%1",
                                              "The data could not be backed up; no file was written.\n%1"})
                                       .arg(error.text()));
}

void FormCadangkanData::written(const QString& userName)
{
    password_->clear();
    // Both values go in through a single arg call, so a user name containing %2 is not mistaken
    // for the place of the path.
    platform::MessageBox::information(
        this, title(),
        core::say({"Data akun %1 telah dicadangkan ke:\n%2", "The data of account %1 was backed up to:\n%2"})
            .arg(userName, QDir::toNativeSeparators(file_)));
    accept();
}

void FormCadangkanData::cmPengaturanCadangan_Click()
{
    FormPengaturanCadangan::showWindow(this);
}

// Only closes the window; a running job is told to stop by the destructor.
void FormCadangkanData::cmBatal_Click()
{
    reject();
}

} // namespace backup
