// The account-creation window and its two add dialogs, driven as a person would.

#include "backup/WindowRows.h"
#include "core/Connections.h"
#include "core/LookupTable.h"
#include "core/MainSettings.h"
#include "db/Database.h"
#include "db/Locations.h"
#include "login/Account.h"
#include "login/FormBuatAkunBaru.h"
#include "platform/SettingsStore.h"
#include "support/HeldJobs.h"
#include "support/ReadOnlyDatabase.h"
#include "support/TemporaryTrigger.h"
#include "support/TestEnvironment.h"
#include "ui/Appearance.h"
#include "ui/ThemedButton.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <memory>
#include <optional>
#include <sys/stat.h>

using Icon = platform::MessageBox::Icon;
using platform::MessageBox;
using testsupport::TestEnvironment;

namespace {

// Entries that pass every check, by box name.
const QList<QPair<QString, QString>> kGoodEntries = {
    {"TextNamaPengguna", "budiman"},
    {"textPasswordBaru", "rahasia1"},
    {"textKonfirmasiPassword", "rahasia1"},
    {"textNamaAsli", "Budi Santoso"},
    {"textTempat", "Bandung"},
    {"textTanggal", "5"},
    {"textBulan", "7"},
    {"textTahun", "1990"},
    {"textHobby", "Membaca"},
    {"textNomorTelepon", "0812345678"},
    {"textAlamatEmail", "budi@contoh.id"},
    {"textAlamatWebsite", "contoh.id"},
    {"textStatusAktivitas", "Bekerja"},
    {"TextStatusHubungan", "Menikah"},
    {"textJawaban", "Ani"},
};

// Runs in the same order as kGoodEntries, and saveStoresTheAccountAndEmptiesTheWindow relies on
// it: it finds a box's position here and takes the entry at that position there. "textJawaban" is
// at 14 in both, so it gets "Ani". An entry added to one list must go into the other at the same
// place. The first five are also the boxes that listsAndBoxesAtLoad expects empty in a new window.
const QStringList kTextBoxes = {"TextNamaPengguna",    "textPasswordBaru",   "textKonfirmasiPassword",
                                "textNamaAsli",        "textTempat",         "textTanggal",
                                "textBulan",           "textTahun",          "textHobby",
                                "textNomorTelepon",    "textAlamatEmail",    "textAlamatWebsite",
                                "textStatusAktivitas", "TextStatusHubungan", "textJawaban"};

// 0 is Indonesian and 1 is English. The tests call this before they build the window, so the
// window starts out in the language under test.
void setLanguage(int language)
{
    core::MainSettings::instance().setValue(core::Setting::cmbBahasa, language);
}

// A wrong name ends the whole run through qFatal instead of handing back null, so callers use the
// result without a check. It finds QLineEdit children only; the multi-line address box needs
// address().
QLineEdit* box(QWidget& w, const QString& name)
{
    auto* edit = w.findChild<QLineEdit*>(name);
    if (!edit)
        qFatal("no box %s", qPrintable(name));
    return edit;
}

// The address is a QPlainTextEdit, which box() cannot find. There is no null check, so the object
// name has to exist in the window passed in.
QPlainTextEdit* address(QWidget& w)
{
    return w.findChild<QPlainTextEdit*>("textAlamat");
}

// Clicks the middle of the button as a mouse would. When the button is missing, QVERIFY2 records
// the failure but returns from this helper alone; the calling test runs on. A click that opens a
// modal dialog returns only after that dialog has closed.
void click(QWidget& w, const char* button)
{
    auto* b = w.findChild<QPushButton*>(button);
    QVERIFY2(b, button);
    QTest::mouseClick(b, Qt::LeftButton);
}

// Fills the fifteen line edits and the address and leaves the combo boxes at their defaults. Tests
// then spoil a single box, so that the check they aim at is the one that fails. The address holds
// one line break on purpose; textDump counts it.
void fillGood(QWidget& w)
{
    for (const auto& [name, text] : kGoodEntries)
        box(w, name)->setText(text);
    address(w)->setPlainText("Jl. Merdeka 1\nBandung");
}

QString focusName(QWidget& w)
{
    // QWidget::focusWidget() remembers the child that last asked for the focus, even in a window
    // that is hidden or not active. Most tests can therefore check focus moves without showing the
    // window. An empty string means that no child has asked yet.
    return w.focusWidget() ? w.focusWidget()->objectName() : QString();
}

int modeOf(const QString& path)
{
    struct stat st {};
    // Keeps the permission bits together with the set-id and sticky bits, so a comparison with
    // 0600 also fails when one of those is set. A file that cannot be examined gives -1, which
    // matches no real mode.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Inserts into `table` of the login database refused on the login connection, when it is open,
// and on every connection opened from now on.
std::unique_ptr<testsupport::TemporaryTrigger> refuseInserts(const QString& table)
{
    // RAISE(ABORT) makes the INSERT statement itself fail, which lets a test reach the window's
    // error path with valid entries. The caller has to hold the returned object for as long as the
    // refusal should last; both users keep it in a local of the test.
    auto refuse = std::make_unique<testsupport::TemporaryTrigger>(
        QStringLiteral("BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'refused'); END").arg(table));
    // A login connection that is already open would miss a trigger meant for connections still to
    // come, so it gets the trigger here explicitly.
    if (core::LoginConnection().isOpen())
        refuse->on(core::LoginConnection());
    return refuse;
}

} // namespace

// Each test builds its own window inside a fresh TestEnvironment and drives it by object name.
// Message boxes are scripted: expectBox() queues the box and its answer before the click that
// raises it, pendingAnswers() tells whether queued ones are left over, and boxes() lists those
// that were shown. Results are read back from the database files rather than from the window. A
// function ending in _data supplies the rows, and Qt Test runs the test of the same name once for
// each.
class TestFormBuatAkunBaru : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnvironment> env;

    // The accounts as they stand in the database file. The tests lean on three things here: the
    // number of rows, column 15 for the user name, and the equality of two readings taken before
    // and after a command.
    QList<QStringList> logins() { return env->rows(db::loginDatabasePath(), "tbLogin"); }

private slots:
    void init()
    {
        // Qt Test calls init() before every row of every test, so no account, list entry or
        // setting has to be cleaned up by the test that made it. The environment has to exist
        // before the login database is installed, because the installation is meant for its
        // folders.
        env = std::make_unique<TestEnvironment>();
        QVERIFY(core::InstallLoginDatabaseIfMissing());
        // Indonesian is the starting point; tests without a language column depend on it for
        // captions such as "&Batal" and "Konfirmasi".
        setLanguage(0);
    }
    // Runs after the test function has returned, so the windows, triggers and connections it held
    // as locals are gone before the environment they worked in.
    void cleanup() { env.reset(); }

