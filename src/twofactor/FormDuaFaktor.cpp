/*
 * Lets a person enter, see or remove one record's two-factor secret and shows its current code
 * with a countdown. Each change of the text box runs parseBox, which keeps a readable secret in
 * parsed_ and an unreadable one out of it. tick draws the code from parsed_, called by parseBox at
 * once and by a one-second timer after that. Nothing is stored in the record here: the buttons
 * leave their result in outcome_ and uri_. Accepting and rejecting both pass through done, which
 * stops the clock and empties the box.
 */
#include "twofactor/FormDuaFaktor.h"

#include "common/CopyGuard.h"
#include "common/Guarded.h"
#include "common/WindowLooks.h"
#include "common/WorkProgress.h"
#include "common/Worker.h"
#include "core/Language.h"
#include "core/SecretClipboard.h"
#include "crypto/Wipe.h"
#include "desktop/FileDialogs.h"
#include "desktop/MessageBox.h"
#include "platform/SystemInfo.h"
#include "twofactor/QrImage.h"
#include "twofactor/Totp.h"
#include "ui/Appearance.h"
#include "ui/Captions.h"
#include "ui/Colours.h"
#include "ui/SpokenLabel.h"
#include "ui/ThemedButton.h"

#include <QAbstractButton>
#include <QDir>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace twofactor {
namespace {

// The keys are the object names set in the constructor. cmTampilkan is left out because its
// caption depends on shown_.
const ui::Caption kCaptions[] = {
    {"LabelRahasia",
     {"Tempel alamat otpauth://totp/... atau rahasia Base32 dari situsnya:",
      "Paste the site's otpauth://totp/... address or Base32 secret:"}},
    {"cmDariGambar", {"Dari &Gambar QR...", "From QR &Image..."}},
    {"cmSalin", {"&Salin Kode", "&Copy Code"}},
    {"cmHapus", {"&Hapus 2FA...", "&Remove 2FA..."}},
    {"cmOK", {"&OK", "&OK"}},
    {"cmBatal", {"&Batal", "&Cancel"}},
};
constexpr ui::Phrase kShow{"&Tampilkan", "&Show"};
constexpr ui::Phrase kHide{"Sem&bunyikan", "&Hide"};
constexpr ui::Phrase kTitle{"Kode 2FA", "Two-Factor Code"};
constexpr ui::Phrase kTitleOf{"Kode 2FA - %1", "Two-Factor Code - %1"};
constexpr ui::Phrase kSecondsLeft{"berlaku %1 detik lagi", "valid for %1 more seconds"};
constexpr ui::Phrase kNoSecret{"Belum ada rahasia 2FA untuk data ini.", "This record keeps no 2FA secret yet."};
constexpr ui::Phrase kCopied{"Kode disalin; dihapus dari clipboard setelah waktu yang diatur.",
                             "Code copied; cleared from the clipboard after the set time."};
constexpr ui::Phrase kCopiedKept{"Kode disalin.", "Code copied."};
constexpr ui::Phrase kRemoveTitle{"Hapus 2FA", "Remove 2FA"};
constexpr ui::Phrase kRemoveText{"Hapus rahasia 2FA dari data ini? Perubahan berlaku saat data disimpan.",
                                 "Remove the 2FA secret from this record? The change takes effect when the record "
                                 "is saved."};
constexpr ui::Phrase kPickTitle{"Pilih Gambar Kode QR", "Choose the QR Code Picture"};
constexpr ui::Phrase kPictures{"Gambar (*.png *.jpg *.jpeg *.bmp *.gif)", "Pictures (*.png *.jpg *.jpeg *.bmp *.gif)"};
constexpr ui::Phrase kAllFiles{"Semua Berkas (*)", "All Files (*)"};
constexpr ui::Phrase kReading{"Membaca kode QR dari gambar...", "Reading the QR code from the picture..."};
constexpr ui::Phrase kCancel{"&Batal", "&Cancel"};
constexpr ui::Phrase kBoxName{"Rahasia 2FA", "2FA secret"};
constexpr ui::Phrase kCodeName{"Kode 2FA saat ini", "Current 2FA code"};

constexpr ui::WindowAppearance kLook{
    .flags = ui::kFixedDialog,
    .backColour = 0xE0E0E0,
    .size = {ui::Sizing::AtLeastDesign, 6600, 3600},
    .kind = ui::WindowKind::SettingsWindow,
};

constexpr quint32 kRefusalColour = 0x0000C0; // &HBBGGRR: dark red

// The code in groups a person reads aloud: "123 456", "1234 5678".
QString grouped(const QString& code)
{
    // The first group takes the odd digit: 7 digits give 7 - 3 = 4, so "1234 567". Codes under 6
    // digits, the empty one included, come back unsplit.
    const qsizetype half = code.size() - code.size() / 2;
    return code.size() < 6 ? code : code.left(half) + QLatin1Char(' ') + code.mid(half);
}

} // namespace

