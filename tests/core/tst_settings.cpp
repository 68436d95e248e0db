/*
 * Exercises the settings window and the settings values behind it, from defaults and stored text
 * through the controls to the file and the main window. A test typically writes keys to the store,
 * opens a FormPengaturan, works its controls by object name and clicks OK or Cancel. It then looks
 * at the outcome from several sides: the live values in core, the file itself, the calls a fake
 * main window recorded, and the message boxes the test environment caught. Stored values are put
 * in place before a test first reads a setting; where a value has already been loaded,
 * MainSettings::discard() forces a fresh load.
 */
#include "common/FormPengaturan.h"
#include "core/Language.h"
#include "core/MainSettings.h"
#include "core/MenuEntries.h"
#include "core/SettingsTarget.h"
#include "platform/SettingsStore.h"
#include "support/TestEnvironment.h"
#include "ui/Appearance.h"
#include "ui/ThemedButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <memory>

using common::FormPengaturan;
using core::MainSettings;
using core::Setting;

namespace {
// Group of the settings file that the tests write to and that storedSection() reads back.
const QString kSection = "pengaturanUtama";

// A stand-in for the main window: records what the settings OK does to it.
class FakeMainWindow : public core::SettingsTarget {
public:
    // A plain member, so it exists before the constructor body parents the two buttons to it; as
    // their parent it also deletes them, which is why the raw pointers below need no cleanup.
    QWidget window;
    ui::ThemedButton* button;
    ui::ThemedButton* groupHeader;
    // Calls in the order they arrive, so a test can compare the whole sequence and not just
    // whether each call happened.
    QStringList calls;
    // -1 means setGridLines() has not been called; afterwards it is 0 or 1. languageAtCaptions
    // uses -1 the same way, since 0 is a real language.
    int gridLines = -1;
    int languageAtCaptions = -1;
    // The save itself leaves no entry in calls, so this flag is how a test proves that the file
    // was written before the captions were renewed.
    bool savedBeforeCaptions = false;
    // The help test changes this caption to make the main window look Indonesian or English,
    // independently of the language chosen in the settings.
    QString addressBook = "Buku Alamat";

