#include "common/FormBukaKunci.h"

#include "common/CopyGuard.h"
#include "common/Guarded.h"
#include "common/ModuleProcedures.h"
#include "common/WindowLooks.h"
#include "core/Language.h"
#include "core/MainWindowPort.h"
#include "core/Session.h"
#include "crypto/Secrets.h"
#include "crypto/Wipe.h"
#include "ui/Appearance.h"
#include "ui/ButtonRow.h"
#include "ui/Captions.h"
#include "ui/StarMask.h"
#include "ui/ThemedButton.h"
#include "ui/Twips.h"
#include "ui/WindowRules.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <utility>

namespace common {
namespace {
constexpr quint32 kWindowColour = 0xE0E0E0;

const ui::Caption kCaptions[] = {
    {"FormBukaKunci", {"Terkunci", "Locked"}},
    {"LabelPesan",
     {"Sesi Anda terkunci. Ketik password Anda untuk membukanya kembali.",
      "Your session is locked. Type your password to unlock it."}},
    {"Label1", {"Nama Pengguna", "User Name"}},
    {"Label3", {"Password", "Password"}},
    {"cmBuka", {"Buka", "Unlock"}},
    {"cmLogOut", {"Log Out", "Log Out"}},
};

constexpr ui::WindowAppearance kLook{
    .flags = ui::kFixedDialog,
    .backColour = kWindowColour,
    .size = {ui::Sizing::AtLeastDesign, 5400, 2400},
    .kind = ui::WindowKind::SettingsWindow,
    .removeClose = false, // its close asks for the log-out
};
} // namespace

FormBukaKunci::FormBukaKunci(core::MainWindowPort& main, UnlockEnds ends)
    : QDialog(main.portWindow()), ends_(std::move(ends))
{
    setObjectName(QStringLiteral("FormBukaKunci"));
    ui::frameWindow(this, kLook);
    setAttribute(Qt::WA_DeleteOnClose);

    auto* message = ui::named(new QLabel, "LabelPesan");
    message->setWordWrap(true);
    userName_ = ui::named(new QLineEdit, "TextNamaPengguna");
    userName_->setReadOnly(true);
    ui::setControlKind(userName_, ui::ControlKind::XPText);
    userName_->setText(main.typedUserName());
    password_ = ui::named(new QLineEdit, "textPassword");
    ui::maskAsPassword(password_);
    common::CopyGuard::guardBox(password_); // like every password box, whether or not it is ever shown

    auto* grid = new QGridLayout;
    int row = 0;
    for (auto [labelName, box] : {std::pair{"Label1", userName_}, std::pair{"Label3", password_}}) {
        auto* label = ui::named(new QLabel, labelName);
        label->setBuddy(box);
        box->setAccessibleName(QString::fromLatin1(labelName));
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row, 1);
        ++row;
    }
    grid->setColumnMinimumWidth(1, ui::twipsToPixels(2535));
    grid->setColumnStretch(1, 1);

    auto* unlock = ui::named(new ui::ThemedButton, "cmBuka");
    unlock->setDefault(true);
    auto* logOut = ui::named(new ui::ThemedButton, "cmLogOut");
    logOut->setAutoDefault(false);
    common::connectGuarded(unlock, this, &FormBukaKunci::cmBuka_Click);
    common::connectGuarded(logOut, this, &FormBukaKunci::cmLogOut_Click);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(message);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(new ui::ButtonRow({}, {unlock, logOut}));

    PENGATURAN_WARNA();
    PENGATURAN_BAHASA();
    ui::fixWindowSize(this, kLook);
    ui::centreOnScreen(this);
    password_->setFocus();
    if (QWidget* window = main.portWindow())
        window->installEventFilter(this);
}

FormBukaKunci* FormBukaKunci::showOver(core::MainWindowPort& main, UnlockEnds ends)
{
    auto* dialog = new FormBukaKunci(main, std::move(ends));
    // A main window put away (in the tray) shows the dialog when it is shown again: a lock that
    // came while it was out of sight (the idle time) puts up no window by itself.
    if (QWidget* window = main.portWindow(); window && window->isHidden())
        return dialog;
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}

void FormBukaKunci::PENGATURAN_WARNA()
{
    common::Dress(this, kLook);
}

void FormBukaKunci::PENGATURAN_BAHASA()
{
    ui::applyCaptions(this, kCaptions, core::UiLanguage());
}

void FormBukaKunci::cmBuka_Click()
{
    if (isChecking())
        return; // the password typed before is still being checked
    if (password_->text().isEmpty()) {
        common::ShowWrongLoginBox(this);
        password_->setFocus();
        return;
    }
    // The hash the login checked, now the key's verifier: one derivation checks the password and
    // gives the key back.
    worker_.start(
        [stored = core::Session::instance().passwordHash(), typed = common::privateCopy(password_->text())]() mutable {
            crypto::RecordKey key;
            crypto::passwordTakes(stored, typed, &key);
            crypto::wipe(typed);
            return key;
        },
        [this](crypto::RecordKey key) { checked(std::move(key)); });
}

void FormBukaKunci::checked(crypto::RecordKey key)
{
    password_->clear();
    if (!key.isValid()) {
        common::ShowWrongLoginBox(this);
        password_->setFocus();
        return;
    }
    // The dialog goes first: a failure to read the data again is shown over the main window.
    const auto unlock = ends_.unlock;
    close();
    if (unlock)
        unlock(std::move(key));
}

void FormBukaKunci::closeEvent(QCloseEvent* event)
{
    // The person's close (the title bar, Alt+F4) asks once the close is over: a log-out closes
    // this dialog, which it cannot do from inside its own close. The program's own close, at an
    // unlock or a log-out, goes through.
    if (event->spontaneous()) {
        event->ignore();
        QMetaObject::invokeMethod(
            this, [this] { askLogOut(); }, Qt::QueuedConnection);
        return;
    }
    QDialog::closeEvent(event);
}

bool FormBukaKunci::eventFilter(QObject* watched, QEvent* event)
{
    // The main window hidden by the program (kept in the tray) takes the dialog with it, and
    // brings it back in front of it, once its own show is over.
    if (watched == parent() && !event->spontaneous()) {
        if (event->type() == QEvent::Hide)
            hide();
        else if (event->type() == QEvent::Show)
            QMetaObject::invokeMethod(
                this,
                [this] {
                    show();
                    raise();
                    activateWindow();
                },
                Qt::QueuedConnection);
    }
    return QDialog::eventFilter(watched, event);
}

void FormBukaKunci::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        askLogOut();
        return;
    }
    QDialog::keyPressEvent(event);
}

void FormBukaKunci::cmLogOut_Click()
{
    const auto logOut = ends_.logOut;
    close();
    if (logOut)
        logOut();
}

void FormBukaKunci::askLogOut()
{
    if (ends_.askLogOut)
        ends_.askLogOut();
}

} // namespace common
