// The main window's category loaders and the commands around them: listing each of the ten
// categories, the start category, refresh, manage, the new-record items, the column-view and
// history items, the list's popup and showing or hiding the passwords.

#include "common/FormPengaturan.h"
#include "common/FormRiwayatAktivitas.h"
#include "core/ActivityHistory.h"
#include "core/Connections.h"
#include "core/MainSettings.h"
#include "core/MainWindowHost.h"
#include "core/RecordEditors.h"
#include "db/Recordset.h"
#include "db/RecordsetModel.h"
#include "main/FORM_UTAMA.h"
#include "main/ProgramHost.h"
#include "platform/SingleInstance.h"
#include "support/Editors.h"
#include "support/LoggedInMainWindow.h"
#include "support/MarkedRows.h"
#include "support/ModelRows.h"
#include "support/TestEnvironment.h"
#include "ui/ThemedButton.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QUuid>
#include <memory>

using Icon = platform::MessageBox::Icon;
using main_window::FORM_UTAMA;
using testsupport::TestEnvironment;
using Answer = platform::MessageBox::Answer;

namespace {

// The one account these tests use: prepare() logs in with the name and password, and the window is
// then opened for the same name.
const QString kUser = QStringLiteral("budi");
const QString kPassword = QStringLiteral("rahasia1");

// The order matters. A position here is the number the start category setting stores (8 is cmFTP,
// 9 is cmBlogging), and newRecordItems_data() pairs its menu items with these names by position.
// Reordering the list breaks both.
const QStringList kCategoryButtons = {
    "cmIdentitasPribadi", "cmBukuAlamat",     "cmUlangTahun",    "cmAgenda", "cmRegistrasiSoftware",
    "cmJejaringSosial",   "cmElectronicMail", "cmForumInternet", "cmFTP",    "cmBlogging"};

// Captions of the password item, indexed by the window's language: 0 is Indonesian, 1 is English.
// kHide below uses the same index.
const char* const kShow[] = {"Tampilkan Password", "Show Passwords"};
const char* const kHide[] = {"Sembunyikan Password", "Hide Passwords"};

// Changes only the stored setting. A window already open keeps its texts until PENGATURAN_BAHASA()
// is called on it, which the tests do right after this.
void setLanguage(int language)
{
    QVERIFY(core::MainSettings::instance().setValue(core::Setting::cmbBahasa, language));
}

// What one stored record shows in a list cell. `field` names the field; "TTL*" is the identity
// listing's joined place and date of birth, a leading "*" a secret shown masked.
QString cell(const QString& field, const QString& record)
{
    // For record "9" the joined cell is "TempatLahir-9, TanggalLahir-9-BulanLahir-9-TahunLahir-9",
    // because arg() replaces every %1 with the mark. The birthday table has a plain field called
    // "TTL" without the star, which falls through to the ordinary case below.
    if (field == QLatin1String("TTL*"))
        return QStringLiteral("TempatLahir-%1, TanggalLahir-%1-BulanLahir-%1-TahunLahir-%1").arg(record);
    // The mask has the same eight stars for every record, so a masked cell reveals neither the
    // value nor its length.
    if (field.startsWith(QLatin1Char('*')))
        return QStringLiteral("********");
    return field + QLatin1Char('-') + record;
}

// Every record that the test stores gets, in each column, the column's name, "-" and its mark;
// the records are stored marked "9" and then "10", so as text "10" lists first.
const QStringList kStoredMarks = {"9", "10"};
// Must hold the same marks as kStoredMarks, in list order: '1' sorts before '9', so the later
// record comes first. The tests also expect the literal count "2" in the window's panels, so
// adding a mark means changing those checks too.
const QStringList kListedMarks = {"10", "9"};

// Builds the whole list as the window should show it, one row for each mark. For the fields Nama,
// TTL and Keterangan the first row is Nama-10, TTL-10, Keterangan-10 and the second has 9 in place
// of 10.
QList<QStringList> expectedRows(const QStringList& fields)
{
    // The rows are appended in kListedMarks order, so comparing the result with shownRows() checks
    // the sorting of the list as well as its contents.
    QList<QStringList> rows;
    for (const QString& mark : kListedMarks) {
        QStringList row;
        for (const QString& f : fields)
            row << cell(f, mark);
        rows << row;
    }
    return rows;
}

} // namespace

// Drives the real main window through its buttons and menu items. A test calls prepare() to log
// in, may store records, opens the window, acts on it, and then compares the list, panels,
// captions and history rows. Boxes and modal windows have to be announced before the action that
// opens them, because that action does not return until they are closed.
class TestCategoryLoaders : public QObject {
    Q_OBJECT

private:
    // Rebuilt for each data row by init(). It also holds the queue of expected message boxes and
    // the record of those shown.
    std::unique_ptr<TestEnvironment> env_;
    // Null until prepare() runs, so showMainWindow() and history() can't be used before it. It is
    // built on *env_ and must be destroyed first; declaring it after env_ gives that order on
    // destruction too.
    std::unique_ptr<testsupport::LoggedInMainWindow> loggedIn_;

    // Must be the first call of a test. The QVERIFY inside returns only from this helper: a failed
    // login marks the test as failed, but the calling function still goes on to its next
    // statement.
    void prepare(int language)
    {
        loggedIn_ = std::make_unique<testsupport::LoggedInMainWindow>(*env_);
        QVERIFY(loggedIn_->logIn(language, kUser, kPassword));
    }
    // The main window after the login, its start timer already run (the identity list).
    FORM_UTAMA* showMainWindow() { return loggedIn_->show(kUser); }
    // Stores one record per mark in `table`, each column holding its name, "-" and the mark.
    static void store(const QString& table, const QStringList& marks = kStoredMarks)
    {
        testsupport::storeMarked(table, marks);
    }
    // Reads the activity rows from the user's database file instead of asking the window. The
    // tests use the difference between two calls, and they find the entry's text at position 6 and
    // the computer's name at position 7.
    QList<QStringList> history() { return env_->rows(loggedIn_->account().databasePath, QStringLiteral("tbRiwayat")); }
    // Looks the control up by object name at any depth below the widget. The match is exact,
    // including upper and lower case, so the names in the tests must be spelled as the window has
    // them.
    template <class T> static T* child(QWidget* w, const QString& name)
    {
        T* found = w->findChild<T*>(name);
        // A missing control or a wrong type ends the whole test program, not just the current
        // test, so callers can use the result without checking it for null.
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }
    static QTableView* list(FORM_UTAMA* w) { return child<QTableView>(w, "LV"); }
    // Takes the captions from the model, left to right, so it also works for a list without rows.
    static QStringList headers(FORM_UTAMA* w)
    {
        QStringList all;
        const QAbstractItemModel* m = list(w)->model();
        for (int c = 0; c < m->columnCount(); ++c)
            all << m->headerData(c, Qt::Horizontal).toString();
        return all;
    }
    static QList<QStringList> shownRows(FORM_UTAMA* w) { return testsupport::shownRows(*list(w)->model()); }
    static QAction* passwordItem(FORM_UTAMA* w) { return child<QAction>(w, "menuTampilkanPassword"); }
    // Sends mouse events to the button instead of calling its handler. A disabled button ignores
    // them, so a click that has an effect also shows that the button was enabled.
    static void click(FORM_UTAMA* w, const QString& button)
    {
        QTest::mouseClick(child<ui::ThemedButton>(w, button), Qt::LeftButton);
    }
    // The buttons drawn bold, which are the Selected ones.
    static QStringList boldButtons(FORM_UTAMA* w)
    {
        // Names come out in the order of kCategoryButtons. Comparing the result with a list of one
        // name therefore proves two things: that button is selected, and none of the other nine
        // is.
        QStringList bold;
        for (const QString& name : kCategoryButtons) {
            auto* b = child<ui::ThemedButton>(w, name);
            // The style is applied lazily, so without this a button not yet painted could report a
            // font that doesn't have its final weight.
            b->ensurePolished();
            // On a mismatch the result is a sentence instead of button names. It can't equal an
            // expected list, so the caller's QCOMPARE fails and prints which button disagrees.
            if (b->font().bold() != b->isSelected())
                return {QStringLiteral("%1 bold but not Selected, or the reverse").arg(name)};
            if (b->isSelected())
                bold << name;
        }
        return bold;
    }

private slots:
    // Qt Test runs this before each data row, not once per function, so settings, database and
    // expected boxes from one row don't reach the next.
    void init()
    {
        env_ = std::make_unique<TestEnvironment>();
        testsupport::installEditorRows(); // the editors the New items open
    }
    void cleanup()
    {
        // The login goes first because it was built on *env_. Qt Test calls cleanup() after a
        // failed row as well, so the order holds there too.
        loggedIn_.reset();
        env_.reset();
    }

