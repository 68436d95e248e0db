// The appearance rule (colour pass, theme pass, window rules, font pass) and the themed button.
//
// Every test dresses one small fixture window that holds one control of each kind the rule
// tells apart, each with a design colour of its own, so a control that the rule should leave
// alone shows it by keeping that colour.

#include "support/TestEnvironment.h"
#include "ui/Appearance.h"
#include "ui/ThemedButton.h"
#include "ui/WindowRules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <memory>

using ui::WindowKind;

namespace {

// The expected colours are qint64 so that this value lies outside the colours, black (0) included.
constexpr qint64 kDesign = -1; // expected: the control keeps its design colour

// The design colours differ from one another and from the scheme and theme colours expected below,
// so a wrong colour also tells where it came from.
constexpr quint32 kDesignWindow = 0x102030;
constexpr quint32 kDesignFrame = 0x203040;
constexpr quint32 kDesignXPFrame = 0x304050;
constexpr quint32 kDesignCheckBox = 0x405060;
constexpr quint32 kDesignButton = 0x506070;
// Theme 9 gives this style too; its rows in the theme test are told from an untouched button by
// the colour.
constexpr int kDesignButtonStyle = 1;
constexpr quint32 kDesignLabelText = 0x0000C0;

// These five are the buttons that the account creation window treats apart under theme 0.
const QStringList kBottomRow = {"cmMenu", "cmBatal", "cmVerifikasi", "cmReset", "cmSimpan"};
// These two take a colour of their own on the main window in the Silver Natural scheme.
const QStringList kGroupHeaders = {"cmAkunDesktop", "cmAkunWeb"};

// Changes one role in a copy of the widget's palette, so its other colours stay. The background
// must be filled for a child widget to show the colour.
void paintDesign(QWidget* widget, quint32 bgr)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, ui::fromBgr(bgr));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// A window with one control of every kind the appearance rule tells apart, plus a dialog it
// owns (whose controls are that dialog's, not this window's).
struct Fixture {
    // The window comes first because the members below are built in this order with it, or one of
    // its children, as parent. It owns them, and they are deleted with it.
    QWidget window;
    QGroupBox* frame = new QGroupBox("Frame", &window);
    QGroupBox* xpFrame = new QGroupBox("XPFrame", &window);
    QCheckBox* checkBox = new QCheckBox("cek", frame);
    QCheckBox* styledCheckBox = new QCheckBox("cekStyled", frame);
    QLabel* label = new QLabel("Label", xpFrame);
    // The button stands inside the frame, not directly in the window, so a pass that looked at
    // direct children alone would miss it.
    ui::ThemedButton* button = new ui::ThemedButton("cmOK", frame);
    QTabWidget* tabs = new QTabWidget(&window);
    QComboBox* combo = new QComboBox(&window);
    QLineEdit* textBox = new QLineEdit(&window);
    QLineEdit* styledFieldBox = new QLineEdit(&window);
    QPlainTextEdit* plainText = new QPlainTextEdit(&window);
    QTextEdit* richText = new QTextEdit(&window);
    QSpinBox* spinBox = new QSpinBox(&window);
    QPushButton* plainButton = new QPushButton("plain", &window);
    // The dialog is a child of the window and also a window itself: a search through the window's
    // descendants finds its controls, and the passes must leave them out.
    QDialog* ownedDialog = new QDialog(&window);
    ui::ThemedButton* ownedButton = new ui::ThemedButton("owned", ownedDialog);
    QLabel* ownedLabel = new QLabel("owned", ownedDialog);

    Fixture()
    {
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* w : std::initializer_list<QWidget*>{frame, xpFrame, tabs, combo, textBox, styledFieldBox,
                                                          plainText, richText, spinBox, plainButton})
            layout->addWidget(w);
        // These three share their Qt class with an ordinary control in the fixture; the kind set
        // here is what tells them apart.
        ui::setControlKind(xpFrame, ui::ControlKind::XPFrame);
        ui::setControlKind(styledFieldBox, ui::ControlKind::XPText);
        ui::setControlKind(styledCheckBox, ui::ControlKind::XPCheck);
        combo->setEditable(true); // its own line edit is part of the combo
        tabs->addTab(new QWidget, "Umum");
        tabs->addTab(new QWidget, "System");

        const struct {
            QWidget* widget;
            const char* name;
        } names[] = {{frame, "Frame1"},
                     {xpFrame, "XPFrame1"},
                     {checkBox, "cekGarisGrid"},
                     {styledCheckBox, "cekTutupForm"},
                     {label, "Label1"},
                     {button, "cmOK"},
                     {tabs, "XTab1"},
                     {combo, "cmbBahasa"},
                     {textBox, "textPengguna"},
                     {styledFieldBox, "XPText1"},
                     {plainText, "textCatatan"},
                     {richText, "textKeterangan"},
                     {spinBox, "spinJumlah"},
                     {plainButton, "cmPlain"},
                     {ownedButton, "cmOwned"},
                     {ownedLabel, "LabelOwned"}};
        // The names are how the tests find the controls and how a failure message identifies them.
        for (const auto& [widget, name] : names)
            widget->setObjectName(name);
        for (const QString& name : kBottomRow + kGroupHeaders) {
            auto* b = new ui::ThemedButton(name, &window);
            b->setObjectName(name);
            layout->addWidget(b);
        }

