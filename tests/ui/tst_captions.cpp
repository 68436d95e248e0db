// The captions table and the one function that applies it.
//
// One fixture window holds one control of each kind that takes a caption, and owns a dialog
// whose controls are that dialog's, not the window's.

#include "ui/Captions.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

namespace {

// The texts stand in language order, 0 Indonesian and 1 English. The third value is a tab index,
// so XTab1 appears once for each of its two tabs; the other entries leave it out. The input
// textPengguna has no entry, because its name is expected to come from the text of Label1.
const ui::Caption kCaptions[] = {
    {"FormContoh", {"Contoh", "Example"}}, {"Label1", {"&Nama Pengguna", "&User Name"}},
    {"cmSimpan", {"&Simpan", "&Save"}},    {"cekIngat", {"Ingat saya", "Remember me"}},
    {"optPria", {"Pria", "Male"}},         {"Frame1", {"Data Diri", "Personal Data"}},
    {"menuFile", {"&Berkas", "&File"}},    {"menuKeluar", {"&Keluar", "E&xit"}},
    {"XTab1", {"Umum", "General"}, 0},     {"XTab1", {"Penampilan", "Appearance"}, 1},
};

// The members are built in the order they are declared, and many take an earlier one as parent:
// window before frame, frame before check, menu before item. Reordering them would pass a pointer
// that is not set yet. Being children, the controls are deleted with the window.
struct Fixture {
    QWidget window;
    QLabel* label = new QLabel(&window);
    QLineEdit* input = new QLineEdit(&window);
    QPushButton* button = new QPushButton(&window);
    QGroupBox* frame = new QGroupBox(&window);
    QCheckBox* check = new QCheckBox(frame);
    QRadioButton* radio = new QRadioButton(frame);
    QMenuBar* menuBar = new QMenuBar(&window);
    QMenu* menu = new QMenu(menuBar);
    QAction* item = new QAction(menu);
    QTabWidget* tabs = new QTabWidget(&window);
    QComboBox* list = new QComboBox(&window);
    // Being a child of the window, this dialog and its button are within reach of a plain
    // recursive findChild on the window. That makes them the test for a lookup that has to stop at
    // the window's own controls.
    QDialog* owned = new QDialog(&window);
    QPushButton* ownedButton = new QPushButton(owned);

    Fixture()
    {
        // The object names link the controls to the captions table. The input, the combo box, the
        // owned dialog and its button have names that the table does not use, so the tests can ask
        // for them separately.
        const struct {
            QObject* object;
            const char* name;
        } names[] = {{&window, "FormContoh"}, {label, "Label1"},   {input, "textPengguna"}, {button, "cmSimpan"},
                     {frame, "Frame1"},       {check, "cekIngat"}, {radio, "optPria"},      {menu, "menuFile"},
                     {item, "menuKeluar"},    {tabs, "XTab1"},     {list, "cmbBahasa"},     {owned, "FormDialog"},
                     {ownedButton, "cmBatal"}};
        for (const auto& [object, name] : names)
            object->setObjectName(QLatin1String(name));
        // The buddy link is what ties the input to Label1. Through it the input is expected to get
        // "User Name" as its accessible name, the label's "&User Name" without the mnemonic mark.
        label->setBuddy(input);
        menu->addAction(item);
        menuBar->addMenu(menu);
        // The two tabs start without text, so that indexes 0 and 1 exist and 2 is the first one
        // past the end.
        tabs->addTab(new QWidget, QString());
        tabs->addTab(new QWidget, QString());
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* w : std::initializer_list<QWidget*>{label, input, button, frame, tabs, list})
            layout->addWidget(w);
    }

