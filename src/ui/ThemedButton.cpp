#include "ui/ThemedButton.h"

#include "ui/Colours.h"

#include <QStringList>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>
#include <optional>

namespace ui {
namespace {

// How the face of a look is shaded from the back colour.
enum class Face {
    Flat,   // the back colour alone
    Soft,   // a vertical gradient from a lighter top to a darker bottom
    Glossy, // a bright upper half over the back colour, with a reflection at the bottom
};

// How the edge of a look is drawn.
enum class Edge {
    Line,   // a one-pixel line
    Bevel,  // a two-pixel raised edge, light above and left, dark below and right
    Hidden, // no edge until the pointer is over the button
};

constexpr int kPill = -1; // radius: half the height

struct Look {
    int radius; // corner radius in pixels, or kPill
    Face face;
    int light; // % of white mixed into the top of the face
    int shade; // % of black mixed into the bottom of the face
    Edge edge;
    QRgb border;      // a fixed edge colour, or 0: the back colour darkened
    QRgb hoverBorder; // the edge colour under the pointer, or 0: the ordinary edge
};

// The eleven looks, by button style. Every look derives its face from the back colour, so a
// colour scheme shows through every theme.
const Look kLooks[] = {
    {6, Face::Glossy, 55, 0, Edge::Line, 0, 0},                                          // 1 Mac
    {kPill, Face::Glossy, 75, 0, Edge::Line, 0, 0},                                      // 2 MacOSX
    {3, Face::Soft, 60, 12, Edge::Line, 0, qRgb(0x00, 0x00, 0x80)},                      // 3 Office 2003
    {0, Face::Flat, 0, 0, Edge::Line, 0, qRgb(0x0A, 0x24, 0x6A)},                        // 4 Office XP
    {4, Face::Soft, 35, 25, Edge::Line, 0, 0},                                           // 5 Opera
    {0, Face::Flat, 0, 0, Edge::Bevel, 0, 0},                                            // 6 Classic
    {3, Face::Soft, 85, 8, Edge::Line, qRgb(0x00, 0x3C, 0x74), qRgb(0xF8, 0xB3, 0x30)},  // 7 XP Blue
    {3, Face::Soft, 80, 8, Edge::Line, qRgb(0x55, 0x6B, 0x2F), qRgb(0xD8, 0xA1, 0x3F)},  // 8 XP Olive Green
    {3, Face::Soft, 90, 18, Edge::Line, qRgb(0x6E, 0x6E, 0x7F), qRgb(0xFF, 0xC8, 0x3C)}, // 9 XP Silver
    {2, Face::Flat, 0, 0, Edge::Hidden, 0, 0},                                           // 10 XP Toolbar
    {4, Face::Glossy, 45, 20, Edge::Line, 0, 0},                                         // 11 Yahoo
};
constexpr int kStyleCount = int(std::size(kLooks));

QColor mix(const QColor& from, const QColor& to, int percent)
{
    const auto channel = [percent](int a, int b) { return a + (b - a) * percent / 100; };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()), channel(from.blue(), to.blue()));
}

QColor lighter(const QColor& c, int percent)
{
    return mix(c, Qt::white, percent);
}

QColor darker(const QColor& c, int percent)
{
    return mix(c, Qt::black, percent);
}

QColor captionColour(const QColor& back)
{
    return readableTextOn(back);
}

QString gradient(const QList<std::pair<double, QColor>>& stops)
{
    QStringList parts;
    for (const auto& [at, colour] : stops)
        parts << QStringLiteral("stop:%1 %2").arg(at).arg(colour.name());
    return QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, %1)").arg(parts.join(", "));
}

QString background(Look look, const QColor& c, bool sunken)
{
    // A very dark face keeps only a faint sheen, so that it stays dark under its light caption.
    if (isVeryDarkColour(c))
        look.light = std::min(look.light, 35);
    switch (look.face) {
    case Face::Flat: return (sunken ? darker(c, 12) : c).name();
    case Face::Soft:
        return sunken ? gradient({{0, darker(c, look.shade + 10)}, {1, lighter(c, look.light / 2)}})
                      : gradient({{0, lighter(c, look.light)}, {1, darker(c, look.shade)}});
    case Face::Glossy: {
        const QColor bottom = look.shade > 0 ? darker(c, look.shade) : lighter(c, look.light / 2);
        return sunken
                   ? gradient({{0, darker(c, 15)},
                               {0.5, c},
                               {0.51, lighter(c, look.light / 3)},
                               {1, lighter(c, look.light)}})
                   : gradient({{0, lighter(c, look.light)}, {0.5, lighter(c, look.light / 3)}, {0.51, c}, {1, bottom}});
    }
    }
    return c.name();
}

QString edge(const Look& look, const QColor& c, bool sunken, bool hover)
{
    const QColor line = look.border ? QColor(look.border) : darker(c, 45);
    switch (look.edge) {
    case Edge::Bevel: {
        const QString light = lighter(c, 65).name();
        const QString dark = darker(c, 55).name();
        // border-color runs top, right, bottom, left.
        return QStringLiteral("border: 2px solid; border-color: %1 %2 %2 %1")
            .arg(sunken ? dark : light, sunken ? light : dark);
    }
    case Edge::Hidden:
        if (!sunken && !hover)
            return QStringLiteral("border: 1px solid transparent");
        break;
    case Edge::Line: break;
    }
    QColor colour = hover && look.hoverBorder ? QColor(look.hoverBorder) : line;
    if (sunken)
        colour = darker(colour, 20);
    return QStringLiteral("border: 1px solid %1").arg(colour.name());
}

