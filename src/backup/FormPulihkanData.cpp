#include "backup/FormPulihkanData.h"

#include "backup/AccountBackup.h"
#include "backup/FormPengaturanCadangan.h"
#include "backup/WindowParts.h"
#include "common/Guarded.h"
#include "common/WorkProgress.h"
#include "core/Language.h"
#include "core/MainWindowPort.h"
#include "crypto/Wipe.h"
#include "desktop/MessageBox.h"
#include "ui/Captions.h"
#include "ui/ThemedButton.h"
#include "ui/WaitCursor.h"

#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <optional>

namespace backup {
namespace {

const ui::Caption kCaptions[] = {
    {"FormPulihkanData", {"Pulihkan Data", "Restore Data"}},
    {"LabelBerkas", {"Berkas Cadangan", "Backup File"}},
    {"cmPilihBerkas", {"...", "..."}},
    {"LabelPassword", {"Password Login", "Login Password"}},
    {"cmPengaturanCadangan", {"&Cadangan Otomatis...", "&Automatic Backup..."}},
    {"cmPulihkan", {"&Pulihkan", "&Restore"}},
    {"cmBatal", {"Batal", "Cancel"}},
};

constexpr ui::Phrase kTitle{"Pulihkan Data", "Restore Data"};
constexpr ui::Phrase kNothingChanged{"\nTidak ada yang diubah.", "\nNothing was changed."};

QString title()
{
    return core::say(kTitle);
}

// The closing box's line on the pick-list entries the restore added; the entries themselves go
// behind the box's details button, one a line (there may be thousands).
QString addedCount(const QStringList& added)
{
    if (added.isEmpty())
        return {};
    return core::say({"\n\nIsian daftar pilihan yang ditambahkan: %1 (lihat rinciannya).",
                      "\n\nPick-list entries added: %1 (see the details)."})
        .arg(added.size());
}

void tellDone(QWidget* window, const QString& text, const QStringList& added)
{
    platform::MessageBox::information(window, title(), text + addedCount(added), added.join(QLatin1Char('\n')));
}

} // namespace

FormPulihkanData::FormPulihkanData(core::MainWindowPort& main) : QDialog(main.portWindow()), main_(&main)
{
    build();
}

FormPulihkanData::FormPulihkanData(QWidget* owner) : QDialog(owner)
{
    build();
}

FormPulihkanData::~FormPulihkanData()
{
    // A read still running stops at its next step; the worker then waits for it.
    if (progress_)
        progress_->job()->cancel();
}

// What the worker hands back: the file read and checked, or why not.
struct FormPulihkanData::Read {
    std::shared_ptr<PreparedRestore> restore;
    ui::KeptPhrase error;
    Refusal refusal = Refusal::None;
};

void FormPulihkanData::build()
{
    setObjectName(QStringLiteral("FormPulihkanData"));
    ui::frameWindow(this, parts::kLook);
    setModal(true);
    rows_ = std::make_unique<parts::BackupFileRows>(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(rows_->grid());
    parts::addFoot<FormPulihkanData>(this, layout,
                                     {"cmPengaturanCadangan", &FormPulihkanData::cmPengaturanCadangan_Click},
                                     {"cmPulihkan", &FormPulihkanData::cmPulihkan_Click});
    common::connectGuarded(rows_->chooseButton(), this, &FormPulihkanData::cmPilihBerkas_Click);

    PENGATURAN_BAHASA();
    parts::finishLoad(this);
    rows_->password()->setFocus(); // the file comes through its button; what is typed is the password
}

void FormPulihkanData::showWindow(core::MainWindowPort& main)
{
    parts::showModal<FormPulihkanData>(main);
}

bool FormPulihkanData::showAtLogin(QWidget* owner)
{
    return parts::showModal<FormPulihkanData>(owner) == QDialog::Accepted;
}

void FormPulihkanData::PENGATURAN_BAHASA()
{
    const int language = core::UiLanguage();
    ui::applyCaptions(this, kCaptions, language);
    rows_->PENGATURAN_BAHASA(language);
}

void FormPulihkanData::cmPilihBerkas_Click()
{
    rows_->choose(title());
}

void FormPulihkanData::cmPulihkan_Click()
{
    if (isReading())
        return; // the file is being read (or a cancelled read is ending)
    if (!rows_->ready(title()))
        return;
    // The key derivation (up to the header's ceiling) and the decryption run on the worker with
    // copies of their inputs; the window answers meanwhile, and a cancel drops what was read.
    progress_ = parts::workProgress(this, title(), {"Membaca berkas cadangan...", "Reading the backup file..."});
    worker_.start(
        [path = rows_->file(), typed = common::privateCopy(rows_->password()->text()), job = progress_->job()]() mutable {
            Read read;
            try {
                // The bar moves without a share until the key is derived and the first bytes come.
                if (job->report(common::JobProgress::kUnknown))
                    read.restore = PreparedRestore::read(path, typed, job->part(0, 1000));
            } catch (const BackupError& error) {
                read.error = error.words();
                read.refusal = error.refusal();
            } catch (...) {
                read.error = BackupError(refusalPhrase(Refusal::Unreadable)).words();
            }
            crypto::wipe(typed);
            return read;
        },
        [this, job = progress_->job()](const Read& read) {
            progress_.reset();
            if (!job->cancelled())
                fileRead(read);
            // else: nothing was put anywhere; what was read goes with `read`
        });
}

void FormPulihkanData::fileRead(const Read& read)
{
    const std::shared_ptr<PreparedRestore>& restore = read.restore;
    try {
        if (!restore)
            throw !read.error.isEmpty() ? BackupError(read.error) : BackupError(refusalPhrase(Refusal::Unreadable));
        restore->findTarget();
    } catch (const BackupError& error) {
        platform::MessageBox::critical(this, title(),
                                       error.text() + core::say(kNothingChanged) +
                                           parts::earlierPasswordNote(read.refusal));
        rows_->password()->clear();
        rows_->password()->setFocus();
        return;
    }
    rows_->password()->clear();
    const QString user = restore->userName();

    if (restore->target() == PreparedRestore::Target::NewAccount) {
        const QString ask = core::say({"Akun %1 belum ada di komputer ini. Buat akun %1 dari cadangan ini?",
                                       "There is no account %1 on this computer. Create account %1 from this backup?"})
                                .arg(user);
        if (platform::MessageBox::question(this, title(), ask) != platform::MessageBox::Yes)
            return;
        QStringList added;
        try {
            // A rename and one transaction of the login database: a moment, on the window's thread,
            // which alone uses the shared login connection.
            const ui::WaitCursor waiting;
            added = restore->createAccount();
        } catch (const BackupError& error) {
            platform::MessageBox::critical(this, title(), error.text() + core::say(kNothingChanged));
            return;
        }
        const QString done =
            main_ ? core::say({"Akun %1 telah dipulihkan. Untuk membukanya, Log Out lalu login sebagai %1 dengan "
                               "passwordnya.",
                               "Account %1 was restored. To open it, Log Out, then log in as %1 with its password."})
                  : core::say({"Akun %1 telah dipulihkan. Login sebagai %1 dengan passwordnya.",
                               "Account %1 was restored. Log in as %1 with its password."});
        tellDone(this, done.arg(user), added);
        accept();
        return;
    }

    const QString ask =
        core::say({"Semua data akun %1 akan diganti dengan data dari cadangan ini, tidak digabung. Data saat ini "
                   "lebih dulu dicadangkan otomatis.\nLanjutkan?",
                   "All records of account %1 will be replaced by the records of this backup, not merged. The "
                   "current records are backed up automatically first.\nContinue?"})
            .arg(user);
    if (platform::MessageBox::question(this, title(), ask) != platform::MessageBox::Yes)
        return;
    replace(restore);
}

void FormPulihkanData::replace(const std::shared_ptr<PreparedRestore>& restore)
{
    // What the replacement needs from the session and the login database is gathered here; the
    // automatic backup of the current records and the replacement run on the worker, on
    // connections of their own.
    std::shared_ptr<const PreparedRestore::Replacement> replacement;
    try {
        replacement =
            std::make_shared<const PreparedRestore::Replacement>(restore->prepareReplacement(loadBackupSettings()));
    } catch (const BackupError& error) {
        notReplaced(error);
        return;
    }
    progress_ = parts::workProgress(this, title(), {"Memulihkan data...", "Restoring the records..."});
    struct Replaced {
        QString kept; // the automatic backup of the records before; empty when stopped before it
        std::optional<BackupError> error;
    };
    worker_.start(
        [restore, replacement, job = progress_->job()] {
            Replaced r;
            try {
                r.kept = restore->replaceRecords(*replacement, job->part(0, 1000));
            } catch (const BackupError& error) {
                r.error = error;
            }
            return r;
        },
        [this, restore](const Replaced& r) {
            progress_.reset();
            if (r.error) {
                notReplaced(*r.error);
                return;
            }
            if (r.kept.isEmpty())
                return; // cancelled before anything was written
            // The records are replaced, even when a cancel came too late to stop it: what follows
            // is told as coming after the restore.
            QStringList added;
            try {
                added = restore->finishReplacement();
            } catch (const BackupError& error) {
                notReplaced(error);
                return;
            }
            if (main_)
                main_->refreshList();
            tellDone(this,
                     core::say({"Data akun %1 telah dipulihkan dari cadangan.\nData sebelumnya dicadangkan ke:\n%2",
                                "The records of account %1 were restored from the backup.\nThe previous records "
                                "were backed up to:\n%2"})
                         .arg(restore->userName(), QDir::toNativeSeparators(r.kept)),
                     added);
            accept();
        });
}

void FormPulihkanData::notReplaced(const BackupError& error)
{
    platform::MessageBox::critical(this, title(), error.text());
    if (main_)
        main_->refreshList();
}

void FormPulihkanData::cmPengaturanCadangan_Click()
{
    FormPengaturanCadangan::showWindow(this);
}

void FormPulihkanData::cmBatal_Click()
{
    reject();
}

} // namespace backup
