#pragma once

#include "ui/Captions.h"
#include "ui/Colours.h"
#include "ui/ThemedButton.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <span>

class QTabWidget;
class QWidget;

namespace ui {

// The nine colour schemes, indexed by the colour setting. The names are the list items.
struct ColourScheme {
    QString name;
    quint32 colour;
};
const QList<ColourScheme>& ColourSchemeTable();

// "Silver Natural" (index 6) dresses the main window differently.
constexpr int kSilverNatural = 6;
constexpr quint32 kSilverNaturalWindow = 0xE0E0E0;
constexpr quint32 kSilverNaturalButtons = 0xD2CECF;
constexpr quint32 kSilverNaturalGroupHeaders = 0x808080;

// The eleven button themes, indexed by the theme setting. The names are the list items.
struct ButtonTheme {
    QString name;
    int buttonStyle;                     // 1..11, the look of the themed push button
    std::optional<quint32> buttonColour; // the buttons' back colour on (nearly) every window; none: the scheme's
};
const QList<ButtonTheme>& ButtonThemeTable();

// The kinds of window that dress differently. Every window describes itself with one of
// these in its WindowAppearance.
enum class WindowKind {
    Ordinary,        // theme 0 gives its buttons &HC0C0C0
    MainWindow,      // keeps the scheme's colour under theme 0; "Silver Natural" special colours
    SettingsWindow,  // keeps the scheme's colour under theme 0; its own back colour never changes
    AccountCreation, // theme 0: &HC0C0C0, then the five bottom buttons &HA19D9D with display mode 2
    ManageWindow,    // theme 2 gives its buttons &HBA9EA0
};

// What a control stands for where its Qt class does not tell: a styled frame and a styled
// field box dress differently from a plain group box and a plain text box, and any widget can
// be made a frame.
enum class ControlKind {
    Plain,   // what its class says
    Frame,   // a frame
    XPFrame, // a styled frame
    XPText,  // a styled field box
    XPCheck, // a styled check box: the font pass leaves it alone, so it keeps its design face and size
};
void setControlKind(QWidget* control, ControlKind kind);
// Makes a check box a styled one in the program font at its design size.
void makeStyledCheckBox(QWidget* checkBox, qreal designPointSize);
ControlKind controlKind(const QWidget* control);

// Which controls a window's colour pass paints besides its themed buttons. A window kind that
// keeps its own back colour (SettingsWindow) keeps it even when ColourWindow is given.
enum ColouredKind {
    ColourWindow = 0x1,   // the window's own back colour
    ColourFrames = 0x2,   // frames (a QGroupBox of kind Plain, or any widget of kind Frame)
    ColourXPFrames = 0x4, // styled frames (kind XPFrame)
    ColourCheckBoxes = 0x8,
    ColourActiveTab = 0x10, // the end colour of the active tab's shading (QTabWidget)
};

// Which controls the font pass gives "Agency FB" at 11.
enum class FontKinds {
    None,
    ButtonsAndLabels,
    FiveKinds, // combo boxes, plain text boxes, check boxes, themed buttons, labels
};

// A button's picture: the desktop icon theme's icon of a freedesktop name, or, where the theme
// has none, the program's own picture of that kind (built into the program).
struct ButtonPicture {
    const char* button;     // the themed button's objectName
    const char* themeIcon;  // e.g. "document-save"
    const char* ownPicture; // e.g. "save", one of the program's own pictures
};
QIcon buttonPicture(const ButtonPicture& picture);

// The pictures of one window's buttons, all of one size and place.
struct ButtonPictures {
    std::span<const ButtonPicture> buttons = {};
    int size = 16; // pixels, square
    ThemedButton::PicturePlace place = ThemedButton::PicturePlace::BesideCaption;
};

// The frames a window can have: fixed in size, with a title bar, with or without a close
// button (which the Close rule may take away again).
constexpr Qt::WindowFlags kFixedFrame =
    Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
constexpr Qt::WindowFlags kFixedDialog = Qt::Dialog | kFixedFrame | Qt::WindowCloseButtonHint;

// How a window's size is fixed: not at all, to its design size in twips, or to what its
// contents need, at least its design size.
enum class Sizing { Free, Design, AtLeastDesign };
struct WindowSize {
    Sizing sizing = Sizing::Free;
    int widthTwips = 0;
    int heightTwips = 0;
};

// How one window looks: its frame, and how it dresses itself when it loads.
struct WindowAppearance {
    Qt::WindowFlags flags = {};          // none: the flags the window was made with
    std::optional<quint32> backColour{}; // the window's own back colour at design; none: the palette's
    WindowSize size = {};
    std::span<const Phrase> helpPages = {}; // Indonesian / English file names; a window with tabs has one per tab
    WindowKind kind = WindowKind::Ordinary;
    int colouredKinds = ColourWindow;
    bool hasColourPass = true; // the log-out box has none
    FontKinds fonts = FontKinds::FiveKinds;
    bool removeClose = true;
    bool applyAlwaysOnTop = true;
    ButtonPictures pictures = {}; // none unless given
};

// The window's frame as its look gives it: its flags, its design back colour, a filled background.
void frameWindow(QWidget* window, const WindowAppearance& look);
// Fixes the window's size as its look says, once its contents are laid out and dressed.
void fixWindowSize(QWidget* window, const WindowAppearance& look);

// The button back colour a theme gives on a kind of window, or none when the buttons keep
// the colour of the scheme.
std::optional<quint32> themeButtonColour(int themeIndex, WindowKind kind);

// The appearance rule: colour pass (scheme index 0..8, else nothing), theme pass (0..10, else
// nothing), Close command, always-on-top (1 on, 0 off, else nothing), the font pass and the
// buttons' pictures.
void applyAppearance(QWidget* window, const WindowAppearance& look, int colourIndex, int themeIndex, int alwaysOnTop);
// Only the two passes (what the settings OK re-applies to the main window).
void applyColourPass(QWidget* window, const WindowAppearance& look, int colourIndex);
void applyThemePass(QWidget* window, const WindowAppearance& look, int themeIndex);
void applyFonts(QWidget* window, FontKinds kinds);
// Gives each named themed button of the window its picture.
void applyButtonPictures(QWidget* window, const ButtonPictures& pictures);

// The font pass gives the five kinds (or buttons and labels) programFont(11) in the weight and
// slant of their own font (a bold caption stays bold); a styled field box (kind XPText) only
// takes its family and keeps its size. None: no font pass.
// The text box inside a combo or spin box belongs to that control and is left to it.

// The font the program asks for: "Agency FB", falling back to a condensed sans font when it is
// not installed.
QFont programFont(int pointSize = 11);

// The back colour of a widget: a themed button's own, otherwise the palette's window colour
// (what the colour pass sets).
QColor backColour(const QWidget* widget);

// The program's tab look: every tab shades from white to a light grey under a grey-green border;
// the active tab shades from white to `end` and shows a bold caption. The colour pass sets the
// end colour on windows that colour their active tab.
void setActiveTabEndColour(QTabWidget* tabs, const QColor& end);
QColor activeTabEndColour(const QTabWidget* tabs); // invalid when never set

} // namespace ui
