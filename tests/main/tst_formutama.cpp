// The main window after a login: its status bar, clock, captions, menus, the connections it
// opens on the user's database, and the check for a second running copy.

#include "backup/WindowRows.h"
#include "common/FormPengaturan.h"
#include "core/Connections.h"
#include "core/MainSettings.h"
#include "core/MainWindowHost.h"
#include "core/MainWindowPort.h"
#include "core/WindowHooks.h"
#include "db/Database.h"
#include "db/Error.h"
#include "db/Recordset.h"
#include "db/RecordsetModel.h"
#include "main/FORM_UTAMA.h"
#include "main/ProgramHost.h"
#include "platform/SettingsStore.h"
#include "platform/SingleInstance.h"
#include "support/FreshDataRoot.h"
#include "support/LoggedInMainWindow.h"
#include "support/Looks.h"
#include "support/Pictures.h"
#include "support/QueryText.h"
#include "support/TestEnvironment.h"
#include "transfer/WindowRows.h"
#include "ui/ThemedButton.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QUuid>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

using Icon = platform::MessageBox::Icon;
using main_window::FORM_UTAMA;
using testsupport::TestEnvironment;
using Outcome = core::MainWindowHost::Outcome;

namespace {

// The account is created under this lower-case name and opened with kTyped, so a check can tell
// the stored spelling from the typed one. The record rows stored in loginBindsTheDataControl carry
// "budi" as their second value as well.
const QString kUser = QStringLiteral("budi");
const QString kPassword = QStringLiteral("rahasia1");
const QString kTyped = QStringLiteral("BUDI"); // as typed at the login: another case than stored

// Changes the stored setting only: 0 is Indonesian, 1 is English. A window already on screen keeps
// its old captions until its PENGATURAN_BAHASA() runs, so the tests call the two as a pair.
void setLanguage(int language)
{
    core::MainSettings::instance().setValue(core::Setting::cmbBahasa, language);
}

// The contrast of two colours as the web's accessibility guidelines reckon it: 1 (the same) to 21
// (black on white); text wants at least 4.5.
double contrast(const QColor& a, const QColor& b)
{
    // Each channel comes in as 0 to 1 and is made linear first: nearly black values by a plain
    // division, the rest by the power curve. The three weights add up to 1, so white gives 1 and
    // black gives 0, with green counting most.
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour always goes on top, so the order of the arguments does not matter and the
    // result is never below 1. The 0.05 keeps black from dividing by zero: black on white gives (1
    // + 0.05) / (0 + 0.05) = 21, two equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Moves the fixed clock to `moment`.
void setClock(TestEnvironment& env, const QDateTime& moment)
{
    // advanceClock() takes a distance, not a target. The distance is reckoned from fixedNow(), not
    // from where an earlier advance left the clock, so this belongs in a test that has not moved
    // the clock yet. A moment before fixedNow() gives a negative distance.
    env.advanceClock(std::chrono::milliseconds(TestEnvironment::fixedNow().msecsTo(moment)));
}

} // namespace

// Every data row runs against a fresh environment. The order inside a test is the same nearly
// everywhere: prepare() logs the account in, settings or records are then stored, showMainWindow()
// builds the window from them, and the checks read the window's controls by object name. What the
// load is to pick up must therefore be stored before showMainWindow(); later changes reach the
// window only through its own methods.
class TestFormUtama : public QObject {
    Q_OBJECT

private:
    // Both are pointers so that init() can build them anew for each row. The login is constructed
    // on *env_, so it is declared after it and must be destroyed before it.
    std::unique_ptr<TestEnvironment> env_;
    std::unique_ptr<testsupport::LoggedInMainWindow> loggedIn_;

    // A logged-in account and a host on a single-instance object of this test's own; the
    // "Menu" has the import's and the backup's entries (the lock's and the generator's have
    // tests of their own).
    void prepare(int language)
    {
        // The import's and the backup's rows are registered before any window is built. menus()
        // expects their entries at fixed places in "menuMenu", and captions() looks up several of
        // them by name.
        transfer::installWindowRows();
        backup::installWindowRows();
        loggedIn_ = std::make_unique<testsupport::LoggedInMainWindow>(*env_);
        // A failure here is recorded and leaves prepare(), not the test function that called it.
        QVERIFY(loggedIn_->logIn(language, kUser, kPassword));
    }
    // What the login does after checking the password.
    FORM_UTAMA* showMainWindow() { return loggedIn_->show(kTyped, false); }
    // Looks through all descendants of `w`, not just its direct children, for an object with both
    // the type T and the name. T cannot be deduced from the arguments, so each caller names it. It
    // finds actions as well as widgets.
    template <class T> static T* child(QWidget* w, const char* name)
    {
        T* found = w->findChild<T*>(QLatin1String(name));
        // A missing control ends the whole run and prints the name asked for. That is why callers
        // use the result at once, without a null check.
        if (!found)
            qFatal("no control %s", name);
        return found;
    }

private slots:
    // The test framework calls this before each data row, not once per test function, so no row
    // sees settings, records or boxes left by the one before.
    void init() { env_ = std::make_unique<TestEnvironment>(); }
    void cleanup()
    {
        // The login and its window go first, while the environment they were built on still
        // stands.
        loggedIn_.reset();
        env_.reset();
    }

