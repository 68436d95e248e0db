/*
 * Builds the pieces the backup windows share: labelled rows, buttons, the progress, the password
 * check, and the rows that ask for a file and its password. The widgets get the window as their
 * parent and an object name, while labels and buttons start without a caption. BackupFileRows
 * keeps the chosen path itself and shows it in a box; ready is the gate to pass before that path
 * and the password are used. Its grid is made without a parent, so the window has to put it into a
 * layout of its own.
 */
#include "backup/WindowParts.h"

#include "backup/AccountBackup.h"
#include "backup/BackupFile.h"
#include "common/CopyGuard.h"
#include "common/WindowLooks.h"
#include "common/WorkProgress.h"
#include "common/Worker.h"
#include "core/Language.h"
#include "core/SecretClipboard.h"
#include "core/Session.h"
#include "crypto/Secrets.h"
#include "crypto/Wipe.h"
#include "desktop/FileDialogs.h"
#include "desktop/MessageBox.h"
#include "ui/StarMask.h"
#include "ui/ThemedButton.h"
#include "ui/Twips.h"
#include "ui/WindowRules.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace backup::parts {

void addRow(QWidget* window, QGridLayout* grid, int row, const char* labelName, QWidget* field, QWidget* extra)
{
    auto* label = new QLabel(window);
    label->setObjectName(QLatin1String(labelName));
    // The buddy lets a mnemonic in the label's caption move the focus to the field.
    label->setBuddy(field);
    grid->addWidget(label, row, 0);
    grid->addWidget(new QLabel(QStringLiteral(":"), window), row, 1);
    // Without an extra the field spans columns 2 and 3, so its right edge lines up with the
    // buttons of the rows that have one.
    grid->addWidget(field, row, 2, 1, extra ? 1 : 2);
    if (extra)
        grid->addWidget(extra, row, 3);
}

QLineEdit* textBox(QWidget* window, const char* name, bool password)
{
    auto* box = new QLineEdit(window);
    box->setObjectName(QLatin1String(name));
    if (password) {
        ui::maskAsPassword(box);
        common::CopyGuard::guardBox(box);
    }
    return box;
}

ui::ThemedButton* button(QWidget* window, const char* name)
{
    auto* b = new ui::ThemedButton(QString(), window);
    b->setObjectName(QLatin1String(name));
    return b;
}

QHBoxLayout* buttonRow(std::initializer_list<QWidget*> buttons)
{
    auto* row = new QHBoxLayout;
    // The stretch comes first and pushes the buttons to the right. addFoot relies on it: the
    // button it inserts at index 0 lands before the stretch, at the left edge.
    row->addStretch();
    for (QWidget* b : buttons)
        row->addWidget(b);
    return row;
}

std::unique_ptr<common::WorkProgress> workProgress(QWidget* window, const QString& title, const ui::Phrase& text)
{
    auto progress = std::make_unique<common::WorkProgress>(window, title, core::say(text),
                                                         core::say({"&Batal", "&Cancel"}), kShowProgressAfterMs);
    progress->setObjectName(QStringLiteral("progressKerja"));
    return progress;
}

// `progress` is held by reference until the answer lands, so the caller's pointer must still exist
// then.
void checkSessionPassword(QWidget* window, common::Worker& worker, std::unique_ptr<common::WorkProgress>& progress,
                          const QString& title, const QString& typed, std::function<void(bool verified)> checked)
{
    progress = workProgress(window, title, {"Memeriksa password...", "Checking the password..."});
    // The job works on its own copies of the password and the hash and touches no widget; it is
    // mutable so that it can wipe its copy of the password.
    worker.start(
        [typed = common::privateCopy(typed), hash = core::Session::instance().passwordHash(),
         job = progress->job()]() mutable {
            // When report answers false the slow derivation is skipped and the result is false.
            const bool verified = job->report(common::JobProgress::kUnknown) && crypto::passwordTakes(hash, typed);
            crypto::wipe(typed);
            return verified;
        },
        [&progress, job = progress->job(), checked = std::move(checked)](bool verified) {
            // Cleared before `checked` runs, so that `checked` may start another step that uses
            // the same pointer. The job is held separately because it is still asked about a
            // cancel after the progress is gone.
            progress.reset();
            if (!job->cancelled())
                checked(verified);
        });
}

BackupFileRows::BackupFileRows(QWidget* window)
    : window_(window), fileBox_(textBox(window, "textBerkas")), choose_(button(window, "cmPilihBerkas")),
      password_(textBox(window, "textPassword", true)), grid_(new QGridLayout)
{
    // Read-only, so the box cannot come to differ from file_, which choose sets together with it.
    fileBox_->setReadOnly(true);
    fileBox_->setMinimumWidth(ui::twipsToPixels(4800));
    addRow(window, grid_, 0, "LabelBerkas", fileBox_, choose_);
    addRow(window, grid_, 1, "LabelPassword", password_);
}

void BackupFileRows::PENGATURAN_BAHASA(int language)
{
    // The password as it was when the backup was made: it may have changed since.
    constexpr ui::Phrase hint{"Password login saat cadangan dibuat", "The login password when backed up"};
    password_->setPlaceholderText(hint.in(language));
    password_->setToolTip(hint.in(language));
}

bool BackupFileRows::choose(const QString& title)
{
    const QString path = platform::FileDialogs::open(window_, {title, {backupFilter()}, QDir::homePath()});
    if (path.isEmpty())
        return false;
    file_ = path;
    // Only the box shows the system's separators; file_ keeps Qt's form. On Windows C:/a/b is
    // shown as C:\a\b.
    fileBox_->setText(QDir::toNativeSeparators(file_));
    return true;
}

bool BackupFileRows::ready(const QString& title)
{
    // An earlier choice is kept and the dialog opens only when there is none. Closing it without a
    // file ends here silently, before the password is looked at.
    if (file_.isEmpty() && !choose(title))
        return false;
    if (password_->text().isEmpty()) {
        platform::MessageBox::exclamation(window_, title,
                                          core::say({"Ketik password login akun saat cadangan dibuat.",
                                                     "Type the account's login password as it was when the backup "
                                                     "was made."}));
        password_->setFocus();
        return false;
    }
    return true;
}

void finishLoad(QWidget* window)
{
    common::Dress(window, kLook);
    ui::fixWindowSize(window, kLook);
    // Centred last, because the position depends on the final size.
    ui::centreOnScreen(window);
}

QString backupFilter()
{
    return core::say({"Berkas Cadangan (*.%1)", "Backup Files (*.%1)"}).arg(QLatin1String(kSuffix));
}

// The text starts with a line break, so it can be appended to the refusal's text as it is; the
// empty string adds nothing.
QString earlierPasswordNote(Refusal refusal)
{
    if (refusal != Refusal::WrongPassword)
        return {};
    return core::say({"\nCadangan ini mungkin dibuat dengan password login sebelumnya.",
                      "\nThis backup may have been made under an earlier login password."});
}

} // namespace backup::parts
