// The sort and search dialogs over the manage window: their captions and lists, the sort
// dialog's hide/show/unload life across manage windows and log-outs, the search's three ways
// of showing a found record and its close setting, a failing query, and Edit and Delete after a
// search that found nothing.

#include "core/Connections.h"
#include "core/MainSettings.h"
#include "core/Session.h"
#include "db/Database.h"
#include "db/Recordset.h"
#include "editors/accounts/AccountEditors.h"
#include "main/FORM_UTAMA.h"
#include "manage/FormHasilPencarian.h"
#include "manage/FormManage.h"
#include "manage/ManageGridModel.h"
#include "search/FormCari.h"
#include "search/FormSorot.h"
#include "search/WindowRows.h"
#include "support/FakeMainWindow.h"
#include "support/LoggedInMainWindow.h"
#include "support/TestEnvironment.h"
#include "ui/ThemedButton.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <functional>
#include <memory>

using core::DataCategory;
using core::Setting;
using manage::FormManage;
using search::FormCari;
using search::FormSorot;
using Icon = platform::MessageBox::Icon;

// The data-driven tests below pass categories through addColumn and QFETCH, which carry values by
// their meta-type. The plain type serves rows that have a category; the optional one serves the
// search rows, where "no category" is a case of its own. Both declarations stand at global scope,
// ahead of their first use.
Q_DECLARE_METATYPE(core::DataCategory)
Q_DECLARE_METATYPE(std::optional<core::DataCategory>)

namespace {

// FTP records marked by their description (the last column); the host names tie without
// regard to case, the ports are numbers as text, the passwords are secrets.
const QList<QStringList> kFtp = {
    {"beta", "21", "srv", "u1", "b@x", "Pw-B", "", "r1"},
    {"Alpha", "9", "srv", "u2", "a@x", "pw-a", "", "r2"},
    {"alpha", "10", "srv", "u3", "c@x", "PW-C", "", "r3"},
};

// Goes through a recordset, as the editors do, so password columns are written the way the program
// writes them. It needs a logged-in user, since it writes to that user's connection, and the tests
// call it before building the manage window whose rows they then compare.
void store(const QString& table, const QList<QStringList>& rows)
{
    db::Recordset rs(core::UserConnection());
    rs.open(db::Query::all(table));
    for (const QStringList& r : rows)
        rs.addNew(r);
}

// The grid's records by their marks, in the grid's order.
QStringList marks(FormManage& w)
{
    // Reads each row by its number instead of moving through the records, so calling it does not
    // disturb the current record that other checks look at. For kFtp the last column holds r1 to
    // r3, which makes a whole grid order comparable as one short list.
    QStringList m;
    const db::Recordset& rs = w.AdodcMain();
    for (int row = 0; row < rs.recordCount(); ++row)
        m << rs.valueAt(row, rs.fieldCount() - 1);
    return m;
}

QString currentMark(FormManage& w)
{
    // No current record gives an empty string, the same value the search rows use for "nothing
    // found", so one comparison covers both outcomes.
    const db::Recordset& rs = w.AdodcMain();
    return rs.hasCurrent() ? rs.field(rs.fieldCount() - 1) : QString();
}

ui::ThemedButton* button(QWidget* w, const char* name)
{
    // Finds by object name at any depth below the window. A name that matches no themed button
    // gives null, and the callers use the result unchecked, so the names here must follow the
    // dialogs' object names.
    return w->findChild<ui::ThemedButton*>(QLatin1String(name));
}

QString labelText(QWidget* w, const char* name)
{
    return w->findChild<QLabel*>(QLatin1String(name))->text();
}

QStringList items(const QComboBox* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->itemText(i);
    return texts;
}

} // namespace

