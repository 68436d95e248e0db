/*
 * Types an account's summary into a text box step by step, then unlocks the box and the buttons
 * for saving, copying and printing. Each timer timeout runs tick(), which moves the progress bar
 * on by one and asks summaryAtTick for the text of that step. The bar's value is the sole step
 * counter, and the box's enabled state is the sole mark of whether typing is still going on. Once
 * typing has ended, save, copy and print take the text from the box and not from the account, so
 * the user's edits are included.
 */
#include "export/FormEkstrakDataKeText.h"

#include "common/CopyGuard.h"
#include "common/Guarded.h"
#include "common/ShownText.h"
#include "common/WindowLooks.h"
#include "core/Language.h"
#include "core/SecretClipboard.h"
#include "desktop/MessageBox.h"
#include "desktop/Printing.h"
#include "ui/Appearance.h"
#include "ui/Captions.h"
#include "ui/ThemedButton.h"
#include "ui/Twips.h"

#include <QGridLayout>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTimer>
#include <iterator>

namespace account_export {
namespace {

using ui::twipsToPixels;

// With 100 ticks, the typing takes about 7 seconds (100 x 70 ms).
constexpr int kTickInterval = 70; // ms
constexpr quint32 kTypingColour = 0xC0C0C0;
constexpr quint32 kButtonColour = 0xA19D9D;
constexpr int kButtonStyle = 2;

// Each pair is Indonesian first, then English. The names must match the controls' object names.
const ui::Caption kCaptions[] = {
    {"FormEkstrakDataKeText", {"Extract Data ke Text", "Extract Data to Text"}},
    {"cmSimpan", {"&Simpan", "&Save"}},
    {"cmSalin", {"&Salin", "&Copy"}},
    {"cmPrint", {"&Cetak", "&Print"}},
    {"cmTutup", {"&Batal", "&Cancel"}},
};
// The buttons left to right; "&Refresh" reads the same in both languages.
const char* const kButtons[] = {"cmSimpan", "cmSalin", "cmPrint", "cmRefresh", "cmTutup"};

constexpr ui::WindowAppearance kLook{
    .flags = ui::kFixedDialog,
    .size = {ui::Sizing::Design, 6255, 5535},
    .fonts = ui::FontKinds::ButtonsAndLabels,
};

// The box holds its lines with "\n", as a text box does.
QString shown(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

} // namespace

// Form_Load comes near the end because it works on the box, the bar and the buttons, which must
// exist by then. It does not touch the timer, so the caller starts it.
FormEkstrakDataKeText::FormEkstrakDataKeText(AccountReader read, QWidget* owner)
    : QDialog(owner), read_(std::move(read))
{
    setObjectName(QStringLiteral("FormEkstrakDataKeText"));
    setWindowTitle(QStringLiteral("Ekstrak Data Ke Text"));
    ui::frameWindow(this, kLook);
    setModal(true);
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(9.75);
    setFont(arial);

    textExtract_ = new QPlainTextEdit;
    textExtract_->setObjectName(QStringLiteral("textExtract"));
    common::CopyGuard::guardBox(textExtract_); // the account's passwords in clear
    textExtract_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    progress_ = new QProgressBar;
    progress_->setObjectName(QStringLiteral("Progress"));
    progress_->setRange(0, kLastTick);
    progress_->setFixedSize(twipsToPixels(3135), twipsToPixels(270));

    // The bar stands over the middle of the box while the summary is typed.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(twipsToPixels(120), twipsToPixels(120), twipsToPixels(120), twipsToPixels(120));
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(twipsToPixels(105));
    grid->addWidget(textExtract_, 0, 0, 1, int(std::size(kButtons)));
    // The bar shares the box's grid cell and is added after it, which puts it on top.
    grid->addWidget(progress_, 0, 0, 1, int(std::size(kButtons)), Qt::AlignCenter);
    int column = 0;
    for (const char* name : kButtons) {
        // All the buttons start with the text "&Refresh"; the caption table then renames the four
        // it lists, and cmRefresh keeps it.
        auto* b = ui::designedButton(name, kButtonStyle, kButtonColour, QStringLiteral("&Refresh"));
        b->setFixedSize(twipsToPixels(1215), twipsToPixels(375));
        grid->addWidget(b, 1, column++);
    }
    grid->setRowStretch(0, 1);
    ui::fixWindowSize(this, kLook);

    const auto click = [this](const char* name, void (FormEkstrakDataKeText::*command)()) {
        // The lookup by name works only after the grid has made the buttons children of this
        // window.
        common::connectGuarded(findChild<ui::ThemedButton*>(QLatin1String(name)), this, command);
    };
    click("cmSimpan", &FormEkstrakDataKeText::cmSimpan_Click);
    click("cmSalin", &FormEkstrakDataKeText::cmSalin_Click);
    click("cmPrint", &FormEkstrakDataKeText::cmPrint_Click);
    click("cmRefresh", &FormEkstrakDataKeText::cmRefresh_Click);
    click("cmTutup", &FormEkstrakDataKeText::cmTutup_Click);

    timerProgress_ = new QTimer(this);
    timerProgress_->setObjectName(QStringLiteral("TimerProgress"));
    timerProgress_->setInterval(kTickInterval);
    connect(timerProgress_, &QTimer::timeout, this, [this] { common::guarded(this, [this] { tick(); }); });

    Form_Load();
    timerProgress_->start();
}

FormEkstrakDataKeText::~FormEkstrakDataKeText() = default;

void FormEkstrakDataKeText::showFor(QWidget* owner, AccountReader read)
{
    // The window lives on the stack: exec() blocks until it is closed, and it is destroyed before
    // its owner can delete it.
    FormEkstrakDataKeText window(std::move(read), owner);
    window.exec();
}

void FormEkstrakDataKeText::Form_Load()
{
    AturKontrol();
    // A new bar stands below its minimum, at -1; from 0, the first tick is number 1.
    progress_->setValue(0);
    PENGATURAN_WARNA();
}

void FormEkstrakDataKeText::AturKontrol()
{
    ui::applyCaptions(this, kCaptions, core::UiLanguage());
    // Disabling the box is also what makes isTyping() true.
    textExtract_->setEnabled(false);
    setBoxColour(ui::fromBgr(kTypingColour));
    for (ui::ThemedButton* b : findChildren<ui::ThemedButton*>())
        b->setEnabled(false);
    // Cancel stays usable while everything else is locked, since it is the way out during the
    // typing.
    findChild<ui::ThemedButton*>(QStringLiteral("cmTutup"))->setEnabled(true);
}

void FormEkstrakDataKeText::PENGATURAN_WARNA()
{
    // With the colours come the Close rule, always-on-top and the buttons' font.
    common::Dress(this, kLook);
}

// Sets all three colour groups because the box is painted from the Disabled group while typing and
// from the others once it is unlocked.
void FormEkstrakDataKeText::setBoxColour(const QColor& colour)
{
    QPalette palette = textExtract_->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, colour);
    textExtract_->setPalette(palette);
}

int FormEkstrakDataKeText::progress() const
{
    return progress_->value();
}

bool FormEkstrakDataKeText::isTyping() const
{
    return !textExtract_->isEnabled();
}

void FormEkstrakDataKeText::tick()
{
    const int tick = progress_->value() + 1;
    progress_->setValue(tick);
    setWindowTitle(core::say({"Extrak Data ke Text (", "Extrak Data to Text ("}) + QString::number(tick) +
                   QStringLiteral(" %)"));
    // Tick 3 shows the first label, tick 4 has no stage and changes nothing, and tick 5 adds the "
    // : ". The entries are read again on every tick. A tick with text returns here, so the last
    // stage (99) must stay below kLastTick, or the unlocking below would be skipped.
    if (const std::optional<QString> text = summaryAtTick(read_(), tick)) {
        textExtract_->setPlainText(shown(*text));
        return;
    }
    if (tick < kLastTick)
        return;
    // Reached at tick 100, which has no stage of its own. Stopping the timer keeps the count from
    // running past the end.
    timerProgress_->stop();
    progress_->hide();
    textExtract_->setEnabled(true);
    setBoxColour(Qt::white);
    for (ui::ThemedButton* b : findChildren<ui::ThemedButton*>())
        b->setEnabled(true);
    // From here on the button closes a finished window; AturKontrol gives it the cancel caption
    // again on a refresh.
    findChild<ui::ThemedButton*>(QStringLiteral("cmTutup"))->setText(core::say({"&Tutup", "&Close"}));
    setWindowTitle(core::say({"Extrak Data ke Text", "Extrak Data to Text"}));
}

void FormEkstrakDataKeText::cmSimpan_Click()
{
    // The text holds the password and the answer, as the user asked.
    common::SaveShownText(this, textExtract_->toPlainText(), lastPath_);
}

void FormEkstrakDataKeText::cmSalin_Click()
{
    // The summary holds the account's password and secret answer.
    common::CopyShownText(textExtract_, textExtract_->toPlainText(), true);
}

void FormEkstrakDataKeText::cmPrint_Click()
{
    // One document; the copies the printer dialog asks for are the printer's to make.
    platform::Printing::printText(this, windowTitle(), textExtract_->toPlainText());
}

void FormEkstrakDataKeText::cmRefresh_Click()
{
    // Locks the window again and sets the count to 0. The old text stays in the box until tick 3
    // replaces it.
    Form_Load();
    progress_->show();
    timerProgress_->start();
    // Takes the first step at once instead of waiting for the first timeout.
    tick();
}

void FormEkstrakDataKeText::cmTutup_Click()
{
    // The question runs its own event loop, in which timeouts would still arrive and could finish
    // the typing while the user is being asked.
    timerProgress_->stop();
    const bool typing = isTyping();
    const QString question = typing ? core::say({"Data sedang diekstrak. Yakin ingin dibatalkan?",
                                                 "Data is extracting. Are you sure to cancelled?"})
                                    : core::say({"Data telah diekstrak. Yakin ingin ditutup?",
                                                 "Data is extracted. Are you sure to close window?"});
    if (platform::MessageBox::question(this, QStringLiteral("Batal?"), question) == platform::MessageBox::Yes) {
        reject();
        return;
    }
    // Typing resumes at the same tick. After a finished typing the timer must stay stopped, or it
    // would go on ticking past 100.
    if (typing)
        timerProgress_->start();
}

} // namespace account_export