    FakeMainWindow()
    {
        window.setObjectName("FORM_UTAMA");
        button = new ui::ThemedButton("Baru", &window);
        button->setObjectName("cmBaru");
        groupHeader = new ui::ThemedButton("Akun Web", &window);
        groupHeader->setObjectName("cmAkunWeb");
    }
    QWidget* targetWindow() override { return &window; }
    const ui::WindowAppearance& targetLook() const override
    {
        // Returned by reference, so it has to outlive the call; a plain local would leave the
        // caller with a dangling reference.
        static constexpr ui::WindowAppearance look{.kind = ui::WindowKind::MainWindow,
                                                   .colouredKinds = ui::ColourWindow,
                                                   .fonts = ui::FontKinds::ButtonsAndLabels};
        return look;
    }
    void setGridLines(bool on) override
    {
        calls << "grid";
        gridLines = on ? 1 : 0;
    }
    void PENGATURAN_BAHASA() override
    {
        // Both the language and the presence of the stored key are sampled here, at the moment of
        // the call; read after OK has finished they would say nothing about the order of steps.
        calls << "captions";
        languageAtCaptions = core::UiLanguage();
        savedBeforeCaptions = platform::SettingsStore::contains(kSection, "cmbBahasa");
    }
    void cmRefresh_Click() override { calls << "refresh"; }
    QString addressBookCaption() const override { return addressBook; }
};

// Opens the INI file through its own QSettings instead of asking SettingsStore, so the tests check
// what is really on disk. Values come back as text, and the map sorts by key, so comparisons do
// not depend on the order in the file. A missing file or group gives an empty map.
QMap<QString, QString> storedSection()
{
    QSettings s(platform::SettingsStore::filePath(), QSettings::IniFormat);
    s.beginGroup(kSection);
    QMap<QString, QString> out;
    for (const QString& k : s.childKeys())
        out[k] = s.value(k).toString();
    return out;
}

// Searches the whole widget tree, and the control must match both the name and the type T. A miss
// ends the entire test run through qFatal rather than failing one test, which is why callers use
// the result without a null check.
template <typename T> T* child(QWidget& w, const char* name)
{
    T* c = w.findChild<T*>(QLatin1String(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}
} // namespace

// Qt Test runs each private slot as a test, except init and cleanup, which it runs around every
// test and every data row. A slot ending in _data fills the table for the test of the same name,
// and QFETCH picks the columns by the names given there.
class TestSettings : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;

private slots:
    void init() { env = std::make_unique<testsupport::TestEnvironment>(); }
    // Releasing the environment here means the old one is gone before init() builds the next. With
    // the assignment in init() alone, the new one would be constructed while the old one still
    // existed.
    void cleanup() { env.reset(); }

    // With nothing stored, both the core values and the controls must show the defaults, and
    // neither reading them nor opening the window may create an entry in the file.
    void firstRunUsesTheDefaultsAndWritesNothing()
    {
        const MainSettings& s = MainSettings::instance();
        const QList<QPair<Setting, int>> expected = {
            {Setting::cmbWarnaTampilan, 0},
            {Setting::cmbTemaTampilan, 0},
            {Setting::cekAutoRefresh, 1},
            {Setting::cekGarisGrid, 1},
            {Setting::cekTampilkanPesanSimpan, 1},
            {Setting::cekKosongkanInput, 1},
            {Setting::cekPesanKonfirmasi, 1},
            {Setting::CekTutupForm, 0},
            {Setting::cekKunciTabel, 1},
            {Setting::cekRiwayatAktivitas, 1},
            {Setting::cmbHasilPencarian, 0},
            {Setting::CmbDefaultTampilkanData, 0},
            {Setting::cmbReferensiExcel, 0},
            {Setting::cmbDefaultFormat, 0},
            {Setting::cmbBahasa, 0},
            {Setting::CekTutupFormCAri, 1},
            {Setting::XTab1, 2},
            {Setting::cekAlwaysOnTop, 0},
        };
        for (const auto& [setting, value] : expected)
            QCOMPARE(s.value(setting), value);

        FormPengaturan form;
        // Tab indexes count from 0, so the default of 2 opens the third tab, the one captioned
        // Penampilan.
        QCOMPARE(child<QTabWidget>(form, "XTab1")->currentIndex(), 2);
        QCOMPARE(child<QTabWidget>(form, "XTab1")->tabText(2), QString("Penampilan"));
        QCOMPARE(child<QComboBox>(form, "CmbDefaultTampilkanData")->currentText(), QString("Identitas Pribadi"));
        QCOMPARE(child<QComboBox>(form, "CmbDefaultTampilkanData")->count(), 10);
        QCOMPARE(child<QComboBox>(form, "cmbHasilPencarian")->itemText(2), QString("Arahkan Ke Temuan"));
        QCOMPARE(child<QComboBox>(form, "cmbBahasa")->currentText(), QString("Indonesia"));
        // Nine colours make 0 to 8 the valid indexes; the range test further down relies on this
        // when it stores 8 and 9.
        QCOMPARE(child<QComboBox>(form, "cmbWarnaTampilan")->count(), 9);
        QCOMPARE(child<QComboBox>(form, "cmbTemaTampilan")->itemText(10), QString("VTT_MacOSX"));
        QVERIFY(child<QCheckBox>(form, "cekGarisGrid")->isChecked());
        QVERIFY(!child<QCheckBox>(form, "CekTutupForm")->isChecked());
        QVERIFY(!child<QCheckBox>(form, "cekAlwaysOnTop")->isChecked());
        QVERIFY(storedSection().isEmpty());
    }

    // OK stores the complete set even if the user touched nothing, so the defaults become explicit
    // entries. The comparison covers the whole map, so an extra key fails the test just as a
    // missing one does.
    void okWithoutChangeWritesAllEighteen()
    {
        FormPengaturan form;
        QTest::mouseClick(child<QPushButton>(form, "cmOK"), Qt::LeftButton);
        const QMap<QString, QString> expected = {
            {"cmbWarnaTampilan", "0"},
            {"cmbTemaTampilan", "0"},
            {"cekAutoRefresh", "1"},
            {"cekGarisGrid", "1"},
            {"cekTampilkanPesanSimpan", "1"},
            {"cekKosongkanInput", "1"},
            {"cekPesanKonfirmasi", "1"},
            {"CekTutupForm", "0"},
            {"cekKunciTabel", "1"},
            {"cekRiwayatAktivitas", "1"},
            {"cmbHasilPencarian", "0"},
            {"CmbDefaultTampilkanData", "0"},
            {"cmbReferensiExcel", "0"},
            {"cmbDefaultFormat", "0"},
            {"cmbBahasa", "0"},
            {"CekTutupFormCAri", "1"},
            {"XTab1", "2"},
            {"cekAlwaysOnTop", "0"},
        };
        QCOMPARE(storedSection(), expected);
        QCOMPARE(form.result(), int(QDialog::Accepted));
    }

    // A control writes to the shared settings as soon as it changes, and Cancel has to undo that.
    // The colour is followed through all stages: stored 3, live 5 after the change, 3 again after
    // Cancel. The other three settings were never stored, so they fall back to their defaults.
    void changesAreLiveAndCancelBringsBackTheStoredValues()
    {
        platform::SettingsStore::write(kSection, "cmbWarnaTampilan", "3");
        FormPengaturan form;
        child<QComboBox>(form, "cmbWarnaTampilan")->setCurrentIndex(5);
        child<QCheckBox>(form, "cekRiwayatAktivitas")->setChecked(false);
        child<QComboBox>(form, "cmbBahasa")->setCurrentIndex(1);
        child<QTabWidget>(form, "XTab1")->setCurrentIndex(0);
        // Every reader sees the change before any OK.
        QCOMPARE(core::settingValue(Setting::cmbWarnaTampilan), 5);
        QVERIFY(!core::settingOn(Setting::cekRiwayatAktivitas));
        QCOMPARE(core::UiLanguage(), 1);
        QCOMPARE(core::settingValue(Setting::XTab1), 0);

        QTest::mouseClick(child<QPushButton>(form, "cmBatal"), Qt::LeftButton);
        QCOMPARE(form.result(), int(QDialog::Rejected));
        // Cancel must leave the file as it was, with its single key. The extra parentheses keep
        // the preprocessor from splitting the macro argument at the commas inside the map type and
        // its initializer.
        QCOMPARE(storedSection(), (QMap<QString, QString>{{"cmbWarnaTampilan", "3"}}));
        QCOMPARE(core::settingValue(Setting::cmbWarnaTampilan), 3);
        QVERIFY(core::settingOn(Setting::cekRiwayatAktivitas));
        QCOMPARE(core::UiLanguage(), 0);
        QCOMPARE(core::settingValue(Setting::XTab1), 2);
    }

    // Code may keep a reference to the settings while the window is open. Cancel therefore has to
    // restore the values inside the same object; replacing the object would leave such a reference
    // dangling, hence the address comparison at the end.
    void referenceHeldAcrossCancelReadsTheStoredValues()
    {
        platform::SettingsStore::write(kSection, "cmbWarnaTampilan", "3");
        const MainSettings& held = MainSettings::instance();
        FormPengaturan form;
        child<QComboBox>(form, "cmbWarnaTampilan")->setCurrentIndex(7);
        child<QCheckBox>(form, "cekGarisGrid")->setChecked(false);
        QCOMPARE(held.value(Setting::cmbWarnaTampilan), 7);
        QTest::mouseClick(child<QPushButton>(form, "cmBatal"), Qt::LeftButton);
        QCOMPARE(held.value(Setting::cmbWarnaTampilan), 3);
        QVERIFY(held.isOn(Setting::cekGarisGrid));
        QCOMPARE(&held, &MainSettings::instance());
    }

    // Rows of key, stored text and the value that must come out. Lists accept -1 up to their last
    // index, check boxes accept 0 or 1, and tabs 0 to 2; other text gives the setting's default.
    // With nine colours, "8" stays 8 while "9" becomes 0.
    void storedValuesOutsideTheRangeKeepTheDefault_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("expected");
        QTest::newRow("list in range") << "cmbWarnaTampilan"
                                       << "8" << 8;
        QTest::newRow("list none chosen") << "cmbWarnaTampilan"
                                          << "-1" << -1;
        QTest::newRow("list past the end") << "cmbWarnaTampilan"
                                           << "9" << 0;
        QTest::newRow("list below -1") << "cmbTemaTampilan"
                                       << "-2" << 0;
        QTest::newRow("not a number") << "cmbDefaultFormat"
                                      << "abc" << 0;
        QTest::newRow("fraction") << "CmbDefaultTampilkanData"
                                  << "1.5" << 0;
        // Surrounding blanks are tolerated, so this is read as 7 and not treated as text that is
        // no number.
        QTest::newRow("blanks around") << "CmbDefaultTampilkanData"
                                       << " 7 " << 7;
        // Too large for a 32-bit int, so it must end as the default and not as a truncated number.
        QTest::newRow("huge") << "cmbHasilPencarian"
                              << "99999999999999" << 0;
        // The default here is 1, so the expected 1 shows that the 2 was dropped rather than stored
        // as it stands.
        QTest::newRow("check 2") << "cekGarisGrid"
                                 << "2" << 1;
        QTest::newRow("check True") << "CekTutupForm"
                                    << "True" << 0;
        QTest::newRow("check 0") << "cekKunciTabel"
                                 << "0" << 0;
        QTest::newRow("language English") << "cmbBahasa"
                                          << "1" << 1;
        // Unlike the other lists, the language has no "none chosen" state: -1 falls back to 0,
        // because captions need one of the two languages.
        QTest::newRow("language none") << "cmbBahasa"
                                       << "-1" << 0;
        QTest::newRow("language 2") << "cmbBahasa"
                                    << "2" << 0;
        QTest::newRow("tab 0") << "XTab1"
                               << "0" << 0;
        // The tab's default is 2, not 0, so an index past the end leads to the third tab.
        QTest::newRow("tab 3") << "XTab1"
                               << "3" << 2;
        QTest::newRow("empty") << "cekAlwaysOnTop"
                               << "" << 0;
    }
    void storedValuesOutsideTheRangeKeepTheDefault()
    {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(int, expected);
        // Stored before anything reads a setting, so the first settingValue() below already loads
        // this text.
        platform::SettingsStore::write(kSection, key, stored);
        // The row names its setting by key text, so the table is searched for the matching Setting
        // to ask for.
        for (const core::SettingInfo& info : core::settingTable())
            if (QLatin1String(info.key) == key)
                QCOMPARE(core::settingValue(info.setting), expected);
        // Holds for every row, whichever key it stored: code that picks a caption by language can
        // rely on 0 or 1.
        QVERIFY(core::UiLanguage() == 0 || core::UiLanguage() == 1);
        FormPengaturan form; // the window shows whatever came out, without complaint
        QVERIFY(env->boxes().isEmpty());
    }