    // What a person reads on the control (the input: what a screen reader says).
    QString shownCaption(const QString& name, int tab) const
    {
        // findChild searches the descendants and not the window itself, so the window's own name
        // has to be handled before the search.
        if (name == window.objectName())
            return window.windowTitle();
        QObject* object = window.findChild<QObject*>(name);
        if (auto* l = qobject_cast<QLabel*>(object))
            return l->text();
        // QAbstractButton is the common base of the push button, the check box and the radio
        // button, so one cast serves the three.
        if (auto* b = qobject_cast<QAbstractButton*>(object))
            return b->text();
        if (auto* g = qobject_cast<QGroupBox*>(object))
            return g->title();
        if (auto* m = qobject_cast<QMenu*>(object))
            return m->title();
        if (auto* a = qobject_cast<QAction*>(object))
            return a->text();
        // `tab` is read in this branch alone; the rows for other controls pass -1.
        if (auto* t = qobject_cast<QTabWidget*>(object))
            return t->tabText(tab);
        // This cast has to come after the more specific ones. Labels, buttons and group boxes are
        // widgets too, and would otherwise answer with their accessible name in place of the
        // visible text.
        if (auto* w = qobject_cast<QWidget*>(object))
            return w->accessibleName();
        // A name that is not found gives a null object, which fails each cast above and ends here.
        // The returned text then shows the missing name in the failed comparison.
        return QStringLiteral("<no control %1>").arg(name);
    }
};

} // namespace

class TestCaptions : public QObject {
    Q_OBJECT

private slots:
    // A text built at run time is shown in the language asked for when shown: a phrase's %1 to %9
    // filled in one pass by values of every kind, nested ones included.
    void aKeptPhraseIsShownInEitherLanguage_data()
    {
        QTest::addColumn<ui::KeptPhrase>("text");
        QTest::addColumn<QString>("indonesian");
        QTest::addColumn<QString>("english");
        constexpr ui::Phrase file{"Berkas %1: %2", "File %1: %2"};
        constexpr ui::Phrase line{"baris %1", "line %1"};
        QTest::newRow("the same in both") << ui::KeptPhrase(QStringLiteral("data.csv")) << "data.csv"
                                          << "data.csv";
        QTest::newRow("worded in both") << ui::KeptPhrase(ui::InBoth{"rusak", "broken"}) << "rusak" << "broken";
        QTest::newRow("a phrase alone") << ui::KeptPhrase(line) << "baris %1" << "line %1";
        QTest::newRow("every kind of value")
            << ui::KeptPhrase(file, {QStringLiteral("a.csv"), ui::KeptPhrase(line, {QStringLiteral("7")})})
            << "Berkas a.csv: baris 7" << "File a.csv: line 7";
        // Filling the marks one after the other would go wrong here: once %1 has become
        // "50%2x.csv", a second round would also replace the %2 inside the file name. One pass
        // over the phrase leaves the value's own %2 alone.
        QTest::newRow("a value holding %2 stays as it is")
            << ui::KeptPhrase(file, {QStringLiteral("50%2x.csv"), ui::InBoth{"rusak", "broken"}})
            << "Berkas 50%2x.csv: rusak" << "File 50%2x.csv: broken";
        // With one value for two marks, %2 stays in the text as written and is not replaced by an
        // empty text.
        QTest::newRow("a value missing leaves its mark")
            << ui::KeptPhrase(file, {QStringLiteral("a.csv")}) << "Berkas a.csv: %2" << "File a.csv: %2";
        QTest::newRow("nothing") << ui::KeptPhrase() << "" << "";
    }
    void aKeptPhraseIsShownInEitherLanguage()
    {
        QFETCH(ui::KeptPhrase, text);
        QFETCH(QString, indonesian);
        QFETCH(QString, english);
        QCOMPARE(text.in(0), indonesian);
        QCOMPARE(text.in(1), english);
        // Comparing with the Indonesian text is enough, since the rows have both languages filled
        // or both empty. A phrase whose marks lack values counts as not empty.
        QCOMPARE(text.isEmpty(), indonesian.isEmpty());
    }

    // A stray warning means a caption went missing; the tests that expect one say so.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("caption for"))); }

