// The main list's column view: each column of a personal-data category alone in the main list,
// under its own header and width, items ordered by their text; the window's entries following
// the main window's category; closing it gives the full list back.

#include "core/Connections.h"
#include "core/MainSettings.h"
#include "core/WindowHooks.h"
#include "db/Recordset.h"
#include "desktop/MessageBox.h"
#include "main/FORM_UTAMA.h"
#include "support/LoggedInMainWindow.h"
#include "support/MarkedRows.h"
#include "support/ModelRows.h"
#include "support/TestEnvironment.h"
#include "ui/ThemedButton.h"
#include "ui/Twips.h"
#include "views/FormTabelFilter.h"
#include "views/WindowRows.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTest>
#include <memory>

using core::DataCategory;
using main_window::FORM_UTAMA;
using testsupport::storeMarked;
using views::FormTabelFilter;
using Icon = platform::MessageBox::Icon;
// Checks that the column view window narrows the main list to one column and gives it back when
// closed. A test runs in its own environment: it opens a logged-in main window, stores rows, loads
// a category, opens the view by its menu item, picks an entry, presses the button and then reads
// the list's model. The order matters, because the window takes its entries from the category
// current in the main window. The expected texts, widths and items stand in data tables, and the
// helpers look widgets up by object name.
Q_DECLARE_METATYPE(core::DataCategory)

namespace {

// Gives a null pointer for the five categories without column views, so callers that build a query
// or a row name from the result must stay with the first five. The switch has no default label,
// which lets a compiler that checks enum switches point out a category added later.
const char* tableOf(DataCategory category)
{
    switch (category) {
    case DataCategory::IdentitasPribadi: return "tbIdentitasPribadi";
    case DataCategory::BukuAlamat: return "tbBukuAlamat";
    case DataCategory::UlangTahun: return "tbUlangTahun";
    case DataCategory::Agenda: return "tbAgenda";
    case DataCategory::RegistrasiSoftware: return "tbRegistrasiSoftware";
    case DataCategory::JejaringSosial:
    case DataCategory::ElectronicMail:
    case DataCategory::ForumInternet:
    case DataCategory::FTP:
    case DataCategory::Blogging: break; // no column views
    }
    return nullptr;
}

// Stores rows in `table` through the data layer (secrets encrypted as the program stores them).
void store(const QString& table, const QList<QStringList>& rows)
{
    // Works on the logged-in user's database, so the main window must have been opened through
    // `loggedIn` before rows are stored.
    db::Recordset rs(core::UserConnection());
    rs.open(db::Query::all(table));
    // Values go in by position: in tbIdentitasPribadi, for example, indexes 2 to 5 are the birth
    // place, day, month and year. A row must therefore follow the table's column order.
    for (const QStringList& r : rows)
        rs.addNew(r);
}

} // namespace

// Holds the environment and the logged-in window for one test at a time; the static helpers keep
// no state and work on the windows passed to them.
class TestFormTabelFilter : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;
    // Declared after `env`, so it is also destroyed before it should the object go away without
    // cleanup().
    std::unique_ptr<testsupport::LoggedInMainWindow> loggedIn;

    // Changes the stored setting only, 0 for Indonesian and 1 for English. Nothing here tells an
    // open window about it, so a test sees the new language only where the program reads the
    // setting again.
    static void setLanguage(int language)
    {
        core::MainSettings::instance().setValue(core::Setting::cmbBahasa, language);
    }
    // The view is looked up at each call and its model asked for afterwards, so a check reads the
    // model in use now and not one kept from before the list was changed.
    static QTableView* list(FORM_UTAMA* main) { return main->findChild<QTableView*>(QStringLiteral("LV")); }
    // Returns the header texts in the model's column order. Comparing the whole list also checks
    // the number of columns: a column left over from an earlier view makes the comparison fail.
    static QStringList headers(FORM_UTAMA* main)
    {
        QStringList texts;
        const QAbstractItemModel* m = list(main)->model();
        for (int c = 0; c < m->columnCount(); ++c)
            texts << m->headerData(c, Qt::Horizontal).toString();
        return texts;
    }
    static QComboBox* entries(FormTabelFilter* w) { return w->findChild<QComboBox*>(QStringLiteral("cmbFilter")); }
    // Texts in list order, so the index of a text here is the entry number that view() takes.
    static QStringList entryTexts(FormTabelFilter* w)
    {
        QStringList texts;
        for (int i = 0; i < entries(w)->count(); ++i)
            texts << entries(w)->itemText(i);
        return texts;
    }
    // The view as the main window's menu item opens it.
    static FormTabelFilter* openView(FORM_UTAMA* main)
    {
        // Goes through the action and not a constructor, so the main window makes or shows the
        // view itself. The result may be null, which is why the tests verify it before use.
        main->findChild<QAction*>(QStringLiteral("menuTabelFilter"))->trigger();
        return testsupport::topLevel<FormTabelFilter>();
    }
    // The press and release are delivered before this returns, so the button's handler has already
    // run when the caller checks the list.
    static void click(QWidget* w, const char* name)
    {
        QTest::mouseClick(w->findChild<ui::ThemedButton*>(QLatin1String(name)), Qt::LeftButton);
    }
    // The entry chosen and shown, as a person does it.
    static void view(FormTabelFilter* w, int entry)
    {
        // Entries count from 0, and the choice has to be made before the click, which shows the
        // entry chosen at that moment.
        entries(w)->setCurrentIndex(entry);
        click(w, "cmLihat");
    }

