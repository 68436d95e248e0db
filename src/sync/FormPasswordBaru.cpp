/*
 * Runs a small modal window with one masked box and hands what was typed to the caller. ask()
 * builds the form, runs it, copies the password out and deletes the form, whose destructor wipes
 * the box's text. Widgets get their object names before the captions are applied, since the
 * caption table is keyed by those names. The password is not checked here beyond being non-empty.
 */
#include "sync/FormPasswordBaru.h"

#include "common/CopyGuard.h"
#include "common/Guarded.h"
#include "common/WindowLooks.h"
#include "core/Language.h"
#include "crypto/Wipe.h"
#include "ui/Captions.h"
#include "ui/StarMask.h"
#include "ui/ThemedButton.h"
#include "ui/Twips.h"
#include "ui/WindowRules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace folder_sync {
namespace {

const ui::Caption kCaptions[] = {
    {"FormPasswordBaru", {"Sinkronisasi", "Sync"}},
    {"LabelPesan",
     {"Password akun diubah di perangkat lain: masukkan password baru",
      "The account's password was changed on another device: enter the new password"}},
    {"cmOK", {"&OK", "&OK"}},
    {"cmBatal", {"Batal", "Cancel"}},
};

constexpr ui::WindowAppearance kLook{
    .flags = Qt::Tool | ui::kFixedFrame | Qt::WindowCloseButtonHint,
    .size = {ui::Sizing::AtLeastDesign},
    .removeClose = false,
};

} // namespace

FormPasswordBaru::FormPasswordBaru(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormPasswordBaru"));
    ui::frameWindow(this, kLook);
    setModal(true);

    auto* message = new QLabel(this);
    message->setObjectName(QStringLiteral("LabelPesan"));
    message->setWordWrap(true);
    password_ = new QLineEdit(this);
    password_->setObjectName(QStringLiteral("textPassword"));
    password_->setMinimumWidth(ui::twipsToPixels(3600));
    ui::maskAsPassword(password_);
    core::CopyGuard::guardBox(password_);
    message->setBuddy(password_);

    auto* ok = new ui::ThemedButton(QString(), this);
    ok->setObjectName(QStringLiteral("cmOK"));
    ok->setDefault(true);
    auto* cancel = new ui::ThemedButton(QString(), this);
    cancel->setObjectName(QStringLiteral("cmBatal"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(message);
    layout->addWidget(password_);
    layout->addLayout(buttons);

    core::connectGuarded(ok, this, &FormPasswordBaru::cmOK_Click);
    core::connectGuarded(cancel, this, &FormPasswordBaru::cmBatal_Click);

    PENGATURAN_WARNA();
    PENGATURAN_BAHASA();
    // Comes after the captions, whose wording affects how much room the window needs.
    ui::fixWindowSize(this, kLook);
    ui::centreOnScreen(this);
}

FormPasswordBaru::~FormPasswordBaru()
{
    // Taken before clear(), which would leave nothing to wipe. Clearing makes the box give up the
    // shared buffer, so the wipe need not detach a copy first.
    QString typed = password_->text();
    password_->clear();
    crypto::wipe(typed);
}

void FormPasswordBaru::cmOK_Click()
{
    // The text is not trimmed: a single space counts as a password.
    if (!password_->text().isEmpty())
        accept();
}

void FormPasswordBaru::cmBatal_Click()
{
    reject();
}

void FormPasswordBaru::PENGATURAN_WARNA()
{
    core::Dress(this, kLook);
}

void FormPasswordBaru::PENGATURAN_BAHASA()
{
    ui::applyCaptions(this, kCaptions, core::UiLanguage());
}

std::optional<QString> FormPasswordBaru::ask(QWidget* owner)
{
    // exec() runs an event loop in which the owner, and this form with it, may be destroyed; the
    // pointer then turns null.
    QPointer<FormPasswordBaru> form = new FormPasswordBaru(owner);
    std::optional<QString> typed;
    if (form->exec() == QDialog::Accepted && form)
        typed = QString(form->password_->text().constData(), form->password_->text().size());
    delete form.data();
    return typed;
}

} // namespace folder_sync
