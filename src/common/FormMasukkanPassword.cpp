/*
 * Builds and runs one modal password window whose layout, captions and OK behaviour are chosen by
 * a PasswordQuestion. In the verifying use, OK goes through verify, which reads the stored hashes
 * on the calling thread, hands the comparison to the worker and gets the outcome back in checked,
 * which either closes the window or calls refuse. In the other use, OK closes the window at once
 * and ask copies the text out before deleting it. Both static entry points block in exec and
 * destroy the window themselves, and the destructor clears and wipes whatever is still in the box.
 */
#include "common/FormMasukkanPassword.h"

#include "common/CopyGuard.h"
#include "common/FormInternalDatabases.h"
#include "common/Guarded.h"
#include "common/ModuleProcedures.h"
#include "common/WindowLooks.h"
#include "core/CategoryListing.h"
#include "core/Connections.h"
#include "core/Language.h"
#include "core/MainWindowPort.h"
#include "crypto/Secrets.h"
#include "crypto/Wipe.h"
#include "db/Database.h"
#include "desktop/MessageBox.h"
#include "ui/Appearance.h"
#include "ui/Captions.h"
#include "ui/StarMask.h"
#include "ui/ThemedButton.h"
#include "ui/Twips.h"
#include "ui/WindowRules.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>