    // Loading the eighteen values reads the file once, whether it holds none, some or all
    // of them; and what was read is what the stored keys say.
    void loadingParsesTheFileOnce_data()
    {
        QTest::addColumn<QStringList>("storedKeys");
        QTest::addColumn<int>("colour");
        QTest::addColumn<int>("tab");
        // Each listed key is stored as "1". The tab therefore stays at its default 2 until XTab1
        // is among the keys and turns it to 1, and the colour goes from 0 to 1 in the same way.
        QTest::newRow("no file") << QStringList() << 0 << 2;
        QTest::newRow("one key") << QStringList{"cmbWarnaTampilan"} << 1 << 2;
        QTest::newRow("three keys") << QStringList{"cmbWarnaTampilan", "cekGarisGrid", "XTab1"} << 1 << 1;
    }
    void loadingParsesTheFileOnce()
    {
        QFETCH(QStringList, storedKeys);
        QFETCH(int, colour);
        QFETCH(int, tab);
        QList<QPair<QString, QString>> values;
        for (const QString& key : storedKeys)
            values.append({key, "1"});
        // The row without keys skips the write, so the load is also measured with nothing stored.
        if (!values.isEmpty())
            QVERIFY(platform::SettingsStore::write(kSection, values));
        // Drops values that may already be loaded, so the instance() call below has to load again.
        // The counter is read after the write and the discard, which keeps any parsing they cause
        // out of the difference.
        MainSettings::discard();
        const int before = platform::SettingsStore::timesParsed();
        const MainSettings& s = MainSettings::instance();
        QCOMPARE(platform::SettingsStore::timesParsed() - before, 1);
        QCOMPARE(s.value(Setting::cmbWarnaTampilan), colour);
        QCOMPARE(s.value(Setting::cekGarisGrid), 1);
        QCOMPARE(s.value(Setting::XTab1), tab);
    }

