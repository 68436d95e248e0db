// The activity history: the rows an append writes, the history window and the dialog that
// chooses the language rows are written in.

#include "common/FormRiwayatAktivitas.h"
#include "common/FormSettingRiwayatLebihLanjut.h"
#include "core/ActivityHistory.h"
#include "core/MainSettings.h"
#include "core/Session.h"
#include "db/Database.h"
#include "platform/SettingsStore.h"
#include "platform/SystemInfo.h"
#include "support/ModelRows.h"
#include "support/TemporaryTrigger.h"
#include "support/TestEnvironment.h"
#include "ui/Captions.h"
#include "ui/WindowRules.h"

#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTest>
#include <memory>

using common::FormRiwayatAktivitas;
using core::Setting;
using Icon = platform::MessageBox::Icon;
using platform::MessageBox;
using testsupport::TestEnvironment;
using Rows = QList<QStringList>;

namespace {
// Both accounts in these tests use this one password, so ani and budi differ by name and database,
// not by how they log in.
const QString kPassword = "rahasia 1";

// A failed QVERIFY marks the test as failed but returns only from this helper, so the calling test
// still runs on to its own checks.
void setSetting(Setting setting, int value)
{
    QVERIFY(core::MainSettings::instance().setValue(setting, value));
}

// Writes the raw text straight to the store without going through the dialog. That lets a test
// plant values the dialog's list does not offer, such as "2", "-1" or "satu".
void storeLoggingLanguage(const QString& value)
{
    QVERIFY(platform::SettingsStore::write("SetBahasaRiwayat", "CmbBahasaPencatatan", value));
}

// Reads the settings file directly, so a test sees the raw stored text and not the value the
// program makes of it. A key that was never written comes back as an invalid QVariant, which
// differs from a stored "0".
QVariant storedLoggingLanguage()
{
    QSettings s(platform::SettingsStore::filePath(), QSettings::IniFormat);
    return s.value("SetBahasaRiwayat/CmbBahasaPencatatan");
}

// Searches the whole widget tree below w for an object of type T with this name; T is a push
// button unless given. A missing control ends the test program through qFatal, so callers can use
// the result without a null check.
template <class T = QPushButton> T* child(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QLatin1String(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

// The history window for one test; closed (and so destroyed) when the test ends.
struct OpenHistory {
    // Creating this object opens the window, so settings, rows and expected message boxes that the
    // opening depends on must be in place before it. The guarded pointer turns null once the
    // window is destroyed, and the destructor then has nothing left to close.
    QPointer<FormRiwayatAktivitas> window = FormRiwayatAktivitas::showHistory();
    ~OpenHistory()
    {
        if (window)
            window->close();
    }
    FormRiwayatAktivitas* operator->() const { return window; }
    QTableView* list() const { return child<QTableView>(window, "LV"); }
    // What the list shows, row by row, as a person reads it.
    Rows shown() const { return testsupport::shownRows(*list()->model()); }
    // Takes the titles from the model that feeds the list, so they show what the last rebuild put
    // there, even after the language setting has changed.
    QStringList headers() const
    {
        QStringList h;
        const QAbstractItemModel* m = list()->model();
        for (int c = 0; c < m->columnCount(); ++c)
            h << m->headerData(c, Qt::Horizontal).toString();
        return h;
    }
    bool enabled(const char* button) const { return child(window, button)->isEnabled(); }
    // The user goes to another window of the program and comes back.
    void reactivate() const
    {
        // Activating a window that is already active would cause no new activation. The second
        // top-level window takes the focus away first, so that coming back is a real change, which
        // is what makes the history window rebuild its list.
        QWidget other;
        other.setObjectName("FormLain");
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        window->activateWindow();
        // Activation arrives through the event loop, so without this wait a caller could look at
        // the list before it has been rebuilt.
        QVERIFY(QTest::qWaitForWindowActive(window));
    }
};

// Picks one cell from each row; a row that is too short gives an empty string instead of failing.
// In stored rows the activity text is column 6, after the six date and time parts. In the rows the
// window shows it is column 2, because date and time are joined there.
QStringList column(const Rows& rows, int c)
{
    QStringList out;
    for (const QStringList& r : rows)
        out << r.value(c);
    return out;
}
} // namespace

// Each test starts with a fresh environment in which ani is logged in and the interface is
// Indonesian. The tests then compare two views: the rows stored in a user's database file and the
// rows the window lists, which may lag behind until the next activation.
class TestHistory : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnvironment> env;
    testsupport::Account ani;

    // Reads by database path and not by who is logged in, so a test can still check ani's rows
    // after a log-out or while budi is the current user.
    Rows history(const testsupport::Account& account) { return env->rows(account.databasePath, "tbRiwayat"); }
    // Goes through the same function the first test file calls and ignores the text it returns.
    // The default English text differs from the Indonesian one, so a row written in the wrong
    // language fails the comparison.
    void append(const QString& indonesian, const QString& english = "In English")
    {
        core::AppendActivityEntry(ui::InBoth{indonesian, english});
    }
    // The clock must be fixed before the append, because the row takes its date and time from it.
    // It is still fixed when this returns; the next call simply moves it, forwards or backwards.
    void appendAt(const QDateTime& moment, const QString& text)
    {
        platform::Clock::setFixed(moment);
        append(text);
    }

private slots:
    // The account has to exist before the log-in. Interface language 0 is Indonesian, which is why
    // tests that set no language expect titles such as "Konfirmasi?" and "Tanggal".
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        ani = env->createAccount("ani", kPassword);
        QVERIFY(env->logIn("ani", kPassword));
        setSetting(Setting::cmbBahasa, 0);
    }
    // Runs after the test function has returned, so its local history window has already been
    // closed when the environment goes away.
    void cleanup() { env.reset(); }