private slots:
    // Qt Test calls this before each data row too, not just once per test function, so no row sees
    // records or settings written by another.
    void init()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        views::installWindowRows();
    }
    // Runs after a failed test as well, where a QVERIFY has left the slot early. The window goes
    // first because it was opened on the environment and must not outlive it.
    void cleanup()
    {
        loggedIn.reset();
        env.reset();
    }

    // Every column of the five categories: its header and width in each language (taken when
    // the column is shown, so the language may change in between), and one item per record,
    // ordered by its text; the secret serial key in clear. Shown twice, nothing doubles.
    void eachColumnAlone_data()
    {
        // `entry` is the index in the window's combo box, the two widths are in twips, and `items`
        // is the whole expected column from top to bottom.
        QTest::addColumn<DataCategory>("category");
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("indonesian");
        QTest::addColumn<QString>("english");
        QTest::addColumn<int>("idWidth");
        QTest::addColumn<int>("enWidth");
        QTest::addColumn<QStringList>("items");
        // Covers the entries that show one stored field. The call for Agenda entry 2 with column
        // "Tema" makes a row named "tbAgenda 2" that expects the items Tema-a, Tema-B and Tema-c,
        // since the marked records hold the column's name followed by the mark.
        const auto row = [](DataCategory c, int entry, const char* id, const char* en, int idWidth, int enWidth,
                            const char* column) {
            const QString f = QString::fromUtf8(column);
            QTest::addRow("%s %d", tableOf(c), entry) << c << entry << QString(id) << QString(en) << idWidth << enWidth
                                                      << QStringList{f + "-a", f + "-B", f + "-c"};
        };
        using D = DataCategory;
        row(D::IdentitasPribadi, 0, "Nama Lengkap", "Original Name", 2000, 2000, "Nama_Lengkap");
        row(D::IdentitasPribadi, 1, "Nama Panggilan", "Cool Name", 2000, 2000, "Nama_Panggilan");
        // Written out in full because this entry joins four fields, which the helper cannot
        // express. In each item all four parts carry the same mark, so parts mixed from different
        // records would show up.
        QTest::addRow("tbIdentitasPribadi 2")
            << D::IdentitasPribadi << 2 << QString("TTL") << QString("Place/Born Date") << 5000 << 5000
            << QStringList{"TempatLahir-a, TanggalLahir-a - BulanLahir-a - TahunLahir-a",
                           "TempatLahir-B, TanggalLahir-B - BulanLahir-B - TahunLahir-B",
                           "TempatLahir-c, TanggalLahir-c - BulanLahir-c - TahunLahir-c"};
        row(D::IdentitasPribadi, 3, "Jenis Kelamin", "Gender", 3000, 3000, "Jenis_Kelamin");
        row(D::IdentitasPribadi, 4, "Agama", "Religion", 3000, 3000, "Agama");
        row(D::IdentitasPribadi, 5, "Golongan Darah", "Blood Type", 3000, 3000, "Golongan_Darah");
        row(D::IdentitasPribadi, 6, "Pekerjaan", "Jobs", 3000, 3000, "Pekerjaan");
        row(D::IdentitasPribadi, 7, "Alamat Rumah", "Home Address", 3000, 3000, "Alamat_Rumah");
        row(D::IdentitasPribadi, 8, "E-Mail", "E-Mail", 3000, 3000, "E_Mail");
        row(D::IdentitasPribadi, 9, "Website", "Website", 3000, 3000, "Website");
        row(D::IdentitasPribadi, 10, "Nomor Telepon", "Phone Number", 3000, 3000, "Nomor_Telepon");
        row(D::IdentitasPribadi, 11, "Kota Asal", "Home Town", 3000, 3000, "Kota_Asal");
        row(D::IdentitasPribadi, 12, "Kota Sekarang", "City Now", 3000, 3000, "Kota_Sekarang");
        row(D::IdentitasPribadi, 13, "Kode Pos", "Zip/Postal Code", 3000, 3000, "Kode_Pos");
        row(D::IdentitasPribadi, 14, "Provinsi", "State", 3000, 3000, "Provinsi");
        // List headers and combo box entries are worded separately: the header is
        // "Kewarganegaraan", while the entry is expected as "KewargaNegaraan". Changing one text
        // does not change the other.
        row(D::IdentitasPribadi, 15, "Kewarganegaraan", "Citizenship", 3000, 3000, "Kewarganegaraan");
        row(D::IdentitasPribadi, 16, "Status Pendidikan", "Educational Status", 3000, 3000, "Status_Pendidikan");
        row(D::IdentitasPribadi, 17, "Status Hubungan", "Relationship Status", 3000, 3000, "Status_Hubungan");
        row(D::IdentitasPribadi, 18, "Hobby", "Hobbies", 3000, 3000, "Hobby");
        row(D::IdentitasPribadi, 19, "Keterangan", "Description", 3000, 3000, "Keterangan");

        row(D::BukuAlamat, 0, "Nama Kontak", "Contact Name", 5000, 5000, "Nama_Kontak");
        row(D::BukuAlamat, 1, "Nama Panggilan", "Cool Name", 2000, 2000, "Nama_Panggilan");
        row(D::BukuAlamat, 2, "Nomor Telepon Pribadi", "Private Phone Number", 10000, 10000, "Nomor_Telepon_Pribadi");
        row(D::BukuAlamat, 3, "Nomor Telepon Rumah", "House Phone Number", 10000, 10000, "Nomor_Telepon_Rumah");
        row(D::BukuAlamat, 4, "Nomor Telepon Kantor", "Office Phone Number", 10000, 10000, "Nomor_Telepon_Kantor");
        row(D::BukuAlamat, 5, "Fax", "Fax", 3000, 3000, "Fax");
        // The English header reads "Mail Address" though the entry in the window reads "E-Mail
        // Address"; the postal code two rows down likewise differs in its capitals.
        row(D::BukuAlamat, 6, "Alamat E-Mail", "Mail Address", 3000, 3000, "Alamat_EMail");
        row(D::BukuAlamat, 7, "Website", "Website", 10000, 10000, "Website");
        row(D::BukuAlamat, 8, "Kode Pos", "ZIP/Postal Code", 3000, 3000, "ZIP_Postal_Code");
        row(D::BukuAlamat, 9, "Alamat Rumah", "Home Address", 10000, 10000, "Alamat_Rumah");
        row(D::BukuAlamat, 10, "Keterangan", "Description", 10000, 10000, "Keterangan");

        // The Indonesian header ends in a blank, and the comparison is exact, so the blank counts.
        // This column and the software name are the two whose width depends on the language, here
        // 9000 against 5000 twips.
        row(D::UlangTahun, 0, "Nama ", "Name", 9000, 5000, "Nama");
        // Here TTL is one stored field shown as it stands, unlike the identity entry with the
        // header TTL, which is put together from four.
        row(D::UlangTahun, 1, "Tempat/Tanggal Lahir", "Place/Born Day", 4000, 4000, "TTL");
        row(D::UlangTahun, 2, "Keterangan", "Description", 10000, 10000, "Keterangan");

        row(D::Agenda, 0, "Kode Agenda", "Code", 5000, 5000, "Kode_Agenda");
        row(D::Agenda, 1, "Nama Agenda", "Agenda Name", 2000, 2000, "Nama_Agenda");
        row(D::Agenda, 2, "Tema", "Thema", 10000, 10000, "Tema");
        row(D::Agenda, 3, "Tanggal", "Date", 10000, 10000, "Tanggal");
        row(D::Agenda, 4, "Waktu Mulai", "Begin Time", 10000, 10000, "Waktu_Mulai");
        row(D::Agenda, 5, "Waktu Akhir", "End Time", 4000, 4000, "Waktu_Akhir");
        row(D::Agenda, 6, "Tempat", "Place", 3000, 3000, "Tempat");
        row(D::Agenda, 7, "Keterangan Lain", "Other Description", 3000, 3000, "Keterangan_Lain");

        // The second column with two widths: 10000 twips in Indonesian and 5000 in English.
        row(D::RegistrasiSoftware, 0, "Nama Software", "Software Name", 10000, 5000, "Nama_Software");
        row(D::RegistrasiSoftware, 1, "Kategori", "Category", 2000, 2000, "Kategori");
        row(D::RegistrasiSoftware, 2, "Developer/Programmer", "Developer/Programmer", 10000, 10000, "Developer");
        row(D::RegistrasiSoftware, 3, "Nama User/Group/Office", "User/Group/Office Name", 10000, 10000, "Username");
        row(D::RegistrasiSoftware, 4, "Serial/Key/Code", "Serial/Key/Code", 10000, 10000, "Serial_Key");
        row(D::RegistrasiSoftware, 5, "Jenis Lisensi", "License", 4000, 4000, "Jenis_Lisensi");
        row(D::RegistrasiSoftware, 6, "Keterangan", "Description", 20000, 20000, "Keterangan");
    }
    void eachColumnAlone()
    {
        QFETCH(DataCategory, category);
        QFETCH(int, entry);
        QFETCH(QString, indonesian);
        QFETCH(QString, english);
        QFETCH(int, idWidth);
        QFETCH(int, enWidth);
        QFETCH(QStringList, items);
        FORM_UTAMA* main = testsupport::openMainWindow(loggedIn, *env, 0);
        QVERIFY(main);
        storeMarked(tableOf(category), {"c", "a", "B"}); // read a, B, c by their text
        // The category must be current before the window opens, since its entries follow the main
        // window's category.
        main->loadCategory(category);
        // Taken after the category is loaded and before any column is shown, so the comparison at
        // the end sees just what the view itself changed.
        const QString countsBefore = main->panelText(3) + "/" + main->panelText(4);
        FormTabelFilter* w = openView(main);
        QVERIFY(w);

        // These numbers are the setting's values and also the indexes into the two arrays below,
        // so the arrays must keep Indonesian first and English second.
        const int languages[] = {0, 1};
        const QString header[] = {indonesian, english};
        const int width[] = {idWidth, enWidth};
        // Both passes use the same open window. The second one shows the column over a list
        // already narrowed by the first, so a column or item added instead of replaced would be
        // noticed.
        for (const int language : languages) {
            setLanguage(language);
            view(w, entry);
            QCOMPARE(headers(main), QStringList{header[language]});
            // The width goes through the program's own conversion from twips, so the check holds
            // for whatever screen resolution that conversion uses.
            QCOMPARE(list(main)->horizontalHeader()->sectionSize(0), ui::twipsToPixels(width[language]));
            // The order must ignore case. The records were stored as c, a, B, and plain character
            // codes would put B before a, so neither storage order nor a case-sensitive sort
            // passes.
            QCOMPARE(testsupport::shownColumn(*list(main)->model(), 0), items);
        }
        // The view leaves the main window's data source on the whole category: for Agenda the text
        // is still "Select * From tbAgenda;", with no single column named in it.
        QCOMPARE(main->ADODC_UTAMA().query().text(), QString("Select * From %1;").arg(tableOf(category)));
        // The status bar still counts the category's listing.
        QCOMPARE(main->panelText(3) + "/" + main->panelText(4), countsBefore);
    }

    // The window lists the titles of the category's list columns, the first one chosen, and
    // is captioned in the interface language.
    void entriesOfTheCategory_data()
    {
        // Each of the five categories appears once, in one of the two languages, so a text missing
        // here in the other language is not checked by this test.
        QTest::addColumn<DataCategory>("category");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("texts");
        using D = DataCategory;
        // The position of a text is the entry number used in eachColumnAlone: "TTL" stands at
        // index 2 and "Keterangan" at 19, giving 20 entries.
        QTest::newRow("identity id") << D::IdentitasPribadi << 0 << "Tabel Filter"
                                     << QStringList{"Nama Lengkap",
                                                    "Nama Panggilan",
                                                    "TTL",
                                                    "Jenis Kelamin",
                                                    "Agama",
                                                    "Golongan Darah",
                                                    "Pekerjaan",
                                                    "Alamat Rumah",
                                                    "E-Mail",
                                                    "Website",
                                                    "Nomor Telepon",
                                                    "Kota Asal",
                                                    "Kota Sekarang",
                                                    "Kode Pos",
                                                    "Provinsi",
                                                    "KewargaNegaraan",
                                                    "Status Pendidikan",
                                                    "Status Hubungan",
                                                    "Hobby",
                                                    "Keterangan"};
        QTest::newRow("address en") << D::BukuAlamat << 1 << "Filter Table"
                                    << QStringList{"Contact Name",         "Cool Name",
                                                   "Private Phone Number", "House Phone Number",
                                                   "Office Phone Number",  "Fax",
                                                   "E-Mail Address",       "Website",
                                                   "Zip/Postal Code",      "Home Address",
                                                   "Description"};
        // The entry is "Nama" without the trailing blank that the list header for the same column
        // has.
        QTest::newRow("birthday id") << D::UlangTahun << 0 << "Tabel Filter"
                                     << QStringList{"Nama", "Tempat/Tanggal Lahir", "Keterangan"};
        QTest::newRow("agenda en") << D::Agenda << 1 << "Filter Table"
                                   << QStringList{"Code",       "Agenda Name", "Thema", "Date",
                                                  "Begin Time", "End Time",    "Place", "Other Description"};
        // The entry says "Grup" where the list header of the same column says "Group"; both are
        // compared exactly.
        QTest::newRow("software id") << D::RegistrasiSoftware << 0 << "Tabel Filter"
                                     << QStringList{"Nama Software",
                                                    "Kategori",
                                                    "Developer/Programmer",
                                                    "Nama User/Grup/Office",
                                                    "Serial/Key/Code",
                                                    "Jenis Lisensi",
                                                    "Keterangan"};
    }
    void entriesOfTheCategory()
    {
        QFETCH(DataCategory, category);
        QFETCH(int, language);
        QFETCH(QString, caption);
        QFETCH(QStringList, texts);
        // The language is given when the main window is opened, so the caption and entries are
        // made in it from the start.
        FORM_UTAMA* main = testsupport::openMainWindow(loggedIn, *env, language);
        QVERIFY(main);
        storeMarked(tableOf(category), {"c", "a", "B"}); // read a, B, c by their text
        main->loadCategory(category);
        FormTabelFilter* w = openView(main);
        QVERIFY(w);
        QVERIFY(w->isVisible());
        // As a child of the main window, the view is also deleted with it by Qt's ownership rules.
        QCOMPARE(w->parentWidget(), main);
        QCOMPARE(w->windowTitle(), caption);
        QCOMPARE(entryTexts(w), texts);
        QCOMPARE(entries(w)->currentIndex(), 0);
        // After a view the list has one column; coming back to the window lists the same
        // entries, the first one chosen again.
        view(w, 2);
        // Called directly, so the step does not depend on the window system giving the window
        // focus. The view before it left index 2 chosen and a list of one column, so this also
        // shows that the entries do not come from the headers now in the list.
        w->Form_Activate();
        QCOMPARE(entryTexts(w), texts);
        QCOMPARE(entries(w)->currentIndex(), 0);
    }

    // The place and date of birth joined with blanks round the hyphens, and ordered by the
    // whole joined text: place first, then the day's text.
    void birthIsOneJoinedText()
    {
        FORM_UTAMA* main = testsupport::openMainWindow(loggedIn, *env, 0);
        QVERIFY(main);
        // Each row needs 23 values, one per column; "x" fills the ones this test does not look at.
        QStringList medan5(23, "x"), medan10(23, "x"), bandung(23, "x"), empty(23, "x");
        medan5[2] = "Medan", medan5[3] = "5", medan5[4] = "11", medan5[5] = "1987";
        medan10[2] = "Medan", medan10[3] = "10", medan10[4] = "2", medan10[5] = "1990";
        bandung[2] = "bandung", bandung[3] = "7", bandung[4] = "03", bandung[5] = "1985";
        empty[2] = "", empty[3] = "", empty[4] = "", empty[5] = "";
        store("tbIdentitasPribadi", {medan5, medan10, bandung, empty});
        main->loadCategory(DataCategory::IdentitasPribadi);
        FormTabelFilter* w = openView(main);
        QVERIFY(w);
        view(w, 2);
        // Each item is place, comma and blank, day, month and year with " - " between them. Four
        // empty parts leave just the separators, which sort ahead of the letters. "bandung"
        // precedes "Medan" because case is ignored, and day 10 precedes day 5 because "1" sorts
        // before "5" as text. The month "03" keeps its zero.
        QCOMPARE(testsupport::shownColumn(*list(main)->model(), 0),
                 (QStringList{",  -  - ", "bandung, 7 - 03 - 1985", "Medan, 10 - 2 - 1990", "Medan, 5 - 11 - 1987"}));
    }

    // Closing the window lists the category in full again, in the main window's own columns;
    // the window is gone.
    void closeGivesTheFullListBack()
    {
        FORM_UTAMA* main = testsupport::openMainWindow(loggedIn, *env, 1);
        QVERIFY(main);
        storeMarked("tbUlangTahun", {"c", "a", "B"});
        main->loadCategory(DataCategory::UlangTahun);
        // Read before the window opens, as the reference for the rows that have to return.
        const QList<QStringList> full = testsupport::shownRows(*list(main)->model());
        FormTabelFilter* w = openView(main);
        QVERIFY(w);
        view(w, 1);
        QCOMPARE(headers(main), QStringList{"Place/Born Day"});
        // Becomes null when the window is deleted. The plain pointer `w` would dangle then and
        // must not be used after the click.
        QPointer<FormTabelFilter> closing(w);
        click(w, "cmTutup");
        // The full list is back as soon as the click returns, with no need to wait for the window
        // to be deleted.
        QCOMPARE(headers(main), (QStringList{"Name", "Place/Born Day", "Description"}));
        QCOMPARE(testsupport::shownRows(*list(main)->model()), full);
        // Keeps events running until the window is deleted or the time runs out, so a deletion put
        // off to the event loop passes too.
        QTRY_VERIFY(!closing);
        // The menu item opens a new window.
        QVERIFY(openView(main));
    }

    // Coming back to the window with a web account current hides it; the menu item brings it
    // back once a personal-data category is listed, with that category's entries.
    void followsTheMainWindowsCategory()
    {
        FORM_UTAMA* main = testsupport::openMainWindow(loggedIn, *env, 0);
        QVERIFY(main);
        storeMarked("tbAgenda", {"c", "a", "B"});
        storeMarked("tbUlangTahun", {"c", "a", "B"});
        main->loadCategory(DataCategory::Agenda);
        FormTabelFilter* w = openView(main);
        QVERIFY(w);
        // Index 3 exists among the eight Agenda entries but not among the three for birthdays, so
        // a choice carried over to the new category would be out of range.
        entries(w)->setCurrentIndex(3);
        main->loadCategory(DataCategory::UlangTahun);
        w->Form_Activate();
        QCOMPARE(entryTexts(w), (QStringList{"Nama", "Tempat/Tanggal Lahir", "Keterangan"}));
        QCOMPARE(entries(w)->currentIndex(), 0);

        // One of the categories without column views, for which tableOf() has no table.
        main->loadCategory(DataCategory::FTP);
        w->Form_Activate();
        QVERIFY(!w->isVisible());
        // The menu item is off while such a category is listed, so the window can be asked for
        // again only after the category changes.
        QVERIFY(!main->findChild<QAction*>(QStringLiteral("menuTabelFilter"))->isEnabled());
        main->loadCategory(DataCategory::Agenda);
        // Hiding keeps the object alive, so the pointer is still valid here; closing with the
        // button, by contrast, deletes the window.
        QCOMPARE(openView(main), w); // the same window, shown again
        QVERIFY(w->isVisible());
        w->Form_Activate();
        QCOMPARE(entries(w)->count(), 8);
    }

    // A table emptied while the window is open: the header alone. A database that can no
    // longer be opened: the error box over the window, and the list keeps what it showed.
    void emptyAndFailingTables()
    {
        FORM_UTAMA* main = testsupport::openMainWindow(loggedIn, *env, 0);
        QVERIFY(main);
        storeMarked("tbBukuAlamat", {"c", "a", "B"});
        main->loadCategory(DataCategory::BukuAlamat);
        FormTabelFilter* w = openView(main);
        QVERIFY(w);
        {
            // The inner block ends the recordset's life before the view reads the table.
            db::Recordset rs(core::UserConnection());
            rs.open(db::Query::all("tbBukuAlamat"));
            // Each turn deletes the first record and refreshes, so the count is read anew and
            // falls to 0. On a table already empty the body is not entered.
            while (rs.recordCount() > 0) {
                rs.moveFirst();
                rs.deleteCurrent();
                rs.refresh();
            }
        }
        // The main list was loaded with three records before they were deleted, so getting none
        // shows that a view reads the table again.
        view(w, 5);
        QCOMPARE(headers(main), QStringList{"Fax"});
        QCOMPARE(list(main)->model()->rowCount(), 0);

        storeMarked("tbBukuAlamat", {"c", "a", "B"});
        // Puts three known items in the list, which the failing view afterwards must leave alone.
        view(w, 5);
        QCOMPARE(list(main)->model()->rowCount(), 3);
        QVERIFY(QFile::remove(loggedIn->account().databasePath));
        // Has to be announced first, because the box comes up during the click inside view().
        env->expectBox(Icon::Critical, "Error");
        // Asks for another column than the one shown, so a list changed in spite of the error
        // would be told by its header.
        view(w, 1);
        QCOMPARE(platform::MessageBox::lastParent(), w);
        // The list still shows what it showed.
        QCOMPARE(headers(main), QStringList{"Fax"});
        QCOMPARE(testsupport::shownColumn(*list(main)->model(), 0), (QStringList{"Fax-a", "Fax-B", "Fax-c"}));
    }

    // Pictures of the window and of the main list it made, in both languages (KTN_SHOTS names
    // the folder); every caption fits its control.
    void theLook_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("id") << 0;
        QTest::newRow("en") << 1;
    }
    void theLook()
    {
        QFETCH(int, language);
        FORM_UTAMA* main = testsupport::openMainWindow(loggedIn, *env, language);
        QVERIFY(main);
        // Seven values per record in column order; the serial key is the fifth, which matches
        // entry 4 shown below.
        store("tbRegistrasiSoftware", {{"Editor Teks", "Alat", "Dev A", "Budi", "AAAA-1111-BBBB", "Freeware", "-"},
                                       {"Kamus", "Bahasa", "Dev B", "Budi", "ZZZZ-9999", "Shareware", "-"}});
        main->loadCategory(DataCategory::RegistrasiSoftware);
        FormTabelFilter* w = openView(main);
        QVERIFY(w);
        view(w, 4);
        QCOMPARE(testsupport::shownColumn(*list(main)->model(), 0), (QStringList{"AAAA-1111-BBBB", "ZZZZ-9999"}));
        // The size hint is the width a button needs for its caption, so a hint wider than the
        // button means the text is cut off. The message names the caption.
        for (QPushButton* b : w->findChildren<QPushButton*>())
            QVERIFY2(b->sizeHint().width() <= b->width(), qPrintable(b->text()));
        for (QLabel* label : w->findChildren<QLabel*>())
            QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(label->text()));
        // Without the variable, or when the folder cannot be made, the test ends here as passed,
        // since the checks above are already done.
        const QString shots = qEnvironmentVariable("KTN_SHOTS");
        if (shots.isEmpty() || !QDir().mkpath(shots))
            return;
        // The language is part of the name so that the two data rows do not overwrite each other's
        // pictures: language 1 gives "tabelfilter-en-window.png" and "tabelfilter-en-main.png" in
        // the folder.
        const QString stem = QStringLiteral("%1/tabelfilter-%2-").arg(shots, language ? "en" : "id");
        QVERIFY(w->grab().save(stem + "window.png"));
        QVERIFY(main->grab().save(stem + "main.png"));
    }
};

// Makes a full QApplication, which the widgets need. The moc file is included after it because the
// class with Q_OBJECT is declared in this source file.
QTEST_MAIN(TestFormTabelFilter)
#include "tst_formtabelfilter.moc"