FormDuaFaktor::FormDuaFaktor(const QString& current, const QString& recordName, QWidget* owner)
    : QDialog(owner), current_(current), recordName_(recordName)
{
    setObjectName(QStringLiteral("FormDuaFaktor"));
    ui::frameWindow(this, kLook);
    setModal(true);

    auto* prompt = ui::named(new QLabel, "LabelRahasia");
    box_ = ui::named(new QLineEdit, "textRahasia");
    box_->setEchoMode(QLineEdit::Password);
    box_->setMinimumWidth(360);
    // Shown on Show, the secret is still copied only through the guard.
    common::CopyGuard::guardBox(box_);
    prompt->setBuddy(box_);
    auto* show = ui::named(new ui::ThemedButton, "cmTampilkan");
    auto* fromPicture = ui::named(new ui::ThemedButton, "cmDariGambar");
    account_ = ui::named(new QLabel, "LabelAkun");
    account_->setTextFormat(Qt::PlainText);
    code_ = ui::named(new QLabel, "LabelKode");
    code_->setTextFormat(Qt::PlainText);
    code_->setTextInteractionFlags(Qt::NoTextInteraction); // copied only through Copy
    secondsLeft_ = ui::named(new QLabel, "LabelSisaWaktu");
    secondsLeft_->setTextFormat(Qt::PlainText);
    status_ = ui::named(new QLabel, "LabelStatus");
    status_->setTextFormat(Qt::PlainText);
    status_->setWordWrap(true);
    auto* copy = ui::named(new ui::ThemedButton, "cmSalin");
    auto* remove = ui::named(new ui::ThemedButton, "cmHapus");
    auto* ok = ui::named(new ui::ThemedButton, "cmOK");
    auto* cancel = ui::named(new ui::ThemedButton, "cmBatal");

    auto* secretRow = new QHBoxLayout;
    secretRow->addWidget(box_, 1);
    secretRow->addWidget(show);
    secretRow->addWidget(fromPicture);
    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(code_);
    codeRow->addSpacing(12);
    codeRow->addWidget(secondsLeft_, 0, Qt::AlignBottom);
    codeRow->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(copy);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    // A push button in a dialog is an auto-default one unless told otherwise, and Enter could then
    // press Show or Remove instead of OK.
    for (ui::ThemedButton* b : {show, fromPicture, copy, remove, ok, cancel})
        b->setAutoDefault(false);
    ok->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addLayout(secretRow);
    layout->addSpacing(6);
    layout->addWidget(account_);
    layout->addLayout(codeRow);
    layout->addWidget(status_);
    layout->addStretch(1);
    layout->addLayout(buttons);

    common::connectGuarded(show, this, &FormDuaFaktor::cmTampilkan_Click);
    common::connectGuarded(fromPicture, this, &FormDuaFaktor::cmDariGambar_Click);
    common::connectGuarded(copy, this, &FormDuaFaktor::cmSalin_Click);
    common::connectGuarded(remove, this, &FormDuaFaktor::cmHapus_Click);
    common::connectGuarded(ok, this, &FormDuaFaktor::cmOK_Click);
    common::connectGuarded(cancel, this, &FormDuaFaktor::cmBatal_Click);
    connect(box_, &QLineEdit::textChanged, this, [this] { common::guarded(this, [this] { parseBox(); }); });
    clock_.setInterval(1000);
    connect(&clock_, &QTimer::timeout, this, [this] { common::guarded(this, [this] { tick(); }); });

    PENGATURAN_WARNA();
    // Set after textChanged is connected, so a stored secret is parsed like a typed one. An empty
    // current_ changes nothing in the box and sends no signal; the parseBox call in
    // PENGATURAN_BAHASA covers that case.
    box_->setText(current_);
    PENGATURAN_BAHASA();
    ui::fixWindowSize(this, kLook);
    // The first code is already drawn by parseBox, so the window does not wait a second for it.
    clock_.start();
}