    void aRowHoldsTheMomentWithoutLeadingZerosAndTheComputer_data()
    {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        // The parts are day, month, year, hour, minute and second. 5 March 2013 at 09:05:03 is
        // stored as 5, 3, 2013, 9, 5, 3 and shown as "5 - 3 - 2013" and "9:5:3".
        QTest::newRow("single digits") << QDateTime(QDate(2013, 3, 5), QTime(9, 5, 3))
                                       << QStringList{"5", "3", "2013", "9", "5", "3"} << "5 - 3 - 2013"
                                       << "9:5:3";
        QTest::newRow("two digits") << QDateTime(QDate(2013, 12, 31), QTime(23, 59, 58))
                                    << QStringList{"31", "12", "2013", "23", "59", "58"} << "31 - 12 - 2013"
                                    << "23:59:58";
        // A part that is zero must be stored as "0" and not left empty, so midnight reads "0:0:0".
        QTest::newRow("midnight") << QDateTime(QDate(2013, 1, 10), QTime(0, 0, 0))
                                  << QStringList{"10", "1", "2013", "0", "0", "0"} << "10 - 1 - 2013"
                                  << "0:0:0";
    }
    void aRowHoldsTheMomentWithoutLeadingZerosAndTheComputer()
    {
        QFETCH(QDateTime, moment);
        QFETCH(QStringList, parts);
        QFETCH(QString, date);
        QFETCH(QString, time);
        // A fixed name makes the last column predictable on whatever machine runs the test. It is
        // set before the append because the name is stored with the row.
        platform::SystemInfo::setComputerNameForTest(QString("KANTOR-01"));
        appendAt(moment, "Membuka data FTP");

        // A stored row has eight columns: six for the moment, then the text and the computer name.
        // The window folds the same row into four.
        QCOMPARE(history(ani), Rows({parts + QStringList{"Membuka data FTP", "KANTOR-01"}}));
        OpenHistory w;
        QCOMPARE(w.shown(), Rows({{date, time, "Membuka data FTP", "KANTOR-01"}}));
    }

    // The logging language is its own setting: the interface language never picks the text.
    void theTextIsInTheLoggingLanguage_data()
    {
        QTest::addColumn<QString>("stored"); // null: nothing stored
        QTest::addColumn<int>("uiLanguage");
        QTest::addColumn<int>("read"); // the setting as the program reads it
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing stored, English interface") << QString() << 1 << 0 << "Indonesia";
        QTest::newRow("Indonesian, English interface") << "0" << 1 << 0 << "Indonesia";
        QTest::newRow("English, Indonesian interface") << "1" << 0 << 1 << "English";
        QTest::newRow("English, English interface") << "1" << 1 << 1 << "English";
        // The valid values are 0 and 1, so "2" is the nearest one above the range and "-1" the
        // nearest below. Both of these, and text that is no number, fall back to 0, Indonesian.
        QTest::newRow("the first value out of range") << "2" << 1 << 0 << "Indonesia";
        QTest::newRow("below the range") << "-1" << 1 << 0 << "Indonesia";
        QTest::newRow("not a number") << "satu" << 1 << 0 << "Indonesia";
    }
    void theTextIsInTheLoggingLanguage()
    {
        QFETCH(QString, stored);
        QFETCH(int, uiLanguage);
        QFETCH(int, read);
        QFETCH(QString, expected);
        // A null string skips the write altogether, which tests a missing key and not an empty
        // value.
        if (!stored.isNull())
            storeLoggingLanguage(stored);
        setSetting(Setting::cmbBahasa, uiLanguage);
        // Checked before the append, so a failure shows whether the setting was misread or the
        // wrong text was picked for the row.
        QCOMPARE(core::LoggingLanguage(), read);
        append("Indonesia", "English");
        QCOMPARE(column(history(ani), 6), QStringList{expected});
    }

