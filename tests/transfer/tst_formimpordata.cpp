// The import window: a picked file shown row by row as it would be stored, the import of the
// chosen rows and what its closing box tells, and the main window's menu item that opens it.

#include "backup/WindowRows.h"
#include "common/SessionLock.h"
#include "core/CategoryQuery.h"
#include "core/Connections.h"
#include "core/Session.h"
#include "core/WindowHooks.h"
#include "db/Error.h"
#include "db/Recordset.h"
#include "support/FakeMainWindow.h"
#include "support/HeldJobs.h"
#include "support/LoggedInMainWindow.h"
#include "support/ModelRows.h"
#include "support/NewAccount.h"
#include "support/TemporaryTrigger.h"
#include "support/TestEnvironment.h"
#include "transfer/FormImporData.h"
#include "transfer/WindowRows.h"
#include "ui/RowListModel.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QSemaphore>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <memory>

using core::DataCategory;
using Icon = platform::MessageBox::Icon;
using platform::MessageBox;
using testsupport::Secrets;
using transfer::FormImporData;

namespace {

// Indexed by the language number that the tests hand to setLanguage: 0 is Indonesian, 1 is
// English. theLook builds its picture names from it, so language 1 gives import-en.png.
const char* const kLanguageNames[] = {"id", "en"};

// A browser's export: one account already stored, one new, one that goes to FTP by its address,
// and one that holds nothing at all.
const QByteArray kBrowserCsv = "name,url,username,password,note\r\n"
                               "example.com,https://example.com/login,budi,rahasia1,first note\r\n"
                               "Mail,https://mail.example.com/,ani@example.com,s3cret,\r\n"
                               "Files,ftp://files.example.com:2121/,ftpuser,ftppass,\r\n"
                               ",,,,\r\n";
// The account of the browser's file that is stored before the import.
const QStringList kStoredSocial{"example.com", "budi", "-", "rahasia1", "https://example.com/login", "-", "-", "-"};

// Two contacts, one with a birthday, and a card without a name.
const QByteArray kContacts = "BEGIN:VCARD\r\n"
                             "VERSION:3.0\r\n"
                             "FN:Sari Dewi\r\n"
                             "TEL;TYPE=CELL:+62 812 0000 0001\r\n"
                             "EMAIL:sari@example.com\r\n"
                             "BDAY:1990-03-07\r\n"
                             "END:VCARD\r\n"
                             "BEGIN:VCARD\r\n"
                             "VERSION:3.0\r\n"
                             "FN:Joko\r\n"
                             "NOTE;CHARSET=X-UNKNOWN;ENCODING=QUOTED-PRINTABLE:met at the market\r\n"
                             "BDAY:april\r\n"
                             "END:VCARD\r\n"
                             "BEGIN:VCARD\r\n"
                             "VERSION:3.0\r\n"
                             "TEL:123\r\n"
                             "END:VCARD\r\n";

// Holds the import's write at its first report, inside its transaction, until the test lets it
// go; after a while it goes on by itself, so a test that forgets it fails rather than hangs.
class HeldWrite {
public:
    // The hook captures the shared state by value rather than this object. A worker that is still
    // inside the hook therefore keeps the semaphore and the counter alive, even when the test has
    // left the scope and this object is gone.
    HeldWrite() : state_(std::make_shared<State>())
    {
        FormImporData::setWriteHookForTests([state = state_](int, int) {
            // The counter is atomic because the hook runs on the worker while the test polls it.
            // Only the call that finds 0 waits, for at most 20000 ms; later reports add to the
            // count and pass straight through.
            if (state->reports++ == 0)
                state->go.tryAcquire(1, 20000);
        });
    }
    // The hook is taken away first, so that later writes run unheld, and only then is a permit
    // given to a write that may still be waiting. This also covers a test that returns early from
    // a failed check. A permit left over after release() has no effect, since just the first
    // report takes one.
    ~HeldWrite()
    {
        FormImporData::setWriteHookForTests({});
        state_->go.release();
    }
    // The hook is one static setting, and the destructor clears it. A copy that went out of scope
    // would clear the hook and let the write go while the first object still meant to hold it.
    HeldWrite(const HeldWrite&) = delete;
    HeldWrite& operator=(const HeldWrite&) = delete;
    // Turns true as soon as the first report has counted itself, which may be an instant before
    // the worker waits on the semaphore. A release() in that gap is not lost: the permit stays in
    // the semaphore and the wait takes it at once.
    bool reached() const { return state_->reports > 0; }
    void release() { state_->go.release(); }

private:
    // Owned jointly by the test's object and by the hook, so it lasts until the later of the two
    // lets go.
    struct State {
        QSemaphore go;
        std::atomic<int> reports{0};
    };
    std::shared_ptr<State> state_;
};

} // namespace

