#include "backup/FormCadangkanData.h"

#include "backup/AccountBackup.h"
#include "backup/FormPengaturanCadangan.h"
#include "backup/WindowParts.h"
#include "common/Guarded.h"
#include "common/WorkProgress.h"
#include "core/Language.h"
#include "core/MainWindowPort.h"
#include "core/Session.h"
#include "crypto/Wipe.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBox.h"
#include "ui/Captions.h"
#include "ui/ThemedButton.h"
#include "ui/Twips.h"
#include "ui/WaitCursor.h"

#include <QDir>
#include <QGridLayout>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <sodium.h>

namespace backup {
namespace {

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

QString title()
{
    return core::byLanguage(QStringLiteral("Cadangkan Data"), QStringLiteral("Back Up Data"));
}

// True when `key`, derived from a typed password, is the logged-in account's record key: the
// password is the account's.
bool isSessionKey(const crypto::RecordKey& key)
{
    const core::Session& session = core::Session::current();
    return session.isLoggedIn() && session.recordKey().isValid() && key.isValid() &&
           sodium_memcmp(key.data(), session.recordKey().data(), crypto::RecordKey::kSize) == 0;
}

} // namespace

FormCadangkanData::FormCadangkanData(core::MainWindowPort& main) : QDialog(main.portWindow())
{
    setObjectName(QStringLiteral("FormCadangkanData"));
    ui::frameWindow(this, parts::kLook);
    setModal(true);

    userName_ = parts::textBox(this, "TextNamaPengguna");
    userName_->setReadOnly(true);
    userName_->setText(main.typedUserName());
    password_ = parts::textBox(this, "textPassword", true);
    fileBox_ = parts::textBox(this, "textBerkas");
    fileBox_->setReadOnly(true);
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
    core::connectGuarded(choose, this, &FormCadangkanData::cmPilihBerkas_Click);

    PENGATURAN_BAHASA();
    parts::finishLoad(this);
    password_->setFocus(); // the name is given and the file comes through its button
}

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

void FormCadangkanData::cmPilihBerkas_Click()
{
    const platform::FileDialogs::SaveAnswer answer = platform::FileDialogs::save(
        this, {title(), {parts::backupFilter()}, 1, QDir::homePath(), QLatin1String(kSuffix)});
    if (answer.path.isEmpty())
        return;
    file_ = parts::withBackupSuffix(answer.path);
    fileBox_->setText(file_);
}

void FormCadangkanData::cmCadangkan_Click()
{
    if (isChecking())
        return; // the password typed before is still being checked
    if (password_->text().isEmpty()) {
        platform::MessageBox::exclamation(
            this, title(),
            core::byLanguage(QStringLiteral("Ketik password login Anda: berkas cadangan hanya terbuka dengannya."),
                             QStringLiteral("Type your login password: the backup file opens only with it.")));
        password_->setFocus();
        return;
    }
    // One Argon2id, on the worker with copies of its inputs: the key the typed password gives
    // must be the session's. The derivation cannot stop half-way; a cancel drops its result.
    progress_ = std::make_unique<core::WorkProgress>(
        this, title(),
        core::byLanguage(QStringLiteral("Memeriksa password..."), QStringLiteral("Checking the password...")),
        core::byLanguage(QStringLiteral("&Batal"), QStringLiteral("&Cancel")), parts::kShowProgressAfterMs);
    progress_->setObjectName(QStringLiteral("progressKerja"));
    worker_.start(
        [typed = core::privateCopy(password_->text()), hash = core::Session::current().passwordHash(),
         job = progress_->job()]() mutable {
            auto key = std::make_shared<crypto::RecordKey>();
            if (job->report(core::JobProgress::kUnknown))
                *key = crypto::RecordKey::derive(typed, hash);
            crypto::wipe(typed);
            return key;
        },
        [this, job = progress_->job()](const std::shared_ptr<crypto::RecordKey>& key) {
            progress_.reset();
            if (!job->cancelled())
                checked(isSessionKey(*key));
        });
}

void FormCadangkanData::checked(bool verified)
{
    if (!verified) {
        platform::MessageBox::critical(this, core::byLanguage(QStringLiteral("Salah!"), QStringLiteral("Wrong!")),
                                       core::byLanguage(QStringLiteral("Password login Anda salah."),
                                                        QStringLiteral("Your login password is wrong.")));
        password_->clear();
        password_->setFocus();
        return;
    }
    if (file_.isEmpty())
        cmPilihBerkas_Click();
    if (file_.isEmpty())
        return; // the dialog was cancelled: nothing is written
    const core::Session& session = core::Session::current();
    try {
        const ui::WaitCursor waiting;
        backUpAccount(file_, BackupKey::fromRecordKey(session.recordKey(), session.passwordHash()));
    } catch (const BackupError& error) {
        platform::MessageBox::critical(
            this, title(),
            core::byLanguage(QStringLiteral("Data tidak dapat dicadangkan; tidak ada berkas yang ditulis.\n%1"),
                             QStringLiteral("The data could not be backed up; no file was written.\n%1"))
                .arg(error.text()));
        return;
    }
    password_->clear();
    platform::MessageBox::information(this, title(),
                                      core::byLanguage(QStringLiteral("Data akun %1 telah dicadangkan ke:\n%2"),
                                                       QStringLiteral("The data of account %1 was backed up to:\n%2"))
                                          .arg(session.userName(), QDir::toNativeSeparators(file_)));
    accept();
}

void FormCadangkanData::cmPengaturanCadangan_Click()
{
    FormPengaturanCadangan::showWindow(this);
}

void FormCadangkanData::cmBatal_Click()
{
    reject();
}

} // namespace backup