    // The first append is recorded with the setting untouched by this test, and the second is
    // dropped without an error once it is 0. Switching recording off affects new rows only; the
    // earlier one stays until it is cleared.
    void nothingIsWrittenWhileRecordingIsOff()
    {
        append("sebelumnya");
        setSetting(Setting::cekRiwayatAktivitas, 0);
        append("tidak dicatat");
        QCOMPARE(column(history(ani), 6), QStringList{"sebelumnya"});

        // The window still shows and clears what is stored.
        OpenHistory w;
        QCOMPARE(column(w.shown(), 2), QStringList{"sebelumnya"});
        // The answers must be lined up before the click, because the click runs the whole
        // clearing, message boxes included, before it returns.
        env->expectBox(Icon::Question, "Konfirmasi?", MessageBox::Yes);
        env->expectBox(Icon::Information, "Berhasil");
        QTest::mouseClick(child(w.window, "cmBersihkanRiwayat"), Qt::LeftButton);
        QCOMPARE(history(ani), Rows());
    }

    void theListSortsByTheDateAsText()
    {
        appendAt(QDateTime(QDate(2013, 1, 2), QTime(8, 0, 0)), "kedua Januari");
        appendAt(QDateTime(QDate(2013, 1, 10), QTime(8, 0, 0)), "sepuluh Januari");
        appendAt(QDateTime(QDate(2012, 1, 3), QTime(8, 0, 0)), "tiga Januari 2012");
        appendAt(QDateTime(QDate(2013, 5, 12), QTime(8, 0, 0)), "dua belas Mei");
        OpenHistory w;
        // Text is compared character by character, so "10 - 1 - 2013" comes before "12 - 5 - 2013"
        // ('0' before '2'), and both come before "2 - 1 - 2013". The row from 2012 lands last
        // because its text begins with "3".
        QCOMPARE(column(w.shown(), 0), QStringList({"10 - 1 - 2013", "12 - 5 - 2013", "2 - 1 - 2013", "3 - 1 - 2012"}));
        // The texts follow the same order as their dates, which shows that whole rows are sorted
        // and not just the date column.
        QCOMPARE(column(w.shown(), 2),
                 QStringList({"sepuluh Januari", "dua belas Mei", "kedua Januari", "tiga Januari 2012"}));
    }