// Drives the real import window against a temporary account. Qt Test calls init and cleanup around
// each data row, so each starts with a new environment. A test opens the window over a fake main
// window, writes a file, picks it with browse, reads the grid's model and may import. The answers
// for the file dialog and the message boxes are queued in env before the click that needs them.
// Reading and writing run on a worker, so the helpers spin the event loop until reading() or
// writing() turns false before results are compared.
class TestFormImporData : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TestEnvironment> env;
    // The window is built over this object and asks it to list its category again after an import,
    // so it has to outlive the window. It records those calls in loads, and its onLoad can be made
    // to throw.
    std::unique_ptr<testsupport::FakeMainWindow> main;
    // Set by open(). The helpers child, grid, shown and marks go through it, so open() comes
    // before them. theMenuOpensTheWindow leaves it null, because there the main window makes the
    // import window itself.
    std::unique_ptr<FormImporData> window;
    // Used by theMenuOpensTheWindow alone, in place of the fake main window.
    std::unique_ptr<testsupport::LoggedInMainWindow> loggedIn;
    // The account that open() made. Its databasePath is where stored() reads and what some
    // expected messages quote.
    testsupport::Account account;

    // Logs in and opens the window over a main window that stands on `category`.
    void open(int language, std::optional<DataCategory> category = DataCategory::JejaringSosial)
    {
        // The language is set before the window is built, and the login is done before it too,
        // since the window checks its rows against the records of the logged-in account.
        testsupport::setLanguage(language);
        account = env->createAccount("budiman", "rahasia-1");
        QVERIFY(env->logIn("budiman", "rahasia-1"));
        main = std::make_unique<testsupport::FakeMainWindow>();
        main->category = category;
        window = std::make_unique<FormImporData>(*main);
        window->show();
    }

    // Writes the file into the environment's data root and returns its full path, which the tests
    // compare with the window's path field and the box texts. A failed or short write ends the run
    // through qFatal, because QVERIFY returns without a value and cannot stand in a function that
    // returns one.
    QString file(const QString& name, const QByteArray& content)
    {
        const QString path = QDir(env->dataRoot()).filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // Picks the file through the window's browse command, and waits until it is read.
    void browse(const QString& path)
    {
        // The answer is queued before the click because the click's handler asks for the file
        // while mouseClick is still running.
        env->queueOpen(path);
        QTest::mouseClick(child<QPushButton>("cmJelajahi"), Qt::LeftButton);
        waitForReading();
    }
    // The file is read and planned on the worker: the rows show once its result has landed.
    void waitForReading() { QTRY_VERIFY_WITH_TIMEOUT(!window->reading(), 20000); }

    // Adds a record straight to the category's table, past the window. Tests call it before
    // browse, so that the record is there when the read rows are compared with what is stored. The
    // values stand in the table's column order, with "-" for an empty field.
    void store(DataCategory category, const QStringList& values)
    {
        core::ReopenUserConnection();
        db::Recordset records(core::UserConnection());
        records.open(core::categoryQuery(category));
        records.addNew(values);
    }

    // Finds a control by type and object name together. A missing one ends the run with its name,
    // so callers can use the result without a check of their own.
    template <class T> T* child(const char* name) const
    {
        T* found = window->findChild<T*>(QLatin1String(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
    QTableView* grid() const { return child<QTableView>("gridPratinjau"); }
    QList<QStringList> shown() const { return testsupport::shownRows(*grid()->model()); }
    // Gives one mark for each row from the check state of column 0: "x" for ticked, "-" for
    // anything else. A list such as {"-", "x", "x", "-"} then says that the second and third rows
    // would be imported.
    QStringList marks() const
    {
        QStringList marks;
        const QAbstractItemModel& model = *grid()->model();
        for (int r = 0; r < model.rowCount(); ++r)
            marks << (model.index(r, 0).data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked ? "x" : "-");
        return marks;
    }
    // Imports, and waits until the rows are written and the closing box was answered.
    void clickImport()
    {
        // mouseClick returns while the worker may still be writing, and the closing box comes up
        // from the event loop that the wait keeps running. The expected box therefore has to be
        // queued before this helper is called.
        QTest::mouseClick(child<QPushButton>("cmImpor"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!window->writing(), 20000);
    }
    // Reads the table from the account's database file with its secrets in clear, so that a
    // password compares as "rahasia1", where the grid would show "********".
    QList<QStringList> stored(const char* table) { return env->rows(account.databasePath, table, Secrets::Clear); }

private slots:
    void init() { env = std::make_unique<testsupport::TestEnvironment>(); }
    // Takes things down from the user to the used: the import window before the main window under
    // it, and the environment last, since it holds the account and its database. Members a test
    // never set are null, and resetting those does nothing. captions also calls this by hand.
    void cleanup()
    {
        window.reset();
        main.reset();
        loggedIn.reset();
        env.reset();
    }

    void captions_data()
    {
        // A control is named by its object name. A grid heading adds a dot and the column number:
        // "gridPratinjau.2" is the heading of the third column.
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("indonesian");
        QTest::addColumn<QString>("english");
        QTest::newRow("window") << "FormImporData"
                                << "Impor Data"
                                << "Import Data";
        QTest::newRow("browse") << "cmJelajahi"
                                << "Jelajahi..."
                                << "Browse...";
        QTest::newRow("target label") << "LabelKategori"
                                      << "Akun web ke"
                                      << "Web accounts to";
        QTest::newRow("birthdays") << "cekUlangTahun"
                                   << "Ulang tahun dari kontak juga ke Ulang Tahun"
                                   << "Birthdays of contacts also to Birthdays";
        QTest::newRow("import") << "cmImpor"
                                << "&Impor"
                                << "&Import";
        QTest::newRow("close") << "cmTutup"
                               << "&Tutup"
                               << "&Close";
        QTest::newRow("format list, first") << "cmbFormat"
                                            << "CSV peramban (Chrome, Edge, Brave, Opera, Vivaldi)"
                                            << "Browser CSV (Chrome, Edge, Brave, Opera, Vivaldi)";
        // A list is checked by its current text. This one shows the category of the main window
        // below it, which is JejaringSosial when open() is given none.
        QTest::newRow("target list, shown") << "cmbKategori"
                                            << "Jejaring Sosial"
                                            << "Social Network";
        QTest::newRow("grid, status column") << "gridPratinjau.2"
                                             << "Status"
                                             << "Status";
        QTest::newRow("grid, line column") << "gridPratinjau.3"
                                           << "Baris"
                                           << "Line";
    }
    void captions()
    {
        QFETCH(QString, control);
        QFETCH(QString, indonesian);
        QFETCH(QString, english);
        // Both languages run within one data row, so each round needs a window and an account of
        // its own.
        for (int language : {0, 1}) {
            open(language);
            // A name without a dot comes through whole, so "cmImpor" stays "cmImpor" and
            // "gridPratinjau.2" becomes "gridPratinjau".
            const QString name = control.section('.', 0, 0);
            QString caption;
            // The window is matched by its own name because findChild looks only below it. A
            // control that none of the branches finds leaves the caption empty, and the comparison
            // then fails.
            if (name == window->objectName())
                caption = window->windowTitle();
            else if (auto* b = window->findChild<QAbstractButton*>(name))
                caption = b->text();
            else if (auto* l = window->findChild<QLabel*>(name))
                caption = l->text();
            else if (auto* c = window->findChild<QComboBox*>(name))
                caption = c->currentText();
            else if (auto* g = window->findChild<QTableView*>(name))
                caption = g->model()->headerData(control.section('.', 1).toInt(), Qt::Horizontal).toString();
            // After each round the fixture is torn down and made again by hand, because open()
            // creates the account "budiman" anew and would otherwise meet the one from the round
            // before. The init after the last round leaves an environment for Qt Test's own
            // cleanup to take down.
            QCOMPARE(caption, language ? english : indonesian);
            cleanup();
            init();
        }
    }

    // The format list names every format in its order, and the file dialog offers each kind of
    // file once (the CSV formats share theirs), then every file.
    void formatsAndTheirFilesAreListed_data()
    {
        // The eight formats share four filters: six are CSV or JSON kinds that repeat, so "*.csv"
        // stands once for all the CSV formats. Both lists are compared in order.
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("formats");
        QTest::addColumn<QStringList>("filters");
        QTest::newRow("Indonesian") << 0
                                    << QStringList{"CSV peramban (Chrome, Edge, Brave, Opera, Vivaldi)",
                                                   "CSV Firefox",
                                                   "CSV Safari",
                                                   "CSV KeePassXC",
                                                   "CSV Bitwarden",
                                                   "JSON Bitwarden (tidak dienkripsi)",
                                                   "CSV ktn (satu berkas per kategori)",
                                                   "vCard (.vcf) 2.1, 3.0, 4.0"}
                                    << QStringList{"Berkas CSV (*.csv)", "Berkas JSON (*.json)",
                                                   "Kontak vCard (*.vcf *.vcard)", "Semua Berkas (*)"};
        QTest::newRow("English") << 1
                                 << QStringList{"Browser CSV (Chrome, Edge, Brave, Opera, Vivaldi)",
                                                "Firefox CSV",
                                                "Safari CSV",
                                                "KeePassXC CSV",
                                                "Bitwarden CSV",
                                                "Bitwarden JSON (not encrypted)",
                                                "ktn CSV (one file per category)",
                                                "vCard (.vcf) 2.1, 3.0, 4.0"}
                                 << QStringList{"CSV files (*.csv)", "JSON files (*.json)",
                                                "vCard contacts (*.vcf *.vcard)", "All files (*)"};
    }
    void formatsAndTheirFilesAreListed()
    {
        QFETCH(int, language);
        QFETCH(QStringList, formats);
        QFETCH(QStringList, filters);
        open(language);
        auto* list = child<QComboBox>("cmbFormat");
        QStringList listed;
        for (int i = 0; i < list->count(); ++i)
            listed << list->itemText(i);
        QCOMPARE(listed, formats);
        // The filters can be seen only in a request for the file dialog, so a file is picked here
        // just to cause one. The latest request is the one that is compared.
        browse(file("passwords.csv", kBrowserCsv));
        QCOMPARE(env->openRequests().constLast().filters, filters);
    }

    // A picked file shows its format and its rows as they will be stored: a row equal to a
    // stored record is already there, a row that cannot be stored says why; both start left out.
    void preview_data()
    {
        // Each expected row begins with the box's cell, which has no text, then category, status
        // and line. The fields follow as "heading: value", and short rows are filled up with empty
        // cells: the FTP row has 8 fields and two empty cells after them, as the widths here come
        // to 14.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<QStringList>("included");
        QTest::addColumn<QStringList>("allChosen");
        QTest::newRow("browser CSV") << "passwords.csv" << kBrowserCsv
                                     << "CSV peramban (Chrome, Edge, Brave, Opera, Vivaldi)"
                                     << QList<QStringList>{
{"", "Jejaring Sosial", "sudah ada", "2", "Nama Jejaring: example.com", "Nama Pengguna: budi", "Alamat Email: -", "Password: ********", "URL: https://example.com/login", "Pemilik Akun: -", "Tanggal: -", "Keterangan: first note", "", ""},
{"", "Jejaring Sosial", "baru", "3", "Nama Jejaring: Mail", "Nama Pengguna: ani@example.com", "Alamat Email: ani@example.com", "Password: ********", "URL: https://mail.example.com/", "Pemilik Akun: -", "Tanggal: -", "Keterangan: -", "", ""},
{"", "FTP", "baru", "4", "Nama Host: Files", "Port: 2121", "Nama Server: files.example.com", "Nama Pengguna: ftpuser", "Alamat Email: -", "Password: ********", "Tanggal: -", "Keterangan: -", "", ""},
{"", "Jejaring Sosial", "Tanpa nama, nama pengguna maupun password", "5", "Nama Jejaring: -", "Nama Pengguna: -", "Alamat Email: -", "Password: -", "URL: -", "Pemilik Akun: -", "Tanggal: -", "Keterangan: -", "", ""},
}
                                     << QStringList{"-", "x", "x", "-"} << QStringList{"x", "x", "x", "-"};
        QTest::newRow("vCard") << "contacts.vcf" << kContacts << "vCard (.vcf) 2.1, 3.0, 4.0"
                               << QList<QStringList>{
                                      {"", "Buku Alamat", "baru", "1", "Nama Kontak: Sari Dewi", "Nama Panggilan: -",
                                       "Nomor Telepon Pribadi: +62 812 0000 0001", "Nomor Telepon Rumah: -",
                                       "Nomor Telepon Kantor: -", "Fax: -", "Alamat EMail: sari@example.com",
                                       "Website: -", "ZIP Postal Code: -", "Alamat Rumah: -", "Keterangan: -"},
                                      {"", "Ulang Tahun", "baru", "1", "Nama: Sari Dewi", "TTL: 7 - 3 - 1990",
                                       "Keterangan: -", "", "", "", "", "", "", "", ""},
                                      {"", "Buku Alamat",
                                       "baru; Set karakter \"X-UNKNOWN\" pada baris 11 tidak dikenal; dibaca sebagai "
                                       "UTF-8.",
                                       "8", "Nama Kontak: Joko", "Nama Panggilan: -", "Nomor Telepon Pribadi: -",
                                       "Nomor Telepon Rumah: -", "Nomor Telepon Kantor: -", "Fax: -", "Alamat EMail: -",
                                       "Website: -", "ZIP Postal Code: -", "Alamat Rumah: -",
                                       "Keterangan: met at the market"},
                                      {"", "Ulang Tahun",
                                       "Tanggal lahir \"april\" pada baris 12 bukan tanggal yang dapat dibaca; data "
                                       "ulang tahun tidak dibuat.",
                                       "8", "", "", "", "", "", "", "", "", "", "", ""},
                                      {"", "Buku Alamat", "Kartu pada baris 14 tidak memiliki nama (FN atau N).", "14",
                                       "Nama Kontak: -", "Nama Panggilan: -", "Nomor Telepon Pribadi: 123",
                                       "Nomor Telepon Rumah: -", "Nomor Telepon Kantor: -", "Fax: -", "Alamat EMail: -",
                                       "Website: -", "ZIP Postal Code: -", "Alamat Rumah: -", "Keterangan: -"},
                                  }
                               << QStringList{"x", "x", "x", "-", "-"} << QStringList{"x", "x", "x", "-", "-"};
    }
    void preview()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, format);
        QFETCH(QList<QStringList>, rows);
        QFETCH(QStringList, included);
        QFETCH(QStringList, allChosen);
        open(0);
        store(DataCategory::JejaringSosial, kStoredSocial);
        // Attached before the file is read, so that it watches the model while its rows are
        // replaced. A broken model signal or index then fails the test at that point.
        QAbstractItemModelTester tester(grid()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        browse(file(name, content));
        QCOMPARE(child<QComboBox>("cmbFormat")->currentText(), format);
        QCOMPARE(child<QLineEdit>("textFile")->text(), QDir(env->dataRoot()).filePath(name));
        QCOMPARE(shown(), rows);
        QCOMPARE(marks(), included);
        // Every box ticked: a refused row's box cannot be.
        QAbstractItemModel& model = *grid()->model();
        // The flag and the effect are checked separately: first which boxes the model says can be
        // ticked, then what remains after a tick is tried on each row. A refused row must ignore
        // the setData call too, since a caller can make one without asking for the flags.
        QStringList checkable;
        for (int r = 0; r < model.rowCount(); ++r)
            checkable << (model.flags(model.index(r, 0)).testFlag(Qt::ItemIsUserCheckable) ? "x" : "-");
        QCOMPARE(checkable, allChosen);
        for (int r = 0; r < model.rowCount(); ++r)
            model.setData(model.index(r, 0), Qt::Checked, Qt::CheckStateRole);
        QCOMPARE(marks(), allChosen);
    }

    // The option takes effect in the rows shown at once: birthdays left out take the birthday
    // rows away (and with them the cells' column names: the address book's rows alone share their
    // headings).
    void theOptionsChangeTheRows_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("option");
        QTest::addColumn<int>("column");
        QTest::addColumn<QStringList>("shownThen");
        // Five rows become three. Both birthday rows go, the good one of Sari Dewi and the refused
        // one of Joko, and the three contacts stay, the refused third card among them.
        QTest::newRow("birthdays") << "contacts.vcf" << kContacts << "cekUlangTahun" << 1
                                   << QStringList{"Buku Alamat", "Buku Alamat", "Buku Alamat"};
    }
    void theOptionsChangeTheRows()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, option);
        QFETCH(int, column);
        QFETCH(QStringList, shownThen);
        open(0);
        browse(file(name, content));
        auto* box = window->findChild<QCheckBox*>(option);
        QVERIFY(box && box->isChecked());
        // click() toggles the box and sends the same signals as a person's click, where setChecked
        // would not send clicked(). The rows are compared straight after it, with no wait for the
        // worker.
        box->click();
        QCOMPARE(testsupport::shownColumn(*grid()->model(), column), shownThen);
    }

    // The import writes the chosen rows, lists the main window's category again, and its closing
    // box tells what it did; a file that held passwords in clear is offered for deletion. The
    // rows written are then already there and left out, so the same import never writes twice.
    void importTellsWhatItDid_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("answer");   // Ok: an information box; Yes/No: the question to delete
        QTest::addColumn<QString>("text"); // %1: the file's path
        QTest::addColumn<bool>("fileKept");
        QTest::addColumn<QList<QStringList>>("stored"); // table, then the values
        // Listed in the order in which the test walks the tables. example.com stands here once: it
        // was stored before the import, and the file's own line for it was left out.
        const QList<QStringList> browserRows{
            {"tbJejaringSosial", "example.com", "budi", "-", "rahasia1", "https://example.com/login", "-", "-", "-"},
            {"tbJejaringSosial", "Mail", "ani@example.com", "ani@example.com", "s3cret", "https://mail.example.com/",
             "-", "-", "-"},
            {"tbFTP", "Files", "2121", "files.example.com", "ftpuser", "-", "ftppass", "-", "-"},
        };
        // The four lines of the file are all accounted for: 2 imported, one to each table, 1 left
        // out and 1 refused. The refused one is named with its line and reason.
        QTest::newRow("browser CSV, kept") << "passwords.csv" << kBrowserCsv << 0 << int(MessageBox::No)
                                           << "Impor selesai.\n"
                                              "Jejaring Sosial: 1 data diimpor\n"
                                              "FTP: 1 data diimpor\n"
                                              "Dilewati karena sudah ada: 1\n"
                                              "Ditolak: 1\n"
                                              "- Baris 5: Tanpa nama, nama pengguna maupun password\n"
                                              "\n"
                                              "Berkas ini berisi password yang tidak dienkripsi:\n"
                                              "%1\n"
                                              "\n"
                                              "Hapus berkas ini sekarang?"
                                           << true << browserRows;
        // The same file and the same stored rows, but answered with Yes, so this is the case in
        // which the file must be gone afterwards.
        QTest::newRow("browser CSV, deleted, English") << "passwords.csv" << kBrowserCsv << 1 << int(MessageBox::Yes)
                                                       << "The import is done.\n"
                                                          "Social Network: 1 records imported\n"
                                                          "FTP: 1 records imported\n"
                                                          "Left out as already there: 1\n"
                                                          "Refused: 1\n"
                                                          "- Line 5: No name, user name or password\n"
                                                          "\n"
                                                          "This file holds passwords in clear text:\n"
                                                          "%1\n"
                                                          "\n"
                                                          "Delete the file now?"
                                                       << false << browserRows;
        // A two-factor secret is kept, one that cannot be read is counted on a line of its own,
        // and neither is among what has no place here; nor is a custom field, kept too.
        const QByteArray bitwarden =
            "folder,favorite,type,name,notes,fields,reprompt,login_uri,login_username,login_password,login_totp\n"
            ",0,login,Wiki,,pin: 1234,0,https://wiki.example.com,eko,Wiki-Kunci-11,JBSWY3DPEHPK3PXP\n"
            ",0,login,Game,,,0,https://game.example.com,eko,Game-Kunci-12,steam://JBSWY3DPEHPK3PXP\n";
        // The first row is the account that the test itself stores before each import. It is not
        // in the file, so the box has no line about records already there.
        const QList<QStringList> bitwardenRows{
            QStringList{"tbJejaringSosial"} + kStoredSocial,
            {"tbJejaringSosial", "Wiki", "eko", "-", "Wiki-Kunci-11", "https://wiki.example.com", "-", "-", "-"},
            {"tbJejaringSosial", "Game", "eko", "-", "Game-Kunci-12", "https://game.example.com", "-", "-", "-"},
        };
        QTest::newRow("Bitwarden CSV with 2FA secrets")
            << "bitwarden_export.csv" << bitwarden << 0 << int(MessageBox::No)
            << "Impor selesai.\n"
               "Jejaring Sosial: 2 data diimpor\n"
               "Rahasia 2FA yang tidak dapat dibaca atau disimpan (datanya diimpor tanpa rahasia itu): 1\n"
               "\n"
               "Berkas ini berisi password yang tidak dienkripsi:\n"
               "%1\n"
               "\n"
               "Hapus berkas ini sekarang?"
            << true << bitwardenRows;
        QTest::newRow("Bitwarden CSV with 2FA secrets, English")
            << "bitwarden_export.csv" << bitwarden << 1 << int(MessageBox::No)
            << "The import is done.\n"
               "Social Network: 2 records imported\n"
               "2FA secrets that could not be read or kept (their records were imported without them): 1\n"
               "\n"
               "This file holds passwords in clear text:\n"
               "%1\n"
               "\n"
               "Delete the file now?"
            << true << bitwardenRows;
        // Custom fields are kept; a name taken is numbered and said, a value past its bound is
        // left out and counted.
        const QByteArray fields =
            "{\"items\": [{\"type\": 1, \"name\": \"Wiki\", \"login\": {\"password\": "
            "\"Wiki-Kunci-11\"}, \"fields\": [{\"name\": \"pin\", \"value\": \"1\", \"type\": 1}, "
            "{\"name\": \"PIN\", \"value\": \"2\"}, {\"name\": \"Kode\", \"value\": \"" +
            QByteArray(4097, 'k') + "\"}]}]}";
        // "pin" and "PIN" count as the same name although their case differs, so the second is
        // kept as "PIN (2)" and told as a note. The value of 4097 characters is the one item
        // counted as having no place. Rows of a JSON file are named by item number instead of
        // line.
        QTest::newRow("Bitwarden JSON with fields")
            << "bitwarden.json" << fields << 0 << int(MessageBox::No)
            << "Impor selesai.\n"
               "Jejaring Sosial: 1 data diimpor\n"
               "Diimpor dengan catatan: 1\n"
               "- Item 1: Isian \"PIN\" disimpan sebagai \"PIN (2)\"\n"
               "Tidak diimpor karena tidak ada tempatnya di ktn (isian di luar batas, alamat lain, lampiran, foto dan "
               "jabatan kontak): 1\n"
               "\n"
               "Berkas ini berisi password yang tidak dienkripsi:\n"
               "%1\n"
               "\n"
               "Hapus berkas ini sekarang?"
            << true
            << QList<QStringList>{QStringList{"tbJejaringSosial"} + kStoredSocial,
                                  {"tbJejaringSosial", "Wiki", "-", "-", "Wiki-Kunci-11", "-", "-", "-", "-"}};
        // Contacts hold no passwords, so the box only informs: its answer is Ok, it offers no
        // deletion and the file stays. The two refused rows are Joko's birthday and the nameless
        // card. His contact row is imported, and its character set is listed among the notes.
        QTest::newRow("vCard") << "contacts.vcf" << kContacts << 0 << int(MessageBox::Ok)
                               << "Impor selesai.\n"
                                  "Buku Alamat: 2 data diimpor\n"
                                  "Ulang Tahun: 1 data diimpor\n"
                                  "Ditolak: 2\n"
                                  "- Baris 8: Tanggal lahir \"april\" pada baris 12 bukan tanggal yang dapat dibaca; "
                                  "data ulang tahun tidak dibuat.\n"
                                  "- Baris 14: Kartu pada baris 14 tidak memiliki nama (FN atau N).\n"
                                  "Diimpor dengan catatan: 1\n"
                                  "- Baris 8: Set karakter \"X-UNKNOWN\" pada baris 11 tidak dikenal; dibaca sebagai "
                                  "UTF-8."
                               << true
                               << QList<QStringList>{
                                      QStringList{"tbJejaringSosial"} + kStoredSocial,
                                      {"tbBukuAlamat", "Sari Dewi", "-", "+62 812 0000 0001", "-", "-", "-",
                                       "sari@example.com", "-", "-", "-", "-"},
                                      {"tbBukuAlamat", "Joko", "-", "-", "-", "-", "-", "-", "-", "-", "-",
                                       "met at the market"},
                                      {"tbUlangTahun", "Sari Dewi", "7 - 3 - 1990", "-"},
                                  };
    }
    void importTellsWhatItDid()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(int, language);
        QFETCH(int, answer);
        QFETCH(QString, text);
        QFETCH(bool, fileKept);
        QFETCH(QList<QStringList>, stored);
        open(language);
        store(DataCategory::JejaringSosial, kStoredSocial);
        const QString path = file(name, content);
        browse(path);
        // The person takes a row out and puts it back: a choice the plan keeps.
        QAbstractItemModel& model = *grid()->model();
        // Row 1 starts out ticked in the files that have one, so the two calls end where they
        // began and the expected counts do not change. A plan that lost the choice on the way
        // would import one row fewer.
        model.setData(model.index(1, 0), Qt::Unchecked, Qt::CheckStateRole);
        model.setData(model.index(1, 0), Qt::Checked, Qt::CheckStateRole);
        const QString title = language ? "Import Data" : "Impor Data";
        // The answer also decides the icon: Ok belongs to the information box, Yes and No to the
        // question. The path is put in with replace because the vCard text has no %1, which
        // replace leaves alone and arg() would warn about.
        env->expectBox(answer == MessageBox::Ok ? Icon::Information : Icon::Question, title, MessageBox::Answer(answer),
                       QString(text).replace("%1", path));
        clickImport();
        // No answer may be left over; one that is means the expected box never came up.
        QCOMPARE(env->pendingAnswers(), 0);
        // Enter on the offer keeps the file.
        if (answer != MessageBox::Ok)
            QCOMPARE(MessageBox::lastQuestionDefault(), MessageBox::No);

        // Gathers the rows of all four tables, each with its table's name in front. A row that
        // landed in the wrong one of them, or was written twice, shows up as a difference. The
        // method is called through this because the fetched column "stored" hides its name.
        QList<QStringList> found;
        for (const char* table : {"tbJejaringSosial", "tbFTP", "tbBukuAlamat", "tbUlangTahun"})
            for (const QStringList& row : this->stored(table))
                found << QStringList{table} + row;
        QCOMPARE(found, stored);
        QCOMPARE(QFile::exists(path), fileKept);
        // Exactly one reload, of the category the main window stands on, even after the vCard
        // import, which writes nothing to that category.
        QCOMPARE(main->loads, QList<DataCategory>{DataCategory::JejaringSosial});
        // Nothing is left to import: every row is there now, or refused.
        QVERIFY(!child<QPushButton>("cmImpor")->isEnabled());
        QVERIFY(!marks().contains("x"));
        QVERIFY(!testsupport::shownColumn(*grid()->model(), 2).contains(language ? "new" : "baru"));
    }

    // A file picked through links: the offer names the file that holds the clear text and the
    // links, and deletes the file with every link picked through, rather than the first alone or
    // the file alone (which would leave links pointing at nothing).
    void aLinkedFileIsDeletedWithItsLinks_data()
    {
        // A link is written as "name=target". The targets are made links in list order, so l1 may
        // point to l2 before l2 exists, which a symbolic link allows.
        QTest::addColumn<QStringList>("links"); // "<link>=<what it points to>", the first picked;
                                                // relative to the data root, "/" for an absolute one
        QTest::addColumn<QString>("offer");     // %1 the data root
        QTest::newRow("one link") << QStringList{"tautan.csv=/passwords.csv"}
                                  << "Berkas ini berisi password yang tidak dienkripsi:\n%1/passwords.csv\n(dipilih "
                                     "melalui tautan %1/tautan.csv)\n\nHapus berkas ini dan tautannya sekarang?";
        QTest::newRow("a chain of two links")
            << QStringList{"l1=/l2", "l2=/passwords.csv"}
            << "Berkas ini berisi password yang tidak dienkripsi:\n%1/passwords.csv\n(dipilih melalui tautan "
               "%1/l1 \u2192 %1/l2)\n\nHapus berkas ini dan tautan-tautan itu sekarang?";
        // Each relative target counts from the folder of its own link: l1 leads to sub/l2, and
        // from sub the target ../passwords.csv leads back to the data root. The offer shows every
        // step as an absolute path.
        QTest::newRow("relative links through another folder")
            << QStringList{"l1=sub/l2", "sub/l2=../passwords.csv"}
            << "Berkas ini berisi password yang tidak dienkripsi:\n%1/passwords.csv\n(dipilih melalui "
               "tautan %1/l1 \u2192 %1/sub/l2)\n\nHapus berkas ini dan tautan-tautan itu sekarang?";
    }
    void aLinkedFileIsDeletedWithItsLinks()
    {
        QFETCH(QStringList, links);
        QFETCH(QString, offer);
        open(0);
        const QString root = env->dataRoot();
        const QString target = file("passwords.csv", kBrowserCsv);
        QVERIFY(QDir(root).mkpath("sub"));
        for (const QString& link : links) {
            // A target that begins with "/" gets the data root in front, so "/passwords.csv"
            // becomes an absolute path there. Any other goes into the link as it stands, which
            // keeps it relative.
            const QString to = link.section(u'=', 1);
            QVERIFY(QFile::link(to.startsWith(u'/') ? root + to : to, root + '/' + link.section(u'=', 0, 0)));
        }
        browse(root + '/' + links.first().section(u'=', 0, 0));
        // No text is given here, since the summary before the offer is not what this test is
        // about. The end of the box's text is compared after the import.
        env->expectBox(Icon::Question, "Impor Data", MessageBox::Yes);
        clickImport();
        QCOMPARE(env->pendingAnswers(), 0);
        const QString text = env->boxes().constLast().text;
        QVERIFY2(text.endsWith(QString(offer).replace("%1", root)), qPrintable(text));
        QVERIFY(!QFileInfo::exists(target));
        // Asks whether the link itself is still there. An exists() check follows the link and
        // would say no for one left behind that points at the deleted file, so it would miss just
        // the case this test is for.
        for (const QString& link : links)
            QVERIFY(!QFileInfo(root + '/' + link.section(u'=', 0, 0)).isSymLink());
    }

    // The choices a format's rows do not follow are turned off once such a file is read; the
    // file dialog starts in the home folder.
    void onlyTheChoicesAFormatFollowsAreOpen_data()
    {
        // An empty name means that no file is picked, which gives the window's state before any
        // reading: both choices open.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("open"); // target, birthdays: x open, - off
        QTest::newRow("nothing read") << QString() << QByteArray() << "xx";
        QTest::newRow("browser CSV") << "passwords.csv" << kBrowserCsv << "x-";
        QTest::newRow("Firefox CSV") << "firefox.csv"
                                     << QByteArray("\"url\",\"username\",\"password\"\r\n"
                                                   "\"https://a.example/\",\"budi\",\"pw\"\r\n")
                                     << "x-";
        // The opposite of the CSV files: a vCard has no web accounts to send to a category, but it
        // has birthdays.
        QTest::newRow("vCard") << "contacts.vcf" << kContacts << "-x";
    }
    void onlyTheChoicesAFormatFollowsAreOpen()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, open);
        // Called through this because the fetched column "open" hides the method of the same name.
        this->open(0);
        if (!name.isEmpty()) {
            browse(file(name, content));
            QCOMPARE(env->openRequests().constLast().directory, QDir::homePath());
        }
        QString shown;
        // The order of the names gives the order of the marks, so "x-" means that the target is
        // open and the birthdays are off.
        for (const char* control : {"cmbKategori", "cekUlangTahun"})
            shown += window->findChild<QWidget*>(control)->isEnabled() ? u'x' : u'-';
        QCOMPARE(shown, open);
    }

    // Once the rows are written, what fails after them (the history, listing the main window's
    // category again) is told beside what was done, never as a failed import to repeat.
    void aFailureAfterTheWriteIsToldAsSaved()
    {
        open(0);
        const QString path = file("passwords.csv", kBrowserCsv);
        browse(path);
        // Set after the file is read. It refuses inserts into tbRiwayat alone, so the account rows
        // still go in and just the note in the history fails. The words 'disk full' come back
        // inside the message that the box shows.
        testsupport::TemporaryTrigger refuse("BEFORE INSERT ON tbRiwayat BEGIN SELECT RAISE(ABORT, 'disk full'); END");
        // Makes the second step after the write fail as well, so the test also shows that the
        // failed history does not keep the list from being loaded again.
        main->onLoad = [](DataCategory) { throw db::Error("the list is gone"); };
        // Nothing was stored beforehand here, so example.com is new and the category gets 2
        // records instead of 1. The two failures stand between the summary and the offer, in the
        // order in which the steps ran.
        const QString text = "Impor selesai.\n"
                             "Jejaring Sosial: 2 data diimpor\n"
                             "FTP: 1 data diimpor\n"
                             "Ditolak: 1\n"
                             "- Baris 5: Tanpa nama, nama pengguna maupun password\n"
                             "\n"
                             "Data sudah tersimpan, tetapi riwayat aktivitas tidak dapat dicatat: The database call "
                             "failed: disk full (%1)\n"
                             "Data sudah tersimpan, tetapi daftar utama tidak dapat dimuat ulang: the list is gone\n"
                             "\n"
                             "Berkas ini berisi password yang tidak dienkripsi:\n"
                             "%2\n"
                             "\n"
                             "Hapus berkas ini sekarang?";
        // Both values go into one arg() call, which fills the markers in a single pass. With two
        // calls in a row, a "%2" inside the database path would be taken for a marker.
        env->expectBox(Icon::Question, "Impor Data", MessageBox::No, text.arg(account.databasePath, path));
        clickImport();
        QCOMPARE(env->pendingAnswers(), 0);
        QCOMPARE(stored("tbJejaringSosial").size(), 2);
        QCOMPARE(stored("tbFTP").size(), 1);
        // Disabled even after both failures: the rows count as stored, so the window does not
        // invite a second import of them.
        QVERIFY(!child<QPushButton>("cmImpor")->isEnabled());
    }

    // A web row moved to another category in the grid is stored there, and keeps its place when
    // the target of the other web rows changes.
    void aRowGoesWhereItWasMoved()
    {
        open(0);
        browse(file("passwords.csv", kBrowserCsv));
        const QModelIndex cell = grid()->model()->index(1, 1);
        grid()->setCurrentIndex(cell);
        grid()->edit(cell);
        // The item view makes its editor a child of the viewport, so the list that edit() opened
        // is found there and not among the window's named controls.
        auto* choice = grid()->viewport()->findChild<QComboBox*>();
        QVERIFY(choice);
        QCOMPARE(choice->count(), 5);
        // setCurrentIndex does not send activated(), which a combo box sends only for a person's
        // choice. The test sends it by hand so that the model takes the new category.
        choice->setCurrentIndex(2);
        emit choice->activated(2);
        // The moved row takes on the fields of the new category: Posisi and NickName appear with
        // "-", while name, user name, e-mail, password and address are carried over.
        QCOMPARE(shown().at(1),
                 (QStringList{"", "Forum Internet", "baru", "3", "Nama Forum: Mail", "Nama Pengguna: ani@example.com",
                              "Alamat Email: ani@example.com", "Password: ********", "Posisi: -", "NickName: -",
                              "URL: https://mail.example.com/", "Tanggal: -", "Keterangan: -", ""}));
        auto* target = child<QComboBox>("cmbKategori");
        // The list's target changes from Jejaring Sosial to entry 4, Blogging/Site. Rows 0 and 3
        // follow it, the refused one included. The FTP row stays where its address put it, and the
        // Mail row where it was moved by hand.
        target->setCurrentIndex(4);
        emit target->activated(4);
        QCOMPARE(testsupport::shownColumn(*grid()->model(), 1),
                 (QStringList{"Blogging/Site", "Forum Internet", "FTP", "Blogging/Site"}));

        env->expectBox(Icon::Question, "Impor Data", MessageBox::No);
        clickImport();
        // Each account ends up in one table: none in the first target, Mail in the forums,
        // example.com in the blogs and Files in FTP. The refused row also showed Blogging/Site but
        // is not written, so that table holds a single record.
        QCOMPARE(stored("tbJejaringSosial"), QList<QStringList>{});
        QCOMPARE(stored("tbForumInternet"), (QList<QStringList>{{"Mail", "ani@example.com", "ani@example.com", "s3cret",
                                                                 "-", "-", "https://mail.example.com/", "-", "-"}}));
        QCOMPARE(stored("tbBlogging").size(), 1);
        QCOMPARE(stored("tbBlogging").at(0).at(0), QString("example.com"));
        QCOMPARE(stored("tbFTP").size(), 1);
    }

    // Another account's database put in place of the user's before Import: the write is refused
    // in the login's words, the session ends, and the other account's file is not written.
    void aDatabaseSwappedInBeforeTheWriteEndsTheSession()
    {
        open(0);
        browse(file("passwords.csv", kBrowserCsv));
        // Made after the file was read, so the rows were planned against the right database and
        // the swap falls between the plan and the write.
        const QString other = env->createAccount("ani", "anipunya1").databasePath;
        const auto bytesOf = [](const QString& path) {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        // Removed first, because QFile::copy does not overwrite a file that exists.
        QVERIFY(QFile::remove(account.databasePath));
        QVERIFY(QFile::copy(other, account.databasePath));
        // Taken before the import and compared byte for byte afterwards. It is the other account's
        // own file that is compared, not the copy now standing under this user's path.
        const QByteArray otherBefore = bytesOf(other);
        // The box names the user who is logged in and the path where the database was expected.
        // The reason given between them says that the file does not open with this account's key
        // and that nothing was written.
        env->expectBox(Icon::Critical, "Database Pengguna", MessageBox::Ok,
                       "Maaf, database pengguna 'budiman' tidak dapat dibuka atau tidak lengkap!\nThe database file "
                       "does not open with this account's key: it is damaged, belongs to another account, or is not a "
                       "database (" +
                           account.databasePath +
                           "). Nothing was written.\nTidak ada data yang disimpan.\nSilahkan "
                           "coba lagi atau hubungi administrator Anda.");
        clickImport();
        QCOMPARE(env->pendingAnswers(), 0);
        QVERIFY(!core::Session::instance().isLoggedIn());
        QCOMPARE(bytesOf(other), otherBefore);
    }

    // Over a thousand rows the import shows its progress at once. The rows are written on the
    // worker: while the write stands inside its transaction the window goes on, a lock waits,
    // the window stays, and nothing is stored yet. Cancelled, nothing is written.
    void aLongImportCanBeCancelled_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("cancelled") << true;
        QTest::newRow("to its end") << false;
    }
    void aLongImportCanBeCancelled()
    {
        QFETCH(bool, cancel);
        QByteArray content = "name,url,username,password\r\n";
        // One row above the limit, the smallest count for which the progress is expected.
        const int count = FormImporData::kProgressAbove + 1;
        for (int i = 1; i <= count; ++i)
            content += QStringLiteral("site%1,https://s%1.example.com/,user%1,pw%1\r\n").arg(i).toUtf8();
        open(0);
        browse(file("many.csv", content));
        if (cancel)
            env->expectBox(Icon::Information, "Impor Data", MessageBox::Ok,
                           QString("Impor dibatalkan. Tidak ada data yang disimpan."));
        else
            env->expectBox(Icon::Question, "Impor Data", MessageBox::No);
        {
            // Set before the click, so that the very first report is caught. The scope ends only
            // after writing() has turned false.
            HeldWrite held;
            QTest::mouseClick(child<QPushButton>("cmImpor"), Qt::LeftButton);
            // From here on the worker stands inside its transaction, and the checks that follow
            // look at a write that has begun but is not committed.
            QTRY_VERIFY(held.reached());
            auto* progress = window->findChild<QProgressDialog*>("progressImpor");
            QVERIFY(progress);
            QTRY_VERIFY(progress->isVisible());
            bool ticked = false;
            // A timer of zero length fires only when the event loop runs. Its tick shows that the
            // window's thread is not blocked by the held write.
            QTimer::singleShot(0, window.get(), [&ticked] { ticked = true; });
            QTRY_VERIFY(ticked);
            QVERIFY(window->writing());
            // The write counts as unfinished work while it runs, which is what makes the session
            // lock wait. After the block the same call must say no again, or the lock would wait
            // on for good.
            QVERIFY(common::SessionLock::anyTypedWork());
            // Closing is refused while the write runs, so reject() returns and leaves the window
            // visible.
            window->reject();
            QVERIFY(window->isVisible());
            // The transaction is still open, so a reader of the database sees none of its rows.
            QCOMPARE(stored("tbJejaringSosial").size(), 0);
            // Pressed while the write is still held, so the request to stop is in place before the
            // worker goes on. Released first, the write could reach its end before the cancel
            // came. The dialog's only push button is its cancel button.
            if (cancel)
                QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
            held.release();
            QTRY_VERIFY_WITH_TIMEOUT(!window->writing(), 20000);
        }
        // The progress dialog must be gone and not just hidden: findChild would still find a
        // hidden one.
        QVERIFY(!window->findChild<QProgressDialog*>("progressImpor"));
        QVERIFY(!common::SessionLock::anyTypedWork());
        QCOMPARE(env->pendingAnswers(), 0);
        // All or nothing: a cancelled import leaves no row and does not reload the main list,
        // while a finished one stores each row and reloads it once.
        QCOMPARE(stored("tbJejaringSosial").size(), cancel ? 0 : count);
        QCOMPARE(main->loads.size(), cancel ? 0 : 1);
        // After a cancel the rows are still there to import, so the button stays enabled. After a
        // full import nothing new is left and it is disabled.
        QCOMPARE(child<QPushButton>("cmImpor")->isEnabled(), cancel);
    }

    // A file that cannot be imported, or read as a format it is not in, is told in a box and
    // changes nothing: the rows shown stay those of the file read before.
    void aBadFileChangesNothing_data()
    {
        // The two columns work together: with format -1 the content goes into a new file that is
        // picked, and with 0 or more the content is not used and that entry of the format list is
        // chosen for the file already shown.
        QTest::addColumn<QByteArray>("content"); // empty with a format: the shown file read again
        QTest::addColumn<int>("format");         // -1: picked anew
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QByteArray() << -1 << "Berkas ini kosong.";
        QTest::newRow("unknown header")
            << QByteArray("id;first;last\r\n1;a;b\r\n") << -1
            << "Format berkas ini tidak dikenali. Baris pertamanya:\nid;first;last\n\nFormat yang diterima: CSV "
               "peramban "
               "(Chrome, Edge, Brave, Opera, Vivaldi); CSV Firefox; CSV Safari; CSV KeePassXC; CSV Bitwarden; JSON "
               "Bitwarden (tidak dienkripsi); CSV ktn (satu berkas per kategori); vCard (.vcf) 2.1, 3.0, 4.0.";
        QTest::newRow("not text") << QByteArray("name,url,username,password\r\na,\0,b,c\r\n", 38) << -1
                                  << "Baris 2 memuat byte NUL: ini bukan berkas teks, atau teks UTF-16 tanpa penanda "
                                     "urutan byte (BOM).";
        // Entry 1 is the Firefox format, while the file shown is a browser CSV, entry 0. The
        // message names both: what the file is and what was asked for.
        QTest::newRow("another format chosen")
            << QByteArray() << 1
            << "Berkas ini berformat CSV peramban (Chrome, Edge, Brave, Opera, Vivaldi), bukan CSV Firefox. Pilih "
               "formatnya dari daftar.";
    }
    void aBadFileChangesNothing()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, format);
        QFETCH(QString, text);
        open(0);
        const QString good = file("passwords.csv", kBrowserCsv);
        browse(good);
        const QList<QStringList> before = shown();
        // Queued only after the good file has been read, so it can be answered by nothing but the
        // second reading.
        env->expectBox(Icon::Exclamation, "Impor Data", MessageBox::Ok, text);
        if (format < 0) {
            browse(file("bad.csv", content));
        } else {
            auto* formats = child<QComboBox>("cmbFormat");
            // Both calls are needed: the first changes the list, the second sends the signal of a
            // person's choice, on which the window reads the file again.
            formats->setCurrentIndex(format);
            emit formats->activated(format);
            waitForReading();
        }
        QCOMPARE(env->pendingAnswers(), 0);
        // The format list must go back as well. After Firefox was chosen and refused, it shows
        // entry 0 again, matching the rows and the path that stayed.
        QCOMPARE(child<QComboBox>("cmbFormat")->currentIndex(), 0);
        QCOMPARE(child<QLineEdit>("textFile")->text(), good);
        QCOMPARE(shown(), before);
    }

    // A file is read and planned on the worker under a progress: the window goes on meanwhile,
    // showing the rows it showed. A cancel leaves it as it was; otherwise the new rows show.
    void aFileIsReadWhileTheWindowAnswers_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("cancelled") << true;
        QTest::newRow("to its end") << false;
    }
    void aFileIsReadWhileTheWindowAnswers()
    {
        QFETCH(bool, cancel);
        open(0);
        const QString first = file("passwords.csv", kBrowserCsv);
        browse(first);
        const QList<QStringList> before = shown();
        const QString second = file("contacts.vcf", kContacts);
        {
            // Made before the click, so that the reading waits in the queue instead of finishing
            // before the test can look. The first file was read beforehand, without being held.
            testsupport::HeldJobs jobs;
            env->queueOpen(second);
            QTest::mouseClick(child<QPushButton>("cmJelajahi"), Qt::LeftButton);
            // One job is waiting: the reading. The check against the stored records follows it as
            // a job of its own.
            QTRY_COMPARE(jobs.held(), 1);
            // The window's event loop runs while the job waits: the progress shows and a timer fires.
            auto* progress = window->findChild<QProgressDialog*>("progressBaca");
            QVERIFY(progress);
            QTRY_VERIFY(progress->isVisible());
            // Window modality blocks input to the import window under the dialog while the event
            // loop goes on running.
            QCOMPARE(progress->windowModality(), Qt::WindowModal);
            bool ticked = false;
            QTimer::singleShot(0, window.get(), [&ticked] { ticked = true; });
            QTRY_VERIFY(ticked);
            // The window still counts as reading and shows the old rows: nothing of the new file
            // appears before its result has landed.
            QVERIFY(window->reading());
            QCOMPARE(shown(), before);
            if (cancel)
                QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
            // The cancel was pressed before this, so the job ends with its result no longer
            // wanted. In the other case the same release lets the new rows come.
            jobs.release(); // the reading
            jobs.release(); // the check against the stored records, when it comes
            waitForReading();
        }
        QVERIFY(!window->findChild<QProgressDialog*>("progressBaca"));
        // Path, format and rows have to agree on one file: all from the first after a cancel, all
        // from the second otherwise. The 5 rows are those the contacts give with birthdays
        // included.
        QCOMPARE(child<QLineEdit>("textFile")->text(), cancel ? first : second);
        QCOMPARE(child<QComboBox>("cmbFormat")->currentText(),
                 cancel ? "CSV peramban (Chrome, Edge, Brave, Opera, Vivaldi)" : "vCard (.vcf) 2.1, 3.0, 4.0");
        QCOMPARE(shown().size(), cancel ? before.size() : 5);
        if (cancel)
            QCOMPARE(shown(), before);
    }

    // The main window's "Menu" has the import right below "Baru"; it opens the window, whose
    // web accounts go to the category the main window shows.
    void theMenuOpensTheWindow_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("target");
        QTest::newRow("id") << 0 << "Impor Data..."
                            << "Impor Data"
                            << "Forum Internet";
        QTest::newRow("en") << 1 << "Import Data..."
                            << "Import Data"
                            << "Internet Forum";
    }
    void theMenuOpensTheWindow()
    {
        QFETCH(int, language);
        QFETCH(QString, caption);
        QFETCH(QString, title);
        QFETCH(QString, target);
        // Both are called before the main window is made, since the list compared below holds the
        // items for import and export as well as those for backup, restore and merge.
        transfer::installWindowRows();
        backup::installWindowRows();
        loggedIn = std::make_unique<testsupport::LoggedInMainWindow>(*env);
        main_window::FORM_UTAMA* w = loggedIn->open(language);
        QVERIFY(w);
        // A category other than the JejaringSosial that open() uses by default, so the target read
        // below shows that the window took it from the main window.
        w->loadCategory(DataCategory::ForumInternet);
        QStringList items;
        // An action that opens a submenu is listed by the name of its menu, any other by its own.
        // The comparison covers the whole menu in order, so an item added or moved elsewhere in it
        // fails here too.
        for (QAction* a : w->findChild<QMenu*>("menuMenu")->actions())
            items << (a->menu() ? a->menu()->objectName() : a->objectName());
        QCOMPARE(items, (QStringList{"menuBaru", "menuImporData", "menuEksporData", "menuCadangkanData",
                                     "menuPulihkanData", "menuGabungkanCadangan", "menuAkun"}));
        QAction* item = w->findChild<QAction*>("menuImporData");
        QCOMPARE(item->text(), caption);
        QString opened;
        // Set before the trigger, because trigger() does not return until the modal window is
        // closed, and it is this function that closes it. If no window came up, opened would stay
        // empty and the comparison would fail.
        env->runOnNextModal([&](QWidget* modal) {
            opened = modal->objectName() + ": " + modal->windowTitle() + ", " +
                     modal->findChild<QComboBox*>("cmbKategori")->currentText();
            modal->findChild<QPushButton*>("cmTutup")->click();
        });
        item->trigger();
        QCOMPARE(opened, "FormImporData: " + title + ", " + target);
    }

    // Shown with a file read, in each language: every caption whole. With KTN_SHOTS set, a
    // picture of it goes into that folder.
    void theLook_data()
    {
        // Each language needs its own run because the captions differ in length, and a width that
        // holds one may cut the other.
        QTest::addColumn<int>("language");
        QTest::newRow("id") << 0;
        QTest::newRow("en") << 1;
    }
    void theLook()
    {
        QFETCH(int, language);
        open(language);
        store(DataCategory::JejaringSosial, kStoredSocial);
        browse(file("passwords.csv", kBrowserCsv));
        // The widths compared below are those of the window as laid out on the screen, so the test
        // waits until it has been exposed.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // sizeHint is the width the text needs and width is what the layout gave it. A label that
        // needs more than it got would be shown cut off.
        for (QLabel* label : window->findChildren<QLabel*>())
            QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(label->text()));
        // Hidden buttons and those without a text are passed over, since they have no caption that
        // could be cut.
        for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
            if (b->isVisible() && !b->text().isEmpty())
                QVERIFY2(b->sizeHint().width() <= b->width(), qPrintable(b->text()));
        for (QComboBox* list : window->findChildren<QComboBox*>())
            QVERIFY2(list->sizeHint().width() <= list->width(), qPrintable(list->objectName()));
        // Without the variable, or when the folder cannot be made, no picture is taken and the
        // test still passes. Once the folder is there, a picture that cannot be saved is a
        // failure.
        const QString shots = qEnvironmentVariable("KTN_SHOTS");
        if (!shots.isEmpty() && QDir().mkpath(shots))
            QVERIFY(window->grab().save(QStringLiteral("%1/import-%2.png").arg(shots, kLanguageNames[language])));
    }
};

// Makes the QApplication that widgets need and runs the test slots. The moc file is included below
// because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestFormImporData)
#include "tst_formimpordata.moc"