FormDuaFaktor::~FormDuaFaktor()
{
    // done empties the box and parsed_ but leaves these two strings, so that uri_ can still be
    // read after the dialog has closed. They are wiped only here.
    crypto::wipe(current_);
    crypto::wipe(uri_);
}

void FormDuaFaktor::PENGATURAN_WARNA()
{
    common::Dress(this, kLook);
    // The code is read off the screen and typed elsewhere: large, with digits of one width.
    QFont large = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    large.setPointSize(26);
    large.setBold(true);
    code_->setFont(large);
}

void FormDuaFaktor::PENGATURAN_BAHASA()
{
    const int language = core::UiLanguage();
    setWindowTitle(recordName_.isEmpty() ? kTitle.in(language) : kTitleOf.in(language).arg(recordName_));
    ui::applyCaptions(this, kCaptions, language);
    findChild<QAbstractButton*>(QStringLiteral("cmTampilkan"))->setText((shown_ ? kHide : kShow).in(language));
    box_->setAccessibleName(kBoxName.in(language));
    // The digits themselves are heard, after what they are.
    ui::nameFollowsText(code_, kCodeName.in(language));
    // Says the status, the account and the countdown again in the new language. A message about a
    // copied code is replaced by what the box's text calls for.
    parseBox();
}

void FormDuaFaktor::parseBox()
{
    const QString text = box_->text();
    // Dropped before the new text is read, so a refused text never leaves the former secret's code
    // running.
    parsed_.reset();
    const bool empty = text.trimmed().isEmpty();
    if (!empty) {
        ParsedSecret parsed = parseSecret(text);
        if (parsed.ok)
            parsed_.emplace(std::move(parsed));
        else
            showStatus(core::say(parsed.refusal), true);
    }
    // After a refusal this is skipped, which keeps the reason on show. An empty box is no error
    // and gets the plain hint; a good secret clears the line.
    if (parsed_ || empty)
        showStatus(empty ? core::say(kNoSecret) : QString(), false);
    // The issuer is put in front only when the label does not already start with it: issuer
    // "Contoh" with label "ani" gives "Contoh - ani", while label "Contoh:ani" stays as it is.
    const QString who = parsed_ ? (parsed_->issuer.isEmpty() || parsed_->label.startsWith(parsed_->issuer)
                                       ? parsed_->label
                                       : parsed_->issuer + QStringLiteral(" - ") + parsed_->label)
                                : QString();
    account_->setText(who);
    account_->setVisible(!who.isEmpty());
    findChild<QAbstractButton*>(QStringLiteral("cmSalin"))->setEnabled(parsed_.has_value());
    // Remove goes by the secret the dialog was opened with, not by the box: it stays on when the
    // box is emptied or holds unreadable text, and off for a new secret not yet kept.
    findChild<QAbstractButton*>(QStringLiteral("cmHapus"))->setEnabled(!current_.isEmpty());
    // Draws the new code, or the dashes, at once instead of at the timer's next beat.
    tick();
}

void FormDuaFaktor::tick()
{
    if (!parsed_) {
        // The dashes have the shape of a grouped six-digit code.
        code_->setText(QStringLiteral("--- ---"));
        secondsLeft_->clear();
        return;
    }
    // One reading of the clock serves both calls. With two, a period could end in between, and the
    // old code would stand beside the new period's countdown.
    const qint64 now = platform::Clock::now().toSecsSinceEpoch();
    code_->setText(grouped(code(parsed_->params, now)));
    secondsLeft_->setText(kSecondsLeft.in(core::UiLanguage()).arg(secondsLeft(parsed_->params, now)));
}

void FormDuaFaktor::showStatus(const QString& text, bool refusal)
{
    status_->setText(text);
    QPalette p = status_->palette();
    // The usual colour comes from the dialog's palette, because the label's own may still hold the
    // red of an earlier refusal.
    p.setColor(QPalette::WindowText, refusal ? ui::fromBgr(kRefusalColour) : palette().color(QPalette::WindowText));
    status_->setPalette(p);
}

void FormDuaFaktor::cmTampilkan_Click()
{
    shown_ = !shown_;
    // Only the display changes. The text stays the same, so textChanged is not sent and nothing is
    // parsed again.
    box_->setEchoMode(shown_ ? QLineEdit::Normal : QLineEdit::Password);
    findChild<QAbstractButton*>(QStringLiteral("cmTampilkan"))->setText(core::say(shown_ ? kHide : kShow));
}