        // A child with no colour of its own inherits its parent's palette, so each control whose
        // colour must stay is given one explicitly.
        paintDesign(&window, kDesignWindow);
        paintDesign(frame, kDesignFrame);
        paintDesign(xpFrame, kDesignXPFrame);
        paintDesign(checkBox, kDesignCheckBox);
        paintDesign(ownedDialog, kDesignWindow);
        // The search goes through all levels and so includes the owned dialog's button, which gets
        // the same design look and can show an unwanted change.
        for (ui::ThemedButton* b : window.findChildren<ui::ThemedButton*>()) {
            b->setBackColour(ui::fromBgr(kDesignButton));
            b->setButtonStyle(kDesignButtonStyle);
        }
        // An explicit text colour marks the label as one whose colour the passes must not replace.
        QPalette text = label->palette();
        text.setColor(QPalette::WindowText, ui::fromBgr(kDesignLabelText));
        label->setPalette(text);
        // This reaches the editors inside the combo box and the spin box too, so their fonts are
        // known before a font pass runs.
        for (QWidget* w : window.findChildren<QWidget*>())
            w->setFont(QFont("DejaVu Serif", 8));
        // Must follow the loop, which would otherwise set it to 8. The size 14 differs from the
        // design's 8 and the program font's 11, so it shows whether the size was kept.
        styledFieldBox->setFont(QFont("DejaVu Serif", 14));
    }

    ui::ThemedButton* themed(const QString& name) { return window.findChild<ui::ThemedButton*>(name); }
};

quint32 bgrOf(const QWidget* widget)
{
    return ui::toBgr(ui::backColour(widget));
}

// The kind comes as an int because the test tables store it so; the fields not set here keep their
// defaults.
ui::WindowAppearance lookOf(int kind, int colouredKinds)
{
    ui::WindowAppearance look;
    look.kind = WindowKind(kind);
    look.colouredKinds = colouredKinds;
    return look;
}

// Takes the design colour when the row expects kDesign, otherwise the row's own colour. QFAIL
// leaves this helper and not the calling test, so one run can report several wrong controls. The
// colours are printed as six hexadecimal digits in blue-green-red order, as in the tables.
void compareBack(const QWidget* widget, qint64 expected, quint32 design)
{
    const quint32 want = expected == kDesign ? design : quint32(expected);
    if (bgrOf(widget) != want)
        QFAIL(qPrintable(QStringLiteral("%1: back colour %2, expected %3")
                             .arg(widget->objectName().isEmpty() ? "window" : widget->objectName())
                             .arg(bgrOf(widget), 6, 16, QChar('0'))
                             .arg(want, 6, 16, QChar('0'))));
}

// These are the kinds of control coloured in three windows. The main window leaves check boxes
// alone, the settings window its own back colour, and the account window the XP frames.
const int kMainKinds = ui::ColourWindow | ui::ColourFrames | ui::ColourXPFrames;
const int kSettingsKinds = ui::ColourXPFrames | ui::ColourCheckBoxes | ui::ColourActiveTab;
const int kAccountKinds = ui::ColourWindow | ui::ColourFrames | ui::ColourCheckBoxes;

} // namespace

class TestAppearance : public QObject {
    Q_OBJECT

private slots:
    void frameAndSize_data();
    void frameAndSize();
    // Qt Test calls init and cleanup around each row of a test, so every row gets a new
    // environment.
    void init() { env_ = std::make_unique<testsupport::TestEnvironment>(); }
    void cleanup() { env_.reset(); }

    void bgrColours_data();
    void bgrColours();
    void colourPass_data();
    void colourPass();
    void themePass_data();
    void themePass();
    void mainWindowGroupHeaders_data();
    void mainWindowGroupHeaders();
    void accountCreationBottomRow_data();
    void accountCreationBottomRow();
    void windowWithoutColourProcedure();
    void textStaysReadableOnTheDarkestScheme_data();
    void textStaysReadableOnTheDarkestScheme();
    void windowRules_data();
    void windowRules();
    void fontPass_data();
    void fontPass();
    void programFontFallsBackToCondensedSans();
    void buttonStylesLookDifferent();
    void buttonIgnoresUnknownStyle();
    void buttonCaption_data();
    void buttonCaption();
    void givenBoldAndItalicStay_data();
    void givenBoldAndItalicStay();
    void buttonPictureComesFromTheIconThemeFirst();
    void pictureStandsBesideOrAboveTheCaption_data();
    void pictureStandsBesideOrAboveTheCaption();

private:
    std::unique_ptr<testsupport::TestEnvironment> env_;
};

void TestAppearance::bgrColours_data()
{
    QTest::addColumn<quint32>("bgr");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("Merah is red") << quint32(0x0000FF) << QColor(255, 0, 0);
    QTest::newRow("high byte is blue") << quint32(0xFF0000) << QColor(0, 0, 255);
    // The low byte is red: 0x80C0FF splits into blue 0x80, green 0xC0 and red 0xFF, which is
    // QColor(255, 192, 128).
    QTest::newRow("Orange") << quint32(0x80C0FF) << QColor(255, 192, 128);
}

void TestAppearance::bgrColours()
{
    QFETCH(quint32, bgr);
    QFETCH(QColor, colour);
    // Both directions are checked, since the other tests write colours with fromBgr and read them
    // with toBgr.
    QCOMPARE(ui::fromBgr(bgr), colour);
    QCOMPARE(ui::toBgr(colour), bgr);
}