namespace common {

using namespace core;
namespace {
// The keys are the objectNames given in the constructor, so renaming a control there means
// renaming it here too.
const ui::Caption kGateCaptions[] = {
    {"FormMasukkanPassword", {"Masukan Password", "Your Password"}},
    {"Label1", {"Nama Pengguna", "UserName"}},
    {"Label3", {"Password", "Password"}},
    {"cmOK", {"&OK", "&OK"}},
    {"cmBatal", {"Batal", "Cancel"}},
};

constexpr ui::WindowAppearance kLook{
    .flags = Qt::Tool | ui::kFixedFrame | Qt::WindowCloseButtonHint,
    .size = {ui::Sizing::AtLeastDesign},
    .removeClose = false,
};

} // namespace

const PasswordQuestion kPickListGate{"FormMasukkanPassword", kGateCaptions, PasswordQuestion::Answer::VerifiesLogin};

// Only a reference to the question is kept, so it must outlive the window; PENGATURAN_BAHASA reads
// the captions through it. Both branches below create password_, while userName_ stays null unless
// the login is verified.
FormMasukkanPassword::FormMasukkanPassword(QWidget* owner, const PasswordQuestion& question)
    : QDialog(owner), question_(question)
{
    setObjectName(QLatin1String(question_.window));
    // A fixed tool window without minimise and maximise; it keeps its Close command.
    ui::frameWindow(this, kLook);
    setModal(true);

    // Made after what stands before it, so the focus moves in the order it is seen.
    const auto makePasswordBox = [this] {
        password_ = new QLineEdit(this);
        password_->setObjectName(QStringLiteral("textPassword"));
        CopyGuard::guardBox(password_); // like every password box, whether or not it is ever shown
    };
    auto* layout = new QVBoxLayout(this);
    if (question_.answer == PasswordQuestion::Answer::VerifiesLogin) {
        auto* grid = new QGridLayout;
        // The label is left without text because its caption is filled in later by objectName; the
        // colon reads the same in both languages and needs no name.
        const auto addRow = [this, grid](int row, const char* labelName, QLineEdit* box) {
            auto* label = new QLabel(this);
            label->setObjectName(QLatin1String(labelName));
            label->setBuddy(box);
            grid->addWidget(label, row, 0);
            grid->addWidget(new QLabel(QStringLiteral(":"), this), row, 1);
            grid->addWidget(box, row, 2);
        };
        userName_ = new QLineEdit(this);
        userName_->setObjectName(QStringLiteral("TextNamaPengguna"));
        ui::setControlKind(userName_, ui::ControlKind::XPText);
        makePasswordBox();
        addRow(0, "Label1", userName_);
        addRow(1, "Label3", password_);
        // A twip is 1/1440 inch, so 2535 of them come to 169 pixels at 96 dpi.
        grid->setColumnMinimumWidth(2, ui::twipsToPixels(2535));
        layout->addLayout(grid);
    } else {
        auto* message = new QLabel(this);
        message->setObjectName(QStringLiteral("LabelPesan"));
        message->setWordWrap(true);
        makePasswordBox();
        message->setBuddy(password_);
        password_->setMinimumWidth(ui::twipsToPixels(3600));
        layout->addWidget(message);
        layout->addWidget(password_);
    }

    auto* ok = new ui::ThemedButton(QString(), this);
    ok->setObjectName(QStringLiteral("cmOK"));
    ok->setDefault(true);
    auto* cancel = new ui::ThemedButton(QString(), this);
    cancel->setObjectName(QStringLiteral("cmBatal"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connectGuarded(ok, this, &FormMasukkanPassword::cmOK_Click);
    connectGuarded(cancel, this, &FormMasukkanPassword::cmBatal_Click);

    // The load.
    AturKontrol();
    PENGATURAN_WARNA();
    PENGATURAN_BAHASA();
    // Sizing waits for the captions and fonts, since the labels and buttons were created empty and
    // would be measured too small; centring then works from the final size.
    ui::fixWindowSize(this, kLook);
    ui::centreOnScreen(this);
}

FormMasukkanPassword::~FormMasukkanPassword()
{
    // QString copies share one buffer, so the box is cleared first to give up its share; writing
    // to a shared string would detach it and leave the box's characters as they were.
    QString typed = password_->text();
    password_->clear();
    crypto::wipe(typed);
}

void FormMasukkanPassword::showGate(QWidget* owner)
{
    // Each opening is a new gate; a verified password takes it away before the editor opens,
    // so closing the editor returns to the owner.
    QPointer<FormMasukkanPassword> gate = new FormMasukkanPassword(owner);
    const bool verified = gate->exec() == QDialog::Accepted;
    // If the owner is destroyed during exec it takes this child with it; the QPointer is then null
    // and the delete does nothing.
    delete gate.data();
    if (!verified)
        return;
    QPointer<FormInternalDatabases> editor = new FormInternalDatabases(owner);
    editor->exec();
    delete editor.data();
}

// Suits questions of the HandsBack kind: there cmOK_Click accepts only with text in the box, so a
// returned string is not empty. With VerifiesLogin the box is cleared before accept, and the
// caller would get an empty string. The copy is taken before the delete because the destructor
// clears the box.
std::optional<QString> FormMasukkanPassword::ask(QWidget* owner, const PasswordQuestion& question)
{
    QPointer<FormMasukkanPassword> form = new FormMasukkanPassword(owner, question);
    std::optional<QString> typed;
    if (form->exec() == QDialog::Accepted && form)
        typed = privateCopy(form->password_->text());
    delete form.data();
    return typed;
}

void FormMasukkanPassword::AturKontrol()
{
    // The name is read-only because storedHashes looks up whatever this box holds; an editable one
    // would let another account's password open the gate. Without a main window the name is empty.
    if (userName_) {
        userName_->setReadOnly(true);
        const MainWindowPort* main = mainWindowOf(this);
        userName_->setText(main ? main->typedUserName() : QString());
    }
    password_->clear();
    ui::maskAsPassword(password_);
}

void FormMasukkanPassword::PENGATURAN_WARNA()
{
    // Colours, button theme, always-on-top and fonts; the Close command stays.
    Dress(this, kLook);
}

void FormMasukkanPassword::PENGATURAN_BAHASA()
{
    ui::applyCaptions(this, question_.captions, UiLanguage());
}

// Gives an empty list when no row has the name, which verify then treats like a wrong password.
QStringList FormMasukkanPassword::storedHashes() const
{
    db::Database& login = LoginConnection();
    if (!login.isOpen())
        OpenLoginDatabase();
    // Any row of the name may hold the password: account creation never makes two, but the
    // table may still have them.
    db::Statement rows = login.prepare(QStringLiteral("SELECT Password FROM tbLogin WHERE Nama_Pengguna = ?1"));
    rows.bind(1, userName_->text());
    QStringList hashes;
    while (rows.step())
        hashes << rows.text(0);
    return hashes;
}

void FormMasukkanPassword::refuse()
{
    ShowWrongLoginBox(this);
    password_->clear();
    password_->setFocus();
}

void FormMasukkanPassword::cmOK_Click()
{
    // The text is not trimmed, so a password of spaces alone counts as typed.
    if (question_.answer == PasswordQuestion::Answer::HandsBack) {
        if (!password_->text().isEmpty())
            accept();
        return;
    }
    verify();
}

void FormMasukkanPassword::verify()
{
    if (isChecking())
        return; // the password typed before is still being checked
    // Handled before the database is read, so an empty password is never compared with a stored
    // hash.
    if (password_->text().isEmpty()) {
        platform::MessageBox::exclamation(
            this, say({"Password Salah", "Wrong Password"}),
            say({"Maaf password Anda salah!\n"
                 "Untuk melakukan setting internal database, Anda harus melewati keamanan ini.",
                 "Sorry, your password is wrong!\n"
                 "For setting up the internal database, you must pass this security."}));
        password_->setFocus();
        return;
    }
    // A login database that cannot be read is told in the error box; the gate stays open.
    QStringList hashes;
    if (!guarded(this, [this, &hashes] { hashes = storedHashes(); }))
        return;
    // The job works on its own copies and touches no widget, as Qt widgets belong to the GUI
    // thread. One match is enough: with two rows of which only the second fits, any_of gives true;
    // with no rows it gives false. The copy of the password is wiped before the result is
    // returned.
    worker_.start(
        [hashes, typed = privateCopy(password_->text())]() mutable {
            const bool verified = std::any_of(hashes.cbegin(), hashes.cend(), [&typed](const QString& hash) {
                return crypto::passwordTakes(hash, typed);
            });
            crypto::wipe(typed);
            return verified;
        },
        [this](bool verified) { checked(verified); });
}

void FormMasukkanPassword::checked(bool verified)
{
    if (!verified) {
        refuse();
        return;
    }
    // Emptied before accept, so the password is already out of the box when exec returns to
    // showGate.
    password_->clear();
    accept();
}

void FormMasukkanPassword::cmBatal_Click()
{
    reject();
}

} // namespace common
