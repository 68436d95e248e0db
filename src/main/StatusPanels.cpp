#include "main/StatusPanels.h"

#include "core/TimeText.h"
#include "ui/Captions.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QStatusBar>

namespace main_window {
namespace {

using ui::twipsToPixels;

// The status panels: design width (0: takes the room left), alignment and tooltip. Panel 1's
// tooltip is its own text.
struct PanelRow {
    int width;
    Qt::Alignment alignment;
    ui::Phrase tooltip;
};
const PanelRow kPanels[StatusPanels::kCount] = {
    {0, Qt::AlignLeft | Qt::AlignVCenter, {"", ""}},
    {2000, Qt::AlignCenter, {"Nama Pengguna", "User Name"}},
    {750, Qt::AlignCenter, {"Jumlah Data", "Data Count (Record)"}},
    {750, Qt::AlignCenter, {"Jumlah Cell", "Cell Count"}},
    {1400, Qt::AlignCenter, {"Waktu Saat Ini", "Time is Now"}},
    {2140, Qt::AlignCenter, {"Tanggal Saat Ini", "Date is Now "}},
};

// A service's own panel: narrow enough for the first panel to keep room at the default width.
constexpr int kLastingPanelWidth = 3000;

} // namespace

// A ground alone would leave the texts the scheme's own, white on the system's light grey
// under "Hitam": the ground and the texts drawn on it alike.
void keepSystemColours(QWidget* control)
{
    const QPalette system = QApplication::palette();
    QPalette own;
    for (int group = 0; group < QPalette::NColorGroups; ++group)
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto g = QPalette::ColorGroup(group);
            const auto r = QPalette::ColorRole(role);
            if (r != QPalette::NoRole)
                own.setColor(g, r, system.color(g, r));
        }
    control->setPalette(own);
    control->setAutoFillBackground(true);
}

void StatusPanels::build(QStatusBar* bar)
{
    bar_ = bar;
    bar->setObjectName(QStringLiteral("StatusBawah"));
    bar->setSizeGripEnabled(false);
    bar->setFixedHeight(twipsToPixels(kHeightTwips));
    keepSystemColours(bar);
    for (int i = 0; i < kCount; ++i) {
        auto* label = new QLabel;
        label->setObjectName(QStringLiteral("StatusBawah.panel%1").arg(i + 1));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setTextFormat(Qt::PlainText);
        if (kPanels[i].width > 0)
            label->setFixedWidth(twipsToPixels(kPanels[i].width));
        else
            label->setMinimumWidth(0);
        bar->addWidget(label, kPanels[i].width > 0 ? 0 : 1);
        panels_[std::size_t(i)] = label;
    }
}

QLabel* StatusPanels::panel(int number) const
{
    return number >= 1 && number <= kCount ? panels_[std::size_t(number - 1)] : nullptr;
}

QString StatusPanels::text(int number) const
{
    const QLabel* p = panel(number);
    return p ? p->text() : QString();
}

void StatusPanels::setText(int number, const QString& text)
{
    if (QLabel* p = panel(number))
        p->setText(text);
}

void StatusPanels::showNote(const QString& note)
{
    setText(1, note);
    panel(1)->setToolTip(note);
}

void StatusPanels::setAlignmentsAndTips(int language)
{
    for (int i = 0; i < kCount; ++i) {
        QLabel* p = panels_[std::size_t(i)];
        p->setAlignment(kPanels[i].alignment);
        p->setToolTip(i == 0 ? p->text() : kPanels[i].tooltip.in(language));
    }
}

void StatusPanels::keepFont(const QFont& font)
{
    for (QLabel* p : panels_)
        p->setFont(font);
}

void StatusPanels::showTime(const QDateTime& now, int language)
{
    setText(5, core::timeOfDayText(now.time()));
    setText(6, core::dateText(now.date(), language));
}

void StatusPanels::showLasting(const char* name, const LastingNote& note, int language)
{
    // After the specified panels, at the bar's end; made when first needed.
    const QString objectName = QStringLiteral("StatusBawah.") + QLatin1String(name);
    if (!bar_->findChild<QLabel*>(objectName)) {
        auto* label = new QLabel;
        label->setObjectName(objectName);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setTextFormat(Qt::PlainText);
        label->setFixedWidth(twipsToPixels(kLastingPanelWidth));
        bar_->addPermanentWidget(label);
    }
    lasting_[objectName] = note;
    word(objectName, language);
}

void StatusPanels::wordLasting(int language)
{
    for (const auto& [name, note] : lasting_)
        word(name, language);
}

void StatusPanels::word(const QString& name, int language)
{
    auto* label = bar_->findChild<QLabel*>(name);
    const QString note = lasting_[name].in(language);
    // Cut to the panel with an ellipsis; the whole note in its tip and for screen readers.
    const int room = label->contentsRect().width() - 2 * label->margin() - label->fontMetrics().horizontalAdvance(u' ');
    label->setText(label->fontMetrics().elidedText(note, Qt::ElideRight, room));
    label->setToolTip(note);
    label->setAccessibleName(note);
    label->setVisible(!note.isEmpty());
}

} // namespace main_window
