/*
 * Asks for the current login password and a new one typed twice, and starts the change only once
 * the window is gone. The change button runs the local checks, then has the current password
 * verified on the worker; checked() either asks for it again or accepts. showWindow() takes the
 * new password and the choices out of the accepted window, destroys it and then calls
 * changeSessionPassword(). Closing the window in any other way changes nothing.
 */
#include "account/FormGantiPassword.h"

#include "backup/WindowParts.h"
#include "common/Guarded.h"
#include "common/PasswordGeneratorButton.h"
#include "common/WorkProgress.h"
#include "core/Language.h"
#include "core/MainWindowPort.h"
#include "core/WindowHooks.h"
#include "crypto/Wipe.h"
#include "desktop/MessageBox.h"
#include "login/Account.h"
#include "ui/Captions.h"
#include "ui/ThemedButton.h"
#include "ui/Twips.h"
#include "ui/WindowRules.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace account {
namespace {

namespace parts = backup::parts;

const ui::Caption kCaptions[] = {
    {"FormGantiPassword", {"Ganti Password Login", "Change Login Password"}},
    {"LabelPasswordLama", {"Password Saat Ini", "Current Password"}},
    {"label26", {"Password Baru", "New Password"}},
    {"label29", {"Konfirmasi Password", "Confirm Password"}},
    {"LabelPenjelasan",
     {"Semua data akun ini akan dienkripsi ulang dengan password baru.",
      "Everything of this account will be sealed again under the new password."}},
    {"cekEnkripsiUlangCadangan",
     {"Enkripsi ulang juga cadangan &otomatis di folder cadangan akun ini",
      "Also re-seal the &automatic backups in this account's backup folder"}},
    {"cmGanti", {"&Ganti Password", "&Change Password"}},
    {"cmBatal", {"Batal", "Cancel"}},
};

constexpr ui::Phrase kTitle{"Ganti Password Login", "Change Login Password"};

} // namespace

FormGantiPassword::FormGantiPassword(core::MainWindowPort& main) : QDialog(main.portWindow())
{
    setObjectName(QStringLiteral("FormGantiPassword"));
    ui::frameWindow(this, parts::kLook);
    setModal(true);

    current_ = parts::textBox(this, "textPasswordLama", true);
    password_ = parts::textBox(this, "textPasswordBaru", true);
    confirmation_ = parts::textBox(this, "textKonfirmasiPassword", true);
    for (QLineEdit* box : {current_, password_, confirmation_})
        box->setMinimumWidth(ui::twipsToPixels(3600));
    auto* grid = new QGridLayout;
    parts::addRow(this, grid, 0, "LabelPasswordLama", current_);
    // The generator and the strength meter when their library is installed: advice, the checks
    // decide.
    ui::ThemedButton* generator = common::makePasswordGeneratorButton(password_);
    parts::addRow(this, grid, 1, "label26", password_, generator);
    // Row 2 is kept for the strength meter and the confirmation stands in row 3 either way; a grid
    // row with nothing in it takes no height.
    if (const auto& meter = core::windowHooks().strengthMeter)
        grid->addWidget(meter(password_, this), 2, 2);
    parts::addRow(this, grid, 3, "label29", confirmation_);

    auto* explanation = ui::named(new QLabel(this), "LabelPenjelasan");
    explanation->setWordWrap(true);
    reseal_ = ui::named(new QCheckBox(this), "cekEnkripsiUlangCadangan");
    reseal_->setChecked(true);
    auto* change = parts::button(this, "cmGanti");
    change->setDefault(true);
    auto* cancel = parts::button(this, "cmBatal");

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(explanation);
    layout->addWidget(reseal_);
    layout->addLayout(parts::buttonRow({change, cancel}));
    common::connectGuarded(change, this, &FormGantiPassword::cmGanti_Click);
    common::connectGuarded(cancel, this, &FormGantiPassword::cmBatal_Click);

    PENGATURAN_BAHASA();
    parts::finishLoad(this);
    current_->setFocus();
}