class TestSearchDialogs : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;
    // Made by the first logIn of a test and kept for later ones, so a second user can log in on
    // the same main window. The tests change its category directly to stand for another list being
    // open.
    std::unique_ptr<testsupport::FakeMainWindow> main;
    // The real main window, needed only where the log-out itself is under test.
    std::unique_ptr<testsupport::LoggedInMainWindow> loggedIn;

    // Logs `user` in with the interface in `language`, under a stand-in main window on `category`.
    void logIn(int language, std::optional<DataCategory> category = DataCategory::FTP,
               const QString& user = QStringLiteral("budi"))
    {
        // The language is set before the dialogs are built, because their captions are checked as
        // they stand right after construction.
        core::MainSettings::instance().setValue(Setting::cmbBahasa, language);
        env->createAccount(user, "rahasia-1");
        QVERIFY(env->logIn(user, "rahasia-1"));
        if (!main)
            main = std::make_unique<testsupport::FakeMainWindow>();
        main->category = category;
        main->typedName = user;
    }
    // A step that failed half-way leaves its dialog shown: it is closed, so the test ends.
    static void endShowing(QDialog* dialog)
    {
        // A failed QVERIFY or QCOMPARE returns from the step alone, skipping the click that would
        // have ended the dialog, and the modal showing would then never return. The callers pass a
        // QPointer because a step that cancels may already have destroyed the dialog; null then
        // means there is nothing left to close.
        if (dialog && dialog->isVisible()) {
            QTest::qFail("the step left its dialog open", __FILE__, __LINE__);
            dialog->reject();
        }
    }
    // The manage window's Sort, with `step` run on the dialog it shows; the step must end its
    // showing (OK with the box ticked, or Cancel).
    void sortWith(FormManage& w, const std::function<void(FormSorot&)>& step)
    {
        // Set inside the callback and checked after the click: without it, a Sort that showed no
        // dialog at all would pass, since none of the step's checks would have run.
        bool ran = false;
        // Queued before the click, because cmSorot_Click does not return until the dialog's
        // showing has ended. The cast gives null for a modal of another type, so an unexpected box
        // fails here and not inside the step.
        env->runOnNextModal([&](QWidget* modal) {
            ran = true;
            const QPointer<FormSorot> dialog = qobject_cast<FormSorot*>(modal);
            QVERIFY(dialog);
            step(*dialog);
            endShowing(dialog);
        });
        w.cmSorot_Click();
        QVERIFY(ran);
    }
    // The search counterpart of sortWith. The step must end the showing too: by Cancel, or by a
    // search that finds a record while the close setting is on. A search that finds nothing leaves
    // the dialog open whatever the setting.
    void searchWith(FormManage& w, const std::function<void(FormCari&)>& step)
    {
        bool ran = false;
        env->runOnNextModal([&](QWidget* modal) {
            ran = true;
            const QPointer<FormCari> dialog = qobject_cast<FormCari*>(modal);
            QVERIFY(dialog);
            step(*dialog);
            endShowing(dialog);
        });
        w.cmCari_Click();
        QVERIFY(ran);
    }
    static void choose(FormSorot& d, int column, int mode)
    {
        // The column index follows the table's column order, so for FTP 0 is the host name, 1 the
        // port, 3 the user name and 5 the password. Mode 0 is ascending, 1 descending and 2 no
        // sort.
        d.CmbSorotBerdasarkan()->setCurrentIndex(column);
        d.cmbMode()->setCurrentIndex(mode);
    }