    // Describes each category once and expands it into an Indonesian and an English row, twenty in
    // all. The values streamed at the end must follow the order of the addColumn() calls.
    void listsCategory_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("caption");
        // Names as cell() understands them, including its two star forms, in the order in which
        // the list shows the columns.
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QList<int>>("widths"); // twips
        // Columns of the query, which can outnumber those listed. The identity list shows 20, but
        // its place and date of birth joins four fields into one cell, so its query has 20 - 1 + 4
        // = 23.
        QTest::addColumn<int>("queryColumns");
        // True for the five web accounts. It decides which of two menu items is enabled: the
        // password item for a web account, the column view for personal data.
        QTest::addColumn<bool>("web");
        QTest::addColumn<QString>("historyText");

        // One category with both languages side by side. captions is indexed by language, while
        // the headers are two separate lists of the same length as fields and widths.
        struct Category {
            const char* name;
            const char* table;
            const char* button;
            QStringList captions;
            QStringList fields;
            QStringList headersId;
            QStringList headersEn;
            QList<int> widths;
            int queryColumns;
            bool web;
            const char* history;
        };
        // The parentheses matter: they build seven elements of 2000, whereas braces would build
        // the two elements 7 and 2000. The social network and FTP rows share this list.
        const QList<int> w2000x7(7, 2000);
        const QList<Category> categories = {
            {"identity",
             "tbIdentitasPribadi",
             "cmIdentitasPribadi",
             {"Identitas Pribadi", "Personal Biodata"},
             {"Nama_Lengkap",
              "Nama_Panggilan",
              "TTL*",
              "Jenis_Kelamin",
              "Agama",
              "Golongan_Darah",
              "Pekerjaan",
              "Alamat_Rumah",
              "E_Mail",
              "Website",
              "Nomor_Telepon",
              "Kota_Asal",
              "Kota_Sekarang",
              "Kode_Pos",
              "Provinsi",
              "Kewarganegaraan",
              "Status_Pendidikan",
              "Status_Hubungan",
              "Hobby",
              "Keterangan"},
             {"Nama Lengkap",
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
              "Keterangan"},
             {"Original Name", "Cool Name",          "Place/Born Date",
              "Gender",        "Religion",           "Blood Type",
              "Jobs",          "Home Address",       "E-Mail",
              "Website",       "Phone Number",       "Home Town",
              "City Now",      "Zip/Postal Code",    "State",
              "Citizenship",   "Educational Status", "Relationship Status",
              "Hobbies",       "Description"},
             {2000, 2000, 2500, 2000, 2000, 2000, 2000, 2000, 2000, 2000,
              2000, 2000, 2000, 2000, 2000, 2000, 2000, 2000, 2000, 2000},
             23,
             false,
             "Data identitas pribadi ditampilkan"},
            {"address book",
             "tbBukuAlamat",
             "cmBukuAlamat",
             {"Buku Alamat", "Address Book"},
             {"Nama_Kontak", "Nama_Panggilan", "Nomor_Telepon_Pribadi", "Nomor_Telepon_Rumah", "Nomor_Telepon_Kantor",
              "Fax", "Alamat_EMail", "Website", "ZIP_Postal_Code", "Alamat_Rumah", "Keterangan"},
             {"Nama Kontak", "Nama Panggilan", "Nomor Telepon Pribadi", "Nomor Telepon Rumah", "Nomor Telepon Kantor",
              "Fax", "Alamat E-Mail", "Website", "Kode Pos", "Alamat Rumah", "Keterangan"},
             {"Contact Name", "Cool Name", "Private Phone Number", "House Phone Number", "Office Phone Number", "Fax",
              "E-Mail Address", "Website", "Zip/Postal Code", "Home Address", "Description"},
             {2000, 2000, 2500, 2500, 2500, 2000, 2000, 2000, 2000, 2000, 2000},
             11,
             false,
             "Data Buku alamat ditampilkan"},
            {"birthday",
             "tbUlangTahun",
             "cmUlangTahun",
             {"Ulang Tahun", "Birthday"},
             {"Nama", "TTL", "Keterangan"},
             {"Nama", "Tempat/Tanggal Lahir", "Keterangan"},
             {"Name", "Place/Born Day", "Description"},
             {3500, 3000, 4000},
             3,
             false,
             "Data Ulang Tahun ditampilkan"},
            {"agenda",
             "tbAgenda",
             "cmAgenda",
             {"Agenda", "Agenda"},
             {"Kode_Agenda", "Nama_Agenda", "Tema", "Tanggal", "Waktu_Mulai", "Waktu_Akhir", "Tempat",
              "Keterangan_Lain"},
             {"Kode Agenda", "Nama Agenda", "Tema", "Tanggal", "Waktu Mulai", "Waktu Akhir", "Tempat",
              "Keterangan Lain"},
             {"Code", "Agenda Name", "Thema", "Date", "Begin Time", "End Time", "Place", "Other Description"},
             QList<int>(8, 2000),
             8,
             false,
             "Data Agenda ditampilkan"},
            {"software serial (listed in clear)",
             "tbRegistrasiSoftware",
             "cmRegistrasiSoftware",
             {"Serial Software", "Software Serial"},
             {"Nama_Software", "Kategori", "Developer", "Username", "Serial_Key", "Jenis_Lisensi", "Keterangan"},
             {"Nama Software", "Kategori", "Developer/Programmer", "Nama User/Grup/Office", "Serial/Key/Code",
              "Jenis Lisensi", "Keterangan"},
             {"Software Name", "Category", "Developer/Programmer", "User/Group/Office Name", "Serial/Key/Code",
              "License", "Description"},
             {2000, 2000, 3000, 3000, 3000, 2000, 2000},
             7,
             false,
             "Data Registrasi Software ditampilkan"},
            {"social network (query unordered)",
             "tbJejaringSosial",
             "cmJejaringSosial",
             {"Jejaring Sosial", "Social Network"},
             {"Nama_Jejaring", "Nama_Pengguna", "Alamat_Email", "URL", "Pemilik_Akun", "Tanggal", "Keterangan"},
             {"Nama Jejaring", "Nama Pengguna", "Alamat E-Mail", "URL", "Pemilik Akun", "Tanggal", "Keterangan"},
             {"Social Name", "User Name", "E-Mail Address", "URL", "Account Owner", "Date", "Description"},
             w2000x7,
             7,
             true,
             "Data Jejaring Sosial ditampilkan"},
            {"e-mail (answer masked)",
             "tbElectronicMail",
             "cmElectronicMail",
             {"E-Mail", "Electronic Mail"},
             {"Nama_Server", "Nama_Pengguna", "Alamat_Email", "Pertanyaan_Rahasia", "*Jawaban_Pertanyaan", "URL",
              "Pemilik_Akun", "Tanggal", "Keterangan"},
             {"Nama Server", "Nama Pengguna", "Alamat E-Mail", "Pertanyaan Rahasia", "Jawaban Pertanyaan", "URL",
              "Pemilik Akun", "Tanggal", "Keterangan"},
             {"Server Name", "User Name", "Mail Address", "Security Question", "Security Answer", "URL",
              "Account Owner", "Date", "Description"},
             QList<int>(9, 2000),
             9,
             true,
             "Data Electronic Mail ditampilkan"},
            {"forum",
             "tbForumInternet",
             "cmForumInternet",
             {"Forum Internet", "Internet Forum"},
             {"Nama_Forum", "Nama_Pengguna", "Alamat_Email", "Posisi", "NickName", "URL", "Tanggal", "Keterangan"},
             {"Nama Forum", "Nama Pengguna", "Alamat E-Mail", "Jabatan", "NickName", "URL", "Tanggal", "Keterangan"},
             {"Forum Name", "User Name", "Mail Address", "Position", "NickName", "URL", "Date", "Description"},
             QList<int>(8, 2000),
             8,
             true,
             "Data forum internet ditampilkan"},
            {"FTP",
             "tbFTP",
             "cmFTP",
             {"FTP", "FTP"},
             {"Nama_Host", "Port", "Nama_Server", "Nama_Pengguna", "Alamat_Email", "Tanggal", "Keterangan"},
             {"Nama Host", "Nomor Port", "Nama Server", "Nama Pengguna", "E-Mail", "Tanggal", "Keterangan"},
             {"Host Name", "Port Number", "Server Name", "User Name", "E-Mail", "Date", "Description"},
             w2000x7,
             7,
             true,
             "Data file transfer protocol ditampilkan"},
            {"blogging",
             "tbBlogging",
             "cmBlogging",
             {"Blogging/Site", "Blogging/Site"},
             {"Nama_Penyedia_Blog", "Nama_Pengguna", "E_Mail", "URL", "Tanggal", "Keterangan"},
             {"Nama Penyedia Blog", "Nama Pengguna", "E-Mail", "URL", "Tanggal", "Keterangan"},
             {"Blog Providers Name", "User Name", "E-Mail", "URL", "Date", "Description"},
             {2500, 2000, 2000, 2000, 2000, 2000},
             6,
             true,
             "Data blogging/website ditampilkan"},
        };
        // The history text is the same for both languages of a category, because the history has a
        // language setting of its own, which these rows leave alone.
        for (const Category& c : categories)
            for (int language : {0, 1})
                QTest::addRow("%s, %s", c.name, language ? "English" : "Indonesian")
                    << language << c.table << c.button << c.captions[language] << c.fields
                    << (language ? c.headersEn : c.headersId) << c.widths << c.queryColumns << c.web << c.history;
    }
    // A category button lists its category's stored records and leaves the window describing it.
    void listsCategory()
    {
        QFETCH(int, language);
        QFETCH(QString, table);
        QFETCH(QString, button);
        QFETCH(QString, caption);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, headers);
        // QFETCH declares locals named after the columns, so "headers" hides the static helper of
        // that name in this function. The helper has to be called with the class name in front.
        const QStringList expectedHeaders = headers;
        QFETCH(QList<int>, widths);
        QFETCH(int, queryColumns);
        QFETCH(bool, web);
        QFETCH(QString, historyText);
        prepare(language);
        store(table);
        FORM_UTAMA* w = showMainWindow();
        QVERIFY(w);
        // Another category first, so the load has something to undo.
        click(w, button == QLatin1String("cmFTP") ? QStringLiteral("cmAgenda") : QStringLiteral("cmFTP"));
        // Counted after the first category was listed, so that neither the start listing nor that
        // click is included and the load under test must add exactly one row.
        const int before = history().size();

        click(w, button);

        QCOMPARE(TestCategoryLoaders::headers(w), expectedHeaders);
        // For the e-mail list this includes the masked answer, and for the software serials it
        // includes the key in clear text, since only fields with a leading star are expected as
        // stars.
        QCOMPARE(shownRows(w), expectedRows(fields));
        const QTableView* lv = list(w);
        for (int c = 0; c < widths.size(); ++c) {
            // Widths are given in twips, 15 to a pixel at 96 dots per inch. The integer division
            // cuts off the remainder: 2000 becomes 133 pixels, 2500 becomes 166 and 3000 becomes
            // 200.
            QCOMPARE(lv->horizontalHeader()->sectionSize(c), widths[c] / 15);
            const Qt::Alignment expected = c == 0 ? Qt::AlignLeft : Qt::AlignHCenter;
            // The mask drops the vertical flags, so only left or centred is compared. Row 0 exists
            // because two records were stored.
            QCOMPARE(lv->model()->index(0, c).data(Qt::TextAlignmentRole).value<Qt::Alignment>() &
                         Qt::AlignHorizontal_Mask,
                     expected);
            QCOMPARE(lv->model()->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>() &
                         Qt::AlignHorizontal_Mask,
                     expected);
        }
        QCOMPARE(w->windowTitle(), QStringLiteral("Kestrana - %1 (%2)").arg(loggedIn_->account().realName, caption));
        QCOMPARE(w->panelText(1), caption);
        QCOMPARE(w->panel(1)->toolTip(), caption);
        QCOMPARE(w->panelText(3), QStringLiteral("2"));
        // The fourth panel multiplies the records by the columns of the query, not by those shown:
        // 2 * 23 = 46 for the identity list, 2 * 3 = 6 for birthdays.
        QCOMPARE(w->panelText(4), QString::number(2 * queryColumns));
        // The category listed just before must have lost its bold button, or the result would hold
        // two names.
        QCOMPARE(boldButtons(w), QStringList{button});
        for (const char* command : {"cmBaru", "cmManage", "cmRefresh"})
            QVERIFY2(child<ui::ThemedButton>(w, command)->isEnabled(), command);
        // The two items are opposites: after any category load exactly one of them is enabled.
        QCOMPARE(child<QAction>(w, "menuTabelFilter")->isEnabled(), !web);
        QCOMPARE(passwordItem(w)->isEnabled(), web);
        // The item offers to show the passwords even where it is disabled, so its caption is
        // checked for personal data too.
        QCOMPARE(passwordItem(w)->text(), QString::fromUtf8(kShow[language]));
        // The data control holds the listing, standing on the first record the list shows.
        QCOMPARE(w->ADODC_UTAMA().recordCount(), 2);
        // The field count comes from the query, so for the identity list it is 23 although the
        // list has 20 columns.
        QCOMPARE(w->ADODC_UTAMA().fieldCount(), queryColumns);
        QCOMPARE(w->listModel()->currentRow(), 0);

        const QList<QStringList> rows = history();
        // One load writes one history row, no more and no fewer.
        QCOMPARE(rows.size(), before + 1);
        QCOMPARE(rows.last().value(6), historyText);
        QCOMPARE(rows.last().value(7), QStringLiteral("TESTPC"));
    }

    // Each row stores records in an order that differs from the expected one, so a list that
    // simply kept the stored order would fail.
    void listOrder_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QList<QStringList>>("records"); // stored in this order, by position
        QTest::addColumn<QStringList>("firstColumn");    // as the list shows it
        // Shows two rules at once. As numbers 9 would come before 10, but as text "10" is first;
        // and by character code 'Z' would come before 'a', but without regard to case "alfa"
        // precedes "Zeta".
        QTest::newRow("as text, without regard to case")
            << "cmJejaringSosial"
            << "tbJejaringSosial" << QList<QStringList>{{"Zeta"}, {"9"}, {"alfa"}, {"10"}}
            << QStringList{"10", "9", "alfa", "Zeta"};
        // The agenda's query orders by its name; the list by its first column, the code.
        QTest::newRow("agenda by its code")
            << "cmAgenda"
            << "tbAgenda" << QList<QStringList>{{"K2", "a"}, {"K1", "b"}, {"k3", "c"}} << QStringList{"K1", "K2", "k3"};
        // An empty value sorts before all others, and its record still gets a row in the list.
        QTest::newRow("empty field") << "cmUlangTahun"
                                     << "tbUlangTahun" << QList<QStringList>{{"b"}, {""}, {"a"}}
                                     << QStringList{"", "a", "b"};
    }
    void listOrder()
    {
        QFETCH(QString, button);
        QFETCH(QString, table);
        QFETCH(QList<QStringList>, records);
        QFETCH(QStringList, firstColumn);
        prepare(0);
        {
            // The block ends the life of the recordset before the window opens and reads the same
            // table.
            db::Recordset rs(core::UserConnection());
            rs.open(db::Query::all(table));
            // The values fill the fields from the left, and a record may give fewer values than
            // the table has fields.
            for (const QStringList& r : records)
                rs.addNew(r);
        }
        FORM_UTAMA* w = showMainWindow();
        QVERIFY(w);
        click(w, button);
        QStringList shown;
        // Only the first column is compared, because that is the one the list sorts by.
        for (const QStringList& row : shownRows(w))
            shown << row.value(0);
        QCOMPARE(shown, firstColumn);
    }

    // One personal category and one web account, each without records, to show that an empty table
    // is a normal result and not an error.
    void emptyCategory_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("button");
        QTest::newRow("personal data") << 0 << "cmAgenda";
        QTest::newRow("web account, English") << 1 << "cmBlogging";
    }
    void emptyCategory()
    {
        QFETCH(int, language);
        QFETCH(QString, button);
        prepare(language);
        FORM_UTAMA* w = showMainWindow();
        QVERIFY(w);
        const int before = history().size();
        click(w, button);
        // The columns are set up even when there are no records to put in them.
        QVERIFY(!headers(w).isEmpty());
        QCOMPARE(list(w)->model()->rowCount(), 0);
        QCOMPARE(w->panelText(3), QStringLiteral("0"));
        // Records times columns, so zero records give 0 however many columns the query has.
        QCOMPARE(w->panelText(4), QStringLiteral("0"));
        QCOMPARE(w->panelText(1), child<ui::ThemedButton>(w, button)->text());
        // Manage stays enabled on an empty list. The command itself reports that there is nothing
        // to manage, which manage() checks.
        QVERIFY(child<ui::ThemedButton>(w, "cmManage")->isEnabled());
        // Listing an empty category counts as an activity and writes its history row like any
        // other.
        QCOMPARE(history().size(), before + 1);
    }

    // The first two rows set the window and the history to opposite languages, so a loader that
    // took the window's language for its entry would write the wrong text. For logging, 1 is
    // English and 0 is Indonesian.
    void historyEntry_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("logging");
        QTest::addColumn<int>("recording");
        QTest::addColumn<QString>("written"); // "" : none
        QTest::newRow("Indonesian window, English history") << 0 << 1 << 1 << "The FTP files viewed";
        QTest::newRow("English window, Indonesian history") << 1 << 0 << 1 << "Data file transfer protocol ditampilkan";
        QTest::newRow("recording off") << 0 << 0 << 0 << "";
    }
    // The history follows its own language, not the window's, and only while recording is on.
    void historyEntry()
    {
        QFETCH(int, language);
        QFETCH(int, logging);
        QFETCH(int, recording);
        QFETCH(QString, written);
        prepare(language);
        QVERIFY(core::SaveLoggingLanguage(logging));
        FORM_UTAMA* w = showMainWindow();
        QVERIFY(w);
        // Set after the window is open, so the loader has to look at the setting when it writes.
        // Doing it here also leaves the start listing out of the question, since the count is
        // taken on the next line.
        QVERIFY(core::MainSettings::instance().setValue(core::Setting::cekRiwayatAktivitas, recording));
        const int before = history().size();
        click(w, "cmFTP");
        const QList<QStringList> rows = history();
        // With recording off the count must stay the same, although the category itself is listed
        // as usual.
        QCOMPARE(rows.size(), before + (written.isEmpty() ? 0 : 1));
        if (!written.isEmpty())
            QCOMPARE(rows.last().value(6), written);
    }

    void startCategory_data()
    {
        // Position of the category in the list of ten, counted from 0. The value -1 is not stored:
        // it stands for an account that has not chosen a start category.
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("button");
        QTest::newRow("first run: the identity list") << -1 << "cmIdentitasPribadi";
        QTest::newRow("FTP") << 8 << "cmFTP";
        QTest::newRow("last of the ten") << 9 << "cmBlogging";
        QTest::newRow("address book") << 1 << "cmBukuAlamat";
    }
    // The start timer lists the category the settings name, once, after the login.
    void startCategory()
    {
        QFETCH(int, stored);
        QFETCH(QString, button);
        prepare(0);
        // For -1 nothing is written, so the window has to fall back on its default by itself.
        if (stored >= 0) {
            QVERIFY(core::MainSettings::instance().setValue(core::Setting::CmbDefaultTampilkanData, stored));
            // save() has to come before discard(), or the value just set could be lost together
            // with the discarded object.
            QVERIFY(core::MainSettings::instance().save());
            core::MainSettings::discard();
        }
        // Goes to the host directly, because showMainWindow() returns only after the start timer
        // has run, and this test needs to see the window before that.
        QCOMPARE(loggedIn_->host().showMainWindow(kUser), core::MainWindowHost::Outcome::Shown);
        FORM_UTAMA* w = loggedIn_->window();
        // Nothing is selected yet: the listing belongs to the timer, which has had no turn in the
        // event loop so far.
        QCOMPARE(boldButtons(w), QStringList{});
        // Runs the event loop and repeats the comparison until the timer has fired or the macro's
        // time limit is reached.
        QTRY_COMPARE(boldButtons(w), QStringList{button});
        auto* timer = child<QTimer>(w, "timerDefaultTampilkanData");
        QVERIFY(!timer->isActive());
        // This is the whole history, not a difference: opening the window writes no row of its
        // own, and the start listing writes one.
        QCOMPARE(history().size(), 1);
        // Once only: another category chosen later stays.
        click(w, kCategoryButtons.at(2));
        // Gives the event loop time in which a timer that was still running could fire and list
        // the start category again. The category clicked above is the birthday list, which is not
        // the start category of any row, so such a change would be seen.
        QTest::qWait(20);
        QCOMPARE(boldButtons(w), QStringList{kCategoryButtons.at(2)});
    }

    // The window starts in Indonesian and the refresh happens in English, so the expected first
    // header can appear only if the list was really built again.
    void refreshReloads_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("showPasswords");
        QTest::addColumn<QString>("firstHeader"); // after the language turned English
        QTest::newRow("personal data") << "cmAgenda" << false << "Code";
        QTest::newRow("web account with passwords shown") << "cmForumInternet" << true << "Forum Name";
    }
    // The refresh lists the current category again: in the language now chosen, passwords hidden.
    void refreshReloads()
    {
        QFETCH(QString, button);
        QFETCH(bool, showPasswords);
        QFETCH(QString, firstHeader);
        prepare(0);
        FORM_UTAMA* w = showMainWindow();
        QVERIFY(w);
        click(w, button);
        // The number of columns with the passwords hidden. The list must return to it after the
        // refresh.
        const int columns = headers(w).size();
        if (showPasswords) {
            env_->expectBox(Icon::Question, "Tampilkan Password?", platform::MessageBox::Yes);
            passwordItem(w)->trigger();
            // Showing adds exactly one column, the password: the forum list goes from 8 to 9.
            QCOMPARE(headers(w).size(), columns + 1);
        }
        // Taken after the passwords were shown, so the one further row at the end can come only
        // from the refresh.
        const int before = history().size();
        setLanguage(1);
        // Brings the window's texts to the new language. The headers of the list follow only when
        // the category is loaded again, which is what the refresh does.
        w->PENGATURAN_BAHASA();
        click(w, "cmRefresh");
        QCOMPARE(headers(w).size(), columns);
        QCOMPARE(headers(w).value(0), firstHeader);
        QCOMPARE(boldButtons(w), QStringList{button});
        QCOMPARE(w->panelText(1), child<ui::ThemedButton>(w, button)->text());
        QCOMPARE(passwordItem(w)->text(), QStringLiteral("Show Passwords"));
        QCOMPARE(history().size(), before + 1);
    }

    // Before any category is listed the refresh only sets the window up again.
    void refreshWithoutCategory()
    {
        // Covers the short time between opening the window and the start timer, when there is no
        // current category to reload.
        prepare(1);
        QCOMPARE(loggedIn_->host().showMainWindow(kUser), core::MainWindowHost::Outcome::Shown);
        FORM_UTAMA* w = loggedIn_->window();
        // Calls the handler directly, with no wait before it, so the start timer gets no turn to
        // list a category first.
        w->cmRefresh_Click();
        QCOMPARE(w->panelText(1), QStringLiteral("Database Ready!"));
        for (const char* command : {"cmBaru", "cmManage", "cmRefresh"})
            QVERIFY2(child<ui::ThemedButton>(w, command)->isEnabled(), command);
        // Without a category the password item is enabled. Only the load of a personal category
        // disables it.
        QVERIFY(passwordItem(w)->isEnabled());
        QCOMPARE(boldButtons(w), QStringList{});
        QCOMPARE(list(w)->model()->rowCount(), 0);
        // The refresh writes a history row only through a category's loader, and none runs here.
        QCOMPARE(history().size(), 0);
    }

    // The settings window's OK lists the current category again in the language chosen there.
    void settingsOkRefreshesTheList()
    {
        prepare(0);
        FORM_UTAMA* w = showMainWindow();
        QVERIFY(w);
        click(w, "cmUlangTahun");
        QCOMPARE(headers(w), (QStringList{"Nama", "Tempat/Tanggal Lahir", "Keterangan"}));
        // Must be registered before the item is triggered, because the settings window is modal
        // and trigger() returns only once it is closed. The QVERIFY in the function returns from
        // that function alone, not from the test.
        testsupport::runOnNextModal([](QWidget* modal) {
            auto* settings = qobject_cast<common::FormPengaturan*>(modal);
            QVERIFY(settings);
            // Index 1 is English, the same numbering as in the stored setting.
            settings->findChild<QComboBox*>(QStringLiteral("cmbBahasa"))->setCurrentIndex(1);
            settings->cmOK_Click();
        });
        child<QAction>(w, "menuaPengaturan")->trigger();
        // Zero steps left proves that a modal window did open and the step ran. Otherwise the
        // comparison below would fail with no hint of the reason.
        QCOMPARE(env_->pendingModalSteps(), 0);
        // No click on the refresh button comes before this, so the OK itself must have loaded the
        // category again.
        QCOMPARE(headers(w), (QStringList{"Name", "Place/Born Day", "Description"}));
        QCOMPARE(w->windowTitle(), QStringLiteral("Kestrana - %1 (Birthday)").arg(loggedIn_->account().realName));
    }

    // The items stand in the order of kCategoryButtons, because the loop pairs them by position.
    // Their uneven spelling, as in menubaruEM and menuFI, must stay, since child() matches object
    // names exactly.
    void newRecordItems_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("button");
        const QStringList items = {"menuBaruIP", "menuBaruBA", "menuBaruUT", "menuBaruA",   "menuBaruRS",
                                   "menuBaruJS", "menubaruEM", "menuFI",     "menuBaruFTP", "menuBaruBlogging"};
        for (int i = 0; i < items.size(); ++i)
            QTest::newRow(qPrintable(items[i])) << items[i] << kCategoryButtons[i];
    }
    // A new-record item lists its category and focuses its button first, then opens the
    // category's editor: two history rows, the loader's and the New command's.
    void newRecordItems()
    {
        QFETCH(QString, item);
        QFETCH(QString, button);
        prepare(0);
        FORM_UTAMA* w = showMainWindow();
        QVERIFY(w);
        // Gives the editors their banner pictures: for each category whose descriptor names an
        // Indonesian one, a grey 40 by 10 bitmap is saved under that name in the program folder. A
        // null name means the category has no banner and is skipped.
        for (int c = 0; c < 10; ++c)
            if (const char* banner = core::descriptor(core::DataCategory(c)).banner.indonesian) {
                QImage picture(40, 10, QImage::Format_RGB32);
                picture.fill(Qt::gray);
                // mkpath() also succeeds when the folder exists, so repeating it for each banner
                // does no harm.
                QVERIFY(QDir().mkpath(env_->programFolder() + "/image"));
                QVERIFY(picture.save(env_->programFolder() + "/" + banner, "BMP"));
            }
        // Selects a different category first, so that the bold button and the panel text have to
        // change. The social network can't serve as its own starting point, so it gets the agenda.
        click(w, button == QLatin1String("cmJejaringSosial") ? "cmAgenda" : "cmJejaringSosial");
        const int before = history().size();
        // Stays null if no editor opens, and then the comparison with the button fails.
        QWidget* focusedAtEditor = nullptr;
        // The focus has to be read while the editor is open, since that is the moment the order of
        // steps is about. The window's own focusWidget() still names its focused child while
        // another window is active. The captured locals outlive the step, because it runs inside
        // trigger().
        testsupport::runOnNextModal([&](QWidget* editor) {
            focusedAtEditor = w->focusWidget();
            // Cancels the editor so that its modal loop ends and trigger() returns.
            static_cast<QDialog*>(editor)->reject();
        });
        child<QAction>(w, item)->trigger();
        QCOMPARE(boldButtons(w), QStringList{button});
        QCOMPARE(focusedAtEditor, child<ui::ThemedButton>(w, button));
        QCOMPARE(w->panelText(1), child<ui::ThemedButton>(w, button)->text());
        // Cancelling the editor does not take back the New command's row, so both rows remain.
        QCOMPARE(history().size(), before + 2);
    }

    // Each row names the box that the manage command should bring up, with -1 where it goes ahead
    // without one.
    void manage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("records");
        QTest::addColumn<bool>("passwordsShown");
        QTest::addColumn<int>("icon"); // -1: no box
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        const int question = int(Icon::Question);
        const int exclamation = int(Icon::Exclamation);
        const QString askId = "Untuk me-manage data, password harus ditampilkan.\nLanjutkan?";
        const QString askEn = "For to manage data, passwords should be displayed.\nContinued?";
        QTest::newRow("empty") << 0 << "cmAgenda" << false << false << exclamation << ""
                               << "Maaf, data masih kosong.";
        // A web account with hidden passwords and no records: the answer is the "empty" box and
        // not the password question, so the check for records comes first.
        QTest::newRow("empty, English") << 1 << "cmFTP" << false << false << exclamation << ""
                                        << "Sorry, data is empty";
        QTest::newRow("web, passwords hidden") << 0 << "cmFTP" << true << false << question << "Manage Data?" << askId;
        QTest::newRow("web, passwords hidden, English")
            << 1 << "cmElectronicMail" << true << false << question << "Manage Data?" << askEn;
        QTest::newRow("web, passwords shown") << 0 << "cmBlogging" << true << true << -1 << ""
                                              << "";
        // Personal data has no password column to show, so nothing is asked even though
        // passwordsShown is false.
        QTest::newRow("personal data") << 1 << "cmRegistrasiSoftware" << true << false << -1 << ""
                                       << "";
    }
    void manage()
    {
        QFETCH(int, language);
        QFETCH(QString, button);
        QFETCH(bool, records);
        QFETCH(bool, passwordsShown);
        QFETCH(int, icon);
        QFETCH(QString, title);
        QFETCH(QString, text);
        prepare(language);
        // The table's name is the button's with another prefix: "cmFTP" loses its first two
        // letters and becomes "tbFTP".
        if (records)
            store(QStringLiteral("tb") + button.mid(2));
        FORM_UTAMA* w = showMainWindow();
        QVERIFY(w);
        click(w, button);
        if (passwordsShown) {
            env_->expectBox(platform::MessageBox::Yes);
            passwordItem(w)->trigger();
        }
        // Forgets the question answered while showing the passwords, so that the box count in the
        // loop begins at zero.
        env_->clearBoxes();
        const QStringList headersBefore = headers(w);
        const QString itemBefore = passwordItem(w)->text();
        // Tries both answers on the same window. Where no question is expected the two passes are
        // alike, and they show that the command can be repeated.
        for (Answer answer : {platform::MessageBox::No, platform::MessageBox::Yes}) {
            const bool question = icon == int(Icon::Question);
            // The box is queued before the click. A question gets the answer of this pass, while
            // the plain message has only OK.
            if (icon >= 0)
                env_->expectBox(Icon(icon), title, question ? answer : platform::MessageBox::Ok, text);
            click(w, "cmManage");
            QCOMPARE(env_->boxes().size(), icon >= 0 ? 1 : 0);
            env_->clearBoxes();
            // The answer is also kept in a global, which must hold the one just given. It is
            // checked only for a question, since OK is not an answer to compare with Yes or No.
            if (question)
                QCOMPARE(platform::ConfirmAnswer, int(answer));
            // The question shows or hides nothing.
            QCOMPARE(headers(w), headersBefore);
            QCOMPARE(passwordItem(w)->text(), itemBefore);
        }
    }

    // The column view needs records to work on. Without them it says so in the window's language,
    // and the box has no title.
    void columnView_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("records");
        QTest::addColumn<QString>("text"); // "" : no box
        QTest::newRow("empty") << 0 << false << "Tidak ada data yang akan di filter!";
        QTest::newRow("empty, English") << 1 << false << "No data to in the filtered!";
        QTest::newRow("records") << 0 << true << "";
    }
    void columnView()
    {
        QFETCH(int, language);
        QFETCH(bool, records);
        QFETCH(QString, text);
        prepare(language);
        if (records)
            store(QStringLiteral("tbBukuAlamat"));
        FORM_UTAMA* w = showMainWindow();
        QVERIFY(w);
        click(w, "cmBukuAlamat");
        if (!text.isEmpty())
            env_->expectBox(Icon::Exclamation, QString(), platform::MessageBox::Ok, text);
        child<QAction>(w, "menuTabelFilter")->trigger();
        // With records the command must bring up no message box at all. Only the boxes are checked
        // here, not the view itself.
        QCOMPARE(env_->boxes().size(), text.isEmpty() ? 0 : 1);
    }

    // The history item shows the history window, one window however often it is used.
    void historyItem()
    {
        prepare(0);
        FORM_UTAMA* w = showMainWindow();
        QVERIFY(w);
        child<QAction>(w, "menuRA")->trigger();
        // The second use must reach the window that the first one opened.
        child<QAction>(w, "menuRA")->trigger();
        auto* shown = testsupport::topLevel<common::FormRiwayatAktivitas>();
        QVERIFY(shown);
        QVERIFY(shown->isVisible());
        // The window has no parent, so the main window doesn't delete it. That is why the test
        // deletes it itself at the end, before it can stay on into the next test.
        QVERIFY(!shown->parentWidget());
        delete shown;
    }

    // The popup opens for both kinds of category. Only the state of its item differs.
    void popup_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("itemEnabled");
        QTest::newRow("personal data") << "cmAgenda" << false;
        QTest::newRow("web account") << "cmFTP" << true;
    }
    // The right button opens the list's popup; its one item serves web accounts only.
    void popup()
    {
        QFETCH(QString, button);
        QFETCH(bool, itemEnabled);
        prepare(0);
        FORM_UTAMA* w = showMainWindow();
        QVERIFY(w);
        click(w, button);
        auto* menu = child<QMenu>(w, "MKK");
        QWidget* viewport = list(w)->viewport();
        // A left click at the same spot first, to show that the popup belongs to the right button
        // alone.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(!menu->isVisible());
        // Only the press is sent, because the popup opens on it. The release follows after the
        // menu has been closed.
        QTest::mousePress(viewport, Qt::RightButton, {}, QPoint(20, 20));
        // Waits in the event loop instead of checking at once, because the menu may not be visible
        // yet when the press returns.
        QTRY_VERIFY(menu->isVisible());
        // The popup holds the very action the other tests trigger, not a copy, so caption and
        // enabled state are the same wherever it appears.
        QCOMPARE(menu->actions(), QList<QAction*>{passwordItem(w)});
        QCOMPARE(passwordItem(w)->isEnabled(), itemEnabled);
        menu->close();
        // Completes the press from above, so the viewport is not left with a button held down.
        QTest::mouseRelease(viewport, Qt::RightButton, {}, QPoint(20, 20));
    }

    // The five web accounts in both languages, each with the full set of columns including the
    // password, where listsCategory_data() has the set without it.
    void showPasswords_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("fields"); // the full list
        QTest::addColumn<QStringList>("headers");
        struct Web {
            const char* table;
            QStringList fields;
            QStringList id;
            QStringList en;
        };
        // The caption of the password column varies between "Password" and "Passwords" by category
        // and by language: Indonesian FTP has the plural, English blogging the singular. The texts
        // can't be derived from each other, so each is written out.
        const QList<Web> all = {
            {"tbJejaringSosial",
             {"Nama_Jejaring", "Nama_Pengguna", "Alamat_Email", "Password", "URL", "Pemilik_Akun", "Tanggal",
              "Keterangan"},
             {"Nama Jejaring", "Nama Pengguna", "Alamat E-Mail", "Password", "URL", "Pemilik Akun", "Tanggal",
              "Keterangan"},
             {"Social Name", "User Name", "E-Mail Address", "Passwords", "URL", "Account Owner", "Date",
              "Description"}},
            {"tbElectronicMail",
             {"Nama_Server", "Nama_Pengguna", "Alamat_Email", "Password", "Pertanyaan_Rahasia", "Jawaban_Pertanyaan",
              "URL", "Pemilik_Akun", "Tanggal", "Keterangan"},
             {"Nama Server", "Nama Pengguna", "Alamat E-Mail", "Password", "Pertanyaan Rahasia", "Jawaban Pertanyaan",
              "URL", "Pemilik Akun", "Tanggal", "Keterangan"},
             {"Server Name", "User Name", "Mail Address", "Passwords", "Security Question", "Security Answer", "URL",
              "Account Owner", "Date", "Description"}},
            {"tbForumInternet",
             {"Nama_Forum", "Nama_Pengguna", "Alamat_Email", "Password", "Posisi", "NickName", "URL", "Tanggal",
              "Keterangan"},
             {"Nama Forum", "Nama Pengguna", "Alamat E-Mail", "Passwords", "Jabatan", "NickName", "URL", "Tanggal",
              "Keterangan"},
             {"Forum Name", "User Name", "Mail Address", "Passwords", "Position", "NickName", "URL", "Date",
              "Description"}},
            {"tbFTP",
             {"Nama_Host", "Port", "Nama_Server", "Nama_Pengguna", "Alamat_Email", "Password", "Tanggal", "Keterangan"},
             {"Nama Host", "Nomor Port", "Nama Server", "Nama Pengguna", "E-Mail", "Passwords", "Tanggal",
              "Keterangan"},
             {"Host Name", "Port Number", "Server Name", "User Name", "E-Mail", "Passwords", "Date", "Description"}},
            {"tbBlogging",
             {"Nama_Penyedia_Blog", "Nama_Pengguna", "E_Mail", "Password", "URL", "Tanggal", "Keterangan"},
             {"Nama Penyedia Blog", "Nama Pengguna", "E-Mail", "Password", "URL", "Tanggal", "Keterangan"},
             {"Blog Providers Name", "User Name", "E-Mail", "Password", "URL", "Date", "Description"}},
        };
        // Button names are derived from the table's, as in "tbFTP" to "cmFTP".
        for (const Web& c : all)
            for (int language : {0, 1})
                QTest::addRow("%s, %s", c.table, language ? "English" : "Indonesian")
                    << language << c.table << QStringLiteral("cm") + QString::fromUtf8(c.table).mid(2) << c.fields
                    << (language ? c.en : c.id);
    }
    // Yes shows every column with the secrets in clear; the second use hides them again through
    // the loader, without a question.
    void showPasswords()
    {
        QFETCH(int, language);
        QFETCH(QString, table);
        QFETCH(QString, button);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, headers);
        prepare(language);
        store(table);
        FORM_UTAMA* w = showMainWindow();
        QVERIFY(w);
        click(w, button);
        // Kept for the second half, where hiding must restore exactly these columns.
        const QStringList hiddenHeaders = TestCategoryLoaders::headers(w);
        const QString caption = child<ui::ThemedButton>(w, button)->text();
        const QString title = QStringLiteral("Kestrana - %1 (%2)").arg(loggedIn_->account().realName, caption);
        // Counted after the category was listed, so that showing must add nothing to it and hiding
        // one row.
        const int before = history().size();

        // Queued before the trigger, because the question comes up inside it and needs its answer
        // waiting.
        env_->expectBox(Icon::Question, language ? "Show Passwords?" : "Tampilkan Password?", platform::MessageBox::Yes,
                        language ? "Are You sure to show passwords" : "Anda yakin ingin menampilkan password?");
        passwordItem(w)->trigger();
        QCOMPARE(TestCategoryLoaders::headers(w), headers);
        // The fields have no starred names here, so the security answer of the e-mail list is
        // expected in clear as well as the password.
        QCOMPARE(shownRows(w), expectedRows(fields));
        QCOMPARE(passwordItem(w)->text(), QString::fromUtf8(kHide[language]));
        QVERIFY(w->passwordsShown());
        QCOMPARE(w->panelText(1), caption);
        QCOMPARE(w->panelText(3), QStringLiteral("2"));
        // The panel now counts the password too: FTP has 8 fields, so it shows 16, and after
        // hiding 2 * 7 = 14.
        QCOMPARE(w->panelText(4), QString::number(2 * fields.size()));
        QCOMPARE(w->windowTitle(), title);
        // Showing the passwords keeps the width of the first column: 2500 / 15 = 166 pixels for
        // blogging and 133 for the others.
        QCOMPARE(list(w)->horizontalHeader()->sectionSize(0),
                 table == QLatin1String("tbBlogging") ? 2500 / 15 : 2000 / 15);
        // Showing is not a category load and leaves no history row.
        QCOMPARE(history().size(), before);
        // The file keeps the secrets encrypted.
        const QList<QStringList> stored = env_->rows(loggedIn_->account().databasePath, table);
        // The full field list follows the order of the table, so the position of "Password" in it
        // is also its position in the stored row. If the row were missing, value() would give an
        // empty text and the check would fail instead of reading out of range.
        QVERIFY(stored.value(0).value(fields.indexOf("Password")).startsWith(QLatin1String("enc1:")));

        passwordItem(w)->trigger(); // no question: hiding asks nothing
        QCOMPARE(TestCategoryLoaders::headers(w), hiddenHeaders);
        // Looks up the caption by position, because it depends on category and language.
        QVERIFY(!TestCategoryLoaders::headers(w).contains(headers.at(fields.indexOf("Password"))));
        QCOMPARE(passwordItem(w)->text(), QString::fromUtf8(kShow[language]));
        QVERIFY(!w->passwordsShown());
        QCOMPARE(w->panelText(4), QString::number(2 * (fields.size() - 1)));
        QCOMPARE(w->windowTitle(), title);
        QVERIFY(passwordItem(w)->isEnabled());
        // The hiding runs the category's loader, and the loader writes its usual row.
        QCOMPARE(history().size(), before + 1);
    }

    void showPasswordsAnsweredNo_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("Indonesian") << 0;
        QTest::newRow("English") << 1;
    }
    // No leaves the list, the item, the status line and the caption as they were.
    void showPasswordsAnsweredNo()
    {
        QFETCH(int, language);
        prepare(language);
        store(QStringLiteral("tbElectronicMail"));
        FORM_UTAMA* w = showMainWindow();
        QVERIFY(w);
        click(w, "cmElectronicMail");
        // A snapshot of everything the question could disturb, taken before it is asked.
        const QStringList headersBefore = headers(w);
        const QList<QStringList> rowsBefore = shownRows(w);
        const QString title = w->windowTitle();
        const QString status = w->panelText(1);
        const int before = history().size();
        env_->expectBox(Icon::Question, language ? "Show Passwords?" : "Tampilkan Password?", platform::MessageBox::No);
        passwordItem(w)->trigger();
        QCOMPARE(headers(w), headersBefore);
        QCOMPARE(shownRows(w), rowsBefore);
        // Makes sure the comparison above had something hidden to compare. The e-mail list is used
        // because its security answer stays visible as a masked column.
        QVERIFY(rowsBefore.value(0).contains(QStringLiteral("********")));
        QCOMPARE(passwordItem(w)->text(), QString::fromUtf8(kShow[language]));
        QCOMPARE(w->windowTitle(), title);
        QCOMPARE(w->panelText(1), status);
        QCOMPARE(history().size(), before);
    }

    // Either language's caption turns the item over, whatever language the window shows now.
    void passwordCaptionOfTheOtherLanguage()
    {
        prepare(0);
        store(QStringLiteral("tbFTP"));
        FORM_UTAMA* w = showMainWindow();
        QVERIFY(w);
        click(w, "cmFTP");
        env_->expectBox(Icon::Question, "Tampilkan Password?", platform::MessageBox::Yes);
        passwordItem(w)->trigger();
        // Puts the English caption on the item while the window is Indonesian. The next trigger
        // must still hide the passwords, and no further question is queued for it.
        passwordItem(w)->setText(QStringLiteral("Hide Passwords"));
        passwordItem(w)->trigger();
        // The FTP list has 7 columns without the password and 8 with it, so 7 shows that the item
        // hid it.
        QCOMPARE(headers(w).size(), 7);
        // After the load the caption is again in the window's own language, whatever was written
        // on it before.
        QCOMPARE(passwordItem(w)->text(), QStringLiteral("Tampilkan Password"));
    }

    // The item follows the list, not its own caption: after a language change with the
    // passwords shown it offers to hide them in the new language, the manage command asks
    // nothing, and the item hides them without a question.
    void aLanguageChangeKeepsThePasswordsShown()
    {
        prepare(0);
        store(QStringLiteral("tbJejaringSosial"));
        FORM_UTAMA* w = showMainWindow();
        QVERIFY(w);
        click(w, "cmJejaringSosial");
        env_->expectBox(Icon::Question, "Tampilkan Password?", platform::MessageBox::Yes);
        passwordItem(w)->trigger();
        setLanguage(1);
        w->PENGATURAN_BAHASA();
        QVERIFY(w->passwordsShown());
        QCOMPARE(passwordItem(w)->text(), QStringLiteral("Hide Passwords"));
        // The language change has not loaded the list again: the header still has the Indonesian
        // "Password", while the English list of this table says "Passwords".
        QVERIFY(headers(w).contains(QStringLiteral("Password")));
        // Forgets the question answered above, so that the two counts below mean that neither
        // command asked anything.
        env_->clearBoxes();
        click(w, "cmManage");
        QCOMPARE(env_->boxes().size(), 0);
        passwordItem(w)->trigger();
        QCOMPARE(env_->boxes().size(), 0);
        QVERIFY(!headers(w).contains(QStringLiteral("Password")));
        QVERIFY(!w->passwordsShown());
        QCOMPARE(passwordItem(w)->text(), QStringLiteral("Show Passwords"));
    }

    // Any category load after showing hides the passwords again; a personal-data one greys the item.
    void loadAfterShowing_data()
    {
        // All rows begin with the social network's passwords shown. They differ only in the
        // category loaded next, which may be the same one again.
        QTest::addColumn<QString>("next");
        QTest::addColumn<bool>("itemEnabled");
        QTest::newRow("the same category") << "cmJejaringSosial" << true;
        QTest::newRow("another web account") << "cmFTP" << true;
        QTest::newRow("personal data") << "cmBukuAlamat" << false;
    }
    void loadAfterShowing()
    {
        QFETCH(QString, next);
        QFETCH(bool, itemEnabled);
        prepare(0);
        store(QStringLiteral("tbJejaringSosial"));
        FORM_UTAMA* w = showMainWindow();
        QVERIFY(w);
        click(w, "cmJejaringSosial");
        // Only the answer is given here. The wording of the question is checked in
        // showPasswords().
        env_->expectBox(platform::MessageBox::Yes);
        passwordItem(w)->trigger();
        QVERIFY(headers(w).contains(QStringLiteral("Password")));
        // An ordinary load, with no use of the password item in between, has to bring the hidden
        // state back.
        click(w, next);
        QVERIFY(!headers(w).contains(QStringLiteral("Password")));
        QCOMPARE(passwordItem(w)->text(), QStringLiteral("Tampilkan Password"));
        QCOMPARE(passwordItem(w)->isEnabled(), itemEnabled);
        // The column view is enabled exactly when the password item is not.
        QCOMPARE(child<QAction>(w, "menuTabelFilter")->isEnabled(), !itemEnabled);
    }

    // Each row reaches the user database by another way, and all of them must end in the same
    // error box.
    void failureShowsTheErrorBox_data()
    {
        QTest::addColumn<QString>("road");
        QTest::newRow("category button") << "button";
        QTest::newRow("start timer") << "timer";
        QTest::newRow("refresh") << "refresh";
        QTest::newRow("new-record item") << "menu";
        QTest::newRow("show passwords") << "show";
        QTest::newRow("hide passwords") << "hide";
    }
    // A user database gone while the window is open: the error box over the main window, and
    // the program goes on.
    void failureShowsTheErrorBox()
    {
        QFETCH(QString, road);
        prepare(0);
        // Opened through the host, so that the start timer has not run yet and can itself be one
        // of the ways tested.
        QCOMPARE(loggedIn_->host().showMainWindow(kUser), core::MainWindowHost::Outcome::Shown);
        FORM_UTAMA* w = loggedIn_->window();
        // For the other ways the start listing is run by hand now, while the database still
        // exists. Otherwise it could come later and bring up an error box of its own.
        if (road != QLatin1String("timer"))
            w->timerDefaultTampilkanData_Timer();
        // The password item works on a web account, so one has to be listed while the database can
        // still be read.
        if (road == QLatin1String("show") || road == QLatin1String("hide"))
            click(w, "cmFTP");
        // Hiding needs a list with the passwords shown, and that too must be done before the file
        // goes.
        if (road == QLatin1String("hide")) {
            env_->expectBox(platform::MessageBox::Yes);
            passwordItem(w)->trigger();
        }
        // Checked, because with the file still in place the loads below would succeed and no error
        // box would come.
        QVERIFY(QFile::remove(loggedIn_->account().databasePath));
        // The question is queued ahead of the error, because the user is asked first and the
        // database is read only after a Yes.
        if (road == QLatin1String("show"))
            env_->expectBox(Icon::Question, "Tampilkan Password?", platform::MessageBox::Yes);
        env_->expectBox(Icon::Critical, "Error");
        // The last branch serves both "show" and "hide", since the item turns over whatever the
        // list currently shows.
        if (road == QLatin1String("button"))
            click(w, "cmAgenda");
        else if (road == QLatin1String("timer"))
            w->timerDefaultTampilkanData_Timer();
        else if (road == QLatin1String("refresh"))
            click(w, "cmRefresh");
        else if (road == QLatin1String("menu"))
            child<QAction>(w, "menuBaruUT")->trigger();
        else
            passwordItem(w)->trigger();
        // Zero left proves that each expected box did appear, including the question in the "show"
        // case.
        QCOMPARE(env_->pendingAnswers(), 0);
        QCOMPARE(platform::MessageBox::lastParent(), w);
        // Only the beginning of the message is compared, so what follows it may differ.
        QVERIFY(env_->boxes().last().text.startsWith(QLatin1String("Database pengguna tidak dapat digunakan.")));
        QVERIFY(w->isVisible());
        // The item's caption changes only after a list is complete.
        if (road == QLatin1String("show"))
            QCOMPARE(passwordItem(w)->text(), QStringLiteral("Tampilkan Password"));
    }
};

// Supplies main() with the application object that the widgets need. The include after it brings
// in the meta-object code, which is needed here because the Q_OBJECT class is defined in a source
// file and not in a header.
QTEST_MAIN(TestCategoryLoaders)
#include "tst_categoryloaders.moc"