FormGantiPassword::~FormGantiPassword()
{
    // progress_ still set means the window is going while a check of the current password is under
    // way, so that job is cancelled.
    if (progress_)
        progress_->job()->cancel();
    for (QLineEdit* box : {current_, password_, confirmation_}) {
        // QString shares its characters between copies, so `typed` and the box hold the same ones.
        // The box is cleared first, as the copy cannot be the last holder before that.
        QString typed = box->text();
        box->clear();
        crypto::wipeIfLast(typed);
    }
}

void FormGantiPassword::showWindow(core::MainWindowPort& main)
{
    QPointer<FormGantiPassword> window = new FormGantiPassword(main);
    // The window may be destroyed while exec() runs its event loop. The pointer is tested after
    // exec() returns, since the password is read through it next.
    const bool accepted = window->exec() == QDialog::Accepted && window;
    if (!accepted) {
        delete window.data();
        return;
    }
    // A separate copy, because deleting the window below clears and wipes its boxes; the copy is
    // wiped in turn once the change returns.
    QString password = common::privateCopy(window->password_->text());
    const ChangeChoices choices = window->choices();
    // Gone before the session is held, which closes every window but the main one.
    delete window.data();
    changeSessionPassword(main.portWindow(), password, choices);
    crypto::wipe(password);
}

void FormGantiPassword::PENGATURAN_BAHASA()
{
    const int language = core::UiLanguage();
    ui::applyCaptions(this, kCaptions, language);
    // Looked up by name because the constructor keeps no pointer to it, and passed over where no
    // generator button was made.
    if (auto* generator = findChild<QAbstractButton*>(QStringLiteral("cmPembuatPassword")))
        common::captionPasswordGeneratorButton(generator, language);
}

ChangeChoices FormGantiPassword::choices() const
{
    return {.resealBackups = reseal_->isChecked()};
}

// Runs before the worker is troubled, and stops at the first failure with the focus on the box
// concerned: the current password missing, then the rules for the new one and its confirmation,
// then a new password equal to the current.
bool FormGantiPassword::passesChecks()
{
    if (current_->text().isEmpty()) {
        platform::MessageBox::exclamation(
            this, core::say(kTitle),
            core::say({"Ketik password login Anda saat ini.", "Type your current login password."}));
        current_->setFocus();
        return false;
    }
    if (const std::optional<login::CheckFailure> failure =
            login::firstFailedPasswordCheck(password_->text(), confirmation_->text())) {
        const QString text = failure->text(core::UiLanguage());
        if (failure->critical)
            platform::MessageBox::critical(this, core::say(kTitle), text);
        else
            platform::MessageBox::exclamation(this, core::say(kTitle), text);
        if (auto* box = findChild<QWidget*>(QLatin1String(failure->focus)))
            box->setFocus();
        return false;
    }
    // Compares with what was typed as the current password, which is not verified yet; a wrong one
    // is told later by checked(). Case counts: "Abc" and "abc" are different passwords.
    if (password_->text() == current_->text()) {
        platform::MessageBox::exclamation(
            this, core::say(kTitle),
            core::say({"Password baru sama dengan password saat ini: pilihlah password yang lain.",
                       "The new password is the same as the current one: choose another."}));
        password_->setFocus();
        return false;
    }
    return true;
}

void FormGantiPassword::cmGanti_Click()
{
    // A second click or Enter while a check is running is dropped, so there is one check at a
    // time.
    if (isChecking() || !passesChecks())
        return;
    parts::checkSessionPassword(this, worker_, progress_, core::say(kTitle), current_->text(),
                                [this](bool verified) { checked(verified); });
}

void FormGantiPassword::checked(bool verified)
{
    if (!verified) {
        platform::MessageBox::critical(
            this, core::say({"Salah!", "Wrong!"}),
            core::say({"Password login Anda saat ini salah.", "Your current login password is wrong."}));
        // Only this box is emptied: the new password and its confirmation stay, and a slip costs
        // one box to retype.
        current_->clear();
        current_->setFocus();
        return;
    }
    // Ends exec() in showWindow(), which goes on to the change itself.
    accept();
}

void FormGantiPassword::cmBatal_Click()
{
    reject();
}

} // namespace account