    // The texts repeat the window's own wording letter for letter. A caption changed in the window
    // needs the same change here, in both language rows.
    void saveStoresTheAccountAndEmptiesTheWindow_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("questionText");
        QTest::addColumn<QString>("success");
        QTest::addColumn<QString>("successText");
        QTest::addColumn<QString>("close");
        QTest::newRow("Indonesian") << 0 << "Konfirmasi"
                                    << "Input sudah benar, Apakah Anda yakin dengan isian Anda?"
                                    << "Sukses!"
                                    << "Data Pengguna baru dengan nama pengguna 'budiman' berhasil disimpan!"
                                    << "&Tutup";
        QTest::newRow("English") << 1 << "Confirmation"
                                 << "Input is correct, Are you sure your entries?"
                                 << "Succcessed!"
                                 << "New user with the name 'budiman' is saved!"
                                 << "&Close";
    }
    void saveStoresTheAccountAndEmptiesTheWindow()
    {
        QFETCH(int, language);
        QFETCH(QString, question);
        QFETCH(QString, questionText);
        QFETCH(QString, success);
        QFETCH(QString, successText);
        QFETCH(QString, close);
        setLanguage(language);
        login::FormBuatAkunBaru w;
        // The required entries only; Verify fills the rest with "-".
        for (const char* name :
             {"TextNamaPengguna", "textPasswordBaru", "textKonfirmasiPassword", "textNamaAsli", "textJawaban"})
            box(w, name)->setText(kGoodEntries.value(kTextBoxes.indexOf(name)).second);
        // A new window shows today's date in these three boxes. They have to be emptied first, or
        // Verify would find them filled and leave the date instead of "-".
        for (const char* name : {"textTanggal", "textBulan", "textTahun"})
            box(w, name)->clear();
        click(w, "cmVerifikasi");
        QCOMPARE(box(w, "textTanggal")->text(), "-");
        QCOMPARE(address(w)->toPlainText(), "-");
        // Verify fills empty boxes only; what was typed stays as it was.
        QCOMPARE(box(w, "textNamaAsli")->text(), "Budi Santoso");

        // Queued in the order in which the boxes appear: the question first, answered Yes, then
        // the success message once the account is stored.
        env->expectBox(Icon::Question, question, MessageBox::Yes, questionText);
        env->expectBox(Icon::Information, success, MessageBox::Ok, successText);
        click(w, "cmSimpan");
        // Save returns before the account is stored. The retry loop keeps the event loop turning
        // until the window has finished; reading the table straight after the click would find it
        // empty.
        QTRY_VERIFY(!w.isSaving());

        QVERIFY(env->logIn("budiman", "rahasia1")); // its biography opens with its key
        // Asks for the secret columns in clear, so that the row can be compared with the text that
        // was typed. logins() leaves this argument out and serves for counts and comparisons.
        const QList<QStringList> rows = env->rows(db::loginDatabasePath(), "tbLogin", testsupport::Secrets::Clear);
        QCOMPARE(rows.size(), 1);
        const QStringList& row = rows.first();
        QCOMPARE(row.at(0), "Budi Santoso");
        // Three of the entries that Verify filled with "-". The placeholder is stored as it is and
        // not turned back into an empty value.
        QCOMPARE(row.mid(2, 3), QStringList({"-", "-", "-"}));
        QCOMPARE(row.at(6), "Islam");
        QCOMPARE(row.at(8), "-");
        QCOMPARE(row.at(15), "budiman");
        // Columns 16 and 18 hold derived values with different prefixes, "$ktn-argon2id-key$" and
        // "$argon2id$". Checking the prefixes shows that neither column holds the typed text,
        // without depending on salts that differ from run to run.
        QVERIFY(row.at(16).startsWith("$ktn-argon2id-key$"));
        QVERIFY(row.at(18).startsWith("$argon2id$"));
        // The question list was not touched, so its first built-in entry is stored, in the
        // language the window was opened in.
        QCOMPARE(row.at(17), login::FormBuatAkunBaru::builtInQuestions(language).first());

        db::Database user;
        // The account's own database is sealed. The environment has to learn the key from name and
        // password before openSealed() and the later rows() call can read that file.
        env->learnKey("budiman", "rahasia1");
        testsupport::openSealed(user, db::userDatabasePath("budiman"));
        // A fixed number of tables, so adding a table to a new account's database or dropping one
        // has to be followed here.
        QCOMPARE(user.tableNames().size(), 23);
        const QList<QStringList> dataLogin = env->rows(db::userDatabasePath("budiman"), "tbDataLogin");
        QCOMPARE(dataLogin.size(), 1);
        QCOMPARE(dataLogin.first().at(0), "budiman");
        // The user's database carries the very same column 16 value as the login table. A second
        // derivation with another salt would make the two differ and fail here.
        QCOMPARE(dataLogin.first().at(1), row.at(16));
        QCOMPARE(dataLogin.first().at(2), "Budi Santoso");

        // After a save the date boxes are empty too; they do not go back to today's date as in a
        // newly opened window.
        for (const QString& name : kTextBoxes)
            QVERIFY2(box(w, name)->text().isEmpty(), qPrintable(name));
        QVERIFY(address(w)->toPlainText().isEmpty());
        QCOMPARE(w.findChild<QComboBox*>("cmbAgama")->currentText(), "Islam");
        QCOMPARE(focusName(w), "TextNamaPengguna");
        // The same button reads "&Batal" in Indonesian before a save. Once an account is stored
        // there is nothing left to cancel, so its caption becomes Close.
        QCOMPARE(w.findChild<QPushButton*>("cmBatal")->text(), close);

        // The window is empty now: a second save stops at the first check.
        env->expectBox(Icon::Exclamation, "", MessageBox::Ok);
        click(w, "cmSimpan");
        // Still the one row from the first save.
        QCOMPARE(logins().size(), 1);
    }

    // Each row names the box to spoil, the text to put there, the boxes expected and where the
    // focus ends up. The icon travels as an int, which Qt Test can store in a column without
    // registering the enum. An advice text is expected for entries that Verify could fill or that
    // follow the passwords, and none for the user name and password checks.
    void aFailedCheckShowsItsBoxesAndMovesTheFocus_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("advice"); // empty: no advice box
        QTest::addColumn<QString>("focus");
        const QString adviceId = "Jika memang ingin dikosongkan, silahkan klik Verifikasi";
        const QString adviceEn = "If you really want evacuated, please click Verify";
        QTest::newRow("no user name") << 0 << "TextNamaPengguna"
                                      << "" << int(Icon::Exclamation)
                                      << "Silahkan isi Nama dari Pengguna baru yang akan didaftarkan!"
                                      << ""
                                      << "TextNamaPengguna";
        // "abcde" has five characters, one below the minimum of six.
        QTest::newRow("short password, English")
            << 1 << "textPasswordBaru"
            << "abcde" << int(Icon::Exclamation) << "Password at least a minimum of 6 characters!"
            << ""
            << "textPasswordBaru";
        // "RAHASIA1" and "rahasia1" differ in case alone, so this row fails if the comparison ever
        // ignores case. It is also the row where focus and spoiled box differ: the user is sent
        // back to the password itself.
        QTest::newRow("confirmation differs in case")
            << 0 << "textKonfirmasiPassword"
            << "RAHASIA1" << int(Icon::Critical)
            << "Maaf, Konfirmasi password tidak sesuai dengan password baru yang diinputkan!"
            << ""
            << "textPasswordBaru";
        QTest::newRow("no hobby") << 0 << "textHobby"
                                  << "" << int(Icon::Exclamation) << "Silahkan isi hobby Anda!" << adviceId
                                  << "textHobby";
        QTest::newRow("no month, English")
            << 1 << "textBulan"
            << "" << int(Icon::Exclamation) << "Please fill in the month of your birth!" << adviceEn << "textBulan";
        // "Budi" has four characters. The box is not empty, so this reaches the length check and
        // not the check for a missing name.
        QTest::newRow("short real name, English")
            << 1 << "textNamaAsli"
            << "Budi" << int(Icon::Exclamation) << "Real Name at least a minimum of 6 characters!" << adviceEn
            << "textNamaAsli";
        QTest::newRow("no answer") << 0 << "textJawaban"
                                   << "" << int(Icon::Exclamation)
                                   << "Silahkan isi jawaban dari pertanyaan rahasia Anda!" << adviceId << "textJawaban";
    }
    void aFailedCheckShowsItsBoxesAndMovesTheFocus()
    {
        QFETCH(int, language);
        QFETCH(QString, control);
        QFETCH(QString, text);
        QFETCH(int, icon);
        QFETCH(QString, message);
        QFETCH(QString, advice);
        QFETCH(QString, focus);
        setLanguage(language);
        login::FormBuatAkunBaru w;
        fillGood(w);
        // Just this box is wrong. The checks before it pass, so the chain has to get as far as the
        // one named by the row.
        box(w, control)->setText(text);
        // Save and the three export items run the same chain and stop at the same place.
        const QList<std::function<void()>> commands = {
            [&w] { click(w, "cmSimpan"); },
            [&w] { w.findChild<QAction*>("menuEDT")->trigger(); },
            [&w] { w.findChild<QAction*>("menuEDE")->trigger(); },
            [&w] { w.findChild<QAction*>("menuEDW")->trigger(); },
        };
        for (const auto& command : commands) {
            // No row expects the focus in this box. Without the reset, the focus left by the
            // previous command would satisfy the check for the next one even if that command moved
            // nothing.
            box(w, "TextStatusHubungan")->setFocus();
            env->expectBox(Icon(icon), "", MessageBox::Ok, message);
            if (!advice.isEmpty())
                env->expectBox(Icon::Information, "", MessageBox::Ok, advice);
            command();
            // Every queued box must have come up. A command that stopped after the first message
            // would leave the advice box waiting and fail here.
            QCOMPARE(env->pendingAnswers(), 0);
            QCOMPARE(focusName(w), focus);
        }
        // The rejected text stays in its box, so the user can correct it instead of typing it
        // again.
        QCOMPARE(box(w, control)->text(), text);
        QVERIFY(logins().isEmpty());
    }

    // Counterpart of the failing rows above: with good entries the same chain passes without a
    // message box. Unlike Save, the export items write no account and leave the window filled.
    void exportItemsOnGoodEntriesAskAndStoreNothing()
    {
        login::FormBuatAkunBaru w;
        fillGood(w);
        for (const char* item : {"menuEDT", "menuEDE", "menuEDW"})
            w.findChild<QAction*>(item)->trigger();
        QVERIFY(env->boxes().isEmpty());
        QVERIFY(logins().isEmpty());
        QCOMPARE(box(w, "TextNamaPengguna")->text(), "budiman");
    }

    // Verify may put "-" into optional boxes, but entries such as the real name and the answer
    // have to come from the user. These rows leave one of them out.
    void verifyStopsAtAnEmptyRequiredBox_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::newRow("no real name") << 0 << "textNamaAsli"
                                      << "Tidak dapat mem-verifikasi input. \nSilahkan isi Nama Asli Anda!";
        QTest::newRow("no answer, English") << 1 << "textJawaban"
                                            << "Unable to verify input. \nPlease fill in the answer to your secret "
                                               "question!";
    }
    void verifyStopsAtAnEmptyRequiredBox()
    {
        QFETCH(int, language);
        QFETCH(QString, control);
        QFETCH(QString, text);
        setLanguage(language);
        login::FormBuatAkunBaru w;
        fillGood(w);
        box(w, control)->clear();
        // A second empty box, which Verify would normally fill with "-". That it is still empty at
        // the end shows that the required boxes are checked before anything is filled in, so a
        // stopped Verify changes nothing.
        box(w, "textHobby")->clear();
        env->expectBox(Icon::Exclamation, "Stop!", MessageBox::Ok, text);
        click(w, "cmVerifikasi");
        QCOMPARE(focusName(w), control);
        QVERIFY(box(w, control)->text().isEmpty());
        QVERIFY(box(w, "textHobby")->text().isEmpty());
    }

    // The refusal is the reason expected from the name check, passed as an int. The rows tell four
    // reasons apart: a name in use, one that cannot be a folder name, one that reads as blank or
    // hides invisible characters, and one that ends in a space.
    void refusedNamesLeaveTheLoginTableAlone_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("userName");
        QTest::addColumn<int>("refusal");
        // Names are compared without regard to case: "BUDIMAN" collides with the existing
        // "budiman".
        QTest::newRow("taken, other case") << 0 << "BUDIMAN" << int(login::NameRefusal::Taken);
        QTest::newRow("taken, English") << 1 << "budiman" << int(login::NameRefusal::Taken);
        QTest::newRow("path separator") << 0 << "ani/../x" << int(login::NameRefusal::NotAFolderName);
        QTest::newRow("dots alone") << 1 << "......" << int(login::NameRefusal::NotAFolderName);
        QTest::newRow("invisible marks alone") << 0 << QString(6, QChar(0xFEFF)) << int(login::NameRefusal::LooksBlank);
        // It would look exactly like the account "budiman".
        QTest::newRow("an invisible mark before a taken name")
            << 0 << QStringLiteral(u"\uFEFFbudiman") << int(login::NameRefusal::LooksBlank);
        // U+200B sits in the middle of the name, so a check that looked at the ends alone would
        // miss it.
        QTest::newRow("a zero-width space, English")
            << 1 << QStringLiteral(u"budi\u200Bman") << int(login::NameRefusal::LooksBlank);
        QTest::newRow("ideographic spaces alone")
            << 0 << QString(6, QChar(0x3000)) << int(login::NameRefusal::LooksBlank);
        QTest::newRow("a space after a taken name, English") << 1 << "budiman " << int(login::NameRefusal::SpaceAtEnd);
        // Six ordinary spaces count as a space at the end, while six ideographic spaces (U+3000)
        // in the row above count as looking blank. The two reasons give different messages, so the
        // order of these checks matters.
        QTest::newRow("spaces alone") << 0 << "      " << int(login::NameRefusal::SpaceAtEnd);
    }
    void refusedNamesLeaveTheLoginTableAlone()
    {
        QFETCH(int, language);
        QFETCH(QString, userName);
        QFETCH(int, refusal);
        env->createAccount("budiman", "rahasia1");
        // Taken after the existing account is stored and before the window is used. Comparing
        // whole rows later also catches a change to that account, which a count would miss.
        const QList<QStringList> before = logins();
        setLanguage(language);
        login::FormBuatAkunBaru w;
        fillGood(w);
        box(w, "TextNamaPengguna")->setText(userName);
        // Moves the focus away from the user name, so that finding it there afterwards is the work
        // of the refused save.
        box(w, "textJawaban")->setFocus();
        // The wording comes from login::refusalText(), so what is tested is which reason the
        // window reports. No question is queued: the name is refused before the user is asked to
        // confirm.
        env->expectBox(Icon::Exclamation, "", MessageBox::Ok,
                       login::refusalText(login::NameRefusal(refusal), language));
        click(w, "cmSimpan");
        QCOMPARE(focusName(w), "TextNamaPengguna");
        QCOMPARE(logins(), before);
        // The name is left exactly as typed. "budiman " keeps its space and is not trimmed into
        // another name behind the user's back.
        QCOMPARE(box(w, "TextNamaPengguna")->text(), userName);
    }

    void noToTheQuestionKeepsEverything()
    {
        login::FormBuatAkunBaru w;
        fillGood(w);
        env->expectBox(Icon::Question, "Konfirmasi", MessageBox::No);
        click(w, "cmSimpan");
        // Answering No ends the save before any row is written. The passwords stay in their boxes
        // and the button still says Cancel, since no account came out of it.
        QVERIFY(logins().isEmpty());
        QCOMPARE(box(w, "textPasswordBaru")->text(), "rahasia1");
        QCOMPARE(w.findChild<QPushButton*>("cmBatal")->text(), "&Batal");
    }

    void aFailedStoreShowsTheErrorAndKeepsTheEntries()
    {
        // In place before the window is built and held to the end of the test, so the refusal
        // covers the insert that follows the confirmation.
        const auto refuse = refuseInserts("tbLogin");
        login::FormBuatAkunBaru w;
        fillGood(w);
        env->expectBox(Icon::Question, "Konfirmasi", MessageBox::Yes);
        env->expectBox(Icon::Critical, "Error");
        click(w, "cmSimpan");
        QTRY_VERIFY(!w.isSaving());
        QVERIFY(logins().isEmpty());
        // A refused insert leaves no folder for the user either, so the same name can be tried
        // again without meeting the remains of the first attempt.
        QVERIFY(!QFileInfo::exists(db::userFolder("budiman")));
        QCOMPARE(box(w, "TextNamaPengguna")->text(), "budiman");
        QCOMPARE(w.findChild<QPushButton*>("cmBatal")->text(), "&Batal");
    }

    // The two hashes are made on a worker: Save returns while they wait on their thread and
    // the window's event loop runs on; Save and Cancel do nothing meanwhile (a second Save
    // would ask again, Cancel would warn and leave); then the account is stored as confirmed.
    void saveHashesWhileTheWindowGoesOn()
    {
        // Holds worker jobs at their start until release(). It is declared before the window, so
        // it is destroyed after it.
        testsupport::HeldJobs jobs;
        login::FormBuatAkunBaru w;
        fillGood(w);
        env->expectBox(Icon::Question, "Konfirmasi", MessageBox::Yes);
        click(w, "cmSimpan");
        // The job reaches its hold on another thread, at a moment the test cannot know; everything
        // below needs it to be waiting there already.
        QTRY_COMPARE(jobs.held(), 1);
        bool timerFired = false;
        QTimer::singleShot(0, &w, [&timerFired] { timerFired = true; });
        // A zero timer fires only when the event loop gets a turn. If Save blocked the window's
        // thread while hashing, the timer could not have run at this point with the job still
        // held.
        QTRY_VERIFY(timerFired);
        QVERIFY(w.isSaving());
        QVERIFY(logins().isEmpty());

        // Changed after the confirmation and before the store. The account must still be stored as
        // "budiman", so the save has to work on the entries it took when the user said Yes and not
        // read the boxes again.
        box(w, "TextNamaPengguna")->setText("lainnya");
        click(w, "cmSimpan");
        click(w, "cmBatal");
        // One box means the first question alone: the second Save did not ask again and Cancel
        // gave no warning.
        QCOMPARE(env->boxes().size(), 1);
        QCOMPARE(jobs.started(), 1);

        // Queued only now, after the count above has shown that nothing came up while the job was
        // held.
        env->expectBox(Icon::Information, "Sukses!", MessageBox::Ok,
                       "Data Pengguna baru dengan nama pengguna 'budiman' berhasil disimpan!");
        jobs.release();
        QTRY_VERIFY(!w.isSaving());
        const QList<QStringList> rows = logins();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().at(15), "budiman");
        QVERIFY(QFileInfo::exists(db::userDatabasePath("budiman")));
        // The box is emptied although it held "lainnya" and not the stored name; a finished save
        // clears whatever stands there.
        QVERIFY(box(w, "TextNamaPengguna")->text().isEmpty());
    }

    // A window that goes while its hashes are made waits for them and stores nothing.
    void aWindowGoneWhileHashingStoresNothing()
    {
        testsupport::HeldJobs jobs(200); // the job goes on by itself while the window waits for it
        // Held by pointer so that the test can destroy the window at a chosen moment, while its
        // job is under way.
        auto w = std::make_unique<login::FormBuatAkunBaru>();
        fillGood(*w);
        env->expectBox(Icon::Question, "Konfirmasi", MessageBox::Yes);
        click(*w, "cmSimpan");
        QTRY_COMPARE(jobs.held(), 1);
        // The destructor blocks this thread until the job is done, so the test could not call
        // release() meanwhile. That is why the hold above was given a time after which it ends by
        // itself.
        w.reset();
        QCOMPARE(jobs.held(), 0); // the window's end waited for its job
        // A result posted by the worker could still be waiting in the event queue. Delivering it
        // here shows that it no longer reaches a window that is gone and stores nothing.
        QCoreApplication::processEvents();
        QVERIFY(logins().isEmpty());
        QVERIFY(!QFileInfo::exists(db::userFolder("budiman")));
    }

    // The program needs at least one account, so leaving without one is answered with a warning.
    // The window closes in both cases; just the message depends on whether an account exists.
    void cancelWarnsOnlyWithoutAnyAccount_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("accountExists");
        QTest::addColumn<QString>("warning"); // empty: none
        QTest::newRow("first run") << 0 << false
                                   << "Maaf, akun Anda belum dibuat. \nPersyaratan untuk menggunakan program ini "
                                      "adalah memiliki akun!\nSilahkan buat akun Anda!";
        QTest::newRow("first run, English")
            << 1 << false
            << "Sorry, your account has not been created\nRequirements for the use of this program is to have an "
               "account!\nPlease create your account!";
        QTest::newRow("accounts exist") << 0 << true << "";
    }
    void cancelWarnsOnlyWithoutAnyAccount()
    {
        QFETCH(int, language);
        QFETCH(bool, accountExists);
        QFETCH(QString, warning);
        if (accountExists)
            env->createAccount("budiman", "rahasia1");
        setLanguage(language);
        login::FormBuatAkunBaru w;
        // Needed for the check further down: a window that was never shown counts as not visible
        // anyway, so the test could not tell that Cancel closed it.
        w.show();
        if (!warning.isEmpty())
            env->expectBox(Icon::Exclamation, "Stop", MessageBox::Ok, warning);
        click(w, "cmBatal");
        QCOMPARE(env->pendingAnswers(), 0);
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Rejected));
    }

    void resetEmptiesTheBoxesAndKeepsTheChoices()
    {
        login::FormBuatAkunBaru w;
        fillGood(w);
        auto* religion = w.findChild<QComboBox*>("cmbAgama");
        // The last religion and question number 4 are both away from the defaults, so a reset that
        // also touched the lists would show.
        religion->setCurrentIndex(religion->count() - 1);
        auto* question = w.findChild<QComboBox*>("cmbPertanyaanRahasia");
        question->setCurrentIndex(4);
        w.findChild<QCheckBox*>("cekTampilkanPassword")->setChecked(true);
        box(w, "textHobby")->setFocus();
        click(w, "cmReset");
        for (const QString& name : kTextBoxes)
            QVERIFY2(box(w, name)->text().isEmpty(), qPrintable(name));
        QVERIFY(address(w)->toPlainText().isEmpty());
        QCOMPARE(religion->currentIndex(), religion->count() - 1);
        QCOMPARE(question->currentIndex(), 4);
        // The show-password box was ticked before the reset and stays in force, so the password
        // box is still readable. Its limit of 254 characters also has to survive the emptying.
        QCOMPARE(box(w, "textPasswordBaru")->echoMode(), QLineEdit::Normal);
        QCOMPARE(box(w, "textPasswordBaru")->maxLength(), 254);
        QCOMPARE(focusName(w), "TextNamaPengguna");
        QVERIFY(logins().isEmpty());
    }

    // Enter steps from the user name through both passwords to the real name. The hobby box stands
    // for those where Enter does nothing at all.
    void enterMovesOnAndAddsNothing_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("user name") << "TextNamaPengguna"
                                   << "textPasswordBaru";
        QTest::newRow("password") << "textPasswordBaru"
                                  << "textKonfirmasiPassword";
        QTest::newRow("confirmation") << "textKonfirmasiPassword"
                                      << "textNamaAsli";
        QTest::newRow("hobby stays") << "textHobby"
                                     << "textHobby";
    }
    void enterMovesOnAndAddsNothing()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        login::FormBuatAkunBaru w;
        w.show();
        QLineEdit* edit = box(w, from);
        edit->setFocus();
        QTest::keyClicks(edit, "abcdef");
        // A QDialog hands an unhandled Enter to its default button. The checks below make sure
        // that the key is used up in the box: no character added, no button pressed, no message.
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(edit->text(), "abcdef");
        QCOMPARE(focusName(w), to);
        QVERIFY(w.isVisible()); // no button took the Enter
        QVERIFY(env->boxes().isEmpty());
        w.hide();
    }

    void enterInTheAddressStartsANewLine()
    {
        login::FormBuatAkunBaru w;
        address(w)->setFocus();
        QTest::keyClicks(address(w), "Jl. A");
        // Here Enter belongs to the text. The handling that moves the focus on from the line edits
        // must not reach this box.
        QTest::keyClick(address(w), Qt::Key_Return);
        QTest::keyClicks(address(w), "B");
        QCOMPARE(address(w)->toPlainText(), "Jl. A\nB");
    }

    // 254 is the limit of the passwords and the address. The two styled boxes take all 300
    // characters typed, so they have no limit of that size.
    void boxLimits_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("kept");
        QTest::newRow("password") << "textPasswordBaru" << 254;
        QTest::newRow("confirmation") << "textKonfirmasiPassword" << 254;
        QTest::newRow("address") << "textAlamat" << 254;
        QTest::newRow("styled user name") << "TextNamaPengguna" << 300;
        QTest::newRow("styled hobby") << "textHobby" << 300;
    }
    void boxLimits()
    {
        QFETCH(QString, control);
        QFETCH(int, kept);
        login::FormBuatAkunBaru w;
        // Looked up as a plain QWidget because the rows mix line edits with the address box; the
        // text is read back through the getter that fits the type.
        QWidget* input = w.findChild<QWidget*>(control);
        input->setFocus();
        // 299 times "x" and one "y" make 300 keystrokes. A limited box keeps the first 254 and
        // ignores the rest.
        QTest::keyClicks(input, QString(299, QLatin1Char('x')));
        QTest::keyClick(input, Qt::Key_Y);
        const QString text = control == "textAlamat" ? address(w)->toPlainText() : box(w, control)->text();
        QCOMPARE(text.size(), kept);
    }

    void pastingIntoTheAddressKeepsOnlyWhatFits()
    {
        login::FormBuatAkunBaru w;
        // 250 of the 254 characters are used, so four places are left. Ten digits inserted at
        // position 10 are cut to "0123", and the 240 characters behind the cursor stay. Cutting
        // the whole text back to 254 afterwards would have kept the digits and lost the end of the
        // old address.
        address(w)->setPlainText(QString(250, QLatin1Char('a')));
        QTextCursor cursor = address(w)->textCursor();
        cursor.setPosition(10);
        address(w)->setTextCursor(cursor);
        address(w)->insertPlainText("0123456789");
        QCOMPARE(address(w)->toPlainText(), QString(10, 'a') + "0123" + QString(240, 'a'));
    }

    // The limit cuts between characters: a pasted run of letters outside the basic plane (two
    // UTF-16 units each) never leaves half of one behind.
    void pastedEmojiAreCutWhole_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("kept");
        // One such character takes two of the 254 units. After the "a" 253 units are left, room
        // for 126 whole ones (252 units) with one unit unused. In an empty box 127 of them fill
        // the 254 exactly.
        const QString smile = QStringLiteral(u"\U0001F600");
        QTest::newRow("password, cut in the middle of one") << "textPasswordBaru"
                                                            << "a"
                                                            << "a" + smile.repeated(126);
        QTest::newRow("password, cut between two") << "textPasswordBaru"
                                                   << "" << smile.repeated(127);
        QTest::newRow("address, cut in the middle of one") << "textAlamat"
                                                           << "a"
                                                           << "a" + smile.repeated(126);
        QTest::newRow("address, cut between two") << "textAlamat"
                                                  << "" << smile.repeated(127);
    }
    void pastedEmojiAreCutWhole()
    {
        QFETCH(QString, control);
        QFETCH(QString, before);
        QFETCH(QString, kept);
        login::FormBuatAkunBaru w;
        w.show();
        QWidget* input = w.findChild<QWidget*>(control);
        input->setFocus();
        QTest::keyClicks(input, before);
        // 200 characters are 400 units, well past the limit in every row, so the paste is always
        // cut. Ctrl+V takes the way a user's paste takes, not a direct call to insert text.
        QGuiApplication::clipboard()->setText(QStringLiteral(u"\U0001F600").repeated(200));
        QTest::keyClick(input, Qt::Key_V, Qt::ControlModifier);
        const QString text = control == "textAlamat" ? address(w)->toPlainText() : box(w, control)->text();
        // Half a character would be a lone surrogate, which is not valid UTF-16. Checking this
        // first gives a clearer failure than the comparison after it.
        QVERIFY(text.isValidUtf16());
        QCOMPARE(text, kept);
        w.hide();
    }

    void showPasswordTurnsBothBoxes()
    {
        login::FormBuatAkunBaru w;
        auto* show = w.findChild<QCheckBox*>("cekTampilkanPassword");
        QVERIFY(!show->isChecked());
        for (bool shown : {true, false}) {
            // A check box reacts to clicks on its mark and caption, not on the whole widget. Five
            // pixels from the left edge lands on the mark even when the widget is wider than its
            // caption. The first click ticks it, the second clears it again.
            QTest::mouseClick(show, Qt::LeftButton, {}, QPoint(5, show->height() / 2));
            QCOMPARE(show->isChecked(), shown);
            for (const char* name : {"textPasswordBaru", "textKonfirmasiPassword"})
                QCOMPARE(box(w, name)->echoMode(), shown ? QLineEdit::Normal : QLineEdit::Password);
        }
    }

    void listsAndBoxesAtLoad_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("firstQuestion");
        QTest::addColumn<QString>("lastBuiltIn");
        QTest::addColumn<QStringList>("genders");
        QTest::newRow("Indonesian") << 0 << "Siapa teman masa kecil Anda?"
                                    << "Tanggal berapakah ulang tahun pacar atau istri/suami Anda?"
                                    << QStringList{"Laki-Laki", "Perempuan"};
        QTest::newRow("English") << 1 << "Who is Your Childhood Friend?"
                                 << "What is the anniversary date of your girlfriend or your wife/husband?"
                                 << QStringList{"Male", "Female"};
    }
    void listsAndBoxesAtLoad()
    {
        QFETCH(int, language);
        QFETCH(QString, firstQuestion);
        QFETCH(QString, lastBuiltIn);
        QFETCH(QStringList, genders);
        {
            // Two questions are added through a connection of the test's own, which closes at the
            // end of the block. The window is built afterwards and so finds them when it fills its
            // list.
            db::Database login;
            login.open(db::loginDatabasePath());
            for (const char* custom : {"Nama kucing pertama?", "Warna favorit?"})
                core::LookupTable::of(core::LookupTable::Id::tbPertanyaanRahasia).append(login, custom);
        }
        setLanguage(language);
        login::FormBuatAkunBaru w;

        auto itemsOf = [&w](const char* name) {
            QStringList items;
            auto* list = w.findChild<QComboBox*>(name);
            for (int i = 0; i < list->count(); ++i)
                items << list->itemText(i);
            return items;
        };
        const QStringList questions = itemsOf("cmbPertanyaanRahasia");
        // Eleven built-in questions in the window's language come first, at 0 to 10, followed by
        // the two stored ones at 11 and 12. The stored ones appear as written, in either language.
        QCOMPARE(questions.size(), 13);
        QCOMPARE(questions.first(), firstQuestion);
        QCOMPARE(questions.at(10), lastBuiltIn);
        QCOMPARE(questions.mid(11), QStringList({"Nama kucing pertama?", "Warna favorit?"}));
        auto* question = w.findChild<QComboBox*>("cmbPertanyaanRahasia");
        QCOMPARE(question->currentIndex(), 0);
        QCOMPARE(question->toolTip(), firstQuestion);
        question->setCurrentIndex(12);
        // The tool tip repeats the chosen question and has to follow each change of the selection.
        QCOMPARE(question->toolTip(), "Warna favorit?");

        QCOMPARE(itemsOf("cmbJenisKelamin"), genders);
        QCOMPARE(w.findChild<QComboBox*>("cmbJenisKelamin")->currentIndex(), 0);
        QCOMPARE(itemsOf("cmbAlamatWebsite"), QStringList({"http://", "https://", "ftp://", "rtmp://", "mms://"}));
        QCOMPARE(w.findChild<QComboBox*>("cmbAlamatWebsite")->currentIndex(), 0);
        // Read from the table instead of being written out here, so the test holds the window to
        // the table's contents and order, whatever the installed list contains.
        QStringList religions;
        for (const auto& e : core::LookupTable::of(core::LookupTable::Id::tbAgama).entries(core::LoginConnection()))
            religions << e.text;
        QCOMPARE(itemsOf("cmbAgama"), religions);
        QCOMPARE(w.findChild<QComboBox*>("cmbAgama")->currentText(), "Islam");

        // The date comes from the environment's fixed clock, so the result does not depend on the
        // day of the run. The numbers are expected without leading zeros.
        const QDate today = TestEnvironment::fixedNow().date();
        QCOMPARE(box(w, "textTanggal")->text(), QString::number(today.day()));
        QCOMPARE(box(w, "textBulan")->text(), QString::number(today.month()));
        QCOMPARE(box(w, "textTahun")->text(), QString::number(today.year()));
        for (const QString& name : kTextBoxes.mid(0, 5))
            QVERIFY2(box(w, name)->text().isEmpty(), qPrintable(name));
        for (const char* name : {"textPasswordBaru", "textKonfirmasiPassword"})
            QCOMPARE(box(w, name)->echoMode(), QLineEdit::Password);
        // The menu exists from the start and opens only through its button, while its items can be
        // triggered without it.
        QVERIFY(!w.findChild<QMenu*>("menuTersembunyi")->isVisible());
        QVERIFY(w.findChild<QAction*>("menuPS")->isChecked());
    }

    void aReligionListWithoutIslamStillOpens()
    {
        {
            db::Database login;
            login.open(db::loginDatabasePath());
            // The window prefers "Islam" as its first choice, but the table may lack it. It then
            // has to open all the same and show another entry.
            login.exec("DELETE FROM tbAgama WHERE Entry_Text = 'Islam'");
        }
        login::FormBuatAkunBaru w;
        QVERIFY(w.findChild<QComboBox*>("cmbAgama")->count() > 0);
        QVERIFY(w.findChild<QComboBox*>("cmbAgama")->currentText() != "Islam");
    }

    // One sample for each kind of element that carries a caption, in one or both languages.
    void captions_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("caption");
        QTest::newRow("title") << 0 << "FormBuatAkunBaru"
                               << "Buat Akun Baru";
        QTest::newRow("title, English") << 1 << "FormBuatAkunBaru"
                                        << "Create New Account";
        QTest::newRow("frame") << 0 << "Frame1"
                               << "Login Baru";
        QTest::newRow("frame, English") << 1 << "Frame3"
                                        << "Security";
        QTest::newRow("label, English") << 1 << "label29"
                                        << "Confirm of Password";
        QTest::newRow("save") << 0 << "cmSimpan"
                              << "&Simpan";
        QTest::newRow("other religion, English") << 1 << "dcButton2"
                                                 << "+ &Other";
        QTest::newRow("custom, English") << 1 << "cmCustom"
                                         << "&Custom";
        QTest::newRow("menu button") << 0 << "cmMenu"
                                     << "V";
        QTest::newRow("menu item") << 0 << "menuSDKF"
                                   << "Simpan Data ke File";
        QTest::newRow("restore item, English") << 1 << "menuPulihkanData"
                                               << "Restore Data...";
        QTest::newRow("menu item, English") << 1 << "menuEDW"
                                            << "Export Data to Word 2003";
        QTest::newRow("sub-menu, English") << 1 << "menuED"
                                           << "Export Data";
        // This menu's title is the same in both languages, so the English row expects the
        // Indonesian words.
        QTest::newRow("hidden menu, English") << 1 << "menuTersembunyi"
                                              << "Menu Tersembunyi";
    }
    void captions()
    {
        QFETCH(int, language);
        QFETCH(QString, control);
        QFETCH(QString, caption);
        setLanguage(language);
        // Has to run before the window is built: the restore item is added from the installed
        // rows, and the menuPulihkanData row would find nothing without it.
        backup::installWindowRows(); // the restore's entry
        login::FormBuatAkunBaru w;
        QString shown;
        // findChild() looks at descendants and never at the window itself, so the window's own
        // name needs this separate case. A control that none of the branches finds leaves the text
        // empty, and the comparison fails.
        if (control == w.objectName())
            shown = w.windowTitle();
        else if (auto* frame = w.findChild<QGroupBox*>(control))
            shown = frame->title();
        else if (auto* menu = w.findChild<QMenu*>(control))
            shown = menu->title();
        else if (auto* action = w.findChild<QAction*>(control))
            shown = action->text();
        else if (auto* button = w.findChild<QAbstractButton*>(control))
            shown = button->text();
        else if (auto* label = w.findChild<QLabel*>(control))
            shown = label->text();
        QCOMPARE(shown, caption);
    }

    // The accessible name is what a screen reader announces. Where several inputs share one label,
    // the first has the label alone and the others add their part in brackets, as in "Place/Date
    // Birth (year)".
    void everyInputIsNamedByItsLabel_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::newRow("user name") << "TextNamaPengguna"
                                   << "New UserName";
        QTest::newRow("religion") << "cmbAgama"
                                  << "Religion";
        QTest::newRow("address") << "textAlamat"
                                 << "Home Address";
        QTest::newRow("place") << "textTempat"
                               << "Place/Date Birth";
        QTest::newRow("year") << "textTahun"
                              << "Place/Date Birth (year)";
        QTest::newRow("rest of the web address") << "textAlamatWebsite"
                                                 << "Website Address (address)";
        QTest::newRow("question") << "cmbPertanyaanRahasia"
                                  << "Secret Question";
    }
    void everyInputIsNamedByItsLabel()
    {
        QFETCH(QString, control);
        QFETCH(QString, name);
        setLanguage(1);
        login::FormBuatAkunBaru w;
        // The samples check the wording; the loop after them covers each line edit, combo box and
        // plain text box, so an input added later without a name fails as well.
        QCOMPARE(w.findChild<QWidget*>(control)->accessibleName(), name);
        // And none is left without a name.
        for (QWidget* input : w.findChildren<QWidget*>())
            if (qobject_cast<QLineEdit*>(input) || qobject_cast<QComboBox*>(input) ||
                qobject_cast<QPlainTextEdit*>(input))
                QVERIFY2(!input->accessibleName().isEmpty(), qPrintable(input->objectName()));
    }

    void tabFollowsTheReadingOrder()
    {
        // The first box stands at the end again, so the list also checks that Tab wraps round
        // after the last button. The address is in the middle of it: Tab has to leave that box and
        // not insert a tab character.
        const QStringList order = {"TextNamaPengguna",
                                   "textPasswordBaru",
                                   "textKonfirmasiPassword",
                                   "cekTampilkanPassword",
                                   "textNamaAsli",
                                   "textTempat",
                                   "textTanggal",
                                   "textBulan",
                                   "textTahun",
                                   "cmbJenisKelamin",
                                   "cmbAgama",
                                   "dcButton2",
                                   "textHobby",
                                   "textAlamat",
                                   "textNomorTelepon",
                                   "textAlamatEmail",
                                   "cmbAlamatWebsite",
                                   "textAlamatWebsite",
                                   "textStatusAktivitas",
                                   "TextStatusHubungan",
                                   "cmbPertanyaanRahasia",
                                   "cmCustom",
                                   "textJawaban",
                                   "cmMenu",
                                   "cmBatal",
                                   "cmVerifikasi",
                                   "cmReset",
                                   "cmSimpan",
                                   "TextNamaPengguna"};
        login::FormBuatAkunBaru w;
        w.show();
        // Key presses go to QApplication::focusWidget(), which is null unless one of the program's
        // windows is active. Both lines are needed before the first Tab.
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        box(w, "TextNamaPengguna")->setFocus();
        // Starts with the box that has the focus already, so the loop sends one Tab fewer than
        // there are names: 28 for the 29 entries.
        QStringList visited = {focusName(w)};
        for (int i = 1; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << focusName(w);
        }
        QCOMPARE(visited, order);
        w.hide();
    }

    // Theme 0 gives the bottom row its pressed-in design look; its save button alone is bold.
    void bottomRowKeepsItsColourUnderTheFirstTheme()
    {
        // Set before the window is built, so its buttons are created under this theme.
        core::MainSettings::instance().setValue(core::Setting::cmbTemaTampilan, 0);
        login::FormBuatAkunBaru w;
        for (const char* name : {"cmMenu", "cmBatal", "cmVerifikasi", "cmReset", "cmSimpan"}) {
            auto* b = w.findChild<ui::ThemedButton*>(name);
            QCOMPARE(ui::toBgr(b->backColour()), 0xA19D9Du);
            QCOMPARE(b->displayMode(), 2);
            // The window is never shown, and a widget otherwise gets its final font only when it
            // is about to appear. Without this call the bold check could see the font from before
            // the styling.
            b->ensurePolished();
            QCOMPARE(b->font().bold(), QByteArray(name) == "cmSimpan");
        }
        // The two small buttons beside the lists are not part of the bottom row and keep another
        // colour and display mode under the same theme.
        for (const char* name : {"cmCustom", "dcButton2"}) {
            auto* b = w.findChild<ui::ThemedButton*>(name);
            QCOMPARE(ui::toBgr(b->backColour()), 0xC0C0C0u);
            QCOMPARE(b->displayMode(), 0);
        }
    }

    void menuItems()
    {
        login::FormBuatAkunBaru w;
        auto* prioritise = w.findChild<QAction*>("menuPS");
        // The item starts ticked, so the first trigger clears it and the second sets it again.
        prioritise->trigger();
        QVERIFY(!prioritise->isChecked());
        prioritise->trigger();
        QVERIFY(prioritise->isChecked());

        // Help: a missing page is told, a present one opened.
        env->expectBox(Icon::Critical, "Error");
        w.findChild<QAction*>("menuPB")->trigger();
        QVERIFY(env->launches().isEmpty());
        // An empty file is enough, since the window only has to find the page. QFile creates no
        // folders, so the environment must already have made bantuan/html.
        QFile page(env->programFolder() + "/bantuan/html/BuatAkunBaru.html");
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.close();
        w.findChild<QAction*>("menuPB")->trigger();
        QCOMPARE(env->launches().size(), 1);
        QCOMPARE(env->launches().last().target, QUrl::fromLocalFile(QFileInfo(page).absoluteFilePath()).toString());

        // The maker's page: the placeholder until the setting names one.
        w.findChild<QAction*>("menuKW")->trigger();
        QCOMPARE(env->launches().last().target, "https://www.example.org/");
        // Written while the window is open and honoured by the next trigger, so the setting is
        // read when the item is used and not once at the start.
        QVERIFY(platform::SettingsStore::write("Website", "Alamat", "https://ktn.example.net/"));
        w.findChild<QAction*>("menuKW")->trigger();
        QCOMPARE(env->launches().last().target, "https://ktn.example.net/");
    }

    void menuButtonOpensTheHiddenMenu()
    {
        login::FormBuatAkunBaru w;
        w.show();
        click(w, "cmMenu");
        auto* menu = w.findChild<QMenu*>("menuTersembunyi");
        // The click has to return while the menu is open. A menu run in a loop of its own would
        // hold the test here, with nobody to close it.
        QTRY_VERIFY(menu->isVisible());
        menu->hide();
        w.hide();
    }

    void textDump_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("heading");
        QTest::newRow("Indonesian") << 0 << "==============Login Baru==============";
        QTest::newRow("English") << 1 << "==============New Log In==============";
    }
    void textDump()
    {
        QFETCH(int, language);
        QFETCH(QString, heading);
        setLanguage(language);
        login::FormBuatAkunBaru w;
        fillGood(w);
        const QString path = env->dataRoot() + "/akun.txt";

        // A cancelled dialog writes nothing.
        w.findChild<QAction*>("menuSDKF")->trigger();
        // No answer was queued for the save dialog, which stands for a user who cancels it. The
        // request itself is still recorded, with its list of file types.
        QCOMPARE(env->saveRequests().size(), 1);
        QCOMPARE(env->saveRequests().first().filters.size(), 7);
        QVERIFY(!QFileInfo::exists(path));

        env->queueSave({path, 1});
        w.findChild<QAction*>("menuSDKF")->trigger();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        // The file must be the layout function's text in UTF-8, byte for byte. The checks after it
        // pin down details of that text which a change to the function would otherwise carry
        // through unnoticed.
        QCOMPARE(content, login::accountEntryLayout(w.entry(), w.captions()).toUtf8());
        const QList<QByteArray> lines = content.split('\n');
        // Splitting at the line feed leaves the carriage return at the end of each line, so it
        // belongs to the expected heading.
        QCOMPARE(lines.first(), (heading + "\r").toUtf8());
        // 21 lines, the address's own line break inside one of them.
        QCOMPARE(content.count("\r\n"), 22);
        QVERIFY(content.contains("rahasia1"));
        // The dump contains the password as typed, so the file has to be readable and writable by
        // its owner alone.
        QCOMPARE(modeOf(path), 0600);
        QVERIFY(env->boxes().isEmpty());
        QVERIFY(logins().isEmpty());
    }

    void aTextDumpThatCannotBeWrittenIsReported()
    {
        login::FormBuatAkunBaru w;
        fillGood(w);
        // The folder "missing" does not exist, so the file cannot be opened for writing. The
        // window reports this and does not create the folder.
        const QString path = env->dataRoot() + "/missing/akun.txt";
        env->queueSave({path, 1});
        env->expectBox(Icon::Critical, "Error");
        w.findChild<QAction*>("menuSDKF")->trigger();
        QVERIFY(!QFileInfo::exists(path));
    }

    // The custom-question dialog.

    void customQuestionCountsItsCharacters()
    {
        login::FormBuatAkunBaru w;
        QString count;
        QString fullCount;
        // Has to be set up before the click, because the click does not return until the dialog is
        // closed. The function fills variables outside it and the checks come after the click: a
        // failing QVERIFY inside would leave just the function, with the dialog still open.
        env->runOnNextModal([&](QWidget* dialog) {
            auto* text = dialog->findChild<QPlainTextEdit*>("textPertanyaanRahasia");
            auto* label = dialog->findChild<QLabel*>("LabelJumlahHuruf");
            fullCount = label->text(); // "0" at first
            text->setFocus();
            QTest::keyClicks(text, "ab");
            QTest::keyClick(text, Qt::Key_Return);
            QTest::keyClicks(text, "cd ");
            QTest::keyClick(text, Qt::Key_Return);
            count = label->text();
            // Seven characters are there already, so 247 of the 300 fit and the counter stops at
            // 254. It shows what the box kept and not what was offered.
            text->insertPlainText(QString(300, QLatin1Char('x')));
            fullCount += "/" + label->text();
            click(*dialog, "cmBatal");
        });
        click(w, "cmCustom");
        QCOMPARE(count, "7"); // line breaks and blanks are characters
        QCOMPARE(fullCount, "0/254");
        QVERIFY(env->rows(db::loginDatabasePath(), "tbPertanyaanRahasia").isEmpty());
    }

    // Both refusals leave the dialog open with its text: an empty question is refused at once, and
    // one the user does not confirm brings a piece of advice.
    void customQuestionBoxes_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("answer"); // 0: no question comes
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << 0 << "" << 0 << "Tidak boleh kosong"
                               << "Silahkan isi Pertanyaan Rahasia yang Anda inginkan.";
        QTest::newRow("empty, English") << 1 << "" << 0 << "Don't empty"
                                        << "Please fill in your type question.";
        QTest::newRow("No") << 0 << "Siapa guru favorit?" << int(MessageBox::No) << "Saran"
                            << "Saran : Harap mengisi pertanyaan yang mudah untuk diingat.";
        QTest::newRow("No, English") << 1 << "Siapa guru favorit?" << int(MessageBox::No) << "Suggestion"
                                     << "Suggestion : Please fill out a questionnaire that you can remember";
    }
    void customQuestionBoxes()
    {
        QFETCH(int, language);
        QFETCH(QString, text);
        QFETCH(int, answer);
        QFETCH(QString, title);
        QFETCH(QString, message);
        setLanguage(language);
        login::FormBuatAkunBaru w;
        bool stillOpen = false;
        QString kept;
        env->runOnNextModal([&](QWidget* dialog) {
            auto* box = dialog->findChild<QPlainTextEdit*>("textPertanyaanRahasia");
            box->setPlainText(text);
            // The confirmation is queued only for rows that have an answer. An empty text must be
            // refused before the user is asked anything.
            if (answer)
                env->expectBox(Icon::Question, language ? "Confirmation" : "Konfirmasi", MessageBox::Answer(answer),
                               language ? "Are You sure with this Security Question?"
                                        : "Anda yakin dengan Isian Pertanyaan Rahasia Anda?");
            env->expectBox(Icon::Exclamation, title, MessageBox::Ok, message);
            click(*dialog, "cmSimpan");
            // Read before Cancel closes the dialog. Cancel itself is needed, or the click that
            // opened the dialog would never return.
            stillOpen = dialog->isVisible();
            kept = box->toPlainText();
            click(*dialog, "cmBatal");
        });
        click(w, "cmCustom");
        QVERIFY(stillOpen);
        QCOMPARE(kept, text);
        QVERIFY(env->rows(db::loginDatabasePath(), "tbPertanyaanRahasia").isEmpty());
        // The built-in questions alone: nothing was added to the list in the window either.
        QCOMPARE(w.findChild<QComboBox*>("cmbPertanyaanRahasia")->count(), 11);
    }

    void customQuestionIsStoredAndSelected_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("selected");
        QTest::newRow("new text") << 0 << "Siapa guru\nfavorit Anda?" << 12;
        QTest::newRow("new text, English") << 1 << "Siapa guru\nfavorit Anda?" << 12;
        // Also stored and listed at the end, at 12. Yet the selection lands on 2, since the list
        // is searched by text and the built-in question of the same wording comes first.
        QTest::newRow("same as a built-in one") << 0 << "Siapa nama ibu Anda?" << 2;
    }
    void customQuestionIsStoredAndSelected()
    {
        QFETCH(int, language);
        QFETCH(QString, text);
        QFETCH(int, selected);
        {
            db::Database login;
            login.open(db::loginDatabasePath());
            // A question stored earlier takes position 11. That shows new ones are added behind it
            // and not directly behind the built-in ones.
            core::LookupTable::of(core::LookupTable::Id::tbPertanyaanRahasia).append(login, "Yang lebih dulu?");
        }
        setLanguage(language);
        login::FormBuatAkunBaru w;
        // The dialog may be deleted by the time the click returns. QPointer turns null in that
        // case, so the check below never touches a dead widget.
        QPointer<QWidget> opened;
        env->runOnNextModal([&](QWidget* dialog) {
            opened = dialog;
            dialog->findChild<QPlainTextEdit*>("textPertanyaanRahasia")->setPlainText(text);
            env->expectBox(Icon::Question, language ? "Confirmation" : "Konfirmasi", MessageBox::Yes);
            click(*dialog, "cmSimpan");
        });
        click(w, "cmCustom");
        QVERIFY(!opened || !opened->isVisible());
        const QList<QStringList> rows = env->rows(db::loginDatabasePath(), "tbPertanyaanRahasia");
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.last().first(), text);
        auto* list = w.findChild<QComboBox*>("cmbPertanyaanRahasia");
        QCOMPARE(list->count(), 13);
        QCOMPARE(list->itemText(11), "Yang lebih dulu?");
        QCOMPARE(list->itemText(12), text);
        QCOMPARE(list->currentIndex(), selected);
        QCOMPARE(list->toolTip(), list->currentText());
    }

    // Both add dialogs run through the same steps, so each row names the table, the button that
    // opens the dialog, its input, its store button and the list in the window.
    void refusedAppendsKeepTheDialogOpen_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("store");
        QTest::addColumn<QString>("list");
        // A row the database refuses is an entry that already exists; a login database that
        // cannot be written is an internal error; a list whose numbers are used up says so.
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("usedUp");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        const QString refusedTitle = "Data Sudah Ada!";
        const QString refused = "Maaf, data yang Anda masukkan sudah ada!";
        const QString failedTitle = "MainSystem-Error";
        const QString failed = "Maaf, ada kesalahan internet. Silahkan ulangi perintah Anda!";
        QTest::newRow("question") << "tbPertanyaanRahasia"
                                  << "cmCustom"
                                  << "textPertanyaanRahasia"
                                  << "cmSimpan"
                                  << "cmbPertanyaanRahasia" << false << false << refusedTitle << refused;
        QTest::newRow("religion") << "tbAgama"
                                  << "dcButton2"
                                  << "textAgama"
                                  << "cmOK"
                                  << "cmbAgama" << false << false << refusedTitle << refused;
        QTest::newRow("question, read-only") << "tbPertanyaanRahasia"
                                             << "cmCustom"
                                             << "textPertanyaanRahasia"
                                             << "cmSimpan"
                                             << "cmbPertanyaanRahasia" << true << false << failedTitle << failed;
        QTest::newRow("religion, read-only") << "tbAgama"
                                             << "dcButton2"
                                             << "textAgama"
                                             << "cmOK"
                                             << "cmbAgama" << true << false << failedTitle << failed;
        QTest::newRow("religion, numbers used up")
            << "tbAgama"
            << "dcButton2"
            << "textAgama"
            << "cmOK"
            << "cmbAgama" << false << true << "Daftar Penuh"
            << "Daftar ini tidak dapat menerima entri lagi: nomor yang diberikan database kepada entrinya sudah "
               "habis (tabel tbAgama). Tidak ada yang ditulis; disk tidak penuh.";
    }
    void refusedAppendsKeepTheDialogOpen()
    {
        QFETCH(QString, table);
        QFETCH(QString, opener);
        QFETCH(QString, input);
        QFETCH(QString, store);
        QFETCH(QString, list);
        QFETCH(bool, readOnly);
        QFETCH(bool, usedUp);
        QFETCH(QString, title);
        QFETCH(QString, message);
        // Filled in the read-only rows alone. Declared before the window, it stays in force until
        // the window is gone.
        std::optional<testsupport::ReadOnlyDatabase> cannotWrite;
        if (readOnly) {
            cannotWrite.emplace(db::loginDatabasePath());
            // Opens the shared login connection anew, so that it works on the file in its
            // read-only state and not through a connection made before.
            core::OpenLoginDatabase();
        }
        login::FormBuatAkunBaru w;
        auto* combo = w.findChild<QComboBox*>(list);
        // An entry other than the first, so that a list which was filled again or jumped back to
        // its default after the refusal would be noticed.
        combo->setCurrentIndex(1);
        QStringList before;
        for (int i = 0; i < combo->count(); ++i)
            before << combo->itemText(i);
        const QList<QStringList> rowsBefore = env->rows(db::loginDatabasePath(), table);
        std::unique_ptr<testsupport::TemporaryTrigger> refuse;
        // SQLite keeps the last number given to an AUTOINCREMENT table in sqlite_sequence. At
        // 9223372036854775807, the largest 64-bit integer, there is no next number and the insert
        // fails with the same code as a full disk, which is why the message says that the disk is
        // not full. The other writable rows use a trigger instead.
        if (usedUp)
            core::LoginConnection().exec("UPDATE sqlite_sequence SET seq = 9223372036854775807 WHERE name = 'tbAgama'");
        else if (!readOnly)
            refuse = refuseInserts(table);
        bool stillOpen = false;
        QString kept;
        env->runOnNextModal([&](QWidget* dialog) {
            QWidget* box = dialog->findChild<QWidget*>(input);
            if (auto* plain = qobject_cast<QPlainTextEdit*>(box))
                plain->setPlainText("Ditolak");
            else
                static_cast<QLineEdit*>(box)->setText("Ditolak");
            // The religion dialog asks its question without a title, the question dialog under
            // "Konfirmasi". Both are answered Yes, so the refusal comes from the database and not
            // from the user.
            env->expectBox(Icon::Question, table == "tbAgama" ? "" : "Konfirmasi", MessageBox::Yes);
            env->expectBox(Icon::Exclamation, title, MessageBox::Ok, message);
            click(*dialog, qPrintable(store));
            stillOpen = dialog->isVisible();
            kept = qobject_cast<QPlainTextEdit*>(box) ? qobject_cast<QPlainTextEdit*>(box)->toPlainText()
                                                      : static_cast<QLineEdit*>(box)->text();
            // Closes either dialog in the same way, whatever its buttons are called, and lets the
            // click that opened it return.
            static_cast<QDialog*>(dialog)->reject();
        });
        click(w, qPrintable(opener));
        QVERIFY(stillOpen);
        QCOMPARE(kept, "Ditolak");
        QStringList after;
        for (int i = 0; i < combo->count(); ++i)
            after << combo->itemText(i);
        // Neither the list in the window nor the table may show the refused entry. Text, order and
        // selection are as before.
        QCOMPARE(after, before);
        QCOMPARE(combo->currentIndex(), 1);
        QCOMPARE(env->rows(db::loginDatabasePath(), table), rowsBefore);
    }

    // The add-religion dialog.

    void religionDialog_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("answer"); // 0: refused before the question
        QTest::newRow("empty") << 0 << "" << 0;
        QTest::newRow("empty, English") << 1 << "" << 0;
        QTest::newRow("No") << 0 << "Kejawen" << int(MessageBox::No);
        QTest::newRow("Yes") << 1 << "Kejawen" << int(MessageBox::Yes);
        QTest::newRow("blanks are a name") << 0 << "  " << int(MessageBox::Yes);
    }
    void religionDialog()
    {
        QFETCH(int, language);
        QFETCH(QString, text);
        QFETCH(int, answer);
        setLanguage(language);
        login::FormBuatAkunBaru w;
        // Taken from the list in the window and compared further down with the number of rows in
        // the table; the two agree because the list shows one entry for each row.
        const int religionsBefore = w.findChild<QComboBox*>("cmbAgama")->count();
        QString title;
        QString prompt;
        QString button;
        bool stillOpen = false;
        env->runOnNextModal([&](QWidget* dialog) {
            title = dialog->windowTitle();
            prompt = dialog->findChild<QLabel*>("Label1")->text();
            button = dialog->findChild<QPushButton*>("cmOK")->text();
            dialog->findChild<QLineEdit*>("textAgama")->setText(text);
            if (answer)
                env->expectBox(Icon::Question, "", MessageBox::Answer(answer),
                               language ? "Are you sure?" : "Apakah Anda yakin?");
            else
                env->expectBox(Icon::Exclamation, "", MessageBox::Ok,
                               language ? "Please put in your religi's name" : "Silahkan isi nama Agama Anda.");
            click(*dialog, "cmOK");
            stillOpen = dialog->isVisible();
            // After Yes the dialog has closed itself. In the other cases it is still open and has
            // to be closed here, or the click that opened it would not return.
            if (stillOpen)
                dialog->close(); // its close box
        });
        click(w, "dcButton2");
        QCOMPARE(title, language ? "Others Religi" : "Agama Lain");
        QCOMPARE(prompt, language ? "Add Your Religion :" : "Tambahkan Agama Anda :");
        QCOMPARE(button, language ? "OK/Save" : "OK/Simpan");
        auto* religions = w.findChild<QComboBox*>("cmbAgama");
        const QList<QStringList> rows = env->rows(db::loginDatabasePath(), "tbAgama");
        if (answer == MessageBox::Yes) {
            QVERIFY(!stillOpen);
            // Column 1 of this table holds the text. The new entry is the last row, the last item
            // of the list and the selected one.
            QCOMPARE(rows.last().at(1), text);
            QCOMPARE(religions->count(), religionsBefore + 1);
            QCOMPARE(religions->currentText(), text);
            QCOMPARE(religions->currentIndex(), religions->count() - 1);
        } else {
            QVERIFY(stillOpen);
            QCOMPARE(rows.size(), religionsBefore);
            QCOMPARE(religions->count(), religionsBefore);
            QCOMPARE(religions->currentText(), "Islam");
        }
    }
};

// Creates the application object and runs the private slots of the class.
QTEST_MAIN(TestFormBuatAkunBaru)
#include "tst_formbuatakunbaru.moc"
