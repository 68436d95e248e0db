#include "ui/Appearance.h"

#include "ui/ThemedButton.h"
#include "ui/Twips.h"
#include "ui/WindowRules.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QWidget>

namespace ui {
namespace {

// The dynamic property that keeps a widget's ControlKind.
const char kKindProperty[] = "ktnControlKind";
const char kActiveTabEndProperty[] = "ktnActiveTabEnd";

// Theme 2 dresses the manage window's buttons in a colour of their own.
constexpr int kOperaTheme = 2;
constexpr quint32 kManageWindowOperaButtons = 0xBA9EA0;

// Theme 0 on the account-creation window gives its bottom row back its design look.
constexpr int kOffice2003Theme = 0;
constexpr quint32 kAccountBottomRowColour = 0xA19D9D;
constexpr int kAccountBottomRowDisplayMode = 2;
const char* const kAccountBottomRow[] = {"cmMenu", "cmBatal", "cmVerifikasi", "cmReset", "cmSimpan"};

const char* const kMainWindowGroupHeaders[] = {"cmAkunDesktop", "cmAkunWeb"};

// The program's tab look: inactive tabs shade from white to this, under this border.
constexpr quint32 kInactiveTabEnd = 0xEAF0F0;
constexpr quint32 kTabBorder = 0x9B9C91;

// A window's own controls: the controls of a window parented to it (a dialog it owns) belong to
// that window and are dressed when it loads.
template <class T = QWidget> QList<T*> controlsOf(QWidget* window)
{
    QList<T*> controls;
    for (T* control : window->findChildren<T*>())
        if (control->window() == window)
            controls.append(control);
    return controls;
}

ThemedButton* buttonNamed(QWidget* window, const char* name)
{
    for (ThemedButton* button : controlsOf<ThemedButton>(window))
        if (button->objectName() == QLatin1String(name))
            return button;
    return nullptr;
}

// Paints a control's back colour. On the darkest colours the text drawn on it (its own, and
// that of labels standing on it) turns light: black on black would leave a window that nobody
// can read, let alone use to pick another colour.
void paintBack(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    palette.setColor(widget->backgroundRole(), colour);
    const QPalette design = QApplication::palette(widget);
    // Only the control's own text role: a container's palette passes on to the lists and boxes
    // inside it, whose text stands on their own light faces.
    const QPalette::ColorRole text = widget->foregroundRole();
    palette.setColor(text, isVeryDarkColour(colour) ? readableTextOn(colour) : design.color(text));
    if (text != QPalette::WindowText) // labels standing on the control draw with this one
        palette.setColor(QPalette::WindowText,
                         isVeryDarkColour(colour) ? readableTextOn(colour) : design.color(QPalette::WindowText));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
    // A scroll bar draws its arrows in the window's text colour on its own light face: the light
    // text of a dark ground would leave them unseen.
    for (QScrollBar* bar : widget->findChildren<QScrollBar*>()) {
        QPalette own = bar->palette();
        for (int group = 0; group < QPalette::NColorGroups; ++group) {
            const auto g = QPalette::ColorGroup(group);
            own.setColor(g, QPalette::WindowText, design.color(g, QPalette::WindowText));
        }
        bar->setPalette(own);
    }
}

// Which of the coloured kinds a control is, or 0 when the colour pass has no business with it.
int colouredKindOf(const QWidget* control)
{
    const ControlKind kind = controlKind(control);
    if (kind == ControlKind::XPFrame)
        return ColourXPFrames;
    if (kind == ControlKind::Frame || (kind == ControlKind::Plain && qobject_cast<const QGroupBox*>(control)))
        return ColourFrames;
    if (qobject_cast<const QCheckBox*>(control))
        return ColourCheckBoxes;
    if (qobject_cast<const QTabWidget*>(control))
        return ColourActiveTab;
    return 0;
}

bool isStyledFieldBox(const QWidget* control)
{
    return controlKind(control) == ControlKind::XPText;
}

bool isPlainTextBox(const QWidget* control)
{
    if (!qobject_cast<const QLineEdit*>(control) && !qobject_cast<const QPlainTextEdit*>(control) &&
        !qobject_cast<const QTextEdit*>(control))
        return false;
    const QWidget* owner = control->parentWidget();
    return !qobject_cast<const QComboBox*>(owner) && !qobject_cast<const QAbstractSpinBox*>(owner);
}

bool takesProgramFont(const QWidget* control, FontKinds kinds)
{
    if (qobject_cast<const ThemedButton*>(control) || qobject_cast<const QLabel*>(control))
        return true;
    if (kinds != FontKinds::FiveKinds)
        return false;
    if (qobject_cast<const QCheckBox*>(control))
        return controlKind(control) != ControlKind::XPCheck;
    return qobject_cast<const QComboBox*>(control) || isPlainTextBox(control);
}

// The program font in the weight and slant of the control's own font: the pass changes the
// face and the size only, so a bold caption stays bold. A selected button's bold is its drawing
// of the flag, not its font.
QFont programFontFor(const QWidget* control)
{
    QFont font = programFont(11);
    const QFont own = control->font();
    const auto* button = qobject_cast<const ThemedButton*>(control);
    font.setWeight(button && button->isSelected() ? QFont::Normal : own.weight());
    font.setItalic(own.italic());
    return font;
}

} // namespace

void frameWindow(QWidget* window, const WindowAppearance& look)
{
    if (look.flags)
        window->setWindowFlags(look.flags);
    if (look.backColour) {
        QPalette pal = window->palette();
        pal.setColor(QPalette::Window, fromBgr(*look.backColour));
        window->setPalette(pal);
    }
    window->setAutoFillBackground(true);
}

void fixWindowSize(QWidget* window, const WindowAppearance& look)
{
    const QSize design(twipsToPixels(look.size.widthTwips), twipsToPixels(look.size.heightTwips));
    switch (look.size.sizing) {
    case Sizing::Free: return;
    case Sizing::Design: window->setFixedSize(design); return;
    case Sizing::AtLeastDesign:
        // Measured with the captions and fonts just given: until a window shows, a frame tells
        // the layout around it (the page of a tab current at the set-up) nothing of its new
        // size, which then keeps what it measured before the captions came.
        for (QWidget* control : window->findChildren<QWidget*>())
            control->updateGeometry();
        for (QLayout* layout : window->findChildren<QLayout*>())
            layout->invalidate();
        window->setFixedSize(window->sizeHint().expandedTo(design));
        return;
    }
}

void setControlKind(QWidget* control, ControlKind kind)
{
    if (control)
        control->setProperty(kKindProperty, int(kind));
}

void makeStyledCheckBox(QWidget* checkBox, qreal designPointSize)
{
    QFont font = programFont(0);
    font.setPointSizeF(designPointSize);
    checkBox->setFont(font);
    setControlKind(checkBox, ControlKind::XPCheck);
}

ControlKind controlKind(const QWidget* control)
{
    if (!control)
        return ControlKind::Plain;
    const QVariant kind = control->property(kKindProperty);
    return kind.isValid() ? ControlKind(kind.toInt()) : ControlKind::Plain;
}

const QList<ColourScheme>& ColourSchemeTable()
{
    static const QList<ColourScheme> table = {
        {QStringLiteral("Ungu Natural"), 0xFF80FF},   {QStringLiteral("Merah"), 0x0000FF},
        {QStringLiteral("Pink"), 0x8080FF},           {QStringLiteral("Hijau Muda"), 0x00FF00},
        {QStringLiteral("Hitam"), 0x000000},          {QStringLiteral("Silver"), 0xC0C0C0},
        {QStringLiteral("Silver Natural"), 0xE0E0E0}, {QStringLiteral("Orange"), 0x80C0FF},
        {QStringLiteral("Ungu Janda"), 0xC000C0},
    };
    return table;
}

const QList<ButtonTheme>& ButtonThemeTable()
{
    static const QList<ButtonTheme> table = {
        {QStringLiteral("VTT_Office 2003"), 3, 0xC0C0C0},
        {QStringLiteral("VTT_Office XP"), 4, std::nullopt},
        {QStringLiteral("VTT_Opera Browser"), 5, std::nullopt},
        {QStringLiteral("VTT_Classic"), 6, std::nullopt},
        {QStringLiteral("VTT_XP Blue"), 7, std::nullopt},
        {QStringLiteral("VTT_XP Olive Green"), 8, std::nullopt},
        {QStringLiteral("VTT_XP Silver"), 9, std::nullopt},
        {QStringLiteral("VTT_XP Toolbar"), 10, std::nullopt},
        {QStringLiteral("VTT_Yahoo"), 11, 0x12BCFF},
        {QStringLiteral("VTT_Mac"), 1, 0xFF9B48},
        {QStringLiteral("VTT_MacOSX"), 2, std::nullopt},
    };
    return table;
}

std::optional<quint32> themeButtonColour(int themeIndex, WindowKind kind)
{
    if (themeIndex < 0 || themeIndex >= ButtonThemeTable().size())
        return std::nullopt;
    // The main and the settings window keep the scheme's colour under the default theme.
    if (themeIndex == kOffice2003Theme && (kind == WindowKind::MainWindow || kind == WindowKind::SettingsWindow))
        return std::nullopt;
    if (themeIndex == kOperaTheme && kind == WindowKind::ManageWindow)
        return kManageWindowOperaButtons;
    return ButtonThemeTable().at(themeIndex).buttonColour;
}

void applyColourPass(QWidget* window, const WindowAppearance& look, int colourIndex)
{
    if (!window || colourIndex < 0 || colourIndex >= ColourSchemeTable().size())
        return;
    const QColor scheme = fromBgr(ColourSchemeTable().at(colourIndex).colour);
    const bool silverNaturalMain = look.kind == WindowKind::MainWindow && colourIndex == kSilverNatural;
    const QColor back = silverNaturalMain ? fromBgr(kSilverNaturalWindow) : scheme;
    const QColor buttons = silverNaturalMain ? fromBgr(kSilverNaturalButtons) : scheme;

    if ((look.colouredKinds & ColourWindow) && look.kind != WindowKind::SettingsWindow)
        paintBack(window, back);
    for (QWidget* control : controlsOf(window)) {
        if (auto* button = qobject_cast<ThemedButton*>(control)) {
            button->setBackColour(buttons);
            continue;
        }
        const int kind = colouredKindOf(control) & look.colouredKinds;
        if (kind == ColourActiveTab)
            setActiveTabEndColour(static_cast<QTabWidget*>(control), scheme);
        else if (kind != 0)
            paintBack(control, back);
    }
    if (silverNaturalMain) {
        for (const char* name : kMainWindowGroupHeaders)
            if (ThemedButton* header = buttonNamed(window, name))
                header->setBackColour(fromBgr(kSilverNaturalGroupHeaders));
    }
}

void applyThemePass(QWidget* window, const WindowAppearance& look, int themeIndex)
{
    if (!window || themeIndex < 0 || themeIndex >= ButtonThemeTable().size())
        return;
    const int style = ButtonThemeTable().at(themeIndex).buttonStyle;
    const std::optional<quint32> colour = themeButtonColour(themeIndex, look.kind);
    for (ThemedButton* button : controlsOf<ThemedButton>(window)) {
        button->setButtonStyle(style);
        if (colour)
            button->setBackColour(fromBgr(*colour));
    }
    if (themeIndex == kOffice2003Theme && look.kind == WindowKind::AccountCreation) {
        for (const char* name : kAccountBottomRow) {
            if (ThemedButton* button = buttonNamed(window, name)) {
                button->setBackColour(fromBgr(kAccountBottomRowColour));
                button->setDisplayMode(kAccountBottomRowDisplayMode);
            }
        }
    }
}

void applyFonts(QWidget* window, FontKinds kinds)
{
    if (!window || kinds == FontKinds::None)
        return;
    for (QWidget* control : controlsOf(window)) {
        if (isStyledFieldBox(control)) {
            QFont own = control->font();
            own.setFamilies(programFont().families());
            control->setFont(own);
        } else if (takesProgramFont(control, kinds)) {
            control->setFont(programFontFor(control));
        }
    }
}

QIcon buttonPicture(const ButtonPicture& picture)
{
    return QIcon::fromTheme(QLatin1String(picture.themeIcon),
                            QIcon(QStringLiteral(":/buttons/%1.png").arg(QLatin1String(picture.ownPicture))));
}

void applyButtonPictures(QWidget* window, const ButtonPictures& pictures)
{
    if (!window)
        return;
    for (const ButtonPicture& picture : pictures.buttons)
        if (ThemedButton* button = buttonNamed(window, picture.button))
            button->setPicture(buttonPicture(picture), pictures.size, pictures.place);
}

void applyAppearance(QWidget* window, const WindowAppearance& look, int colourIndex, int themeIndex, int alwaysOnTop)
{
    if (!window)
        return;
    if (look.hasColourPass) {
        applyColourPass(window, look, colourIndex);
        applyThemePass(window, look, themeIndex);
    }
    if (look.removeClose)
        removeCloseCommand(window);
    if (look.applyAlwaysOnTop && (alwaysOnTop == 0 || alwaysOnTop == 1))
        setStaysOnTop(window, alwaysOnTop == 1);
    applyFonts(window, look.fonts);
    applyButtonPictures(window, look.pictures);
}

QFont programFont(int pointSize)
{
    QFont font;
    // "Agency FB" is a narrow face; the stand-ins keep captions about as narrow.
    font.setFamilies({QStringLiteral("Agency FB"), QStringLiteral("DejaVu Sans Condensed"),
                      QStringLiteral("Liberation Sans Narrow"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    if (pointSize > 0)
        font.setPointSize(pointSize);
    return font;
}

QColor backColour(const QWidget* widget)
{
    if (!widget)
        return {};
    if (auto* button = qobject_cast<const ThemedButton*>(widget))
        return button->backColour();
    return widget->palette().color(QPalette::Window);
}

void setActiveTabEndColour(QTabWidget* tabs, const QColor& end)
{
    if (!tabs || !end.isValid())
        return;
    tabs->setProperty(kActiveTabEndProperty, end);
    tabs->tabBar()->setStyleSheet(
        QStringLiteral("QTabBar::tab { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 %1);"
                       " border: 1px solid %2; border-bottom: none; padding: 3px 10px; }"
                       " QTabBar::tab:selected { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                       " stop:0 #ffffff, stop:1 %3); font-weight: bold; }")
            .arg(fromBgr(kInactiveTabEnd).name(), fromBgr(kTabBorder).name(), end.name()));
}

QColor activeTabEndColour(const QTabWidget* tabs)
{
    return tabs ? tabs->property(kActiveTabEndProperty).value<QColor>() : QColor();
}

} // namespace ui
