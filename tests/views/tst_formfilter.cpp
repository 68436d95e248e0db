// The manage grid's column view: the dialog's set-up for the current category, the queries of
// its three modes (a secret column in clear and ordered by its clear text), the grid read-only
// and Edit, Delete, Sort and Search off while a view stands, and the roads that end a view.

#include "core/Connections.h"
#include "core/MainSettings.h"
#include "core/WindowHooks.h"
#include "db/Recordset.h"
#include "main/FORM_UTAMA.h"
#include "manage/FormManage.h"
#include "manage/ManageWindow.h"
#include "support/LoggedInMainWindow.h"
#include "support/MarkedRows.h"
#include "support/ModelRows.h"
#include "support/QueryText.h"
#include "support/TestEnvironment.h"
#include "ui/ThemedButton.h"
#include "views/FormFilter.h"
#include "views/WindowRows.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <memory>

using core::DataCategory;
using main_window::FORM_UTAMA;
using manage::FormManage;
using testsupport::storeMarked;
using views::FormFilter;
// Lets the test tables hold the category in a column. The macro has to stand outside any namespace
// and before the first use of the type in a column.
Q_DECLARE_METATYPE(core::DataCategory)

namespace {

// enabledCommands() lists names in this order, and the tests compare whole lists, so a change of
// order here has to be made in the expected lists as well.
const char* const kRecordCommands[] = {"cmEdit", "cmHapus", "cmSorot", "cmCari"};

QStringList items(const QComboBox* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->itemText(i);
    return texts;
}

} // namespace

// The tests share one road: open the main window, store rows, load a category, build a FormManage
// on it, then run filter(), which presses the Filter command and hands the dialog to a step.
// Within the step choose() works the dialog's controls. The set-up and picture tests build the
// dialog directly instead.
class TestFormFilter : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;
    // Declared after `env`, so that it is also destroyed first if cleanup() does not run.
    std::unique_ptr<testsupport::LoggedInMainWindow> loggedIn;

    // Looks a control up by object name and type among the descendants, and gives null when either
    // does not match.
    template <class T> static T* child(QWidget* w, const char* name) { return w->findChild<T*>(QLatin1String(name)); }
    // Gives the names of the record commands that are on; an empty list means that the four are
    // off.
    static QStringList enabledCommands(FormManage& w)
    {
        QStringList on;
        for (const char* name : kRecordCommands)
            if (child<ui::ThemedButton>(&w, name)->isEnabled())
                on << QLatin1String(name);
        return on;
    }
    static QStringList gridHeaders(FormManage& w)
    {
        QStringList texts;
        const QAbstractItemModel* m = w.DataGrid1()->model();
        for (int c = 0; c < m->columnCount(); ++c)
            texts << m->headerData(c, Qt::Horizontal).toString();
        return texts;
    }
    // Judges the grid by its first cell. An empty grid counts as not editable, so a test that
    // expects true must store rows before it loads the category.
    static bool gridEditable(FormManage& w)
    {
        const QAbstractItemModel* m = w.DataGrid1()->model();
        return m->rowCount() > 0 && m->flags(m->index(0, 0)).testFlag(Qt::ItemIsEditable);
    }
    // Chooses a column and a mode, as a person does, and presses OK.
    static void choose(FormFilter* d, int column, int mode, bool closeAfter = true)
    {
        // Both arguments are positions in the lists. The modes are 0 ascending, 1 descending and 2
        // normal, the order that setUp() checks.
        child<QComboBox>(d, "CMBFilterBerdasarkan")->setCurrentIndex(column);
        child<QComboBox>(d, "cmbMode")->setCurrentIndex(mode);
        child<QCheckBox>(d, "cekTutupForm")->setChecked(closeAfter);
        QTest::mouseClick(child<ui::ThemedButton>(d, "cmOK"), Qt::LeftButton);
    }
    // The manage window's Filter command, with `step` run on the dialog it shows.
    void filter(FormManage& w, std::function<void(FormFilter*)> step)
    {
        // The step is registered before the click, because the modal dialog opens during the click
        // and has to be worked from inside it. `step` is captured by value, so the registered call
        // has its own copy.
        env->runOnNextModal([step](QWidget* modal) {
            if (auto* d = qobject_cast<FormFilter*>(modal))
                step(d);
            else
                QFAIL("the Filter command showed another window");
            // A step that failed half-way leaves the dialog up: end it, so the failure is told.
            if (QTest::currentTestFailed())
                modal->hide();
        });
        QTest::mouseClick(child<ui::ThemedButton>(&w, "cmFilter"), Qt::LeftButton);
        // A step still pending means that the click opened no modal window. Without this check,
        // the tests inside the step would be skipped unnoticed.
        QCOMPARE(env->pendingModalSteps(), 0);
    }