private slots:
    // Qt Test calls this before each test function and before each row of a data-driven one, so
    // accounts, settings and stored rows do not carry over from one row to the next.
    void init()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        // As the program does.
        editors::installWindowRows();
        search::installWindowRows();
    }
    void cleanup()
    {
        // The windows go before the environment, since they work on the session and the user
        // connection that it set up.
        main.reset();
        loggedIn.reset();
        env.reset();
    }

    void sortDialogAtLoad_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<DataCategory>("category");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("labelSorot");
        QTest::addColumn<QStringList>("captions"); // LabelMode, cekTutupForm, cmBatal, cmOK
        QTest::addColumn<QString>("lastItem");
        // The expected texts are compared letter for letter, irregularities included: some titles
        // have a space after the # and some have none, and the last item is spelled differently
        // for some categories. The sentence above the column list stays Indonesian in both
        // languages, with only the category's name translated.
        const QStringList id{"Sorot Dengan Mode :", "Tutup Setelah Disorot", "&Batal", "&OK"};
        const QStringList en{"Mode of Sort :", "Close window after sorted", "&Cancel", "&OK"};
        QTest::newRow("social id") << 0 << DataCategory::JejaringSosial << "Sorot Data (@budi(# Jejaring Sosial))"
                                   << "Sorot data pada akun Jejaring Sosial berdasarkan :" << id
                                   << "Keterangan / Description";
        QTest::newRow("birthday en") << 1 << DataCategory::UlangTahun << "Sort Of Data (@budi(# Birthday))"
                                     << "Sorot data pada akun Birthday berdasarkan :" << en
                                     << "Keterangan / Decsription";
        QTest::newRow("identity id") << 0 << DataCategory::IdentitasPribadi << "Sorot Data (@budi(#Identitas Pribadi))"
                                     << "Sorot data pada akun Identitas Pribadi berdasarkan :" << id
                                     << "Keterangan / Description";
        QTest::newRow("software en") << 1 << DataCategory::RegistrasiSoftware
                                     << "Sort Of Data (@budi(#Software Serial))"
                                     << "Sorot data pada akun Software Serial berdasarkan :" << en
                                     << "Keterangan / Description";
        QTest::newRow("agenda id") << 0 << DataCategory::Agenda << "Sorot Data (@budi(#Agenda))"
                                   << "Sorot data pada akun Agenda berdasarkan :" << id
                                   << "Keterangan_Lain / Other Decsription";
        QTest::newRow("ftp en") << 1 << DataCategory::FTP << "Sort Of Data (@budi(# FTP))"
                                << "Sorot data pada akun FTP berdasarkan :" << en << "Keterangan / Description";
    }
    void sortDialogAtLoad()
    {
        QFETCH(int, language);
        QFETCH(DataCategory, category);
        QFETCH(QString, title);
        QFETCH(QString, labelSorot);
        QFETCH(QStringList, captions);
        QFETCH(QString, lastItem);
        logIn(language, category);
        FormManage w(main.get());
        // Built directly over the manage window and never shown, so what is checked is the state
        // after construction alone, before any showing could change it.
        FormSorot d(w, main.get());
        QCOMPARE(d.windowTitle(), title);
        QCOMPARE(labelText(&d, "LabelSorot"), labelSorot);
        QCOMPARE((QStringList{labelText(&d, "LabelMode"), d.cekTutupForm()->text(), button(&d, "cmBatal")->text(),
                              button(&d, "cmOK")->text()}),
                 captions);
        QCOMPARE(d.CmbSorotBerdasarkan()->itemText(d.CmbSorotBerdasarkan()->count() - 1), lastItem);
        QCOMPARE(d.CmbSorotBerdasarkan()->currentIndex(), 0);
        QCOMPARE(items(d.cmbMode()),
                 (QStringList{"Ascending / A to Z / Terurut Dari Awal", "Descending / Z to A / Terurut Dari Akhir",
                              "Normal / No Sort /Tidak Ada Sorot"}));
        QCOMPARE(d.cmbMode()->currentIndex(), 0);
        QVERIFY(d.cekTutupForm()->isChecked());
        QCOMPARE(d.cekTutupForm()->font().pointSizeF(), 9.75); // not the font pass's 11
    }

    // Both dialogs show their captions whole in both languages, for the longest category name.
    // Pictures only when asked for (KTN_SHOTS names the folder).
    void dialogsShowTheirCaptionsWhole_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("id") << 0;
        QTest::newRow("en") << 1;
    }
    void dialogsShowTheirCaptionsWhole()
    {
        QFETCH(int, language);
        logIn(language, DataCategory::IdentitasPribadi);
        FormManage w(main.get());
        FormSorot sort(w, main.get());
        FormCari find(w);
        const QString shots = qEnvironmentVariable("KTN_SHOTS");
        // mkpath also succeeds when the folder is already there. If it cannot be made, the
        // pictures are skipped and the widths are still checked.
        const bool keep = !shots.isEmpty() && QDir().mkpath(shots);
        // Both arguments are filled in one pass, so a percent sign in the folder's name is not
        // taken for a place marker. With the folder "shots" and language 0 the stem is
        // "shots/id-", to which the dialog's object name and ".png" are added.
        const QString stem = QStringLiteral("%1/%2-").arg(shots, language == 0 ? "id" : "en");
        for (QDialog* d : std::initializer_list<QDialog*>{&sort, &find}) {
            d->show();
            // Shown without a modal loop so that the test can go on, and awaited because the
            // widths are settled only once the window has been laid out on screen. The size hint
            // is the width a caption needs in its current font, the width what it was given; a
            // longer caption would be cut.
            QVERIFY(QTest::qWaitForWindowExposed(d));
            for (QLabel* label : d->findChildren<QLabel*>())
                QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(label->text()));
            for (QAbstractButton* b : d->findChildren<QAbstractButton*>())
                QVERIFY2(b->sizeHint().width() <= b->width(), qPrintable(b->text()));
            if (keep)
                QVERIFY(d->grab().save(stem + d->objectName() + ".png"));
            d->hide();
        }
    }

    // With no list open there is no category to name: the title loses its user and category part,
    // the label keeps its placeholder, and the column list stays empty. An empty combo box has the
    // current index -1, not 0.
    void sortDialogWithoutCategory()
    {
        logIn(0, std::nullopt);
        FormManage w(main.get());
        FormSorot d(w, main.get());
        QCOMPARE(d.windowTitle(), QString("Sorot Data"));
        QCOMPARE(labelText(&d, "LabelSorot"), QString("label....."));
        QCOMPARE(d.CmbSorotBerdasarkan()->count(), 0);
        QCOMPARE(d.CmbSorotBerdasarkan()->currentIndex(), -1);
    }

    // OK with the box ticked sorts and hides the dialog, which the next Sort shows again as it
    // was; Cancel unloads it, and the next Sort loads it afresh.
    void okHidesCancelUnloads()
    {
        logIn(0);
        store("tbFTP", kFtp);
        FormManage w(main.get());
        // The manage window opens sorted by host name, ascending. Alpha and alpha tie when case is
        // ignored and keep their stored order, so r2 comes before r3, and beta follows.
        QCOMPARE(marks(w), (QStringList{"r2", "r3", "r1"}));
        FormSorot* first = nullptr;
        sortWith(w, [&](FormSorot& d) {
            first = &d;
            choose(d, 1, 1);
            button(&d, "cmOK")->click();
            QVERIFY(!d.isVisible());
        });
        // The query text shows that the sort was done by the database. Ports compare as text, so
        // descending gives "9", "21", "10", which is r2, r1, r3; as numbers it would be r1, r3,
        // r2.
        QCOMPARE(w.AdodcMain().query().text(), QString("Select * From tbFTP Order by Port desc;"));
        QCOMPARE(marks(w), (QStringList{"r2", "r1", "r3"}));
        QCOMPARE(w.gridModel()->currentRow(), 0);
        // The same object must still be there, only hidden. The next showing compares addresses to
        // prove that it was not built anew with the same choices.
        QCOMPARE(FormSorot::kept(), first);
        QVERIFY(!first->isVisible());

        sortWith(w, [&](FormSorot& d) {
            QCOMPARE(&d, first);
            QCOMPARE(d.CmbSorotBerdasarkan()->currentIndex(), 1);
            QCOMPARE(d.cmbMode()->currentIndex(), 1);
            button(&d, "cmBatal")->click();
        });
        // Cancel destroyed the dialog, so `first` must not be used from here on; the next Sort is
        // recognised as a fresh load by its default choices instead.
        QCOMPARE(FormSorot::kept(), nullptr);
        QCOMPARE(marks(w), (QStringList{"r2", "r1", "r3"})); // Cancel sorts nothing

        sortWith(w, [&](FormSorot& d) {
            QCOMPARE(d.CmbSorotBerdasarkan()->currentIndex(), 0);
            QCOMPARE(d.cmbMode()->currentIndex(), 0);
            QVERIFY(d.cekTutupForm()->isChecked());
            button(&d, "cmBatal")->click();
        });
    }

    // With the box cleared the dialog stays open over the sorted grid for a further sort.
    void okWithTheBoxClearedStaysOpen()
    {
        logIn(1);
        store("tbFTP", kFtp);
        FormManage w(main.get());
        sortWith(w, [&](FormSorot& d) {
            d.cekTutupForm()->setChecked(false);
            choose(d, 0, 1);
            button(&d, "cmOK")->click();
            QVERIFY(d.isVisible());
            // Descending puts beta first. The tied Alpha and alpha are not reversed with it: they
            // keep their stored order, r2 before r3.
            QCOMPARE(marks(w), (QStringList{"r1", "r2", "r3"}));
            choose(d, 5, 0); // the passwords, in clear
            button(&d, "cmOK")->click();
            QVERIFY(d.isVisible());
            // Ignoring case, pw-a, Pw-B, PW-C gives r2, r1, r3. A comparison by character codes
            // would put the capitals first and give r3, r1, r2, so this row order also proves the
            // case rule.
            QCOMPARE(marks(w), (QStringList{"r2", "r1", "r3"}));
            choose(d, 1, 2); // no sort
            button(&d, "cmOK")->click();
            // Mode 2 runs no new query: both the rows and the query text stay those of the
            // password sort, although another column is chosen. It does not return to the opening
            // order.
            QCOMPARE(marks(w), (QStringList{"r2", "r1", "r3"}));
            QCOMPARE(w.AdodcMain().query().text(), QString("Select * From tbFTP Order by Password asc;"));
            button(&d, "cmBatal")->click();
        });
    }

    // A hidden dialog outlives the manage window and works on the next one; a dialog loaded for
    // another category or another user is not shown again.
    void hiddenDialogAcrossManageWindows()
    {
        logIn(0);
        store("tbFTP", kFtp);
        store("tbUlangTahun", {{"Budi", "1-1-1990", "b"}});
        FormSorot* kept = nullptr;
        {
            // The inner scope destroys the manage window while the dialog lives on hidden, so the
            // next window has to take over a dialog that was created for its predecessor.
            FormManage w(main.get());
            sortWith(w, [&](FormSorot& d) {
                kept = &d;
                choose(d, 3, 1);
                button(&d, "cmOK")->click();
            });
        }
        QCOMPARE(FormSorot::kept(), kept);
        {
            FormManage w(main.get());
            sortWith(w, [&](FormSorot& d) {
                QCOMPARE(&d, kept);
                QCOMPARE(d.CmbSorotBerdasarkan()->currentIndex(), 3);
                QCOMPARE(d.cmbMode()->currentIndex(), 1);
                button(&d, "cmOK")->click();
            });
            // OK was pressed with the choices left from the first window: user names descending,
            // u3, u2, u1. The order shows that the kept dialog sorts the new window's grid.
            QCOMPARE(marks(w), (QStringList{"r3", "r2", "r1"}));
        }

        // Another category.
        main->category = DataCategory::UlangTahun;
        {
            FormManage w(main.get());
            sortWith(w, [&](FormSorot& d) {
                QCOMPARE(d.windowTitle(), QString("Sorot Data (@budi(# Ulang Tahun))"));
                QCOMPARE(items(d.CmbSorotBerdasarkan()),
                         (QStringList{"Nama / Name", "TTL / Birthday", "Keterangan / Decsription"}));
                // Leaves a hidden birthday dialog with column 2 and mode 1 chosen. The second user
                // below has the same category, so only the user differs, and finding index 0 in
                // both lists shows that this dialog was not reused.
                choose(d, 2, 1);
                button(&d, "cmOK")->click();
            });
        }

        // Another user on the same main window.
        logIn(0, DataCategory::UlangTahun, "sari");
        // The user connection now belongs to the second account, so this row goes to a different
        // database from the first user's.
        store("tbUlangTahun", {{"Sari", "2-2-1992", "s"}});
        {
            FormManage w(main.get());
            sortWith(w, [&](FormSorot& d) {
                QCOMPARE(d.windowTitle(), QString("Sorot Data (@sari(# Ulang Tahun))"));
                QCOMPARE(d.CmbSorotBerdasarkan()->currentIndex(), 0);
                QCOMPARE(d.cmbMode()->currentIndex(), 0);
                button(&d, "cmBatal")->click();
            });
        }
    }

    // A log-out closes the main window, and the hidden dialog with it.
    void logOutEndsTheHiddenDialog()
    {
        loggedIn = std::make_unique<testsupport::LoggedInMainWindow>(*env);
        main_window::FORM_UTAMA* w = loggedIn->open(0, "budi");
        QVERIFY(w);
        store("tbFTP", kFtp);
        // The manage window works on the main window's current category, so the list is opened
        // before the window is built.
        w->loadCategory(DataCategory::FTP);
        {
            FormManage manage(w);
            sortWith(manage, [&](FormSorot& d) {
                choose(d, 1, 1);
                button(&d, "cmOK")->click();
            });
        }
        QVERIFY(FormSorot::kept());
        // The confirmation's answer is queued before the menu is clicked, because the click shows
        // the box and waits for it.
        env->expectBox(Icon::Question, "Log Out?", platform::MessageBox::Yes);
        w->menuLogOut_Click();
        // The log-out runs in steps on a progress timer. Calling the handler directly finishes it
        // without waiting for real time.
        for (int i = 0; i < 100; ++i)
            w->TimerProgress_Timer();
        // Objects released with deleteLater are destroyed only when their deferred-delete events
        // are delivered. No event loop is running here to do so, so they are sent by hand before
        // the dialog is checked to be gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(FormSorot::kept(), nullptr);
        QVERIFY(!core::Session::instance().isLoggedIn());
    }

    // A sort that fails shows the error box; the grid keeps its rows and the dialog stays open.
    void failingSort()
    {
        logIn(0);
        store("tbFTP", kFtp);
        FormManage w(main.get());
        sortWith(w, [&](FormSorot& d) {
            choose(d, 1, 0);
            // A second connection to the same file drops the table while the dialog is open, so
            // the sort's query fails although the grid was loaded without trouble.
            db::Database other;
            testsupport::openSealed(other, core::UserConnection().path());
            other.exec("DROP TABLE tbFTP");
            env->expectBox(Icon::Critical, "Error");
            button(&d, "cmOK")->click();
            QVERIFY(d.isVisible());
            button(&d, "cmBatal")->click();
        });
        // Zero means the queued answer was used, so the error box really appeared. The old rows
        // and the old query text must both survive: the failed query is not left behind in the
        // recordset.
        QCOMPARE(env->pendingAnswers(), 0);
        QCOMPARE(marks(w), (QStringList{"r2", "r3", "r1"}));
        QCOMPARE(w.AdodcMain().query().text(), QString("Select * From tbFTP Order by Nama_Host asc;"));
    }

    void searchDialogAtLoad_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<std::optional<DataCategory>>("category");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("captions"); // Label1, Label3, cmCari, cmBatal, cmBantuan
        QTest::addColumn<int>("items");
        const QStringList id{"Cari berdasarkan", "Dengan Kriteria", "&Cari", "&Batal", "&Bantuan"};
        const QStringList en{"Search by", "with Criteria", "&Search", "&Cancel", "&Help"};
        // The last number is the count of columns offered, for FTP the eight that a row of kFtp
        // has. The titles here have no space after the #, unlike the sort dialog's for the same
        // category.
        QTest::newRow("ftp id") << 0 << std::optional(DataCategory::FTP) << "Cari Data (@budi(#FTP))" << id << 8;
        QTest::newRow("identity en") << 1 << std::optional(DataCategory::IdentitasPribadi)
                                     << "Search Data (@budi(#Personal Biodata))" << en << 23;
        QTest::newRow("birthday id") << 0 << std::optional(DataCategory::UlangTahun)
                                     << "Cari Data (@budi(#Ulang Tahun))" << id << 3;
        QTest::newRow("no category") << 1 << std::optional<DataCategory>() << "---" << en << 0;
    }
    void searchDialogAtLoad()
    {
        QFETCH(int, language);
        QFETCH(std::optional<DataCategory>, category);
        QFETCH(QString, title);
        QFETCH(QStringList, captions);
        // This column's name hides the free function items() inside this method, so the list's
        // texts cannot be read with that helper here.
        QFETCH(int, items);
        logIn(language, category);
        FormManage w(main.get()); // an empty table: the list still offers every column
        searchWith(w, [&](FormCari& d) {
            QCOMPARE(d.windowTitle(), title);
            QCOMPARE((QStringList{labelText(&d, "Label1"), labelText(&d, "Label3"), button(&d, "cmCari")->text(),
                                  button(&d, "cmBatal")->text(), button(&d, "cmBantuan")->text()}),
                     captions);
            QCOMPARE(labelText(&d, "Label2"), QString(":"));
            QCOMPARE(labelText(&d, "Label4"), QString(":"));
            QCOMPARE(d.cmbCariBerdasarkan()->count(), items);
            QCOMPARE(d.cmbCariBerdasarkan()->currentIndex(), items ? 0 : -1);
            // The dialog's own record of its focused child is asked, which does not depend on the
            // window being the active one on the desktop.
            QCOMPARE(d.focusWidget(), d.TextKriteria());
            button(&d, "cmBatal")->click();
        });
    }

    // An empty criterion is refused before anything is read: the grid keeps its current row.
    void emptyCriterion_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("text");
        QTest::newRow("id") << 0 << "Silahkan isi kriteria yang ingin Anda cari!";
        QTest::newRow("en") << 1 << "Please fill in the criteria you want to search!";
    }
    void emptyCriterion()
    {
        QFETCH(int, language);
        QFETCH(QString, text);
        logIn(language);
        store("tbFTP", kFtp);
        FormManage w(main.get());
        // Moved off the first row, so that a search which went back to the start, or left no
        // current record, would be noticed.
        w.gridModel()->setCurrentRow(2);
        searchWith(w, [&](FormCari& d) {
            env->expectBox(Icon::Exclamation, QString(), platform::MessageBox::Ok, text);
            button(&d, "cmCari")->click();
            QCOMPARE(w.gridModel()->currentRow(), 2);
            QCOMPARE(d.focusWidget(), d.TextKriteria());
            button(&d, "cmBatal")->click();
        });
        QCOMPARE(env->pendingAnswers(), 0);
    }

    // Found or not, in each display mode and with the close setting on and off: the grid's
    // current row, what is shown, and whether the dialog stays (with which cancel caption).
    void search_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("display");
        QTest::addColumn<int>("closes");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("criterion");
        QTest::addColumn<QString>("found");  // the mark; empty: none
        QTest::addColumn<QString>("cancel"); // the cancel caption while the dialog stays; empty: it closed
        // Display 0 shows the record in a text window, 1 in a message box, and 2 only moves the
        // grid. "ALPHA" matches both r2 and r3 when case is ignored, and the first in the grid's
        // order, r2, is the one found.
        QTest::newRow("text box, closes") << 0 << 0 << 1 << 0 << "ALPHA"
                                          << "r2"
                                          << "";
        // Once a record has been found, the cancel button of a dialog that stays reads "&Tutup" in
        // English as well.
        QTest::newRow("text box, stays") << 1 << 0 << 0 << 5 << "pw-c"
                                         << "r3"
                                         << "&Tutup";
        QTest::newRow("message box, closes") << 1 << 1 << 1 << 5 << "Pw-b"
                                             << "r1"
                                             << "";
        QTest::newRow("message box, stays") << 0 << 1 << 0 << 1 << "21"
                                            << "r1"
                                            << "&Tutup";
        QTest::newRow("grid only, closes") << 0 << 2 << 1 << 1 << "10"
                                           << "r3"
                                           << "";
        QTest::newRow("grid only, stays") << 1 << 2 << 0 << 0 << "beta"
                                          << "r1"
                                          << "&Tutup";
        // "alp" is only the start of two host names: a criterion must match the whole value. The
        // close setting is on in this row, yet the dialog stays, with its cancel caption
        // unchanged.
        QTest::newRow("not found id") << 0 << 0 << 1 << 0 << "alp"
                                      << ""
                                      << "&Batal";
        // Looks in the password column for a text that is not one of the clear passwords, so
        // nothing may be found.
        QTest::newRow("not found en") << 1 << 2 << 0 << 5 << "enc1:"
                                      << ""
                                      << "&Cancel";
    }
    void search()
    {
        QFETCH(int, language);
        QFETCH(int, display);
        QFETCH(int, closes);
        QFETCH(int, column);
        QFETCH(QString, criterion);
        QFETCH(QString, found);
        QFETCH(QString, cancel);
        logIn(language);
        core::MainSettings::instance().setValue(Setting::cmbHasilPencarian, display);
        core::MainSettings::instance().setValue(Setting::CekTutupFormCAri, closes);
        store("tbFTP", kFtp);
        FormManage w(main.get());
        // One line for each column, name and value, with an empty value keeping its line. Both
        // ways of showing a record are checked against these lines and differ only in the line
        // break: "\n" in the message box, "\r\n" in the text window.
        const QMap<QString, QStringList> lines = {
            {"r1",
             {"Nama_Host : beta", "Port : 21", "Nama_Server : srv", "Nama_Pengguna : u1", "Alamat_Email : b@x",
              "Password : Pw-B", "Tanggal : ", "Keterangan : r1"}},
            {"r2",
             {"Nama_Host : Alpha", "Port : 9", "Nama_Server : srv", "Nama_Pengguna : u2", "Alamat_Email : a@x",
              "Password : pw-a", "Tanggal : ", "Keterangan : r2"}},
            {"r3",
             {"Nama_Host : alpha", "Port : 10", "Nama_Server : srv", "Nama_Pengguna : u3", "Alamat_Email : c@x",
              "Password : PW-C", "Tanggal : ", "Keterangan : r3"}},
        };
        QString shownText;
        bool stays = false;
        QString cancelCaption;
        searchWith(w, [&](FormCari& d) {
            d.TextKriteria()->setText(criterion);
            d.cmbCariBerdasarkan()->setCurrentIndex(column);
            if (found.isEmpty())
                env->expectBox(Icon::Exclamation, QString(), platform::MessageBox::Ok,
                               language == 0 ? "Data tidak ditemukan" : "File not found..");
            else if (display == 1)
                env->expectBox(Icon::Information, "Data Ditemukan!", platform::MessageBox::Ok, lines[found].join('\n'));
            else if (display == 0)
                env->runOnNextModal([&](QWidget* modal) {
                    // The result window is a second modal opened from within the search, so it has
                    // to be closed here before the click on cmCari can return. Its parent must be
                    // the search dialog, not the manage window under it.
                    auto* result = qobject_cast<manage::FormHasilPencarian*>(modal);
                    QVERIFY(result);
                    QCOMPARE(result->parentWidget(), &d);
                    shownText = result->text();
                    button(result, "cmTutup")->click();
                });
            button(&d, "cmCari")->click();
            // Visibility and caption are noted while the step still runs, since the dialog is not
            // available after searchWith returns. Cancel is clicked only if the dialog stayed;
            // otherwise the search has already ended the showing.
            stays = d.isVisible();
            cancelCaption = button(&d, "cmBatal")->text();
            QCOMPARE(d.TextKriteria()->text(), criterion);
            QCOMPARE(d.cmbCariBerdasarkan()->currentIndex(), column);
            if (stays)
                button(&d, "cmBatal")->click();
        });
        QCOMPARE(env->pendingAnswers(), 0);
        QCOMPARE(stays, !cancel.isEmpty());
        if (stays)
            QCOMPARE(cancelCaption, cancel);
        QCOMPARE(shownText, display == 0 && !found.isEmpty() ? lines[found].join("\r\n") : QString());
        QCOMPARE(currentMark(w), found);
        // The view's current cell is checked apart from the recordset's position, as the two must
        // move together: after a hit they name the same row, after a miss neither has one.
        QCOMPARE(w.DataGrid1()->currentIndex().isValid(), !found.isEmpty());
        if (!found.isEmpty())
            QCOMPARE(w.DataGrid1()->currentIndex().row(), w.AdodcMain().position());
        // A search moves the current record but neither filters nor reorders the rows.
        QCOMPARE(marks(w), (QStringList{"r2", "r3", "r1"}));
    }

    // "&Tutup" stays for the rest of the dialog's life, a later search that finds nothing too.
    void closedCaptionStays()
    {
        logIn(0);
        core::MainSettings::instance().setValue(Setting::CekTutupFormCAri, 0);
        // Display 2 shows nothing for a hit, so the only box to expect is the one for the second
        // search.
        core::MainSettings::instance().setValue(Setting::cmbHasilPencarian, 2);
        store("tbFTP", kFtp);
        FormManage w(main.get());
        searchWith(w, [&](FormCari& d) {
            d.TextKriteria()->setText("beta");
            button(&d, "cmCari")->click();
            env->expectBox(Icon::Exclamation, QString(), platform::MessageBox::Ok, "Data tidak ditemukan");
            d.TextKriteria()->setText("gamma");
            button(&d, "cmCari")->click();
            QCOMPARE(button(&d, "cmBatal")->text(), QString("&Tutup"));
            button(&d, "cmBatal")->click();
        });
    }

    // After a search that found nothing no record is current: Edit and Delete refuse with the
    // data layer's error and change no row.
    void editAndDeleteAfterAFailedSearch()
    {
        logIn(0);
        core::MainSettings::instance().setValue(Setting::CekTutupFormCAri, 1);
        store("tbFTP", kFtp);
        FormManage w(main.get());
        searchWith(w, [&](FormCari& d) {
            d.TextKriteria()->setText("nobody");
            env->expectBox(Icon::Exclamation, QString(), platform::MessageBox::Ok, "Data tidak ditemukan");
            button(&d, "cmCari")->click();
            // The close setting applies only to a search that found something, so the dialog has
            // to be cancelled by hand even though the setting is on.
            button(&d, "cmBatal")->click();
        });
        QCOMPARE(w.gridModel()->currentRow(), -1);
        const QString noRecord =
            QStringLiteral("Either BOF or EOF is True, or the current record has been deleted.\n3021");
        env->expectBox(Icon::Critical, "Error", platform::MessageBox::Ok, noRecord);
        w.cmEdit_Click();
        QCOMPARE(env->pendingAnswers(), 0);
        // The refused Edit leaves the first record current. Delete would now have a record to work
        // on, which is why the failed search is repeated before it is tried.
        QCOMPARE(w.gridModel()->currentRow(), 0);
        // Past the end again, as a failed search leaves it.
        searchWith(w, [&](FormCari& d) {
            d.TextKriteria()->setText("nobody");
            env->expectBox(Icon::Exclamation, QString(), platform::MessageBox::Ok, "Data tidak ditemukan");
            button(&d, "cmCari")->click();
            button(&d, "cmBatal")->click();
        });
        env->expectBox(Icon::Critical, "Error", platform::MessageBox::Ok, noRecord);
        w.cmHapus_Click();
        QCOMPARE(env->pendingAnswers(), 0);
        // Read from the table itself with the passwords in clear, so a changed value would show as
        // well as a missing row. The rows come back in stored order, r1, r2, r3, not in the
        // grid's.
        QCOMPARE(env->rows(core::UserConnection(), "tbFTP", testsupport::Secrets::Clear), kFtp);
    }

    // A search that fails shows the error box and leaves the grid as it was.
    void failingSearch()
    {
        logIn(0);
        store("tbFTP", kFtp);
        FormManage w(main.get());
        w.gridModel()->setCurrentRow(1);
        searchWith(w, [&](FormCari& d) {
            d.TextKriteria()->setText("beta");
            db::Database other;
            testsupport::openSealed(other, core::UserConnection().path());
            // The criterion would match, so the failure can come only from the missing table: the
            // search reads the database again at the click and not just the rows already in the
            // grid.
            other.exec("DROP TABLE tbFTP");
            env->expectBox(Icon::Critical, "Error");
            button(&d, "cmCari")->click();
            QVERIFY(d.isVisible());
            button(&d, "cmBatal")->click();
        });
        QCOMPARE(env->pendingAnswers(), 0);
        QCOMPARE(marks(w), (QStringList{"r2", "r3", "r1"}));
        // Row 1 is the one set before the search. Row 2 would mean that beta was looked up in the
        // loaded rows, and -1 that the failure was treated as "not found".
        QCOMPARE(w.gridModel()->currentRow(), 1);
    }
};

// Supplies a main function that creates the application object and runs the private slots as
// tests. The moc output is included after it because the Q_OBJECT class is defined in this source
// and not in a header.
QTEST_MAIN(TestSearchDialogs)
#include "tst_searchdialogs.moc"