void FormDuaFaktor::cmDariGambar_Click()
{
    const int language = core::UiLanguage();
    const QString path = platform::FileDialogs::open(
        this, {kPickTitle.in(language), {kPictures.in(language), kAllFiles.in(language)}, QDir::homePath()});
    if (path.isEmpty())
        return;
    // A large picture takes a moment to decode and scan: on the worker, under a progress.
    common::WorkProgress progress(this, kTitle.in(language), kReading.in(language), kCancel.in(language), 500);
    progress.setObjectName(QStringLiteral("progressKerja"));
    // A picture on a network folder that hung blocks its read: Cancel ends the wait all the same.
    std::optional<QrReading> reading = common::runUnlessCancelled(this, progress, [path] { return readQrCodes(path); });
    progress.hide();
    if (!reading || progress.cancelled())
        return;
    QString found = reading->ok ? firstOtpauth(reading->texts) : QString();
    // A picture can hold several codes, and each text may be a secret, so all are wiped, not just
    // the one chosen. This must follow firstOtpauth, which still needs them.
    for (QString& text : reading->texts)
        crypto::wipe(text);
    if (!reading->ok || found.isEmpty()) {
        // Two failures share this message box: a picture that could not be read gives its own
        // reason, and one that was read but holds no otpauth address gives kNoTwoFactorCode.
        platform::MessageBox::exclamation(this, kTitle.in(language),
                                          (reading->ok ? kNoTwoFactorCode : reading->refusal).in(language));
        return;
    }
    box_->setText(found); // masked unless shown; parsed as if pasted
    crypto::wipe(found);
    box_->setFocus(Qt::OtherFocusReason);
}

void FormDuaFaktor::cmSalin_Click()
{
    if (!parsed_)
        return;
    // Computed anew rather than taken from the label, whose text has a space in it and may be from
    // the period that has just ended.
    QString digits = code(parsed_->params, platform::Clock::now().toSecsSinceEpoch());
    if (digits.isEmpty())
        return;
    // Must come before the timer is asked below, since the answer is about this copy.
    core::SecretClipboard::copySecret(digits);
    crypto::wipe(digits);
    // The guard clears it after its delay, unless it is set never to.
    const bool clears = core::SecretClipboard::instance().timer().isActive();
    showStatus(core::say(clears ? kCopied : kCopiedKept), false);
}

void FormDuaFaktor::cmHapus_Click()
{
    if (current_.isEmpty())
        return;
    const int language = core::UiLanguage();
    // Any answer but Yes returns to the dialog with outcome_ untouched.
    if (platform::MessageBox::question(this, kRemoveTitle.in(language), kRemoveText.in(language),
                                       platform::MessageBox::No) != platform::MessageBox::Yes)
        return;
    // Set before accept, which closes the dialog. uri_ stays empty on this path.
    outcome_ = Outcome::Removed;
    accept();
}

void FormDuaFaktor::cmOK_Click()
{
    const QString text = box_->text();
    // OK on an empty box is a plain close only when there was no secret. With one stored, the
    // empty text goes on to parseSecret, so clearing the box is not taken as a removal; that needs
    // the Remove button and its question.
    if (text.trimmed().isEmpty() && current_.isEmpty()) {
        outcome_ = Outcome::Unchanged;
        accept();
        return;
    }
    // Parsed again instead of using parsed_, which holds only successes and so has no refusal to
    // show.
    ParsedSecret parsed = parseSecret(text);
    if (!parsed.ok) {
        // Nothing is kept: the person corrects the text, removes the secret or cancels.
        platform::MessageBox::exclamation(this, core::say(kTitle), core::say(parsed.refusal));
        box_->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Whatever was typed, the result is the address otpauthUri builds, so a bare Base32 secret
    // also ends up as an otpauth address. The comparison is between strings: a current_ spelt
    // differently from what otpauthUri writes counts as Set even when the box was not edited.
    uri_ = otpauthUri(parsed.params, parsed.label, parsed.issuer);
    outcome_ = uri_ == current_ ? Outcome::Unchanged : Outcome::Set;
    accept();
}

void FormDuaFaktor::cmBatal_Click()
{
    outcome_ = Outcome::Unchanged;
    reject();
}

void FormDuaFaktor::done(int result)
{
    // The clock stops first so no tick follows the clean-up. Clearing the box sends textChanged
    // when it held text, and parseBox then finds it empty, leaves parsed_ unset and puts the
    // dashes back in place of the code. outcome_ and uri_ are not touched.
    clock_.stop();
    parsed_.reset();
    box_->clear();
    QDialog::done(result);
}

} // namespace twofactor