void TestAppearance::colourPass_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("colouredKinds");
    QTest::addColumn<int>("colourIndex");
    QTest::addColumn<qint64>("window");
    QTest::addColumn<qint64>("frame");
    QTest::addColumn<qint64>("xpFrame");
    QTest::addColumn<qint64>("checkBox");
    QTest::addColumn<qint64>("buttons");
    QTest::addColumn<qint64>("groupHeaders");
    QTest::addColumn<qint64>("activeTabEnd"); // kDesign: never set

    const int ordinary = int(WindowKind::Ordinary), main = int(WindowKind::MainWindow);
    const int settings = int(WindowKind::SettingsWindow), account = int(WindowKind::AccountCreation);
    // The look asks for the window colour alone, and the buttons take the scheme all the same:
    // they have no flag of their own in these rows.
    QTest::newRow("Merah, login-like window: window and buttons only")
        << ordinary << int(ui::ColourWindow) << 1 << qint64(0xFF) << kDesign << kDesign << kDesign << qint64(0xFF)
        << qint64(0xFF) << kDesign;
    // Black is 0, a real colour to apply and not a sign for "none".
    QTest::newRow("Hitam, account creation: window, frames, check boxes black")
        << account << kAccountKinds << 4 << qint64(0) << qint64(0) << kDesign << qint64(0) << qint64(0) << qint64(0)
        << kDesign;
    QTest::newRow("Ungu Janda, main window: both frame kinds")
        << main << kMainKinds << 8 << qint64(0xC000C0) << qint64(0xC000C0) << qint64(0xC000C0) << kDesign
        << qint64(0xC000C0) << qint64(0xC000C0) << kDesign;
    // On the main window this scheme has three colours: one for the surfaces, a second for
    // ordinary buttons and a third for the group headers.
    QTest::newRow("Silver Natural, main window: its own colours")
        << main << kMainKinds << 6 << qint64(0xE0E0E0) << qint64(0xE0E0E0) << qint64(0xE0E0E0) << kDesign
        << qint64(0xD2CECF) << qint64(0x808080) << kDesign;
    // The flags and the scheme are those of the row above, so the window's kind alone decides
    // whether the extra colours are used.
    QTest::newRow("Silver Natural, other window: one colour")
        << ordinary << kMainKinds << 6 << qint64(0xE0E0E0) << qint64(0xE0E0E0) << qint64(0xE0E0E0) << kDesign
        << qint64(0xE0E0E0) << qint64(0xE0E0E0) << kDesign;
    QTest::newRow("Silver Natural, settings window: one colour")
        << settings << kSettingsKinds << 6 << kDesign << kDesign << qint64(0xE0E0E0) << qint64(0xE0E0E0)
        << qint64(0xE0E0E0) << qint64(0xE0E0E0) << qint64(0xE0E0E0);
    // The window flag is set here and still has no effect: the window's kind overrides it.
    QTest::newRow("Pink, settings window keeps its own back colour")
        << settings << (kSettingsKinds | ui::ColourWindow) << 2 << kDesign << kDesign << qint64(0x8080FF)
        << qint64(0x8080FF) << qint64(0x8080FF) << qint64(0x8080FF) << qint64(0x8080FF);
    // Schemes 0 to 8 appear in these tables; 9 and -1 lie just outside and must change nothing,
    // even with these flags set.
    QTest::newRow("index 9: design colours") << main << (kMainKinds | kSettingsKinds) << 9 << kDesign << kDesign
                                             << kDesign << kDesign << kDesign << kDesign << kDesign;
    QTest::newRow("index -1: design colours") << ordinary << (kMainKinds | kSettingsKinds) << -1 << kDesign << kDesign
                                              << kDesign << kDesign << kDesign << kDesign << kDesign;
}

void TestAppearance::colourPass()
{
    QFETCH(int, kind);
    QFETCH(int, colouredKinds);
    QFETCH(int, colourIndex);
    QFETCH(qint64, window);
    QFETCH(qint64, frame);
    QFETCH(qint64, xpFrame);
    QFETCH(qint64, checkBox);
    QFETCH(qint64, buttons);
    QFETCH(qint64, groupHeaders);
    QFETCH(qint64, activeTabEnd);
    Fixture f;
    // Taken before the pass, to show below that the pass leaves fonts alone.
    const QFont labelFont = f.label->font();

    // The colour pass runs alone here, without a theme, so a changed button style could come from
    // nowhere else.
    ui::applyColourPass(&f.window, lookOf(kind, colouredKinds), colourIndex);

    compareBack(&f.window, window, kDesignWindow);
    compareBack(f.frame, frame, kDesignFrame);
    compareBack(f.xpFrame, xpFrame, kDesignXPFrame);
    compareBack(f.checkBox, checkBox, kDesignCheckBox);
    compareBack(f.button, buttons, kDesignButton);
    for (const QString& name : kBottomRow)
        compareBack(f.themed(name), buttons, kDesignButton);
    for (const QString& name : kGroupHeaders)
        compareBack(f.themed(name), groupHeaders, kDesignButton);
    // An invalid colour means that none was ever set on the tab control.
    if (activeTabEnd == kDesign)
        QVERIFY(!ui::activeTabEndColour(f.tabs).isValid());
    else
        QCOMPARE(ui::toBgr(ui::activeTabEndColour(f.tabs)), quint32(activeTabEnd));

    // Text colours, fonts and styles stay; the owned dialog is dressed by its own load.
    QCOMPARE(ui::toBgr(f.label->palette().color(QPalette::WindowText)), kDesignLabelText);
    QCOMPARE(f.label->font(), labelFont);
    QCOMPARE(f.button->buttonStyle(), kDesignButtonStyle);
    QCOMPARE(bgrOf(f.ownedDialog), kDesignWindow);
    QCOMPARE(bgrOf(f.ownedButton), kDesignButton);
}

