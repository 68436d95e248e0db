/*
 * Shows a browser's name and pairing code and passes the person's decision to a callback, at most
 * once. showOver returns at once, so the reply comes later from the event loop. Both buttons end
 * in done(), which gives the answer and schedules the window's deletion; the destructor declines
 * for a window destroyed before it was answered. withdraw closes the window without any reply, by
 * dropping the callback first.
 */
#include "browser/FormPasangkanBrowser.h"

#include "common/Guarded.h"
#include "common/WindowLooks.h"
#include "core/Language.h"
#include "ui/Appearance.h"
#include "ui/ButtonRow.h"
#include "ui/Captions.h"
#include "ui/SpokenLabel.h"
#include "ui/ThemedButton.h"
#include "ui/WindowRules.h"

#include <QFontDatabase>
#include <QLabel>
#include <QVBoxLayout>
#include <utility>

namespace browser {
namespace {

// The keys match object names. The labels for the browser and the code are not listed, since their
// texts depend on the request.
const ui::Caption kCaptions[] = {
    {"FormPasangkanBrowser", {"Pasangkan Browser", "Pair a Browser"}},
    {"LabelPeriksa",
     {"Periksa bahwa kode yang sama tampil di jendela ktn pada browser itu. Pasangkan hanya jika kodenya sama "
      "dan Anda sendiri yang meminta pemasangan ini.",
      "Check that the same code shows in ktn's popup in that browser. Pair only when the code is the same and "
      "you asked for this pairing yourself."}},
    {"cmPasangkan", {"&Pasangkan", "&Pair"}},
    {"cmTolak", {"&Tolak", "&Decline"}},
};
constexpr ui::Phrase kBrowser{"Browser: %1", "Browser: %1"};
constexpr ui::Phrase kCodeName{"Kode pemasangan", "Pairing code"};

constexpr ui::WindowAppearance kLook{
    .flags = ui::kFixedDialog,
    .backColour = 0xE0E0E0,
    .size = {ui::Sizing::AtLeastDesign, 6000, 2800},
    .kind = ui::WindowKind::SettingsWindow,
    .removeClose = false, // its close declines
};

} // namespace

FormPasangkanBrowser::FormPasangkanBrowser(QWidget* owner, const QString& browserName, const QString& code,
                                           std::function<void(bool)> answer)
    : QDialog(owner), name_(browserName), answer_(std::move(answer))
{
    setObjectName(QStringLiteral("FormPasangkanBrowser"));
    ui::frameWindow(this, kLook);

    browser_ = ui::named(new QLabel, "LabelBrowser");
    browser_->setTextFormat(Qt::PlainText); // the name is the browser's own, whatever it holds
    browser_->setWordWrap(true);
    code_ = ui::named(new QLabel, "LabelKode");
    code_->setTextFormat(Qt::PlainText);
    code_->setAlignment(Qt::AlignCenter);
    // Set once here, as the digits are the same in both languages; PENGATURAN_BAHASA changes only
    // what they are called.
    code_->setText(spacedCode(code));
    auto* check = ui::named(new QLabel, "LabelPeriksa");
    check->setWordWrap(true);

    auto* pair = ui::named(new ui::ThemedButton, "cmPasangkan");
    auto* decline = ui::named(new ui::ThemedButton, "cmTolak");
    // Enter alone never pairs: the person reads the code first.
    decline->setDefault(true);
    common::connectGuarded(pair, this, &FormPasangkanBrowser::cmPasangkan_Click);
    common::connectGuarded(decline, this, &FormPasangkanBrowser::cmTolak_Click);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(browser_);
    layout->addWidget(code_);
    layout->addWidget(check);
    layout->addStretch();
    layout->addLayout(new ui::ButtonRow({}, {pair, decline}));

    // The large font and the texts must be in place before the size is fixed, and the size before
    // the window is centred.
    PENGATURAN_WARNA();
    PENGATURAN_BAHASA();
    ui::fixWindowSize(this, kLook);
    ui::centreOnScreen(this);
}

FormPasangkanBrowser::~FormPasangkanBrowser()
{
    // Covers a window deleted without done(), for example with its owner. After done() or
    // withdraw() the callback is gone and this does nothing.
    give(false);
}

// The window deletes itself after done(), so a caller that keeps the pointer needs one that
// notices, such as a QPointer.
FormPasangkanBrowser* FormPasangkanBrowser::showOver(QWidget* owner, const QString& browserName, const QString& code,
                                                     std::function<void(bool)> answer)
{
    auto* window = new FormPasangkanBrowser(owner, browserName, code, std::move(answer));
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

QString FormPasangkanBrowser::spacedCode(const QString& code)
{
    // "123456" becomes "123 456", easier to compare; a code of another length is shown unchanged.
    return code.size() == 6 ? code.left(3) + QLatin1Char(' ') + code.mid(3) : code;
}

void FormPasangkanBrowser::PENGATURAN_WARNA()
{
    common::Dress(this, kLook);
    // Read off the screen and compared digit by digit: large, with digits of one width.
    QFont large = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    large.setPointSize(28);
    large.setBold(true);
    code_->setFont(large);
}

void FormPasangkanBrowser::PENGATURAN_BAHASA()
{
    const int language = core::UiLanguage();
    ui::applyCaptions(this, kCaptions, language);
    // The name goes in with a single arg(), so a "%1" inside the name itself stays as it is.
    browser_->setText(kBrowser.in(language).arg(name_));
    // The digits themselves are heard, after what they are.
    ui::nameFollowsText(code_, kCodeName.in(language));
}

void FormPasangkanBrowser::cmPasangkan_Click()
{
    accept();
}

void FormPasangkanBrowser::cmTolak_Click()
{
    reject();
}

void FormPasangkanBrowser::withdraw()
{
    // Dropped before reject(), which would otherwise reach done() and answer false.
    answer_ = nullptr;
    reject();
}

// accept(), reject(), Escape and the title bar's close arrive here, and only Accepted answers
// true. The deletion is deferred because the click of a child button may still be running.
void FormPasangkanBrowser::done(int result)
{
    give(result == QDialog::Accepted);
    QDialog::done(result);
    deleteLater();
}

// Moving the callback into a local also keeps it alive for the whole call, even if the window is
// destroyed meanwhile. An empty callback is skipped.
void FormPasangkanBrowser::give(bool pair)
{
    // Once: the answer may close the window's owner, which deletes it.
    if (std::function<void(bool)> answer = std::exchange(answer_, nullptr))
        answer(pair);
}

} // namespace browser