QString block(const QString& selector, const QStringList& properties)
{
    return QStringLiteral("%1 { %2; }\n").arg(selector, properties.join("; "));
}

// The whole look of a button as one style sheet: its ordinary state (sunken in display mode
// 2), the pointer over it, pressed and disabled. A picture takes most of the padding's room, so
// that a small button still shows it and its caption whole.
QString styleSheetFor(int style, const QColor& back, int displayMode, bool selected, int height,
                      std::optional<ThemedButton::PicturePlace> picture)
{
    const Look& look = kLooks[std::clamp(style, 1, kStyleCount) - 1];
    const int radius = look.radius == kPill ? std::max(0, height / 2 - 1) : look.radius;
    const bool sunkenMode = displayMode == 2;
    const QColor caption = captionColour(back);
    const int vertical = !picture ? 3 : *picture == ThemedButton::PicturePlace::AboveCaption ? 1 : 2;
    const int sides = picture ? 2 : std::max(8, radius);
    // Sunken, the contents move down by a pixel.
    const QString sunkenPadding =
        QStringLiteral("padding-top: %1px; padding-bottom: %2px").arg(vertical + 1).arg(vertical - 1);
    const QString padding = QStringLiteral("padding: %1px %2px %3px %2px")
                                .arg(sunkenMode ? vertical + 1 : vertical)
                                .arg(sides)
                                .arg(sunkenMode ? vertical - 1 : vertical);

    QStringList face = {QStringLiteral("color: %1").arg(caption.name()),
                        QStringLiteral("background: %1").arg(background(look, back, sunkenMode)),
                        edge(look, back, sunkenMode, false), QStringLiteral("border-radius: %1px").arg(radius),
                        padding};
    // Selected draws the caption bold. Otherwise the sheet names no weight, so the button shows
    // the font it was given, a bold one included.
    if (selected)
        face << QStringLiteral("font-weight: bold");
    QString sheet = block(QStringLiteral("QPushButton"), face);
    if (!sunkenMode) {
        const QColor hover = lighter(back, 18);
        sheet += block(
            QStringLiteral("QPushButton:hover"),
            {QStringLiteral("background: %1").arg(background(look, hover, false)), edge(look, back, false, true)});
        sheet += block(QStringLiteral("QPushButton:pressed"),
                       {QStringLiteral("background: %1").arg(background(look, back, true)),
                        edge(look, back, true, true), sunkenPadding});
    }
    sheet +=
        block(QStringLiteral("QPushButton:disabled"), {QStringLiteral("color: %1").arg(mix(caption, back, 55).name())});
    return sheet;
}

bool isPillShaped(int style)
{
    return style >= 1 && style <= kStyleCount && kLooks[style - 1].radius == kPill;
}

} // namespace

ThemedButton::ThemedButton(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    restyle();
}

void ThemedButton::setButtonStyle(int style)
{
    if (style < 1 || style > kStyleCount || style == style_)
        return;
    style_ = style;
    restyle();
}

void ThemedButton::setBackColour(const QColor& colour)
{
    if (!colour.isValid() || colour == back_)
        return;
    back_ = colour;
    restyle();
}

void ThemedButton::setDisplayMode(int mode)
{
    if (mode == mode_)
        return;
    mode_ = mode;
    restyle();
}

void ThemedButton::setSelected(bool selected)
{
    if (selected == selected_)
        return;
    selected_ = selected;
    restyle();
}

void ThemedButton::setPicture(const QIcon& picture, int size, PicturePlace place)
{
    setIcon(picture);
    setIconSize(QSize(size, size));
    place_ = place;
    restyle();
}

void ThemedButton::paintEvent(QPaintEvent* event)
{
    if (place_ != PicturePlace::AboveCaption || icon().isNull()) {
        QPushButton::paintEvent(event);
        return;
    }
    // The face, its edge and the focus frame as the style draws them, then the picture above
    // the caption, the two centred as one block in the space inside the padding.
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QIcon picture = option.icon;
    option.icon = QIcon();
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);

    constexpr int kGap = 2;
    const QRect inside = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    const QSize size = iconSize();
    const int captionHeight = fontMetrics().height();
    const int top = inside.top() + std::max(0, inside.height() - size.height() - kGap - captionHeight) / 2;
    const QRect pictureRect(inside.left() + (inside.width() - size.width()) / 2, top, size.width(), size.height());
    picture.paint(&painter, pictureRect, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
    const int mnemonic =
        style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this) ? Qt::TextShowMnemonic : Qt::TextHideMnemonic;
    painter.drawItemText(QRect(inside.left(), pictureRect.bottom() + 1 + kGap, inside.width(), captionHeight),
                         Qt::AlignHCenter | Qt::AlignTop | mnemonic, palette(), isEnabled(), text(),
                         QPalette::ButtonText);
}

void ThemedButton::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    if (isPillShaped(style_) && height() != styledHeight_)
        restyle();
}

void ThemedButton::restyle()
{
    styledHeight_ = height();
    setStyleSheet(styleSheetFor(style_, back_, mode_, selected_, styledHeight_,
                                icon().isNull() ? std::nullopt : std::optional(place_)));
}

ThemedButton* designedButton(const char* name, int style, quint32 bgrColour, const QString& caption)
{
    auto* b = new ThemedButton(caption);
    b->setObjectName(QLatin1String(name));
    b->setButtonStyle(style);
    b->setBackColour(fromBgr(bgrColour));
    return b;
}

ThemedButton* designedButton(const char* name, const QString& caption)
{
    return designedButton(name, kDesignedButtonStyle, kDesignedButtonColour, caption);
}

} // namespace ui