    void eachKindOfControl_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("caption");
        const struct {
            const char* kind;
            const char* control;
            int tab;
            const char* indonesian;
            const char* english;
        } rows[] = {
            {"window title", "FormContoh", -1, "Contoh", "Example"},
            {"label", "Label1", -1, "&Nama Pengguna", "&User Name"},
            {"input named by its label", "textPengguna", -1, "Nama Pengguna", "User Name"},
            {"push button", "cmSimpan", -1, "&Simpan", "&Save"},
            {"check box", "cekIngat", -1, "Ingat saya", "Remember me"},
            {"radio button", "optPria", -1, "Pria", "Male"},
            {"group box", "Frame1", -1, "Data Diri", "Personal Data"},
            {"menu", "menuFile", -1, "&Berkas", "&File"},
            {"menu item", "menuKeluar", -1, "&Keluar", "E&xit"},
            {"first tab", "XTab1", 0, "Umum", "General"},
            {"second tab", "XTab1", 1, "Penampilan", "Appearance"},
        };
        // Each kind gives two rows, one per language, so the 11 kinds make 22 rows. The number
        // streamed first is the index handed to applyCaptions.
        for (const auto& r : rows) {
            QTest::addRow("%s, Indonesian", r.kind) << 0 << r.control << r.tab << QString::fromUtf8(r.indonesian);
            QTest::addRow("%s, English", r.kind) << 1 << r.control << r.tab << QString::fromUtf8(r.english);
        }
    }
    void eachKindOfControl()
    {
        QFETCH(int, language);
        QFETCH(QString, control);
        QFETCH(int, tab);
        QFETCH(QString, caption);
        Fixture f;
        // First the other language: the second pass must replace every text.
        QVERIFY(ui::applyCaptions(&f.window, kCaptions, 1 - language));
        QVERIFY(ui::applyCaptions(&f.window, kCaptions, language));
        QCOMPARE(f.shownCaption(control, tab), caption);
    }

    void aControlTheWindowLacksIsCaught_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("warning");
        QTest::newRow("no such control") << "cmTidakAda" << -1
                                         << "caption for missing control cmTidakAda of FormContoh";
        // cmBatal does exist below the window, but it belongs to FormDialog. The expected warning
        // is the same as for a name that exists nowhere.
        QTest::newRow("a control of an owned dialog")
            << "cmBatal" << -1 << "caption for missing control cmBatal of FormContoh";
        QTest::newRow("a control that takes no caption")
            << "cmbBahasa" << -1 << "caption for control cmbBahasa of FormContoh: it takes no caption";
        // The fixture has tabs 0 and 1, so index 2 is one past the last.
        QTest::newRow("a tab that is not there")
            << "XTab1" << 2 << "caption for control XTab1 of FormContoh: it takes no caption at that tab";
        // cmSimpan takes a caption when no tab is given; naming tab 0 is what makes this entry
        // fail. The test's table has a good entry for cmSimpan as well, so the final "&Save" also
        // shows that the refused "Text" was not put on the button.
        QTest::newRow("a tab of what is no tab widget")
            << "cmSimpan" << 0 << "caption for control cmSimpan of FormContoh: it takes no caption at that tab";
    }
    void aControlTheWindowLacksIsCaught()
    {
        QFETCH(QString, control);
        QFETCH(int, tab);
        QFETCH(QString, warning);
        Fixture f;
        // The table entry is given a pointer into this array, so the array is kept in a variable
        // that lives as long as the table.
        const QByteArray name = control.toLatin1();
        // The bad entry stands between two good ones, so a pass that stopped at it would leave the
        // check box without its text.
        const ui::Caption table[] = {{"cmSimpan", {"&Simpan", "&Save"}},
                                     {name.constData(), {"Teks", "Text"}, tab},
                                     {"cekIngat", {"Ingat saya", "Remember me"}}};
        // The expected warning must be announced before the call. It is then exempt from the
        // failOnWarning set in init, and the test fails if the warning does not come.
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
        // One bad entry is enough for a false result, even though the other two are applied.
        QVERIFY(!ui::applyCaptions(&f.window, table, 1));
        // The rest of the table is still applied, and nothing of the owned dialog changes.
        QCOMPARE(f.button->text(), QString("&Save"));
        QCOMPARE(f.check->text(), QString("Remember me"));
        QVERIFY(f.ownedButton->text().isEmpty());
    }
};

QTEST_MAIN(TestCaptions)
#include "tst_captions.moc"