private slots:
    void init()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        manage::installWindowRows();
        views::installWindowRows();
    }
    void cleanup()
    {
        // The main window was opened with this environment, so it has to go before the environment
        // does.
        loggedIn.reset();
        env.reset();
    }

    // The dialog's set-up: the caption with the user, the category's separator and name, the
    // category's columns by name and English label, the three modes, the defaults.
    void setUp_data()
    {
        QTest::addColumn<DataCategory>("category");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QStringList>("columns");
        using D = DataCategory;
        // The caption takes its wording from the language, but the heading keeps its Indonesian
        // sentence in both and changes just the category's name. The separator belongs to the
        // category: "# " with a space here and for mail, "#" without one for the address book.
        QTest::newRow("birthday id") << D::UlangTahun << 0 << "Filter Data (@budiman(# Ulang Tahun))"
                                     << "Filter data pada akun Ulang Tahun berdasarkan :"
                                     << QStringList{"Nama / Name", "TTL / Birthday", "Keterangan / Decsription"};
        QTest::newRow("address en") << D::BukuAlamat << 1 << "Filter Of Data (@budiman(#Address Book))"
                                    << "Filter data pada akun Address Book berdasarkan :"
                                    << QStringList{"Nama_Kontak / Contact Name",
                                                   "Nama_Panggilan / Nick Name",
                                                   "Nomor_Telepon_Pribadi / Private Phone",
                                                   "Nomor_Telepon_Rumah / Home Phone",
                                                   "Nomor_Telepon_Kantor / Office Phone",
                                                   "Fax / Fax",
                                                   "Alamat_EMail / Mail Address",
                                                   "Website / Website",
                                                   "ZIP_Postal_Code / ZIP Postal Code",
                                                   "Alamat_Rumah / Home Address",
                                                   "Keterangan / Description"};
        QTest::newRow("mail en") << D::ElectronicMail << 1 << "Filter Of Data (@budiman(# Electronic Mail))"
                                 << "Filter data pada akun Electronic Mail berdasarkan :"
                                 << QStringList{"Nama_Server / Server Name",
                                                "Nama_Pengguna / User Name",
                                                "Alamat_Email / E_Mail Address",
                                                "Password / Password",
                                                "Pertanyaan_Rahasia / Security Question",
                                                "Jawaban_Pertanyaan / Security Answer",
                                                "URL / URL",
                                                "Pemilik_Akun / Account Owner",
                                                "Tanggal / Date",
                                                "Keterangan / Description"};
    }
    void setUp()
    {
        QFETCH(DataCategory, category);
        QFETCH(int, language);
        QFETCH(QString, caption);
        QFETCH(QString, heading);
        QFETCH(QStringList, columns);
        // `main` is a plain pointer for use within the test; `loggedIn` holds what was opened
        // until cleanup(). The pointer is null when opening failed, hence the check before it is
        // used.
        FORM_UTAMA* main = testsupport::openMainWindow(loggedIn, *env, language);
        QVERIFY(main);
        main->loadCategory(category);
        FormManage w(main);
        // The constructor alone must do the whole set-up, since the dialog is not shown in this
        // test. The manage window is its parent and deletes it.
        auto* d = new FormFilter(w);
        QCOMPARE(d->parentWidget(), &w);
        QCOMPARE(d->windowTitle(), caption);
        QCOMPARE(child<QLabel>(d, "LabelFilter")->text(), heading);
        QCOMPARE(items(child<QComboBox>(d, "CMBFilterBerdasarkan")), columns);
        QCOMPARE(child<QComboBox>(d, "CMBFilterBerdasarkan")->currentIndex(), 0);
        QCOMPARE(items(child<QComboBox>(d, "cmbMode")),
                 (QStringList{"Ascending / A to Z / Terurut Dari Awal", "Descending / Z to A / Terurut Dari Akhir",
                              "Normal / No Filter /Tidak Ada Filter"}));
        QCOMPARE(child<QComboBox>(d, "cmbMode")->currentIndex(), 0);
        QVERIFY(child<QCheckBox>(d, "cekTutupForm")->isChecked());
        QCOMPARE(child<QCheckBox>(d, "cekTutupForm")->font().pointSizeF(), 9.75); // not the font pass's 11
        // These pairs are indexed by the language, 0 Indonesian and 1 English. The texts checked
        // without such a pair, "&OK" and the three modes, are the same in both.
        const char* const mode[] = {"Filter Dengan Mode :", "Mode of Filter :"};
        const char* const close[] = {"Tutup Setelah DiFilter", "Close window after Filtered"};
        const char* const cancel[] = {"&Batal", "&Cancel"};
        QCOMPARE(child<QLabel>(d, "LabelMode")->text(), QString(mode[language]));
        QCOMPARE(child<QCheckBox>(d, "cekTutupForm")->text(), QString(close[language]));
        QCOMPARE(child<ui::ThemedButton>(d, "cmBatal")->text(), QString(cancel[language]));
        QCOMPARE(child<ui::ThemedButton>(d, "cmOK")->text(), QString("&OK"));
    }

    // Each mode's query and what the grid then shows: one column ordered as text (a secret by
    // its clear text, shown in clear), or in stored order; "Normal" on personal data the whole
    // table. The grid is read-only and the four record commands are off.
    void queries_data()
    {
        QTest::addColumn<DataCategory>("category");
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("mode");
        QTest::addColumn<db::Query>("query");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QStringList>("shown"); // column 0, top to bottom
        using D = DataCategory;
        // Text order shows in two places: "10" comes before "9" because the character 1 is less
        // than 9, and "a" comes before "B" because case is ignored. Numeric order would swap the
        // first pair, and plain character codes the second.
        QTest::newRow("identity 12 ascending")
            << D::IdentitasPribadi << "tbIdentitasPribadi" << 12 << 0
            << db::Query::all("tbIdentitasPribadi").selecting({"Website"}).orderedBy("Website")
            << QStringList{"Website"} << QStringList{"Website-10", "Website-9", "Website-a", "Website-B"};
        // The false given to orderedBy asks for descending order, so the expected rows are the
        // exact reverse of an ascending view.
        QTest::newRow("identity 22 descending")
            << D::IdentitasPribadi << "tbIdentitasPribadi" << 22 << 1
            << db::Query::all("tbIdentitasPribadi").selecting({"Keterangan"}).orderedBy("Keterangan", false)
            << QStringList{"Keterangan"}
            << QStringList{"Keterangan-B", "Keterangan-a", "Keterangan-9", "Keterangan-10"};
        // Without ordering the rows keep the order in which they were stored: B, 9, a, 10. Normal
        // mode still narrows this category to the chosen column, unlike the agenda row below.
        QTest::newRow("forum 6 normal") << D::ForumInternet << "tbForumInternet" << 6 << 2
                                        << db::Query::all("tbForumInternet").selecting({"URL"}) << QStringList{"URL"}
                                        << QStringList{"URL-B", "URL-9", "URL-a", "URL-10"};
        QTest::newRow("birthday 1 descending")
            << D::UlangTahun << "tbUlangTahun" << 1 << 1
            << db::Query::all("tbUlangTahun").selecting({"TTL"}).orderedBy("TTL", false) << QStringList{"TTL"}
            << QStringList{"TTL-B", "TTL-a", "TTL-9", "TTL-10"};
        // Column 5 is Waktu_Akhir, yet the query names no column and the grid has its eight
        // headers. The rows are compared by column 0, which is why the marks carry the name
        // Kode_Agenda.
        QTest::newRow("agenda normal, any column")
            << D::Agenda << "tbAgenda" << 5 << 2 << db::Query::all("tbAgenda")
            << QStringList{"Kode_Agenda", "Nama_Agenda", "Tema",   "Tanggal",
                           "Waktu_Mulai", "Waktu_Akhir", "Tempat", "Keterangan_Lain"}
            << QStringList{"Kode_Agenda-B", "Kode_Agenda-9", "Kode_Agenda-a", "Kode_Agenda-10"};
        // The same order as for an ordinary column is expected. Sorting a secret by its stored
        // form would in general give another order, so this row shows that the clear text decides.
        QTest::newRow("social password ascending")
            << D::JejaringSosial << "tbJejaringSosial" << 3 << 0
            << db::Query::all("tbJejaringSosial").selecting({"Password"}).orderedBy("Password")
            << QStringList{"Password"} << QStringList{"Password-10", "Password-9", "Password-a", "Password-B"};
        // Column 5 of the mail list in setUp_data() is Jawaban_Pertanyaan, another secret, here in
        // descending order.
        QTest::newRow("mail answer descending") << D::ElectronicMail << "tbElectronicMail" << 5 << 1
                                                << db::Query::all("tbElectronicMail")
                                                       .selecting({"Jawaban_Pertanyaan"})
                                                       .orderedBy("Jawaban_Pertanyaan", false)
                                                << QStringList{"Jawaban_Pertanyaan"}
                                                << QStringList{"Jawaban_Pertanyaan-B", "Jawaban_Pertanyaan-a",
                                                               "Jawaban_Pertanyaan-9", "Jawaban_Pertanyaan-10"};
        // The chosen column 4 is Serial_Key, but normal mode gives the whole table here too, in
        // stored order.
        QTest::newRow("software serial normal")
            << D::RegistrasiSoftware << "tbRegistrasiSoftware" << 4 << 2 << db::Query::all("tbRegistrasiSoftware")
            << QStringList{"Nama_Software", "Kategori",      "Developer", "Username",
                           "Serial_Key",    "Jenis_Lisensi", "Keterangan"}
            << QStringList{"Nama_Software-B", "Nama_Software-9", "Nama_Software-a", "Nama_Software-10"};
        // Normal mode on one column again, as with the forum row: the query selects Port and has
        // no ordering.
        QTest::newRow("ftp port normal") << D::FTP << "tbFTP" << 1 << 2 << db::Query::all("tbFTP").selecting({"Port"})
                                         << QStringList{"Port"} << QStringList{"Port-B", "Port-9", "Port-a", "Port-10"};
    }
    void queries()
    {
        QFETCH(DataCategory, category);
        QFETCH(QString, table);
        QFETCH(int, column);
        QFETCH(int, mode);
        QFETCH(db::Query, query);
        QFETCH(QStringList, headers);
        QFETCH(QStringList, shown);
        core::MainSettings::instance().setValue(core::Setting::cekKunciTabel, 0); // an editable grid
        FORM_UTAMA* main = testsupport::openMainWindow(loggedIn, *env, 0);
        QVERIFY(main);
        // Stored before the category is loaded, so that the grid has rows to show. Each mark is
        // joined to the column's name, as in "Website-10". The four marks stand in an order that
        // is neither ascending nor descending, so stored order can be told from the sorted ones.
        storeMarked(table, {"B", "9", "a", "10"});
        main->loadCategory(category);
        FormManage w(main);
        // Shows that the grid was editable to begin with; otherwise the read-only check after the
        // view would pass without proving anything.
        QVERIFY(gridEditable(w));
        // Leaves "close after" ticked, so OK also hides the dialog and the Filter command can
        // finish.
        filter(w, [&](FormFilter* d) { choose(d, column, mode); });
        QCOMPARE(w.AdodcMain().query(), query);
        QCOMPARE(gridHeaders(w), headers);
        QCOMPARE(testsupport::shownColumn(*w.DataGrid1()->model(), 0), shown);
        QVERIFY(!gridEditable(w));
        QCOMPARE(enabledCommands(w), QStringList());
        // Ticked, OK hid the dialog; it stays with the manage window.
        auto* d = w.findChild<FormFilter*>();
        // The dialog is found among the manage window's children although it is no longer visible:
        // OK hides it and does not delete it.
        QVERIFY(d);
        QVERIFY(!d->isVisible());
    }

    // How a view ends: Cancel ends the dialog too; the grid's Refresh and Clear items leave the
    // hidden dialog with its choices. Each gives the grid back in the category's default order,
    // editable again, with the four commands on. Two OKs in a row with "close after" unticked
    // keep the dialog open and the commands off.
    void endingAView_data()
    {
        // Holds the object name of what ends the view: a button of the dialog for Cancel, a menu
        // action of the manage window for the other two.
        QTest::addColumn<QString>("road");
        QTest::newRow("cancel") << "cmBatal";
        QTest::newRow("refresh") << "menuRefresh";
        QTest::newRow("clear") << "menuBS";
    }
    void endingAView()
    {
        QFETCH(QString, road);
        core::MainSettings::instance().setValue(core::Setting::cekKunciTabel, 0);
        FORM_UTAMA* main = testsupport::openMainWindow(loggedIn, *env, 1);
        QVERIFY(main);
        storeMarked("tbAgenda", {"b", "c", "a"});
        main->loadCategory(DataCategory::Agenda);
        FormManage w(main);
        // The query and the rows are kept before a view is set, as the state that each road has to
        // bring back.
        const QString defaultSql = w.AdodcMain().query().text();
        const QList<QStringList> full = testsupport::shownRows(*w.DataGrid1()->model());
        QPointer<FormFilter> shown;
        filter(w, [&](FormFilter* d) {
            shown = d;
            // Column 2 is Tema and mode 0 ascending. With "close after" unticked the dialog stays
            // up, so the query can be checked and a second choice made from within the same step.
            choose(d, 2, 0, false);
            QVERIFY(d->isVisible());
            QCOMPARE(w.AdodcMain().query().text(), QString("Select Tema From tbAgenda Order by Tema asc;"));
            // The second OK comes while the first view still stands. The new query must take the
            // place of the old one, reading Tanggal from the table itself, even though the first
            // view held no such column.
            choose(d, 3, 1, false);
            QVERIFY(d->isVisible());
            QCOMPARE(w.AdodcMain().query().text(), QString("Select Tanggal From tbAgenda Order by Tanggal desc;"));
            QCOMPARE(enabledCommands(w), QStringList());
            // Cancel ends the view and the dialog from inside the step. For the other roads the
            // same choice is made once more with the box ticked, which hides the dialog; the menu
            // action can then be used after filter() returns.
            if (road == "cmBatal")
                QTest::mouseClick(child<ui::ThemedButton>(d, "cmBatal"), Qt::LeftButton);
            else
                choose(d, 3, 1, true);
        });
        // Shows that the step ran. It holds after Cancel as well, because the cancelled dialog is
        // not deleted at once; the end of the test waits for that.
        QVERIFY(shown);
        // Cancel has already ended the view, so there is no action to trigger for that road.
        if (road != "cmBatal")
            child<QAction>(&w, road.toLatin1().constData())->trigger();
        QCOMPARE(w.AdodcMain().query().text(), defaultSql);
        // The rows are compared cell by cell with those from before the view, in the same order,
        // so a correct query with a grid left unrefreshed would still fail.
        QCOMPARE(testsupport::shownRows(*w.DataGrid1()->model()), full);
        QVERIFY(gridEditable(w));
        QCOMPARE(enabledCommands(w), (QStringList{"cmEdit", "cmHapus", "cmSorot", "cmCari"}));

        // Filter again: after Cancel a new dialog with the defaults; otherwise the same one as
        // it was left.
        filter(w, [&](FormFilter* d) {
            // True for Refresh and Clear. The dialog then still has column 3 and mode 1 from the
            // last choice; after Cancel a different dialog starts at 0 and 0.
            const bool same = road != "cmBatal";
            QCOMPARE(d == shown.data(), same);
            QCOMPARE(child<QComboBox>(d, "CMBFilterBerdasarkan")->currentIndex(), same ? 3 : 0);
            QCOMPARE(child<QComboBox>(d, "cmbMode")->currentIndex(), same ? 1 : 0);
            // Ticked on either road: by default in a new dialog, and by the last choice in a kept
            // one.
            QVERIFY(child<QCheckBox>(d, "cekTutupForm")->isChecked());
            // Hiding the dialog ends the modal run without touching the view, so the Filter
            // command can return.
            d->hide();
        });
        // The deletion after Cancel happens later in the event loop, so it is waited for.
        if (road == "cmBatal")
            QTRY_VERIFY(!shown);
    }

    // The dialog goes with its manage window; the next manage window makes a new one.
    void livesWithTheManageWindow()
    {
        FORM_UTAMA* main = testsupport::openMainWindow(loggedIn, *env, 0);
        QVERIFY(main);
        storeMarked("tbBukuAlamat", {"a"});
        main->loadCategory(DataCategory::BukuAlamat);
        QPointer<FormFilter> first;
        {
            // The inner scope ends the manage window at a known point, so the next check can see
            // what became of its dialog.
            FormManage w(main);
            filter(w, [&](FormFilter* d) {
                first = d;
                // OK hides the dialog with column 4 and mode 1 chosen. It is alive but out of
                // sight when the manage window goes.
                choose(d, 4, 1);
            });
            QVERIFY(first);
        }
        // No waiting is needed here: a child is deleted within its parent's destructor, so the
        // pointer must be null as soon as the scope has ended.
        QVERIFY(!first);
        FormManage again(main);
        // The first window was destroyed while its view stood. The new window must start with its
        // commands on, so that state may not be carried over between windows.
        QCOMPARE(enabledCommands(again), (QStringList{"cmEdit", "cmHapus", "cmSorot", "cmCari"}));
        filter(again, [&](FormFilter* d) {
            // Column 0 and not the 4 chosen earlier: the choices went with the old dialog.
            QCOMPARE(child<QComboBox>(d, "CMBFilterBerdasarkan")->currentIndex(), 0);
            d->hide();
        });
    }

    // Pictures of the dialog in both languages (KTN_SHOTS names the folder); every caption fits.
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
        storeMarked("tbIdentitasPribadi", {"a", "b"});
        main->loadCategory(DataCategory::IdentitasPribadi);
        FormManage w(main);
        auto* d = new FormFilter(w);
        // A size hint is the width the text needs with the current font and style. A hint wider
        // than the control would mean a cut-off caption, and the failure message names the text.
        for (QPushButton* b : d->findChildren<QPushButton*>())
            QVERIFY2(b->sizeHint().width() <= b->width(), qPrintable(b->text()));
        for (QCheckBox* b : d->findChildren<QCheckBox*>())
            QVERIFY2(b->sizeHint().width() <= b->width(), qPrintable(b->text()));
        for (QLabel* label : d->findChildren<QLabel*>())
            QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(label->text()));
        // The pictures are optional. Without the variable, or when the folder cannot be made, the
        // test ends here and has still checked the widths.
        const QString shots = qEnvironmentVariable("KTN_SHOTS");
        if (shots.isEmpty() || !QDir().mkpath(shots))
            return;
        // With the folder "shots" and language 0 this gives "shots/filter-id-", to which the two
        // file names are added.
        const QString stem = QStringLiteral("%1/filter-%2-").arg(shots, language ? "en" : "id");
        QVERIFY(d->grab().save(stem + "dialog.png"));
        // Shown with show() and not by the Filter command, so the call returns at once and
        // choose() can press OK straight away.
        d->show();
        // Column 12 of personal data is Website and mode 0 ascending. OK also hides the dialog,
        // and the second picture then shows the manage window with the view in its grid.
        choose(d, 12, 0);
        QVERIFY(w.grab().save(stem + "grid.png"));
    }
};

QTEST_MAIN(TestFormFilter)
#include "tst_formfilter.moc"