    void afterLogin_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("ready");
        // The list starts at panel 2, because panel 1 has no tooltip: entry 0 belongs to panel 2
        // and entry 4 to panel 6.
        QTest::addColumn<QStringList>("tooltips"); // panels 2 to 6
        QTest::newRow("Indonesian") << 0 << "Database Siap!"
                                    << QStringList{"Nama Pengguna", "Jumlah Data", "Jumlah Cell", "Waktu Saat Ini",
                                                   "Tanggal Saat Ini"};
        QTest::newRow("English") << 1 << "Database Ready!"
                                 << QStringList{"User Name", "Data Count (Record)", "Cell Count", "Time is Now",
                                                "Date is Now "};
    }
    void afterLogin()
    {
        QFETCH(int, language);
        QFETCH(QString, ready);
        QFETCH(QStringList, tooltips);
        prepare(language);
        FORM_UTAMA* w = showMainWindow();
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QCOMPARE(testsupport::topLevel<FORM_UTAMA>("FORM_UTAMA"), w);

        // The title shows the account's real name, while panel 2 below shows the user name exactly
        // as typed, "BUDI" and not the stored "budi".
        QCOMPARE(w->windowTitle(), "Kestrana - " + loggedIn_->account().realName);
        QCOMPARE(w->panelText(1), ready);
        QCOMPARE(w->panelText(2), kTyped);
        // What other windows read of it, through the host and its port.
        QCOMPARE(core::windowHooks().mainWindowHost->shownMainWindow(), w);
        QCOMPARE(core::mainWindowOf(nullptr)->typedUserName(), kTyped);
        // The status line's tooltip is what it held before the load wrote it: nothing.
        QCOMPARE(w->panel(1)->toolTip(), QString());
        // The mask drops the vertical flags, so only left, centre or right is compared, here and
        // in the loop below.
        QCOMPARE(w->panel(1)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
        // Panels are counted from 1 and the tooltips from 0 with panel 1 left out, hence p - 2:
        // panel 2 reads entry 0. The list must hold kPanelCount - 1 texts; a new panel needs a new
        // text in both data rows.
        for (int p = 2; p <= FORM_UTAMA::kPanelCount; ++p) {
            QCOMPARE(w->panel(p)->toolTip(), tooltips.at(p - 2));
            QCOMPARE(w->panel(p)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
            QCOMPARE(w->panel(p)->objectName(), QStringLiteral("StatusBawah.panel%1").arg(p));
        }

        // No category is loaded yet: the record commands wait for one.
        for (const char* name : {"cmBaru", "cmManage", "cmRefresh"})
            QVERIFY2(!child<ui::ThemedButton>(w, name)->isEnabled(), name);
        QVERIFY(!child<QAction>(w, "menuTampilkanPassword")->isEnabled());
        // The group headers only head their groups; the category buttons answer.
        for (const char* frame : {"FrameAkunDesktop", "FrameAkunWeb"})
            QVERIFY2(!child<QFrame>(w, frame)->isEnabled(), frame);
        QVERIFY(child<ui::ThemedButton>(w, "cmJejaringSosial")->isEnabled());
        QVERIFY(child<ui::ThemedButton>(w, "cmIdentitasPribadi")->isEnabled());
        // The list's right-click menu is no part of the menu bar.
        for (QAction* top : w->menuBar()->actions())
            QVERIFY(top->menu()->objectName() != QLatin1String("MKK"));

        // The clock runs on its own timer.
        const QString today = w->panelText(6);
        // A full day changes the date whatever the hour is. The time in panel 5 would read the
        // same after 24 hours, so only panel 6 can show that the clock went on. The check waits,
        // because the timer fires from the event loop and nothing here calls tick().
        env_->advanceClock(std::chrono::hours(24));
        QTRY_VERIFY(w->panelText(6) != today);
    }

    // The login binds the category's data control to the user's social-network accounts; the
    // list stays empty (and no password shows in it) until a category is loaded.
    void loginBindsTheDataControl()
    {
        prepare(0);
        // The two accounts are stored after the login but before the window exists, so the data
        // control meets them when the load opens it.
        db::Recordset accounts(core::UserConnection());
        accounts.open(db::Query::all("tbJejaringSosial"));
        accounts.addNew({"Zeta", "budi", "rahasia-zeta"});
        accounts.addNew({"alfa", "budi", "rahasia-alfa"});
        FORM_UTAMA* w = showMainWindow();
        QVERIFY(w);
        db::Recordset& bound = w->ADODC_UTAMA();
        QVERIFY(bound.isOpen());
        QCOMPARE(bound.query(), db::Query::all("tbJejaringSosial").orderedBy("Nama_Jejaring", true));
        QCOMPARE(bound.recordCount(), 2);
        // "Zeta" was stored first, and by character code "Z" (90) also comes before "a" (97).
        // Finding "alfa" as the current record thus shows that the records are sorted by name and
        // that the sorting ignores case.
        QCOMPARE(bound.field(QStringLiteral("Nama_Jejaring")), QStringLiteral("alfa"));
        QCOMPARE(bound.connection().path(), loggedIn_->account().databasePath);
        QCOMPARE(w->AdodcDataLogin().query(), db::Query::all("tbDataLogin"));
        QCOMPARE(core::DataLoginConnection().path(), loggedIn_->account().databasePath);

        auto* list = child<QTableView>(w, "LV");
        // The comparison needs the same pointer type on both sides, so the window's own model type
        // is cast to the base type that the view returns.
        QCOMPARE(list->model(), static_cast<QAbstractItemModel*>(w->listModel()));
        // Two records are bound, yet the list has no row: binding the data control and filling the
        // list are separate steps, and the second waits for a category.
        QCOMPARE(list->model()->rowCount(), 0);
    }

    // Panel 5: the locale's long time format with its seconds and without a time-zone name;
    // panel 6: the date in the interface language, whatever the locale.
    void clock_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("date");
        // A one-digit day and hour with two-digit minutes and seconds, so each row shows where a
        // leading zero is kept: 09.05.07 in one locale, 9:05:07 AM in another, and a plain 7 in
        // the date in both.
        const QDateTime august(QDate(2013, 8, 7), QTime(9, 5, 7));
        const QDateTime firstOfMay(QDate(2014, 5, 1), QTime(23, 59, 59));
        QTest::newRow("Indonesian month name") << 0 << "id_ID" << august << "09.05.07"
                                               << "7 - Agustus - 2013";
        QTest::newRow("English month name") << 1 << "en_US" << august << "9:05:07 AM"
                                            << "7 - August - 2013";
        QTest::newRow("first day, no leading zero") << 0 << "id_ID" << firstOfMay << "23.59.59"
                                                    << "1 - Mei - 2014";
        QTest::newRow("first day in English") << 1 << "en_US" << firstOfMay << "11:59:59 PM"
                                              << "1 - May - 2014";
        // Here and in the next row language and locale disagree, which tells the two sources
        // apart. Midnight comes out as 12:00:00 AM from the English locale, while the month is
        // Januari from the Indonesian interface.
        QTest::newRow("January, English locale")
            << 0 << "en_US" << QDateTime(QDate(2020, 1, 31), QTime(0, 0)) << "12:00:00 AM"
            << "31 - Januari - 2020";
        QTest::newRow("December, Indonesian locale")
            << 1 << "id_ID" << QDateTime(QDate(2020, 12, 9), QTime(12, 0)) << "12.00.00"
            << "9 - December - 2020";
        // The zone's name comes before the time, in brackets or after a comma in other locales.
        QTest::newRow("zone first") << 1 << "zh_CN" << august << "09:05:07"
                                    << "7 - August - 2013";
        QTest::newRow("zone in brackets") << 1 << "ca_ES" << august << "9:05:07"
                                          << "7 - August - 2013";
        QTest::newRow("zone after a comma") << 1 << "be_BY" << august << "09:05:07"
                                            << "7 - August - 2013";
    }
    void clock()
    {
        QFETCH(int, language);
        QFETCH(QString, locale);
        QFETCH(QDateTime, moment);
        QFETCH(QString, time);
        QFETCH(QString, date);
        // The locale is switched before the login and the window, so everything built afterwards
        // sees it.
        env_->useLocale(locale);
        prepare(language);
        FORM_UTAMA* w = showMainWindow();
        QVERIFY(w);
        setClock(*env_, moment);
        // tick() is called by hand, so the panels take over the moved clock at once. The clock
        // itself stands still, so the seconds can be compared exactly.
        w->tick();
        QCOMPARE(w->panelText(5), time);
        QCOMPARE(w->panelText(6), date);
    }

    // The rows take samples of each kind of control that carries a caption: buttons of the side
    // bar and the record commands, menus and submenus, menu items, and the list's own popup.
    void captions_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("indonesian");
        QTest::addColumn<QString>("english");
        QTest::newRow("group header") << "cmAkunDesktop"
                                      << "Akun Desktop"
                                      << "Desktop Account";
        QTest::newRow("category button") << "cmIdentitasPribadi"
                                         << "Identitas Pribadi"
                                         << "Personal Biodata";
        QTest::newRow("category button, web") << "cmElectronicMail"
                                              << "E-Mail"
                                              << "Electronic Mail";
        // The ampersand marks the shortcut letter and is part of the text the button returns, so
        // it is compared too.
        QTest::newRow("record command") << "cmBaru"
                                        << "&Baru"
                                        << "&New";
        QTest::newRow("menu") << "menuBantuan"
                              << "Bantuan"
                              << "Help";
        QTest::newRow("submenu") << "menuAkun"
                                 << "Akun"
                                 << "Account";
        QTest::newRow("export item") << "menuEksporData"
                                     << "Ekspor Data..."
                                     << "Export Data...";
        QTest::newRow("new-record item") << "menuBaruIP"
                                         << "Identitas Pribadi"
                                         << "Personal Identity";
        QTest::newRow("new-record item, web") << "menuFI"
                                              << "Forum Internet"
                                              << "Internet Forums";
        QTest::newRow("import item") << "menuImporData"
                                     << "Impor Data..."
                                     << "Import Data...";
        QTest::newRow("backup item") << "menuCadangkanData"
                                     << "Cadangkan Data..."
                                     << "Back Up Data...";
        QTest::newRow("restore item") << "menuPulihkanData"
                                      << "Pulihkan Data..."
                                      << "Restore Data...";
        QTest::newRow("merge item") << "menuGabungkanCadangan"
                                    << "Gabungkan dari Cadangan..."
                                    << "Merge from Backup...";
        QTest::newRow("status bar item") << "menuBS"
                                         << "Bar Status"
                                         << "Status Bar";
        QTest::newRow("help item") << "menuKH"
                                   << "Kunjungi Homepage"
                                   << "Visit Website";
        QTest::newRow("popup item") << "menuTampilkanPassword"
                                    << "Tampilkan Password"
                                    << "Show Passwords";
        // This row and the next two have the same text in both languages: switching the language
        // must leave these captions as they are.
        QTest::newRow("untranslated menu") << "menuTools"
                                           << "Tools"
                                           << "Tools";
        QTest::newRow("program item") << "menuZarnquil"
                                      << "Zarnquil v2.0"
                                      << "Zarnquil v2.0";
        QTest::newRow("popup menu") << "MKK"
                                    << "Menu Klik Kanan"
                                    << "Menu Klik Kanan";
    }
    void captions()
    {
        QFETCH(QString, control);
        QFETCH(QString, indonesian);
        QFETCH(QString, english);
        prepare(0);
        FORM_UTAMA* w = showMainWindow();
        QVERIFY(w);
        // Looks the control up afresh at each call and by name alone, since the rows name buttons,
        // menus and actions, which share no caption method. If the name is not found, all three
        // casts give null and the last text is returned, so the comparison fails with a readable
        // message instead of a crash.
        const auto caption = [&] {
            QObject* o = w->findChild<QObject*>(control);
            if (auto* b = qobject_cast<QAbstractButton*>(o))
                return b->text();
            if (auto* m = qobject_cast<QMenu*>(o))
                return m->title();
            if (auto* a = qobject_cast<QAction*>(o))
                return a->text();
            return QStringLiteral("<no control>");
        };
        QCOMPARE(caption(), indonesian);
        // The settings window's OK: a new language reaches the window at once.
        setLanguage(1);
        // Storing the language changes nothing on screen by itself; this call reads the setting
        // and writes the captions again. Going to English and back shows that the first texts can
        // be restored in the same window, without building it again.
        w->PENGATURAN_BAHASA();
        QCOMPARE(caption(), english);
        setLanguage(0);
        w->PENGATURAN_BAHASA();
        QCOMPARE(caption(), indonesian);
    }