    // An unreadable file must behave like a missing one: defaults come out, the window opens, and
    // OK can still store the full set of 18 keys over it.
    void corruptSettingsFileGivesTheDefaults()
    {
        QFile f(platform::SettingsStore::filePath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        static const char garbage[] = "\xff\xfe[pengaturanUtama\x00\x01=\n\n==cmbBahasa\xc3=1\n";
        // The explicit length is needed because the data contains a zero byte, at which a length
        // taken from the pointer alone would stop. The -1 leaves out the terminating zero of the
        // literal.
        f.write(QByteArray(garbage, sizeof garbage - 1));
        // Closing flushes the bytes to disk before the first setting is read.
        f.close();
        QCOMPARE(core::UiLanguage(), 0);
        QCOMPARE(core::settingValue(Setting::XTab1), 2);
        FormPengaturan form;
        QTest::mouseClick(child<QPushButton>(form, "cmOK"), Qt::LeftButton);
        QCOMPARE(storedSection().size(), 18);
    }

    // When the save fails, the user gets an error box, and the window stays open with the choice
    // intact. The main window must not be recaptioned, since that step comes after a successful
    // save.
    void okThatCannotSaveSaysSoAndStaysOpen()
    {
        QVERIFY(QDir().mkpath(platform::SettingsStore::filePath())); // a folder where the file should be
        FakeMainWindow main;
        FormPengaturan form(nullptr, &main);
        // Shown explicitly, because isVisible() below could not otherwise tell a window that
        // stayed open from one that was never shown.
        form.show();
        child<QComboBox>(form, "cmbBahasa")->setCurrentIndex(1);
        // Announced before the click, since the box appears while the click is still being
        // handled.
        env->expectBox(platform::MessageBox::Icon::Critical, "Error");
        QTest::mouseClick(child<QPushButton>(form, "cmOK"), Qt::LeftButton);
        QCOMPARE(env->boxes().size(), 1);
        QCOMPARE(int(env->boxes()[0].icon), int(platform::MessageBox::Icon::Critical));
        QVERIFY(env->boxes()[0].text.startsWith("Sorry, the settings can not be saved."));
        QVERIFY(form.isVisible());
        QCOMPARE(core::UiLanguage(), 1); // the choice is still there to try again or cancel
        QVERIFY(!main.calls.contains("captions"));
    }

    // The main window must see the grid change first, then new captions, then the refresh. The
    // save falls before the captions, which the fake confirms through savedBeforeCaptions, and the
    // new language must already be in force by then.
    void okAppliesSavesRecaptionsAndRefreshesInThatOrder()
    {
        FakeMainWindow main;
        FormPengaturan form(nullptr, &main);
        child<QComboBox>(form, "cmbBahasa")->setCurrentIndex(1);
        child<QCheckBox>(form, "cekGarisGrid")->setChecked(false);
        QTest::mouseClick(child<QPushButton>(form, "cmOK"), Qt::LeftButton);
        QCOMPARE(main.calls, QStringList({"grid", "captions", "refresh"}));
        QCOMPARE(main.gridLines, 0);
        QCOMPARE(main.languageAtCaptions, 1);
        QVERIFY(main.savedBeforeCaptions);
        QCOMPARE(storedSection().value("cmbBahasa"), QString("1"));

        // The settings window's own captions follow at its next opening.
        QCOMPARE(child<QCheckBox>(form, "cekGarisGrid")->text(), QString("Garis Grid"));
        FormPengaturan again(nullptr, &main);
        QCOMPARE(child<QCheckBox>(again, "cekGarisGrid")->text(), QString("Grid Lines"));
        QCOMPARE(child<QTabWidget>(again, "XTab1")->tabText(0), QString("General"));
        QCOMPARE(child<QComboBox>(again, "CmbDefaultTampilkanData")->itemText(0), QString("Personal Biodata"));
        QCOMPARE(child<QComboBox>(again, "cmbHasilPencarian")->itemText(1), QString("Messages Box"));
        // The names in the language list are not translated: with English chosen, the entry still
        // reads Inggris.
        QCOMPARE(child<QComboBox>(again, "cmbBahasa")->currentText(), QString("Inggris"));
        QVERIFY(!child<QCheckBox>(again, "cekGarisGrid")->isChecked());
    }

    // Each of the 13 controls yields two rows, one per language, 26 in total. The language suffix
    // keeps the row names unique, so a failure points to one control in one language.
    void captionsInBothLanguages_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("caption");
        const QList<std::tuple<const char*, const char*, const char*>> rows = {
            {"cekPesanKonfirmasi", "Konfirmasi Saat data akan disimpan", "As confirmation of the data will be saved"},
            {"cekKosongkanInput", "Kosongkan input saat berhasil menyimpan", "Reset Inputs when saved successed"},
            {"CekTutupForm", "Tutup jendela saat data berhasil disimpan",
             "Close the window when the data is successfully saved"},
            {"Label8", "Default Tampil data", "Shown Default Data"},
            {"Label6", "Referensi Excel", "Reference of Excel"},
            {"CekTutupFormCAri", "Tutup Pencarian Saat Data Ditemukan", "Close the search window When Data Found"},
            {"cmSID", "Set Internal Databases", "Set Internal Databases"},
            {"Label12", "Tema", "Thema"},
            {"Label13", "Warna", "Color"},
            {"cekAlwaysOnTop", "Tampilan aplikasi selalu berada diatas", "Always On Top"},
            {"cmBatal", "&Batal", "&Cancel"},
            {"cmBantuan", "Bantuan", "Help"},
            {"cmOK", "&OK", "&OK"},
        };
        for (const auto& [control, id, en] : rows) {
            QTest::addRow("%s id", control) << 0 << control << id;
            QTest::addRow("%s en", control) << 1 << control << en;
        }
    }
    void captionsInBothLanguages()
    {
        QFETCH(int, language);
        QFETCH(QString, control);
        QFETCH(QString, caption);
        platform::SettingsStore::write(kSection, "cmbBahasa", QString::number(language));
        FormPengaturan form;
        // The title is the same in both languages, so it is compared with a constant and not with
        // a column.
        QCOMPARE(form.windowTitle(), QString("Pengaturan"));
        QWidget* w = form.findChild<QWidget*>(control);
        QVERIFY(w);
        // QLabel and QAbstractButton have no common base with text(), so the label is tried first;
        // the remaining controls in the table are check boxes and push buttons, both of them
        // abstract buttons.
        if (auto* label = qobject_cast<QLabel*>(w))
            QCOMPARE(label->text(), caption);
        else
            QCOMPARE(qobject_cast<QAbstractButton*>(w)->text(), caption);
    }