void TestAppearance::themePass_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("colourIndex");
    QTest::addColumn<int>("themeIndex");
    QTest::addColumn<int>("style");
    QTest::addColumn<qint64>("buttons");

    const int ordinary = int(WindowKind::Ordinary), main = int(WindowKind::MainWindow);
    const int settings = int(WindowKind::SettingsWindow), manage = int(WindowKind::ManageWindow);
    const int account = int(WindowKind::AccountCreation);

    // Theme 0 puts silver over the scheme on this kind of window, so two different schemes must
    // end in the same colour. On the main and settings windows below the scheme shows through.
    QTest::newRow("theme 0, Merah, login window: silver") << ordinary << 1 << 0 << 3 << qint64(0xC0C0C0);
    QTest::newRow("theme 0, Hitam, login window: silver") << ordinary << 4 << 0 << 3 << qint64(0xC0C0C0);
    QTest::newRow("theme 0, manage window: silver") << manage << 2 << 0 << 3 << qint64(0xC0C0C0);
    QTest::newRow("theme 0, main window: the scheme") << main << 1 << 0 << 3 << qint64(0xFF);
    QTest::newRow("theme 0, settings window: the scheme") << settings << 7 << 0 << 3 << qint64(0x80C0FF);
    // Theme 2 has its own colour for the manage window alone; the next row has the same scheme and
    // theme on another kind and gets the scheme's colour.
    QTest::newRow("theme 2, manage window: its own colour") << manage << 3 << 2 << 5 << qint64(0xBA9EA0);
    QTest::newRow("theme 2, other window: the scheme") << ordinary << 3 << 2 << 5 << qint64(0xFF00);

    // The themes that keep the scheme's colour, each with its button style.
    const int schemeThemes[][2] = {{1, 4}, {3, 6}, {4, 7}, {5, 8}, {6, 9}, {7, 10}, {10, 2}};
    // Over the whole table, themes 0 to 8 give style theme + 3, so 7 gives 10, and themes 9 and 10
    // give 1 and 2. Each of the styles 1 to 11 is thus used once.
    for (const auto& [theme, style] : schemeThemes)
        QTest::addRow("theme %d: style %d, the scheme", theme, style)
            << ordinary << 0 << theme << style << qint64(0xFF80FF);

    // Themes 8 and 9 bring a colour of their own, which must win over the scheme on all five
    // kinds.
    const int kinds[] = {ordinary, main, settings, manage, account};
    for (int kind : kinds) {
        QTest::addRow("theme 8 on kind %d", kind) << kind << 5 << 8 << 11 << qint64(0x12BCFF);
        QTest::addRow("theme 9 on kind %d", kind) << kind << 4 << 9 << 1 << qint64(0xFF9B48);
    }

    // Theme 11 is just past the last one. It leaves the style alone, but the colour pass has
    // already run and its colour stays.
    QTest::newRow("theme 11: design style, the scheme") << ordinary << 1 << 11 << kDesignButtonStyle << qint64(0xFF);
    QTest::newRow("theme -1: design style, the scheme") << main << 1 << -1 << kDesignButtonStyle << qint64(0xFF);
    // Scheme 9 sets nothing, yet theme 0 still gives silver: that colour comes from the theme.
    // Under theme 1, which has no colour of its own, the design colour remains while the style
    // changes.
    QTest::newRow("colour 9, theme 0: silver") << ordinary << 9 << 0 << 3 << qint64(0xC0C0C0);
    QTest::newRow("colour 9, theme 1: design colour") << ordinary << 9 << 1 << 4 << kDesign;
    QTest::newRow("colour 9, theme 12: all design") << ordinary << 9 << 12 << kDesignButtonStyle << kDesign;
}

void TestAppearance::themePass()
{
    QFETCH(int, kind);
    QFETCH(int, colourIndex);
    QFETCH(int, themeIndex);
    QFETCH(int, style);
    QFETCH(qint64, buttons);
    Fixture f;

    // The last argument, -1, leaves the always-on-top state as it is.
    ui::applyAppearance(&f.window, lookOf(kind, ui::ColourWindow), colourIndex, themeIndex, -1);

    // The group headers are checked with the ordinary button because no scheme used here gives
    // them a separate colour.
    for (const QString& name : QStringList{"cmOK"} + kGroupHeaders) {
        QCOMPARE(f.themed(name)->buttonStyle(), style);
        compareBack(f.themed(name), buttons, kDesignButton);
        QCOMPARE(f.themed(name)->displayMode(), 0);
    }
    QCOMPARE(f.ownedButton->buttonStyle(), kDesignButtonStyle);
    QCOMPARE(bgrOf(f.ownedButton), kDesignButton);
}

void TestAppearance::mainWindowGroupHeaders_data()
{
    QTest::addColumn<int>("themeIndex");
    QTest::addColumn<quint32>("headers");
    QTest::addColumn<quint32>("buttons");
    QTest::newRow("theme 0 keeps the Silver Natural colours") << 0 << quint32(0x808080) << quint32(0xD2CECF);
    QTest::newRow("theme 1 keeps the Silver Natural colours") << 1 << quint32(0x808080) << quint32(0xD2CECF);
    QTest::newRow("theme 8 replaces them") << 8 << quint32(0x12BCFF) << quint32(0x12BCFF);
    QTest::newRow("theme 9 replaces them") << 9 << quint32(0xFF9B48) << quint32(0xFF9B48);
}

void TestAppearance::mainWindowGroupHeaders()
{
    QFETCH(int, themeIndex);
    QFETCH(quint32, headers);
    QFETCH(quint32, buttons);
    Fixture f;

    // The theme comes after the colour pass and works on its result. Themes 0 and 1 have to leave
    // both button colours of this scheme standing, while 8 and 9 paint over both.
    ui::applyAppearance(&f.window, lookOf(int(WindowKind::MainWindow), kMainKinds), ui::kSilverNatural, themeIndex, -1);

    // A theme dresses buttons, so the window and frame keep the scheme's colour in each row.
    QCOMPARE(bgrOf(&f.window), ui::kSilverNaturalWindow);
    QCOMPARE(bgrOf(f.frame), ui::kSilverNaturalWindow);
    for (const QString& name : kGroupHeaders)
        QCOMPARE(bgrOf(f.themed(name)), headers);
    QCOMPARE(bgrOf(f.button), buttons);
}

void TestAppearance::accountCreationBottomRow_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("themeIndex");
    QTest::addColumn<int>("style");
    QTest::addColumn<quint32>("bottomRow");
    QTest::addColumn<int>("bottomMode");
    QTest::addColumn<quint32>("others");

    const int account = int(WindowKind::AccountCreation), ordinary = int(WindowKind::Ordinary);
    // Only the colour and the display mode are the exception: the bottom row still takes the
    // theme's style 3 like the other buttons.
    QTest::newRow("theme 0: bottom row back to its design look")
        << account << 0 << 3 << quint32(0xA19D9D) << 2 << quint32(0xC0C0C0);
    QTest::newRow("theme 1: the scheme on every button") << account << 1 << 4 << quint32(0xFF) << 0 << quint32(0xFF);
    QTest::newRow("theme 8: Yahoo on every button")
        << account << 8 << 11 << quint32(0x12BCFF) << 0 << quint32(0x12BCFF);
    // The same theme and scheme on another kind of window give buttons with these same names no
    // special look.
    QTest::newRow("theme 0 elsewhere: no exception")
        << ordinary << 0 << 3 << quint32(0xC0C0C0) << 0 << quint32(0xC0C0C0);
}