    // Each category button shows its picture (the program's own: tests have no icon theme) and
    // its caption beside it, the caption bold while selected, in both languages and in the
    // themes with the widest edges and padding.
    void categoryButtonsShowTheirPictures_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("theme");
        QTest::newRow("id, Office 2003") << 0 << 0;
        QTest::newRow("en, Classic (bevelled)") << 1 << 3;
        QTest::newRow("en, MacOSX (pill-shaped)") << 1 << 10;
        QTest::newRow("id, Yahoo") << 0 << 8;
    }
    void categoryButtonsShowTheirPictures()
    {
        QFETCH(int, language);
        QFETCH(int, theme);
        // The theme is stored before the login, so the window is built with it from the start.
        core::MainSettings::instance().setValue(core::Setting::cmbTemaTampilan, theme);
        prepare(language);
        FORM_UTAMA* w = showMainWindow();
        QVERIFY(w);
        for (const char* name :
             {"cmIdentitasPribadi", "cmBukuAlamat", "cmUlangTahun", "cmAgenda", "cmRegistrasiSoftware",
              "cmJejaringSosial", "cmElectronicMail", "cmForumInternet", "cmFTP", "cmBlogging"}) {
            auto* b = child<ui::ThemedButton>(w, name);
            QCOMPARE(b->iconSize(), QSize(16, 16));
            QCOMPARE(b->picturePlace(), ui::ThemedButton::PicturePlace::BesideCaption);
            // pictureFault() answers with a text, empty when nothing is wrong. Comparing with an
            // empty string, rather than testing for emptiness, puts the fault itself into the
            // failure message.
            QCOMPARE(testsupport::pictureFault(b), QString());
            // The selected caption is bold and so takes more room, which is why picture and
            // caption are looked at a second time. The selection is taken back before the next
            // button has its turn.
            b->setSelected(true);
            QCOMPARE(testsupport::pictureFault(b), QString());
            b->setSelected(false);
        }
    }

    void menus_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QStringList>("items"); // "-" is a separator; a submenu by its name
        // Order and separators count as much as the names: the whole list is compared, so an entry
        // added to a menu needs its place here.
        QTest::newRow("menuMenu") << "menuMenu"
                                  << QStringList{"menuBaru",          "menuImporData",    "menuEksporData",
                                                 "menuCadangkanData", "menuPulihkanData", "menuGabungkanCadangan",
                                                 "menuAkun"};
        QTest::newRow("menuBaru") << "menuBaru"
                                  << QStringList{"menuBaruIP", "menuBaruBA",  "menuBaruUT",      "menuBaruA",
                                                 "menuBaruRS", "-",           "menuBaruJS",      "menubaruEM",
                                                 "menuFI",     "menuBaruFTP", "menuBaruBlogging"};
        QTest::newRow("menuAkun") << "menuAkun" << QStringList{"menuLogOut"};
        QTest::newRow("menuView") << "menuView" << QStringList{"menuBS", "-", "menuTabelFilter", "menuRA"};
        QTest::newRow("menuTools") << "menuTools" << QStringList{"menuZarnquil",   "menuPlovendra", "menuMaskoret", "-",
                                                                 "menuKV",         "menuSN",        "menuNotepad",  "-",
                                                                 "menuaPengaturan"};
        QTest::newRow("menuBantuan") << "menuBantuan"
                                     << QStringList{"menuPusatBantuan",     "-", "menuKH",  "menuPVT", "-",
                                                    "menuHubungiDeveloper", "-", "menuTKTN"};
        QTest::newRow("MKK") << "MKK" << QStringList{"menuTampilkanPassword"};
    }
    void menus()
    {
        QFETCH(QString, menu);
        QFETCH(QStringList, items);
        prepare(0);
        FORM_UTAMA* w = showMainWindow();
        QVERIFY(w);
        QStringList found;
        // A separator is asked for first, because it has neither a submenu nor a name of use. An
        // entry that opens a submenu is known by the name of that menu, not of its action:
        // "menuAkun" inside "menuMenu" is such an entry.
        for (QAction* a : child<QMenu>(w, qPrintable(menu))->actions())
            found << (a->isSeparator() ? QStringLiteral("-") : a->menu() ? a->menu()->objectName() : a->objectName());
        QCOMPARE(found, items);
        // The bar in its order.
        QStringList bar;
        // Each entry of the bar opens a menu, so menu() is used without a check. The comparison
        // also covers the popup "MKK", which would show up here as a fifth name.
        for (QAction* a : w->menuBar()->actions())
            bar << a->menu()->objectName();
        QCOMPARE(bar, (QStringList{"menuMenu", "menuView", "menuTools", "menuBantuan"}));
    }

    // Tab leaves the list for the next control, Shift+Tab for the one before, and the walk
    // comes round to the list again; every control on the way is named for what it does, and
    // no two alike.
    void tabWalksThroughTheList_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("heard"); // from the list, Tab after Tab, back to it
        QTest::newRow("Indonesian")
            << 0 << QStringList{"Baru",           "Manage", "Refresh",         "Identitas Pribadi", "Buku Alamat",
                                "Ulang Tahun",    "Agenda", "Serial Software", "Jejaring Sosial",   "E-Mail",
                                "Forum Internet", "FTP",    "Blogging/Site",   "Daftar data"};
        QTest::newRow("English") << 1 << QStringList{"New",
                                                     "Manage",
                                                     "Refresh",
                                                     "Personal Biodata",
                                                     "Address Book",
                                                     "Birthday",
                                                     "Agenda",
                                                     "Software Serial",
                                                     "Social Network",
                                                     "Electronic Mail",
                                                     "Internet Forum",
                                                     "FTP",
                                                     "Blogging/Site",
                                                     "Records"};
    }
    void tabWalksThroughTheList()
    {
        QFETCH(int, language);
        QFETCH(QStringList, heard);
        prepare(language);
        FORM_UTAMA* w = loggedIn_->show(kTyped);
        QVERIFY(w);
        QApplication::setActiveWindow(w);
        // The window must really be active before keys are sent: the application has no focus
        // widget while none of its windows is active, and the walk below asks for it at each step.
        QVERIFY(QTest::qWaitForWindowActive(w));
        // A list of a few records, each of a few cells, the first one current.
        for (const char* mark : {"satu", "dua", "tiga"})
            testsupport::storeRecord("tbFTP", mark);
        // Loaded after the records are stored, since loading is what fills the list; it also
        // enables the record commands, which could not take the focus while disabled.
        w->loadCategory(core::DataCategory::FTP);
        auto* list = child<QTableView>(w, "LV");
        QCOMPARE(list->model()->rowCount(), 3);
        // With a current cell and more cells after it, a table view would by default use Tab to
        // move on inside the table. That is the case in which leaving the list has to be proved.
        list->setCurrentIndex(list->model()->index(0, 0));
        list->setFocus(Qt::TabFocusReason);
        QStringList walked;
        QStringList names;
        // The full round takes 14 steps. The limit of 40 ends the loop when the focus is caught
        // somewhere and never returns to the list; the comparison below then fails with the names
        // walked so far.
        for (int step = 0; step < 40; ++step) {
            // The key goes to whichever control has the focus now, since the list holds it only
            // for the first step.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus);
            walked << focus->objectName();
            // The name a screen reader would get, which can differ from the caption: the button
            // captioned "&Baru" is heard as "Baru", and the list, which has no caption, as "Daftar
            // data".
            names << QAccessible::queryAccessibleInterface(focus)->text(QAccessible::Name);
            if (focus == list)
                break;
        }
        QCOMPARE(walked, (QStringList{"cmBaru", "cmManage", "cmRefresh", "cmIdentitasPribadi", "cmBukuAlamat",
                                      "cmUlangTahun", "cmAgenda", "cmRegistrasiSoftware", "cmJejaringSosial",
                                      "cmElectronicMail", "cmForumInternet", "cmFTP", "cmBlogging", "LV"}));
        QCOMPARE(names, heard);
        // The loop ended on the list, so one step backwards must reach the last control of the
        // round.
        QTest::keyClick(list, Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("cmBlogging"));
    }

    void statusBarFromSettings_data()
    {
        QTest::addColumn<QString>("stored"); // "" : nothing stored
        QTest::addColumn<bool>("shown");
        QTest::newRow("nothing stored") << "" << true;
        QTest::newRow("True") << "True" << true;
        QTest::newRow("False") << "False" << false;
        // The stored text is compared with its case: "false" is not "False", so it does not hide
        // the bar.
        QTest::newRow("another value keeps the design state") << "false" << true;
    }
    void statusBarFromSettings()
    {
        QFETCH(QString, stored);
        QFETCH(bool, shown);
        prepare(0);
        // An empty text means that nothing is written at all, so the key stays absent; it does not
        // store an empty value.
        if (!stored.isEmpty())
            QVERIFY(platform::SettingsStore::write("FormUtama", "menuBS", stored));
        FORM_UTAMA* w = showMainWindow();
        QVERIFY(w);
        QAction* item = child<QAction>(w, "menuBS");
        QStatusBar* bar = w->statusBar();
        QCOMPARE(bar->objectName(), QStringLiteral("StatusBawah"));
        QCOMPARE(item->isChecked(), shown);
        QCOMPARE(bar->isVisible(), shown);

        // A click turns it over, changes the window's height by the bar's and saves the choice.
        const int height = w->height();
        // Both heights are taken before the first click, as the click changes the window's height.
        // In the "False" row the bar is hidden at this point.
        const int barHeight = bar->height();
        w->menuBS_Click();
        QCOMPARE(item->isChecked(), !shown);
        QCOMPARE(bar->isVisible(), !shown);
        // With a window 600 high and a bar of 22, hiding the bar leaves 578, and showing a hidden
        // one gives 622. The check waits because a resize may need a turn of the event loop.
        QTRY_COMPARE(w->height(), shown ? height - barHeight : height + barHeight);
        QCOMPARE(platform::SettingsStore::read("FormUtama", "menuBS"), shown ? "False" : "True");
        // The second click goes the other way, so each row tests both hiding and showing and ends
        // at the height it began with. The row with nothing stored now has "True" stored.
        w->menuBS_Click();
        QCOMPARE(bar->isVisible(), shown);
        QTRY_COMPARE(w->height(), height);
        QCOMPARE(platform::SettingsStore::read("FormUtama", "menuBS"), shown ? "True" : "False");
    }

    void gridLines_data()
    {
        QTest::addColumn<int>("setting");
        QTest::addColumn<bool>("atLoad");
        QTest::newRow("on") << 1 << true;
        QTest::newRow("off") << 0 << false;
    }
    void gridLines()
    {
        QFETCH(int, setting);
        QFETCH(bool, atLoad);
        prepare(0);
        // The setting is read when the window loads, so it is stored before the window is shown.
        core::MainSettings::instance().setValue(core::Setting::cekGarisGrid, setting);
        FORM_UTAMA* w = showMainWindow();
        QVERIFY(w);
        auto* list = child<QTableView>(w, "LV");
        QCOMPARE(list->showGrid(), atLoad);
        // From here on the window is used only through the interface the settings window works
        // with. setGridLines() acts on the open list directly, without a stored setting being read
        // again.
        core::SettingsTarget* target = w;
        QCOMPARE(target->targetWindow(), w);
        target->setGridLines(!atLoad);
        QCOMPARE(list->showGrid(), !atLoad);
    }

    // Every colour scheme paints the window in its own colour and leaves the list, the status bar
    // and the menu bar in the system's; the texts on each stay readable on their own ground,
    // never the scheme's light text on the system's light ground.
    void everySchemeLeavesTheTextsReadable_data()
    {
        QTest::addColumn<int>("scheme");
        // Written in lower case with six digits, as QColor::name() returns it.
        QTest::addColumn<QString>("window");
        QTest::newRow("Ungu Natural") << 0 << "#ff80ff";
        QTest::newRow("Merah") << 1 << "#ff0000";
        QTest::newRow("Pink") << 2 << "#ff8080";
        QTest::newRow("Hijau Muda") << 3 << "#00ff00";
        QTest::newRow("Hitam") << 4 << "#000000";
        QTest::newRow("Silver") << 5 << "#c0c0c0";
        QTest::newRow("Silver Natural") << 6 << "#e0e0e0";
        QTest::newRow("Orange") << 7 << "#ffc080";
        QTest::newRow("Ungu Janda") << 8 << "#c000c0";
    }
    void everySchemeLeavesTheTextsReadable()
    {
        QFETCH(int, scheme);
        QFETCH(QString, window);
        prepare(0);
        // Stored after the login but before the window, whose load applies the scheme. The write
        // itself is checked, since otherwise a failed one would show up only as a wrong colour.
        QVERIFY(core::MainSettings::instance().setValue(core::Setting::cmbWarnaTampilan, scheme));
        FORM_UTAMA* w = showMainWindow();
        QVERIFY(w);
        // Without a category the list would have no rows, and its header would be looked at before
        // it has anything to show.
        w->loadCategory(core::DataCategory::JejaringSosial); // the list with its column headers
        QCOMPARE(w->palette().color(QPalette::Window).name(), window);
        // The application's palette stands for the system's colours: the scheme is laid on the
        // window alone, so this one stays as the yardstick for the status bar and the list.
        const QPalette system = QApplication::palette();
        QStatusBar* bar = w->statusBar();
        QCOMPARE(bar->palette().color(QPalette::Window), system.color(QPalette::Window));
        for (QLabel* panel : bar->findChildren<QLabel*>()) {
            // The text colour is the label's and the ground is the bar's, because the labels lie
            // on the bar. This is where a scheme's light text, inherited from the window, would
            // meet the system's light ground.
            const double ratio =
                contrast(panel->palette().color(QPalette::WindowText), bar->palette().color(QPalette::Window));
            QVERIFY2(ratio >= 4.5, qPrintable(panel->objectName() + ": " + QString::number(ratio)));
        }
        QMenuBar* menus = w->menuBar();
        // Both roles are checked, so the result does not hang on which of them the current style
        // draws the menu titles with.
        for (QPalette::ColorRole text : {QPalette::WindowText, QPalette::ButtonText})
            QVERIFY(contrast(menus->palette().color(text), menus->palette().color(QPalette::Window)) >= 4.5);
        auto* list = child<QTableView>(w, "LV");
        QCOMPARE(list->palette().color(QPalette::Base), system.color(QPalette::Base));
        QVERIFY(contrast(list->palette().color(QPalette::Text), list->palette().color(QPalette::Base)) >= 4.5);
        QHeaderView* header = list->horizontalHeader();
        // A header is painted as a button, so its pair of roles differs from that of the list's
        // cells above.
        QVERIFY(contrast(header->palette().color(QPalette::ButtonText), header->palette().color(QPalette::Button)) >=
                4.5);
        QVERIFY(testsupport::saveShot(w, QStringLiteral("main-scheme-%1").arg(scheme)));
    }

    void addressBookCaptionTellsTheLanguage()
    {
        prepare(1);
        FORM_UTAMA* w = showMainWindow();
        QVERIFY(w);
        core::SettingsTarget* target = w;
        // Starts in English and changes to Indonesian, the other way round than captions(). The
        // caption has to follow the language in force now and not the one the window was built
        // with.
        QCOMPARE(target->addressBookCaption(), QStringLiteral("Address Book"));
        setLanguage(0);
        target->PENGATURAN_BAHASA();
        QCOMPARE(target->addressBookCaption(), QStringLiteral("Buku Alamat"));
    }

    // The settings window opened from the Tools menu works on this window: its OK re-captions
    // it in the language chosen and applies the grid lines.
    void settingsWindowActsOnTheMainWindow()
    {
        prepare(0);
        FORM_UTAMA* w = showMainWindow();
        QVERIFY(w);
        QWidget* owner = nullptr;
        // The step is set up before the menu item is triggered, because triggering it does not
        // return until the modal window has closed. The step runs while that window is open, and
        // its last call, cmOK_Click(), closes it.
        testsupport::runOnNextModal([&owner](QWidget* modal) {
            auto* settings = qobject_cast<common::FormPengaturan*>(modal);
            QVERIFY(settings);
            // The parent is noted while the settings window is still there; it is compared after
            // the window has closed.
            owner = settings->parentWidget();
            // Entry 1 is English, the same number the language setting uses. The window began in
            // Indonesian, so every caption checked below has had to change.
            settings->findChild<QComboBox*>(QStringLiteral("cmbBahasa"))->setCurrentIndex(1);
            settings->findChild<QCheckBox*>(QStringLiteral("cekGarisGrid"))->setChecked(true);
            settings->cmOK_Click();
        });
        child<QAction>(w, "menuaPengaturan")->trigger();
        // No step left over means that a modal window did open and the step ran. Otherwise it
        // would still be waiting, and the checks below would fail for a less obvious reason.
        QCOMPARE(env_->pendingModalSteps(), 0);
        QCOMPARE(owner, w);
        QCOMPARE(child<ui::ThemedButton>(w, "cmBukuAlamat")->text(), QStringLiteral("Address Book"));
        QCOMPARE(child<QMenu>(w, "menuBantuan")->title(), QStringLiteral("Help"));
        QVERIFY(child<QTableView>(w, "LV")->showGrid());
    }

    void unusableDatabase_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("description");
        // These end in a line break because they are only the first line of the message; what went
        // wrong in detail follows on the next one.
        const QString id = QStringLiteral("Database pengguna tidak dapat digunakan.\n");
        const QString en = QStringLiteral("The user database cannot be used.\n");
        QTest::newRow("missing") << "missing" << 0 << id;
        QTest::newRow("missing, English") << "missing" << 1 << en;
        QTest::newRow("a table dropped") << "drop" << 0 << id;
        // Not the account's own database any more: said in the words of the login's check.
        QTest::newRow("no login row") << "no login row" << 0
                                      << QStringLiteral("The user database holds no login record.");
        // The expected sentence is the same as in the Indonesian row: this message does not follow
        // the interface language.
        QTest::newRow("no login row, English")
            << "no login row" << 1 << QStringLiteral("The user database holds no login record.");
    }
    void unusableDatabase()
    {
        QFETCH(QString, damage);
        QFETCH(int, language);
        QFETCH(QString, description);
        prepare(language);
        if (damage == QLatin1String("missing")) {
            QVERIFY(QFile::remove(loggedIn_->account().databasePath));
        } else {
            // The database object lives only inside this branch, so it is gone before the window
            // opens the same file.
            db::Database file;
            testsupport::openSealed(file, loggedIn_->account().databasePath);
            // Two kinds of damage: without tbFTP the structure is incomplete, while without the
            // rows of tbDataLogin all tables are there but the login record is not.
            file.exec(damage == QLatin1String("drop") ? QStringLiteral("DROP TABLE tbFTP")
                                                      : QStringLiteral("DELETE FROM tbDataLogin"));
        }
        QString thrown;
        try {
            showMainWindow();
        } catch (const db::Error& e) {
            thrown = e.description();
        }
        // If nothing is thrown, the text stays empty and this fails, so no separate check for the
        // exception is needed.
        QVERIFY2(thrown.startsWith(description), qPrintable(thrown));
        // The missing file and the dropped table must add a detail after the first line, so the
        // text has to be longer than the expected beginning. The message about the login record is
        // complete as it stands.
        QVERIFY(thrown.size() > description.size() || damage == QLatin1String("no login row"));
        // The exception must leave nothing half built: neither the login's holder nor the
        // application's top-level windows may still have a main window.
        QVERIFY(!loggedIn_->window());
        QVERIFY(!testsupport::topLevel<FORM_UTAMA>());
    }

    void secondCopy_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("text");
        QTest::newRow("Indonesian") << 0 << "Program ini sedang dijalankan!";
        QTest::newRow("English") << 1 << "Program is running!";
    }
    void secondCopy()
    {
        QFETCH(int, language);
        QFETCH(QString, text);
        prepare(language);
        // The first copy runs: it took the lock when its main window loaded.
        platform::SingleInstance first(loggedIn_->instance().key());
        // Takes the lock under the very key the login's own instance uses, so that instance finds
        // it held when the window is asked for.
        QVERIFY(first.acquire());
        // Set up before the second start, so that the signal cannot be missed.
        QSignalSpy raised(&first, &platform::SingleInstance::raiseRequested);

        // The expected box is announced first, as the call below shows it before returning. Its
        // title is the same in both languages; only the text changes.
        env_->expectBox(Icon::Critical, "Sedang Dijalankan", platform::MessageBox::Ok, text);
        QCOMPARE(core::windowHooks().mainWindowHost->showMainWindow(kTyped), Outcome::OtherCopyRuns);
        QCOMPARE(env_->boxes().size(), 1);
        QVERIFY(!loggedIn_->window());
        QCOMPARE(loggedIn_->host().shownMainWindow(), nullptr);
        QVERIFY(!testsupport::topLevel<FORM_UTAMA>());
        // The refused copy does more than show its box: it also asks the first one to come
        // forward. The request arrives through the event loop, so the check waits for it, and it
        // must come exactly once.
        QTRY_COMPARE(raised.count(), 1);
    }

    // In the first copy, a later copy's request brings the main window to the front.
    void firstCopyRaisesItsWindow()
    {
        prepare(0);
        FORM_UTAMA* w = showMainWindow();
        QVERIFY(w);
        QWidget other;
        other.setObjectName(QStringLiteral("other"));
        other.show();
        other.activateWindow();
        // The main window has to lose its active state first, or the last check would pass without
        // anything having happened.
        QTRY_COMPARE(QApplication::activeWindow(), &other);

        platform::SingleInstance later(loggedIn_->instance().key());
        // Failing to get the lock is itself what sends the request: nothing else is called on
        // `later` before the main window comes to the front.
        QVERIFY(!later.acquire());
        QTRY_COMPARE(QApplication::activeWindow(), w);
    }

    void installedHost()
    {
        prepare(0);
        // Clears the host that the login put in place, so the pointer compared below can only come
        // from install().
        core::windowHooks().mainWindowHost = nullptr;
        // A random key, written as 32 hex digits, keeps this lock apart from the one of the
        // login's instance; with a shared key the answer could be OtherCopyRuns.
        auto own = std::make_unique<platform::SingleInstance>(QUuid::createUuid().toString(QUuid::Id128));
        main_window::ProgramHost& installed = main_window::install(*own);
        QCOMPARE(core::windowHooks().mainWindowHost, &installed);
        QCOMPARE(core::windowHooks().mainWindowHost->showMainWindow(kTyped), Outcome::Shown);
        QVERIFY(installed.window());
        // The host ends with the object it asks, and is no longer installed then.
        own.reset();
        // The host lives only as long as the instance it was installed on, so `installed` refers
        // to nothing from here on. The checks therefore go through the hook and the list of
        // top-level windows; the main window is gone with its host.
        QCOMPARE(core::windowHooks().mainWindowHost, nullptr);
        QVERIFY(!testsupport::topLevel<FORM_UTAMA>());
    }
};

// Supplies main() with a QApplication, which the widgets need. The class is declared in a source
// file and not in a header, so its generated meta-object code has to be included below it.
QTEST_MAIN(TestFormUtama)
#include "tst_formutama.moc"