    // A library's settings page is a button in the row of "Keamanan...", behind it in the order
    // the entries were added, captioned in the chosen language and opening over this window; one
    // that needs a session is off until somebody is logged in.
    void librariesPagesStandBesideSecurity_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("id") << 0 << "Satu..."
                            << "Dua...";
        QTest::newRow("en") << 1 << "One..."
                            << "Two...";
    }
    void librariesPagesStandBesideSecurity()
    {
        QFETCH(int, language);
        QFETCH(QString, first);
        QFETCH(QString, second);
        platform::SettingsStore::write(kSection, "cmbBahasa", QString::number(language));
        // The callback holds a reference to this list, so it is declared ahead of the windows
        // whose buttons run that callback.
        QList<QWidget*> owners;
        const auto opens = [&owners](QWidget* owner) {
            owners << owner;
            return false;
        };
        core::addMenuEntry({.name = "cmSatu",
                            .caption = {"Satu...", "One..."},
                            .window = core::MenuWindow::Settings,
                            .needsSession = false,
                            .onOwner = opens});
        // needsSession is left out here, yet the button is expected to be disabled before login:
        // an entry needs a session unless it says otherwise.
        core::addMenuEntry(
            {.name = "cmDua", .caption = {"Dua...", "Two..."}, .window = core::MenuWindow::Settings, .onOwner = opens});
        // An entry of another window is no button here.
        core::addMenuEntry({.name = "menuLain", .caption = {"Lain", "Other"}, .onOwner = opens});
        {
            // The inner scope destroys this window before the login, so the second part starts
            // with a newly built one.
            FormPengaturan form;
            child<QTabWidget>(form, "XTab1")->setCurrentIndex(1);
            form.show();
            // Positions are final only once the window is laid out and shown, so the geometry is
            // compared after this wait.
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            auto* security = child<QPushButton>(form, "cmKeamanan");
            auto* one = child<QPushButton>(form, "cmSatu");
            auto* two = child<QPushButton>(form, "cmDua");
            QVERIFY(!form.findChild<QWidget*>("menuLain"));
            QCOMPARE(one->text(), first);
            QCOMPARE(two->text(), second);
            // An equal y puts the buttons in one row, and the growing x values further down prove
            // the order: security first, then the entries as they were added.
            QCOMPARE(one->y(), security->y());
            QCOMPARE(two->y(), security->y());
            QVERIFY(security->x() < one->x());
            QVERIFY(one->x() < two->x());
            QCOMPARE(one->height(), security->height());
            QVERIFY(one->isEnabled());
            QVERIFY(!two->isEnabled());
            QTest::mouseClick(one, Qt::LeftButton);
            QCOMPARE(owners, QList<QWidget*>{&form});
        }
        env->createAccount("budiman", "rahasia-1");
        QVERIFY(env->logIn("budiman", "rahasia-1"));
        // Built after the login, so the button that was disabled in the first window is enabled
        // here.
        FormPengaturan form;
        auto* two = child<QPushButton>(form, "cmDua");
        QVERIFY(two->isEnabled());
        QTest::mouseClick(two, Qt::LeftButton);
        // One click in each window gives two owners, and the last one must be this window rather
        // than the earlier one.
        QCOMPARE(owners.size(), 2);
        QCOMPARE(owners.last(), &form);
    }

    // The colour, theme and on-top choices reach the main window when OK is clicked. The numbers
    // are list indexes, and the expected colours and button style are those that belong to these
    // entries.
    void okAppliesTheLookToTheMainWindow()
    {
        FakeMainWindow main;
        FormPengaturan form(nullptr, &main);
        child<QComboBox>(form, "cmbWarnaTampilan")->setCurrentIndex(6); // Silver Natural
        child<QComboBox>(form, "cmbTemaTampilan")->setCurrentIndex(9);  // VTT_Mac
        child<QCheckBox>(form, "cekAlwaysOnTop")->setChecked(true);
        QTest::mouseClick(child<QPushButton>(form, "cmOK"), Qt::LeftButton);
        QCOMPARE(ui::backColour(&main.window), ui::fromBgr(0xE0E0E0));
        QCOMPARE(main.button->buttonStyle(), 1);
        QCOMPARE(main.button->backColour(), ui::fromBgr(0xFF9B48));
        QVERIFY(main.window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // The settings window dressed itself when it loaded: later changes show at its next opening.
        QVERIFY(!form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // Opened without a target window, so its look can come only from the settings, not from
        // the main window.
        FormPengaturan again;
        QVERIFY(again.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(ui::backColour(&again), ui::fromBgr(0xE0E0E0));
        QCOMPARE(child<ui::ThemedButton>(again, "cmOK")->buttonStyle(), 1);
    }

    // The open tab is saved like any other setting. The default is 2, so finding 1 in the second
    // window shows that the stored value was used.
    void okStoresTheActiveTab()
    {
        FormPengaturan form;
        child<QTabWidget>(form, "XTab1")->setCurrentIndex(1);
        QTest::mouseClick(child<QPushButton>(form, "cmOK"), Qt::LeftButton);
        QCOMPARE(storedSection().value("XTab1"), QString("1"));
        // Without this the second window could get the tab from the values still in memory, and
        // the test would not show that the file was read.
        MainSettings::discard();
        FormPengaturan again;
        QCOMPARE(child<QTabWidget>(again, "XTab1")->currentIndex(), 1);
    }

    // Rows combine the main window's caption, the language picked in the settings, the tab, and
    // whether the help page exists. For the last tab, the caption "Buku Alamat" leads to
    // Penampilan.html and "Address Book" to Appearance.html. boxText stays empty where the page
    // exists, as no box is expected then.
    void helpFollowsTheTabAndTheMainWindowsLanguage_data()
    {
        QTest::addColumn<QString>("mainCaption");
        QTest::addColumn<int>("settingsLanguage");
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("boxText");
        const QString id =
            "Maaf, file untuk menampilkan petunjuk bantuan tidak ditemukan!\nSilahkan instal ulang aplikasi ini.";
        const QString en =
            "Sorry, the file to display the help manual can not be found!\nPlease reinstall this application.";
        QTest::newRow("id tab 0") << "Buku Alamat" << 0 << 0 << true << "Umum.html"
                                  << "";
        QTest::newRow("en tab 1") << "Address Book" << 1 << 1 << true << "System1.html"
                                  << "";
        QTest::newRow("en tab 2") << "Address Book" << 1 << 2 << true << "Appearance.html"
                                  << "";
        // The page follows the main window; the box follows the language chosen here, unsaved.
        QTest::newRow("en main, id chosen, missing") << "Address Book" << 0 << 1 << false << "System1.html" << id;
        QTest::newRow("id main, en chosen, missing") << "Buku Alamat" << 1 << 2 << false << "Penampilan.html" << en;
    }
    void helpFollowsTheTabAndTheMainWindowsLanguage()
    {
        QFETCH(QString, mainCaption);
        QFETCH(int, settingsLanguage);
        QFETCH(int, tab);
        QFETCH(bool, present);
        QFETCH(QString, page);
        QFETCH(QString, boxText);
        FakeMainWindow main;
        main.addressBook = mainCaption;
        const QString path = env->programFolder() + "/bantuan/html/" + page;
        if (present) {
            QFile f(path);
            // Opening for writing creates an empty file, which is enough because the test checks
            // the launch target and not the content.
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else {
            env->expectBox(platform::MessageBox::Icon::Critical, "Error");
        }
        FormPengaturan form(nullptr, &main);
        // Chosen after opening and not confirmed with OK, so the language of the box can come only
        // from the live value.
        child<QComboBox>(form, "cmbBahasa")->setCurrentIndex(settingsLanguage);
        child<QTabWidget>(form, "XTab1")->setCurrentIndex(tab);
        QTest::mouseClick(child<QPushButton>(form, "cmBantuan"), Qt::LeftButton);
        if (present) {
            QCOMPARE(env->launches().size(), 1);
            // The page is launched as a file URL, so the path is converted the same way before
            // comparing.
            QCOMPARE(env->launches()[0].target, QUrl::fromLocalFile(path).toString());
        } else {
            QVERIFY(env->launches().isEmpty());
            QCOMPARE(env->boxes().last().title, QString("Error"));
            QCOMPARE(env->boxes().last().text, boxText);
        }
    }

    void internalDatabasesOpensTheGate()
    {
        FormPengaturan form;
        QWidget* owner = nullptr;
        QString gate;
        // Registered before the click, because the click does not return while the modal window is
        // open. Name and parent are copied out inside the callback, as the window may be gone
        // afterwards, and reject() closes it so that the click can finish.
        env->runOnNextModal([&](QWidget* w) {
            gate = w->objectName();
            owner = w->parentWidget();
            static_cast<QDialog*>(w)->reject();
        });
        QTest::mouseClick(child<QPushButton>(form, "cmSID"), Qt::LeftButton);
        QCOMPARE(gate, QString("FormMasukkanPassword"));
        QCOMPARE(owner, &form);
        QVERIFY(env->boxes().isEmpty());
    }

    // QDialog closes on Escape by default, so this guards the window's own handling of the key as
    // well as the absent close button.
    void windowHasNoCloseCommand()
    {
        FormPengaturan form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::keyClick(&form, Qt::Key_Escape);
        QVERIFY(form.isVisible());
        QVERIFY(!form.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    }
};

// Supplies main() with the application object that widgets need. The moc include after it is
// required because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