void TestAppearance::accountCreationBottomRow()
{
    QFETCH(int, kind);
    QFETCH(int, themeIndex);
    QFETCH(int, style);
    QFETCH(quint32, bottomRow);
    QFETCH(int, bottomMode);
    QFETCH(quint32, others);
    Fixture f;

    ui::applyAppearance(&f.window, lookOf(kind, kAccountKinds), 1, themeIndex, -1);

    for (const QString& name : kBottomRow) {
        QCOMPARE(f.themed(name)->buttonStyle(), style);
        QCOMPARE(bgrOf(f.themed(name)), bottomRow);
        QCOMPARE(f.themed(name)->displayMode(), bottomMode);
    }
    // A button outside the bottom row shows that the exception does not spread to the rest of the
    // window.
    QCOMPARE(bgrOf(f.button), others);
    QCOMPARE(f.button->displayMode(), 0);
}

// The log-out box has no colour procedure: the scheme and the theme leave it as designed, but
// the rest of its set-up runs.
void TestAppearance::windowWithoutColourProcedure()
{
    Fixture f;
    ui::WindowAppearance look = lookOf(int(WindowKind::Ordinary), ui::ColourWindow);
    // Scheme 4 and theme 8, passed below, would both change the button visibly, so an unchanged
    // look proves that this switch stops them.
    look.hasColourPass = false;

    ui::applyAppearance(&f.window, look, 4, 8, 1);

    QCOMPARE(bgrOf(&f.window), kDesignWindow);
    QCOMPARE(bgrOf(f.button), kDesignButton);
    QCOMPARE(f.button->buttonStyle(), kDesignButtonStyle);
    // The Close command, the on-top flag and the fonts do not depend on the colour switch. Close
    // goes because the look leaves that setting at its default.
    QVERIFY(!ui::hasCloseCommand(&f.window));
    QVERIFY(f.window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(f.label->font(), ui::programFont(11));
}

// The look gives the window its flags, its design back colour and its size: fixed to the design
// size, or to its contents (100 x 50 pixels here) grown to the design size.
void TestAppearance::frameAndSize_data()
{
    QTest::addColumn<int>("sizing");
    QTest::addColumn<int>("widthTwips");
    QTest::addColumn<int>("heightTwips");
    QTest::addColumn<QSize>("fixed"); // invalid: the size stays free
    QTest::newRow("free") << int(ui::Sizing::Free) << 3000 << 1500 << QSize();
    // One pixel is 15 twips here: 3000 / 15 = 200 and 1500 / 15 = 100.
    QTest::newRow("design, larger than the contents") << int(ui::Sizing::Design) << 3000 << 1500 << QSize(200, 100);
    QTest::newRow("design, smaller than the contents") << int(ui::Sizing::Design) << 750 << 600 << QSize(50, 40);
    // The larger value wins in each direction: width max(100, 200) = 200, height max(50, 600 / 15
    // = 40) = 50.
    QTest::newRow("contents, grown in width") << int(ui::Sizing::AtLeastDesign) << 3000 << 600 << QSize(200, 50);
    QTest::newRow("contents alone") << int(ui::Sizing::AtLeastDesign) << 0 << 0 << QSize(100, 50);
}

void TestAppearance::frameAndSize()
{
    QFETCH(int, sizing);
    QFETCH(int, widthTwips);
    QFETCH(int, heightTwips);
    QFETCH(QSize, fixed);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // Without margins the layout asks for exactly the size of the contents, 100 x 50, on which the
    // expected sizes rest.
    layout->setContentsMargins(0, 0, 0, 0);
    auto* contents = new QWidget;
    contents->setFixedSize(100, 50);
    // The contents must be in the layout before the size is fixed, because sizing by contents
    // measures them.
    layout->addWidget(contents);
    const ui::WindowAppearance look{.flags = Qt::Tool | ui::kFixedFrame,
                                    .backColour = 0x102030,
                                    .size = {ui::Sizing(sizing), widthTwips, heightTwips}};

    ui::frameWindow(&window, look);
    ui::fixWindowSize(&window, look);

    QCOMPARE(window.windowFlags(), Qt::Tool | ui::kFixedFrame);
    QCOMPARE(ui::toBgr(window.palette().color(QPalette::Window)), 0x102030u);
    QVERIFY(window.autoFillBackground());
    // A fixed size shows as an equal minimum and maximum. In the free case the values compared are
    // Qt's own defaults, so nothing may have narrowed them.
    if (fixed.isValid()) {
        QCOMPARE(window.minimumSize(), fixed);
        QCOMPARE(window.maximumSize(), fixed);
    } else {
        QCOMPARE(window.minimumSize(), QSize(0, 0));
        QCOMPARE(window.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    }
}

void TestAppearance::textStaysReadableOnTheDarkestScheme_data()
{
    QTest::addColumn<int>("scheme");
    QTest::addColumn<QColor>("text");
    // Scheme 4 is the one row where the text must turn white; the other two must stay black or
    // return to it.
    QTest::newRow("Hitam: light text") << 4 << QColor(Qt::white);
    QTest::newRow("Ungu Natural: black text") << 0 << QColor(Qt::black);
    QTest::newRow("Merah: black text") << 1 << QColor(Qt::black);
}

// Text on painted frames and check boxes, and on labels that stand on them without a colour
// of their own, must stay readable: nobody could pick another scheme from a black-on-black window.
// A scroll bar's arrows stand on its own light face, and keep their dark colour.
void TestAppearance::textStaysReadableOnTheDarkestScheme()
{
    QFETCH(int, scheme);
    QFETCH(QColor, text);
    QWidget window;
    auto* frame = new QGroupBox("Frame", &window);
    auto* check = new QCheckBox("cek", frame);
    // Unlike the fixture's label, this one has no text colour of its own, so it has to follow the
    // surface it stands on.
    auto* label = new QLabel("Label", frame);
    auto* box = new QPlainTextEdit(&window);
    const ui::WindowAppearance look{.kind = ui::WindowKind::Ordinary,
                                    .colouredKinds = ui::ColourWindow | ui::ColourFrames | ui::ColourCheckBoxes};
    // This first pass makes the text white. If a later pass merely left the text alone on light
    // colours, the rows for schemes 0 and 1 would still find white here.
    ui::applyColourPass(&window, look, 4);      // a window first dressed in black...
    ui::applyColourPass(&window, look, scheme); // ...then in the scheme under test
    // Each widget is asked for the role it really draws its text with, so the check does not
    // depend on which role that is.
    for (QWidget* w : {static_cast<QWidget*>(frame), static_cast<QWidget*>(check), static_cast<QWidget*>(label)})
        QCOMPARE(w->palette().color(w->foregroundRole()), text);
    for (QScrollBar* bar : {box->verticalScrollBar(), box->horizontalScrollBar()})
        QCOMPARE(bar->palette().color(QPalette::WindowText), QColor(Qt::black));
}

void TestAppearance::windowRules_data()
{
    QTest::addColumn<bool>("removeClose");
    QTest::addColumn<bool>("applyAlwaysOnTop");
    QTest::addColumn<bool>("onTopBefore");
    QTest::addColumn<int>("alwaysOnTop");
    QTest::addColumn<bool>("onTopAfter");

    QTest::newRow("1 sets on top, Close removed") << true << true << false << 1 << true;
    QTest::newRow("0 clears on top, Close kept") << false << true << true << 0 << false;
    // The values 2 and -1 are neither on nor off. One is tried on a window that is on top and the
    // other on one that is not, so that "no change" is seen from both sides.
    QTest::newRow("2 changes nothing (on)") << true << true << true << 2 << true;
    QTest::newRow("-1 changes nothing (off)") << true << true << false << -1 << false;
    // The setting says 1, but the window does not take part, so it stays as it was.
    QTest::newRow("window that does not apply it") << false << false << false << 1 << false;
}

void TestAppearance::windowRules()
{
    QFETCH(bool, removeClose);
    QFETCH(bool, applyAlwaysOnTop);
    QFETCH(bool, onTopBefore);
    QFETCH(int, alwaysOnTop);
    QFETCH(bool, onTopAfter);
    Fixture f;
    // The starting state is set first, so that clearing or keeping the flag can be told from never
    // having had it.
    ui::setStaysOnTop(&f.window, onTopBefore);
    ui::WindowAppearance look;
    look.removeClose = removeClose;
    look.applyAlwaysOnTop = applyAlwaysOnTop;

    ui::applyAppearance(&f.window, look, 0, 0, alwaysOnTop);

    QCOMPARE(ui::hasCloseCommand(&f.window), !removeClose);
    QCOMPARE(f.window.windowFlags().testFlag(Qt::WindowStaysOnTopHint), onTopAfter);
}

void TestAppearance::fontPass_data()
{
    QTest::addColumn<int>("kinds");
    QTest::addColumn<QStringList>("programFont");   // controls that get "Agency FB" 11
    QTest::addColumn<bool>("styledFieldBoxFamily"); // XPText takes the family, keeps its size

    // These names cover a button in a frame, two directly in the window, and a label in an XP
    // frame.
    const QStringList buttonsAndLabels = {"cmOK", "cmMenu", "cmAkunWeb", "Label1"};
    QTest::newRow("five kinds") << int(ui::FontKinds::FiveKinds)
                                << buttonsAndLabels + QStringList{"cmbBahasa", "textPengguna", "textCatatan",
                                                                  "textKeterangan", "cekGarisGrid"}
                                << true;
    QTest::newRow("buttons and labels") << int(ui::FontKinds::ButtonsAndLabels) << buttonsAndLabels << true;
    QTest::newRow("none") << int(ui::FontKinds::None) << QStringList{} << false;
}

void TestAppearance::fontPass()
{
    QFETCH(int, kinds);
    QFETCH(QStringList, programFont);
    QFETCH(bool, styledFieldBoxFamily);
    Fixture f;
    const QFont design("DejaVu Serif", 8);
    // None of these may change under any of the three settings, though the check box and the
    // button resemble kinds that do.
    const QStringList neverTouched = {"cmPlain", "spinJumlah", "XTab1", "Frame1", "XPFrame1", "cekTutupForm"};

    ui::applyFonts(&f.window, ui::FontKinds(kinds));

    for (const QString& name : programFont)
        QCOMPARE(f.window.findChild<QWidget*>(name)->font(), ui::programFont(11));
    const QStringList fiveKinds = {"cmbBahasa",    "textPengguna", "textCatatan", "textKeterangan",
                                   "cekGarisGrid", "cmOK",         "Label1"};
    // A control that this row gives the program font was checked above and is skipped; the others
    // must still have the design font. With "none" the whole list is compared, with "five kinds"
    // just the untouched controls.
    for (const QString& name : neverTouched + fiveKinds) {
        if (!programFont.contains(name))
            QCOMPARE(f.window.findChild<QWidget*>(name)->font(), design);
    }
    // The editors inside the spin box and the combo box belong to those controls.
    QCOMPARE(f.spinBox->findChild<QLineEdit*>()->font().family(), design.family());
    QCOMPARE(f.ownedLabel->font(), design);

    const QFont field = f.styledFieldBox->font();
    // The styled field takes the family alone, so its size stays 14 and does not become 11.
    QCOMPARE(field.pointSize(), 14);
    QCOMPARE(field.family(), styledFieldBoxFamily ? QString("Agency FB") : QString("DejaVu Serif"));
}

void TestAppearance::programFontFallsBackToCondensedSans()
{
    const QFont font = ui::programFont(11);
    QCOMPARE(font.family(), QString("Agency FB"));
    QCOMPARE(font.pointSize(), 11);

    const QStringList installed = QFontDatabase::families();
    QStringList available;
    // The order of the font's own list is kept, because the first installed family in it is the
    // one Qt should use.
    for (const QString& family : font.families())
        if (installed.contains(family))
            available << family;
    // With no family installed Qt picks some other font, and there is nothing to compare with.
    if (available.isEmpty())
        QSKIP("none of the program font's families is installed here");
    // QFont reports the family asked for; QFontInfo reports the one actually found, which is what
    // the fallback changes.
    QCOMPARE(QFontInfo(font).family(), available.first());
}

void TestAppearance::buttonStylesLookDifferent()
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    QList<ui::ThemedButton*> buttons;
    // Caption, colour and size are the same for the eleven buttons, so a difference between two
    // pictures comes from the style.
    for (int style = 1; style <= 11; ++style) {
        auto* b = new ui::ThemedButton("Simpan", &window);
        b->setButtonStyle(style);
        b->setBackColour(ui::fromBgr(0xC0C0C0));
        b->setFixedSize(90, 26);
        layout->addWidget(b);
        buttons << b;
    }
    // A twelfth button, like the third except for its display mode, serves to compare mode 2 with
    // mode 0.
    auto* sunken = new ui::ThemedButton("Simpan", &window);
    sunken->setBackColour(ui::fromBgr(0xC0C0C0));
    sunken->setButtonStyle(3);
    sunken->setDisplayMode(2);
    sunken->setFixedSize(90, 26);
    layout->addWidget(sunken);
    window.show();
    // The buttons are drawn once the window is really on screen, with its layout done.
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QList<QImage> looks;
    for (ui::ThemedButton* b : buttons)
        looks << b->grab().toImage();
    // Each pair is compared once, 55 pairs for 11 styles. The index starts at 0 and the styles at
    // 1, hence the + 1 in the message and looks[2] for style 3 below.
    for (int i = 0; i < looks.size(); ++i)
        for (int j = i + 1; j < looks.size(); ++j)
            QVERIFY2(looks[i] != looks[j], qPrintable(QString("styles %1 and %2 look alike").arg(i + 1).arg(j + 1)));
    QVERIFY2(sunken->grab().toImage() != looks[2], "display mode 2 looks like mode 0");
}

void TestAppearance::buttonIgnoresUnknownStyle()
{
    ui::ThemedButton button("Simpan");
    // A valid style other than the one set by default comes first, so that both keeping it and
    // falling back would be visible. 0 and 12 are the nearest values outside 1 to 11.
    button.setButtonStyle(9);
    button.setButtonStyle(0);
    button.setButtonStyle(12);
    QCOMPARE(button.buttonStyle(), 9);
    // An invalid colour must be ignored and leave the button with one it can be drawn in.
    button.setBackColour(QColor());
    QVERIFY(button.backColour().isValid());
}

void TestAppearance::buttonCaption_data()
{
    QTest::addColumn<quint32>("back");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QColor>("caption");
    QTest::newRow("silver: black caption") << quint32(0xC0C0C0) << false << QColor(Qt::black);
    // Pure red still takes a black caption; in this table the light one belongs to the black
    // button.
    QTest::newRow("Merah: black caption") << quint32(0xFF) << false << QColor(Qt::black);
    QTest::newRow("Hitam: light caption") << quint32(0) << false << QColor(Qt::white);
    QTest::newRow("selected: bold") << quint32(0xC0C0C0) << true << QColor(Qt::black);
}

// The caption's colour and weight are the button's own drawing; the font pass's font stays.
void TestAppearance::buttonCaption()
{
    QFETCH(quint32, back);
    QFETCH(bool, selected);
    QFETCH(QColor, caption);
    QWidget window;
    auto* button = new ui::ThemedButton("Simpan", &window);
    button->setBackColour(ui::fromBgr(back));
    button->setSelected(selected);
    // The font pass comes after the selection, so the bold weight has to survive a change of font.
    ui::applyFonts(&window, ui::FontKinds::ButtonsAndLabels);
    // The window is never shown, so the polishing that showing would bring is asked for here
    // before palette and font are read.
    button->ensurePolished();

    QCOMPARE(button->palette().color(QPalette::ButtonText), caption);
    QCOMPARE(button->font().bold(), selected);
    QCOMPARE(button->font().family(), QString("Agency FB"));
    QCOMPARE(button->font().pointSize(), 11);

    // Switched the other way, each row also checks the change it did not start with: bold goes for
    // the selected button and comes for the other.
    button->setSelected(!selected);
    button->ensurePolished();
    QCOMPARE(button->font().bold(), !selected);
}

void TestAppearance::givenBoldAndItalicStay_data()
{
    QTest::addColumn<int>("theme");
    // The rows come from the program's own theme table, so a theme added there is tested without a
    // change here.
    for (int theme = 0; theme < ui::ButtonThemeTable().size(); ++theme)
        QTest::addRow("theme %d", theme) << theme;
}

// A button given a bold font (the account window's "&Simpan", the login's "&Login") keeps it
// through the dressing under every theme, theme 0's pressed-in bottom row included, and
// through a selection that comes and goes; the font pass changes the face and the size only,
// and takes a selected button's bold for the flag's.
void TestAppearance::givenBoldAndItalicStay()
{
    QFETCH(int, theme);
    QWidget window;
    auto* bold = new ui::ThemedButton("&Simpan", &window);
    // The two buttons carry names from the bottom row, so that in an account creation window theme
    // 0's exception applies to them.
    bold->setObjectName("cmSimpan");
    QFont font = bold->font();
    font.setBold(true);
    bold->setFont(font);
    auto* regular = new ui::ThemedButton("&Reset", &window);
    regular->setObjectName("cmReset");
    // A label is included because the font pass treats it too, and italics must outlive it as bold
    // does.
    auto* italic = new QLabel("--Veltrano--", &window);
    italic->setFont(QFont("DejaVu Serif", 8, QFont::Normal, true));
    // Selected before the dressing, this button is bold when the font pass reads it. If the pass
    // took that weight for the font's own, the button would stay bold after the selection is
    // cleared.
    regular->setSelected(true); // its bold is the flag's, not its font
    regular->ensurePolished();
    ui::WindowAppearance look = lookOf(int(WindowKind::AccountCreation), kAccountKinds);

    ui::applyAppearance(&window, look, 1, theme, -1);

    // This button is selected after the dressing, the other was before it; the loop clears both,
    // so the weight found afterwards is that of the font itself.
    bold->setSelected(true);
    for (ui::ThemedButton* b : {bold, regular}) {
        b->setSelected(false);
        b->ensurePolished();
        QCOMPARE(b->font().family(), QString("Agency FB"));
        QCOMPARE(b->font().pointSize(), 11);
    }
    QVERIFY(bold->font().bold());
    QVERIFY(!regular->font().bold());
    QVERIFY(italic->font().italic());
    QCOMPARE(italic->font().family(), QString("Agency FB"));
}

// A button's picture is the desktop icon theme's icon where the theme has one, and the
// program's own where it has none.
void TestAppearance::buttonPictureComesFromTheIconThemeFirst()
{
    // Declared first, the directory outlives the window and the icons that are read from it.
    QTemporaryDir themes;
    QVERIFY(QDir(themes.path()).mkpath("desk/16x16/actions"));
    QFile index(themes.path() + "/desk/index.theme");
    QVERIFY(index.open(QIODevice::WriteOnly));
    // This is the smallest theme that serves: one folder of fixed 16-pixel icons. It gets an
    // edit-copy icon and no document-save, so one button finds its icon and the other must fall
    // back.
    index.write("[Icon Theme]\nName=desk\nDirectories=16x16/actions\n\n[16x16/actions]\nSize=16\nType=Fixed\n");
    // The index has to be on disk before the theme is named below, since Qt reads it from there.
    index.close();
    QPixmap red(16, 16);
    red.fill(Qt::red);
    QVERIFY(red.save(themes.path() + "/desk/16x16/actions/edit-copy.png"));
    // The search path is replaced, not extended, so the themes installed on the machine do not
    // answer for the missing icon. The setting holds for the whole process.
    QIcon::setThemeSearchPaths({themes.path()});
    QIcon::setThemeName("desk");

    QWidget window;
    auto* copy = new ui::ThemedButton("&Salin", &window);
    copy->setObjectName("cmSalin");
    auto* save = new ui::ThemedButton("&Simpan", &window);
    save->setObjectName("cmSimpan");
    // A picture names the button, the icon looked up in the theme, and the program's own picture:
    // "save" stands for :/buttons/save.png.
    const ui::ButtonPicture pictures[] = {{"cmSalin", "edit-copy", "copy"}, {"cmSimpan", "document-save", "save"}};
    ui::applyButtonPictures(&window, {pictures});

    // The icon is one flat red, so its middle pixel is enough to tell it from the program's own
    // picture.
    QCOMPARE(copy->icon().pixmap(16).toImage().pixelColor(8, 8), QColor(Qt::red));
    const QImage own = save->icon().pixmap(16).toImage();
    // Without this check two missing pictures would count as equal below.
    QVERIFY(!own.isNull());
    QCOMPARE(own, QIcon(":/buttons/save.png").pixmap(16).toImage());
}

void TestAppearance::pictureStandsBesideOrAboveTheCaption_data()
{
    QTest::addColumn<bool>("above");
    QTest::newRow("beside: left of the caption, at mid-height") << false;
    QTest::newRow("above: over the caption, centred") << true;
}

// Where a button draws its picture (a red square here) and its caption (black on silver).
void TestAppearance::pictureStandsBesideOrAboveTheCaption()
{
    QFETCH(bool, above);
    QWidget window;
    auto* button = new ui::ThemedButton("&Tutup", &window);
    button->setBackColour(ui::fromBgr(0xC0C0C0));
    // The button is fixed in size, so the expected centre is known: 73 / 2 = 36 across and 57 / 2
    // = 28 down.
    button->setFixedSize(73, 57);
    QPixmap red(16, 16);
    red.fill(Qt::red);
    button->setPicture(QIcon(red), 16,
                       above ? ui::ThemedButton::PicturePlace::AboveCaption
                             : ui::ThemedButton::PicturePlace::BesideCaption);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QImage face = button->grab().toImage();
    // Both rectangles start empty and grow by each matching pixel, ending as the bounds of the
    // picture and of the caption.
    QRect picture;
    QRect caption;
    for (int y = 0; y < face.height(); ++y) {
        // The button's edge may hold dark lines, which would count as caption and stretch its
        // bounds; the two columns at each side, and for the caption three rows at top and bottom,
        // are left out.
        for (int x = 2; x < face.width() - 2; ++x) { // inside the edge
            const QColor c = face.pixelColor(x, y);
            // The limits leave room for smoothed text. Pure red has a lightness of 127 and silver
            // 192, so neither is taken for the caption.
            if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
                picture |= QRect(x, y, 1, 1);
            else if (c.lightness() < 60 && y > 2 && y < face.height() - 3)
                caption |= QRect(x, y, 1, 1);
        }
    }
    // The exact size shows that the picture is drawn whole and not scaled, with no stray red
    // elsewhere.
    QCOMPARE(picture.size(), QSize(16, 16));
    QVERIFY(!caption.isEmpty());
    if (above) {
        // One pixel of play covers the rounding: a 16-pixel picture centred in 73 starts at 28 and
        // ends at 43, so its centre counts as 35, against 36 for the button.
        QVERIFY2(qAbs(picture.center().x() - face.width() / 2) <= 1, "the picture is not centred");
        QVERIFY2(caption.top() > picture.bottom(), "the caption does not stand below the picture");
    } else {
        QVERIFY2(qAbs(picture.center().y() - face.height() / 2) <= 1, "the picture is not at mid-height");
        // The bounds may not even touch, so a caption drawn partly over the picture fails.
        QVERIFY2(caption.left() > picture.right(), "the caption does not stand right of the picture");
    }
}

// Widgets need a full application object, which this macro creates before it runs the tests.
QTEST_MAIN(TestAppearance)
#include "tst_appearance.moc"