    void captionsHeadersAndGridFollowTheSettings_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("grid");
        QTest::addColumn<QStringList>("captions"); // title, clear, setting, close
        QTest::addColumn<QStringList>("headers");
        QTest::newRow("Indonesian, grid")
            << 0 << 1 << QStringList{"Riwayat Aktivitas", "Bersihkan", "&Pengaturan", "&Tutup"}
            << QStringList{"Tanggal", "Waktu", "Aktifitas", "Nama Komputer"};
        QTest::newRow("English, no grid") << 1 << 0 << QStringList{"History Activity", "Clean Up", "&Setting", "&Close"}
                                          << QStringList{"Date", "Time", "Activity", "Computer Name"};
    }
    void captionsHeadersAndGridFollowTheSettings()
    {
        QFETCH(int, language);
        QFETCH(int, grid);
        QFETCH(QStringList, captions);
        QFETCH(QStringList, headers);
        setSetting(Setting::cmbBahasa, language);
        setSetting(Setting::cekGarisGrid, grid);
        OpenHistory w;
        QCOMPARE(QStringList({w->windowTitle(), child(w.window, "cmBersihkanRiwayat")->text(),
                              child(w.window, "cmSetting")->text(), child(w.window, "cmTutup")->text()}),
                 captions);
        QCOMPARE(w.headers(), headers);
        QCOMPARE(w.list()->showGrid(), grid == 1);
        const QHeaderView* h = w.list()->horizontalHeader();
        // These are integer divisions, so the expected widths are 93, 93, 433 and 133 pixels, with
        // the fractions dropped.
        QCOMPARE(QList<int>({h->sectionSize(0), h->sectionSize(1), h->sectionSize(2), h->sectionSize(3)}),
                 QList<int>({1400 / 15, 1400 / 15, 6500 / 15, 2000 / 15}));
    }

    // The clear button's state is refreshed on activation, so the appended row enables it only
    // after the window has been left and entered again. The settings button does not depend on
    // rows and is enabled even for an empty list.
    void clearingIsOfferedOnlyWithRows()
    {
        OpenHistory w;
        QVERIFY(!w.enabled("cmBersihkanRiwayat"));
        QVERIFY(w.enabled("cmSetting"));
        append("pertama");
        w.reactivate();
        QVERIFY(w.enabled("cmBersihkanRiwayat"));
    }

    void clearingAsksFirst_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("successTitle"); // empty: no further box
        QTest::addColumn<QString>("successText");
        const QString id = "Apakah Anda yakin ingin membersihkan data riwayat aktivitas?\n"
                           "(Ingat, perintah ini tidak dapat dibatalkan!)";
        const QString en = "Are you sure want to clear the activity history data?\n"
                           "(Remember, this command can't be undone!)";
        QTest::newRow("Indonesian, Yes") << 0 << int(MessageBox::Yes) << "Konfirmasi?" << id << "Berhasil"
                                         << "Data riwayat berhasil dibersihkan!";
        QTest::newRow("English, Yes") << 1 << int(MessageBox::Yes) << "Confirmation?" << en << "Success"
                                      << "History Data is cleared!";
        QTest::newRow("Indonesian, No") << 0 << int(MessageBox::No) << "Konfirmasi?" << id << QString() << QString();
        QTest::newRow("English, No") << 1 << int(MessageBox::No) << "Confirmation?" << en << QString() << QString();
    }
    void clearingAsksFirst()
    {
        QFETCH(int, language);
        QFETCH(int, answer);
        QFETCH(QString, title);
        QFETCH(QString, question);
        QFETCH(QString, successTitle);
        QFETCH(QString, successText);
        setSetting(Setting::cmbBahasa, language);
        append("satu");
        append("satu"); // equal rows go together
        OpenHistory w;
        // The question's full wording is passed as well as its title, so a changed text is noticed
        // too. For an answer of No just this one box is expected.
        env->expectBox(Icon::Question, title, MessageBox::Answer(answer), question);
        if (!successTitle.isEmpty())
            env->expectBox(Icon::Information, successTitle, MessageBox::Ok, successText);
        QTest::mouseClick(child(w.window, "cmBersihkanRiwayat"), Qt::LeftButton);

        QCOMPARE(env->boxes().size(), successTitle.isEmpty() ? 1 : 2);
        // Yes removes both equal rows and No keeps both. The file, the list and the button must
        // agree on this right after the click, without a new activation.
        const int left = answer == MessageBox::Yes ? 0 : 2;
        QCOMPARE(history(ani).size(), left);
        QCOMPARE(w.shown().size(), left);
        QCOMPARE(w.enabled("cmBersihkanRiwayat"), left > 0);
    }

    void aFailedClearIsReportedAndTheRowsStayListed()
    {
        append("tetap ada");
        // RAISE(ABORT) makes the delete statement fail and undoes what it had done. The trigger
        // concerns deletes alone, so the rows can still be read and listed.
        const testsupport::TemporaryTrigger refuse(
            "BEFORE DELETE ON tbRiwayat BEGIN SELECT RAISE(ABORT, 'ditolak'); END");
        OpenHistory w;
        env->expectBox(Icon::Question, "Konfirmasi?", MessageBox::Yes);
        env->expectBox(Icon::Critical, "Error");
        QTest::mouseClick(child(w.window, "cmBersihkanRiwayat"), Qt::LeftButton);
        QCOMPARE(env->boxes().size(), 2); // no success box
        QCOMPARE(column(history(ani), 6), QStringList{"tetap ada"});
        QCOMPARE(column(w.shown(), 2), QStringList{"tetap ada"});
        QVERIFY(w.enabled("cmBersihkanRiwayat"));
    }

    // The list is built when the window is activated, not when a row is appended.
    void theWindowCatchesUpAtItsNextActivation()
    {
        append("lama");
        OpenHistory w;
        // The first activation must be over before the next append. If it were still pending, it
        // would rebuild the list with "baru" already in it and the check for the old contents
        // would fail.
        QVERIFY(QTest::qWaitForWindowActive(w.window));
        append("baru");
        setSetting(Setting::cmbBahasa, 1);
        // The new row and the new language are both stored by now, yet the list and its headers
        // still show the state of the last activation.
        QCOMPARE(column(w.shown(), 2), QStringList{"lama"});
        QCOMPARE(w.headers().first(), "Tanggal");

        w.reactivate();
        QCOMPARE(column(w.shown(), 2), QStringList({"lama", "baru"})); // stored texts keep their language
        QCOMPARE(w.headers().first(), "Date");
        QCOMPARE(w->windowTitle(), "History Activity");
    }

    void anotherUsersRowsGoToTheirOwnFile()
    {
        const testsupport::Account budi = env->createAccount("budi", kPassword);
        append("milik ani");
        OpenHistory w; // stays open through the log-out
        core::Session::instance().logOut();
        QVERIFY(env->logIn("budi", kPassword));
        append("milik budi");

        QCOMPARE(column(history(ani), 6), QStringList{"milik ani"});
        QCOMPARE(column(history(budi), 6), QStringList{"milik budi"});
        // The window was opened while ani was logged in, but its next activation lists the rows of
        // whoever is logged in then. This differs from a recordset, which stays with the file it
        // was opened on.
        w.reactivate();
        QCOMPARE(column(w.shown(), 2), QStringList{"milik budi"});
    }

    void afterALogOutTheWindowShowsNothingAndOffersNothing()
    {
        const testsupport::Account budi = env->createAccount("budi", kPassword);
        append("milik ani");
        OpenHistory w;
        QCOMPARE(w.shown().size(), 1);

        core::Session::instance().logOut();
        // With nobody logged in, the next activation empties the list and disables clearing and
        // settings. Closing stays possible, so the window is not stuck on the screen.
        w.reactivate();
        QCOMPARE(w.shown(), Rows());
        QVERIFY(!w.enabled("cmBersihkanRiwayat"));
        QVERIFY(!w.enabled("cmSetting"));
        QVERIFY(w.enabled("cmTutup"));
        QVERIFY(!core::ActivityHistory::instance().isBound()); // the departed user's file is let go

        QVERIFY(env->logIn("budi", kPassword));
        w.reactivate();
        QCOMPARE(w.shown(), Rows());
        // The settings button follows the log-in and not the rows: it is enabled again although
        // budi's list is still empty.
        QVERIFY(w.enabled("cmSetting"));
        append("milik budi");
        w.reactivate();
        QCOMPARE(column(w.shown(), 2), QStringList{"milik budi"});
    }

    // A database that cannot be opened is told once: closing the box activates the window again.
    void aMissingDatabaseIsReportedOnceAndListsNothing()
    {
        append("hilang");
        QVERIFY(QFile::remove(ani.databasePath));
        // One box is expected although the window is activated several times: when it opens, when
        // the box closes and again in reactivate. A report on every activation would bring up a
        // new box each time one was closed.
        env->expectBox(Icon::Critical, "Error");
        OpenHistory w;
        QVERIFY(QTest::qWaitForWindowActive(w.window));
        w.reactivate();
        QCOMPARE(env->boxes().size(), 1);
        QCOMPARE(w.shown(), Rows());
        QVERIFY(!w.enabled("cmBersihkanRiwayat"));
    }

    void appendingWithNobodyLoggedInFails()
    {
        core::Session::instance().logOut();
        // With nobody logged in the append throws. That is different from a locked session, where
        // the first test file shows it returning an empty string and writing nothing.
        QVERIFY_THROWS_EXCEPTION(db::Error, append("siapa?"));
    }

    void theWindowIsOneModelessWindowThatKeepsItsCloseItem()
    {
        OpenHistory w;
        // Asking for the window a second time returns the one already open instead of creating
        // another.
        QCOMPARE(FormRiwayatAktivitas::showHistory(), w.window.data());
        QCOMPARE(testsupport::topLevel<FormRiwayatAktivitas>(), w.window.data());
        QVERIFY(!w->isModal());
        QCOMPARE(w->parentWidget(), nullptr);
        QVERIFY(ui::hasCloseCommand(w.window));

        QTest::mouseClick(child(w.window, "cmTutup"), Qt::LeftButton);
        // The window is destroyed through the event loop some time after the click, so this check
        // keeps processing events until the guarded pointer has turned null.
        QTRY_VERIFY(w.window.isNull());
    }

    void theDialogChoosesTheLoggingLanguage_data()
    {
        QTest::addColumn<QString>("stored"); // null: nothing stored
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("pick");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QVariant>("storedAfter");
        QTest::addColumn<QString>("nextRow");
        QTest::newRow("first run, English, OK") << QString() << 0 << 1 << "cmOK" << QVariant("1") << "English";
        // The invalid QVariant means the key is still absent: opening the dialog and cancelling
        // must not write the default it displayed.
        QTest::newRow("first run, English, Cancel") << QString() << 0 << 1 << "cmBatal" << QVariant() << "Indonesia";
        QTest::newRow("English, back to Indonesian, OK") << "1" << 1 << 0 << "cmOK" << QVariant("0") << "Indonesia";
        QTest::newRow("English, Indonesian, Cancel") << "1" << 1 << 0 << "cmBatal" << QVariant("1") << "English";
        // The dialog shows index 0 for the unusable "2", but Cancel leaves the stored text exactly
        // as it was. The next row is Indonesian because the value still falls back to 0.
        QTest::newRow("the first value out of range, Cancel")
            << "2" << 0 << 1 << "cmBatal" << QVariant("2") << "Indonesia";
        QTest::newRow("a value out of range, English, OK") << "7" << 0 << 1 << "cmOK" << QVariant("1") << "English";
    }
    void theDialogChoosesTheLoggingLanguage()
    {
        QFETCH(QString, stored);
        QFETCH(int, shown);
        QFETCH(int, pick);
        QFETCH(QString, button);
        QFETCH(QVariant, storedAfter);
        QFETCH(QString, nextRow);
        if (!stored.isNull())
            storeLoggingLanguage(stored);
        OpenHistory w;
        // No data row expects -1, so if the dialog never opens the comparison below fails instead
        // of passing by chance.
        int shownIndex = -1;
        bool withoutClose = false;
        QWidget* owner = nullptr;
        // The dialog is modal, so the click that opens it does not return until it is closed; this
        // code has to be registered first. It only records what it sees, because a failed check
        // inside it would leave just the lambda, perhaps with the dialog still open.
        testsupport::runOnNextModal([&](QWidget* dialog) {
            auto* list = child<QComboBox>(dialog, "CmbBahasaPencatatan");
            shownIndex = list->currentIndex();
            withoutClose = !ui::hasCloseCommand(dialog);
            owner = dialog->parentWidget();
            list->setCurrentIndex(pick);
            QTest::mouseClick(child(dialog, qPrintable(button)), Qt::LeftButton);
        });
        QTest::mouseClick(child(w.window, "cmSetting"), Qt::LeftButton);
        QCOMPARE(shownIndex, shown);
        QVERIFY(withoutClose);
        QCOMPARE(owner, w.window.data());
        QCOMPARE(storedLoggingLanguage(), storedAfter);
        // The window is not activated again in this test before the append, so the choice must
        // take effect from the very next row.
        append("Indonesia", "English");
        QCOMPARE(column(history(ani), 6), QStringList{nextRow});
    }

    void theDialogsCaptions_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("cancel");
        QTest::newRow("Indonesian") << 0 << "Pilih bahasa untuk pencatatan aktivitas pengguna :"
                                    << "&Batal";
        QTest::newRow("English") << 1 << "Select the language for the recording of user activity :"
                                 << "&Cancel";
    }
    void theDialogsCaptions()
    {
        QFETCH(int, language);
        QFETCH(QString, label);
        QFETCH(QString, cancel);
        setSetting(Setting::cmbBahasa, language);
        // The dialog is built directly and never shown, so its captions must already be set by its
        // constructor. The language therefore has to be stored first.
        common::FormSettingRiwayatLebihLanjut dialog;
        // The title and the two list entries are the same in both interface languages; only the
        // label and the cancel button are translated.
        QCOMPARE(dialog.windowTitle(), "Lebih Lanjut..");
        QCOMPARE(child<QLabel>(&dialog, "Label1")->text(), label);
        QCOMPARE(child(&dialog, "cmBatal")->text(), cancel);
        QCOMPARE(child(&dialog, "cmOK")->text(), "&OK");
        const auto* list = child<QComboBox>(&dialog, "CmbBahasaPencatatan");
        QVERIFY(!list->isEditable());
        QCOMPARE(QStringList({list->itemText(0), list->itemText(1)}),
                 QStringList({"Bahasa Indonesia", "Bahasa Inggris"}));
    }
};

// These tests create real windows and so need the full application object, unlike the connection
// tests, which run with the variant without a user interface.
QTEST_MAIN(TestHistory)
#include "tst_history.moc"
