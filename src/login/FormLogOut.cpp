#include "login/FormLogOut.h"

#include "common/WindowLooks.h"
#include "core/Language.h"
#include "ui/Appearance.h"
#include "ui/Twips.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

namespace login {
namespace {

constexpr int kAnimationInterval = 300; // ms
constexpr quint32 kBackColour = 0xE0E0E0;
constexpr int kWidthTwips = 3420;
constexpr int kHeightTwips = 780;
constexpr int kWidth = ui::twipsToPixels(kWidthTwips);
constexpr int kHeight = ui::twipsToPixels(kHeightTwips);

const QString kCaption = QStringLiteral("LogOuting");

// The wait line's four states in each language, in the order of the cycle: three dots, none,
// one, two, and back to three.
const std::array<QString, 4> kWaitLines[] = {
    {QStringLiteral("Mohon tunggu. Sedang mengeluarkan . . ."), QStringLiteral("Mohon tunggu. Sedang mengeluarkan"),
     QStringLiteral("Mohon tunggu. Sedang mengeluarkan ."), QStringLiteral("Mohon tunggu. Sedang mengeluarkan . .")},
    {QStringLiteral("Please wait. Logouting . . ."), QStringLiteral("Please wait. Logouting"),
     QStringLiteral("Please wait. Logouting ."), QStringLiteral("Please wait. Logouting . .")},
};

// The caption's six states: "LogOuting" followed by none to five dots.
constexpr int kCaptionStates = 6;
QString captionState(int dots)
{
    return kCaption + QString(QStringLiteral(" .")).repeated(dots);
}

// The state after `text` in a cycle of `count` states, or `text` itself when it is none of them.
template <class StateAt> QString nextInCycle(const QString& text, int count, StateAt stateAt)
{
    for (int i = 0; i < count; ++i)
        if (stateAt(i) == text)
            return stateAt((i + 1) % count);
    return text;
}

constexpr ui::WindowAppearance kLook{
    .flags = Qt::Tool | ui::kFixedFrame | Qt::WindowCloseButtonHint,
    .backColour = kBackColour,
    .size = {ui::Sizing::Design, kWidthTwips, kHeightTwips},
    .colouredKinds = 0,
    .hasColourPass = false,
};

} // namespace

FormLogOut::FormLogOut(QWidget* parent) : common::LogOutBox(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("FormLogOut"));
    ui::frameWindow(this, kLook);
    setWindowTitle(kCaption);
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(9.75);
    setFont(arial);
    label1_ = new QLabel(QStringLiteral("Harap Tunggu. Sedang mengeluarkan . . ."));
    label1_->setObjectName(QStringLiteral("Label1"));
    label2_ = new QLabel(QStringLiteral("Sedang menyimpan data . . . (100%)"));
    label2_->setObjectName(QStringLiteral("Label2"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(ui::twipsToPixels(240), ui::twipsToPixels(120), ui::twipsToPixels(240), 0);
    layout->setSpacing(0);
    layout->addWidget(label1_);
    layout->addWidget(label2_);
    layout->addStretch();
    ui::fixWindowSize(this, kLook);

    timerLabel1_ = new QTimer(this);
    timerLabel1_->setObjectName(QStringLiteral("TimerLabel1"));
    timerLabel1_->setInterval(kAnimationInterval);
    connect(timerLabel1_, &QTimer::timeout, this, &FormLogOut::tick);

    load();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    timerLabel1_->start();
}

common::LogOutBox* FormLogOut::showBox()
{
    auto* box = new FormLogOut;
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->load();
    box->show();
    return box;
}

void FormLogOut::load()
{
    const int language = core::UiLanguage() == 1 ? 1 : 0;
    label1_->setText(kWaitLines[language][0]);
    // No Close, always-on-top and the fonts; the box keeps its own colours and caption.
    common::Dress(this, kLook);
    // The design size, grown so that the longest line of the animation and of the progress
    // fits in the font the box ended up with.
    int widest = label2_->fontMetrics().horizontalAdvance(
        core::say({" Sedang menyimpan data . . . (100 %)", " Saving all data . . . (100 %)"}));
    for (const QString& line : kWaitLines[language])
        widest = std::max(widest, label1_->fontMetrics().horizontalAdvance(line));
    const QMargins margins = layout()->contentsMargins();
    setFixedSize(std::max(kWidth, widest + margins.left() + margins.right() + 4),
                 std::max(kHeight, sizeHint().height()));
}

void FormLogOut::tick()
{
    const std::array<QString, 4>& lines = kWaitLines[core::UiLanguage() == 1 ? 1 : 0];
    label1_->setText(nextInCycle(label1_->text(), int(lines.size()), [&lines](int i) { return lines[i]; }));
    setWindowTitle(nextInCycle(windowTitle(), kCaptionStates, captionState));
}

void FormLogOut::setProgress(int percent)
{
    label2_->setText(core::say({" Sedang menyimpan data . . . (", " Saving all data . . . ("}) +
                     QString::number(percent) + QStringLiteral(" %)"));
}

} // namespace login
