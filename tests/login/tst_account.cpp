// The account entry: its chain of checks, Verify's required boxes, the name refusals, storing an
// account as one unit, and the entry's plain-text form.

#include "backup/AccountBackup.h"
#include "backup/BackupFile.h"
#include "backup/BackupWriter.h"
#include "core/Language.h"
#include "core/Session.h"
#include "crypto/Secrets.h"
#include "db/Database.h"
#include "db/Locations.h"
#include "db/Recordset.h"
#include "db/Schema.h"
#include "login/Account.h"
#include "platform/Paths.h"
#include "support/FreshDataRoot.h"
#include "support/ScratchUserDatabase.h"
#include "support/TestEnvironment.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTest>
#include <csignal>
#include <functional>
#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using login::AccountEntry;
using login::NameRefusal;
using testsupport::TestEnvironment;

// Lets both types be columns of a QTest table and be fetched again by name.
Q_DECLARE_METATYPE(login::AccountEntry)
Q_DECLARE_METATYPE(login::NameRefusal)

namespace {

// Occurs in no other value of an entry and mixes upper and lower case, so storedAccount can search
// the raw files for it and can check that the lower-case form is refused.
const QString kPassword = QStringLiteral("Sandi-Rahasia-7Q");
const QString kAnswer = QStringLiteral("Jawaban-Unik-9Z");

// An entry that passes every check.
AccountEntry validEntry(const QString& userName = QStringLiteral("penggunabaru"))
{
    AccountEntry e;
    e.userName = userName;
    e.password = kPassword;
    // Equal to the password: a test that changes only the password also makes the two differ, and
    // has to change both when it is after something else.
    e.confirmation = kPassword;
    e.realName = QStringLiteral("Siti Rahayu");
    e.birthPlace = QStringLiteral("Bandung");
    e.birthDay = QStringLiteral("17");
    e.birthMonth = QStringLiteral("8");
    e.birthYear = QStringLiteral("1990");
    e.gender = QStringLiteral("Perempuan");
    e.religion = QStringLiteral("Islam");
    e.hobby = QStringLiteral("Membaca");
    e.address = QStringLiteral("Jl. Merdeka 1\nRT 02 / RW 05");
    e.phone = QStringLiteral("0221234567");
    e.email = QStringLiteral("siti@contoh.id");
    e.webScheme = QStringLiteral("https://");
    e.webAddress = QStringLiteral("www.contoh.id");
    e.activityStatus = QStringLiteral("Karyawan");
    e.relationshipStatus = QStringLiteral("Menikah");
    e.secretQuestion = QStringLiteral("Apa nama hewan peliharaan pertama Anda?");
    e.secretAnswer = kAnswer;
    return e;
}

// An entry whose biography boxes each hold a text of their own.
AccountEntry markedEntry(const QString& userName)
{
    // Starts from validEntry, so the password and the secret answer stay kPassword and kAnswer;
    // keyOf depends on that. The texts set below let biographyIsStoredSealed tell one column from
    // another.
    AccountEntry e = validEntry(userName);
    e.realName = QStringLiteral("Rara Wulandari ü");
    e.birthPlace = QStringLiteral("Singaraja");
    e.birthDay = QStringLiteral("29");
    e.birthMonth = QStringLiteral("2");
    e.birthYear = QStringLiteral("1996");
    e.gender = QStringLiteral("Perempuan");
    e.religion = QStringLiteral("Kaharingan");
    e.hobby = QStringLiteral("Panjat tebing");
    e.address = QStringLiteral("Jl. Kenanga 7\nRT 03 / RW 01");
    e.phone = QStringLiteral("0361223344");
    e.email = QStringLiteral("rara@contoh.id");
    e.webScheme = QStringLiteral("ftp://");
    e.webAddress = QStringLiteral("rara.contoh.id");
    e.activityStatus = QStringLiteral("Mahasiswa");
    e.relationshipStatus = QStringLiteral("Lajang");
    e.secretQuestion = QStringLiteral("Siapa nama guru SD Anda?");
    return e;
}

// The account's tbLogin row as the file holds it, by column.
QMap<QString, QString> storedLoginRow(const db::Database& login, const QString& userName)
{
    // Reads through a bare statement, not a Recordset, so sealed values come out in their stored
    // form. The map is empty when there is no such row, and value() on it then gives an empty
    // string.
    QMap<QString, QString> row;
    db::Statement st = login.prepare(QStringLiteral("SELECT * FROM tbLogin WHERE Nama_Pengguna = ?1"));
    st.bind(1, userName);
    // A single step: just the first matching row is read.
    if (st.step())
        for (int c = 0; c < st.columnCount(); ++c)
            row.insert(st.columnName(c), st.text(c));
    return row;
}

// Derives the record key from the verifier in the Password column together with kPassword, so it
// serves only accounts made with that password.
crypto::RecordKey keyOf(const db::Database& login, const QString& userName)
{
    return crypto::keyFromVerifier(storedLoginRow(login, userName).value(QStringLiteral("Password")), kPassword);
}

// Table and column are part of the call, as they were when the value was sealed. A value sealed
// under another account's key gives an empty string, not an error, as
// sealBiographySealsAClearRowOnce shows.
QString opened(const crypto::RecordKey& key, const QString& column, const QString& stored)
{
    return crypto::decryptField(key, QStringLiteral("tbLogin"), column, stored);
}

// The entry is taken by value and returned changed, so one valid entry can serve as the base of
// many rows without a change leaking from one row into the next.
AccountEntry with(AccountEntry e, const std::function<void(AccountEntry&)>& change)
{
    change(e);
    return e;
}

// Every path below the data root (links included, not followed), so a test sees any file or
// folder that an attempt left behind.
QStringList filesUnder(const QString& root)
{
    QStringList paths;
    // Hidden brings in names that start with a dot, such as the unfinished-creation mark, and
    // System brings in links whose target does not exist, such as the one refusedNames makes.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next().mid(root.size());
    // The iterator promises no order, so two lists of the same tree compare equal only once
    // sorted.
    paths.sort();
    return paths;
}

// A file that can't be opened reads as empty, so a missing file and an empty one look the same to
// a comparison.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The permission bits with set-id and sticky bits, without the file type. 0 stands for a failed
// stat and equals none of the expected modes. Links are followed.
unsigned modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0u;
}

// Returns the outcome, so that the caller can wrap it in QVERIFY.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The window's captions in language 0 (Indonesian) or 1 (English).
login::EntryCaptions captionsIn(int language)
{
    // The captions are filled in by position, so both lists must keep the order of the members:
    // three frame titles first, then the boxes from the user name to the answer.
    if (language == 1)
        return {"New Log In",
                "New Biodata",
                "Security",
                "New UserName",
                "New Password",
                "Confirm of Password",
                "Original Name",
                "Place/Date Birth",
                "Sex",
                "Religion",
                "Hobby",
                "Home Address",
                "Phone Number",
                "Mail Address",
                "Website Address",
                "Activity Status",
                "Relationship Status",
                "Secret Question",
                "Answer"};
    return {"Login Baru",      "Biodata Baru",
            "Keamanan",        "Nama Pengguna Baru",
            "Password Baru",   "Konfirmasi Password",
            "Nama Asli",       "Tempat/Tanggal Lahir",
            "Jenis Kelamin",   "Agama",
            "Hobby",           "Alamat",
            "Nomor Telepon",   "Alamat E-Mail",
            "Alamat Website",  "Status Aktivitas",
            "Status Hubungan", "Pertanyaan Rahasia",
            "Jawaban"};
}

// An auto-extension for the child of a creation: kills the process when the login database is
// about to commit, so the creation ends between placing the user database and its account row.
int dieAtLoginCommit(sqlite3* db, char**, const sqlite3_api_routines*)
{
    ::sqlite3_commit_hook(
        db,
        [](void* connection) {
            // Commits to other databases, the new user database among them, go through. SIGKILL
            // can't be caught and runs no destructor or rollback, so the files stay as they were
            // at that moment.
            if (QByteArray(::sqlite3_db_filename(static_cast<sqlite3*>(connection), "main")).endsWith("lgn.vtd"))
                ::raise(SIGKILL);
            // 0 lets the commit go on; any other value would turn it into a rollback.
            return 0;
        },
        db);
    return SQLITE_OK;
}

} // namespace

// Each test and each data row gets a new data root with an empty login database, so row counts and
// file lists start from nothing.
class TestAccount : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnvironment> env;
    // The connection handed to checkUserName, storeAccount and sealBiography. Some tests close and
    // reopen it when another process or another data root comes into play.
    db::Database loginDb;

    // Rows by position: 0 to 14 are the biography, 15 is the user name, 16 the password's
    // verifier, 17 the secret question and 18 the answer's verifier. storedAccount checks this
    // layout.
    QList<QStringList> loginRows() { return env->rows(db::loginDatabasePath(), QStringLiteral("tbLogin")); }

    // The next creation of `name` over what an unfinished one left: it makes way (`replaced`),
    // or the name is refused and the file kept byte for byte.
    void nextCreationOver(const QString& name, bool replaced)
    {
        const QString path = db::userDatabasePath(name);
        const QByteArray leftBytes = bytesOf(path);
        AccountEntry again = validEntry(name);
        // Differs from the first creation's real name, so the row found at the end proves that the
        // database is the new one.
        again.realName = QStringLiteral("Siti Kembali");
        if (!replaced) {
            // Both ways in must refuse: the check that a window can ask beforehand, and the
            // storing itself.
            QCOMPARE(login::checkUserName(loginDb, name), NameRefusal::FolderHoldsData);
            QVERIFY_THROWS_EXCEPTION(db::Error, login::storeAccount(loginDb, again));
            QVERIFY(loginRows().isEmpty());
            // Compared byte for byte, since a refusal must neither open the file for writing nor
            // tidy it away.
            QCOMPARE(bytesOf(path), leftBytes);
            return;
        }
        QCOMPARE(login::checkUserName(loginDb, name), NameRefusal::None);
        login::storeAccount(loginDb, again);
        const QList<QStringList> rows = loginRows();
        QCOMPARE(rows.size(), 1);
        // The user database is sealed, so the environment needs the account's key before it can
        // read the rows below.
        env->learnKey(name, kPassword);
        // The user database's one login record carries the same verifier as column 16 of the
        // account row.
        QCOMPARE(env->rows(path, "tbDataLogin"), (QList<QStringList>{{name, rows.first().at(16), "Siti Kembali"}}));
        QVERIFY(env->logIn(name, kPassword));
    }

private slots:
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        // The file has to be laid out before loginDb opens it; the tests use its table at once.
        db::installLoginDatabase(db::loginDatabasePath());
        loginDb.open(db::loginDatabasePath());
    }
    void cleanup()
    {
        // Closed before the environment is destroyed, so the connection does not outlive its file.
        loginDb.close();
        env.reset();
    }

    void chainOfChecks_data()
    {
        QTest::addColumn<AccountEntry>("entry");
        // Numbers the checks from 1 in the order in which they are made, so a row with several
        // faults expects the lowest.
        QTest::addColumn<int>("step"); // 0: every check passes
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("indonesian");
        QTest::addColumn<QString>("english");

        // Keeps the rows short and reads the texts as UTF-8. The cells must follow the order of
        // the columns added above.
        const auto row = [](const char* name, const AccountEntry& e, int step, const char* focus, const char* id,
                            const char* en) {
            QTest::newRow(name) << e << step << QString::fromUtf8(focus) << QString::fromUtf8(id)
                                << QString::fromUtf8(en);
        };
        const AccountEntry ok = validEntry();
        row("all filled", ok, 0, "", "", "");

        // Each step on its own.
        row("1 user name empty", with(ok, [](AccountEntry& e) { e.userName.clear(); }), 1, "TextNamaPengguna",
            "Silahkan isi Nama dari Pengguna baru yang akan didaftarkan!",
            "Please fill in the name of the new users will be registered!");
        row("2 password empty", with(ok, [](AccountEntry& e) { e.password.clear(); }), 2, "textPasswordBaru",
            "Silahkan isi Password baru dari pengguna yang akan didaftarkan",
            "Please fill in the new password of the user to be registered");
        row("3 confirmation empty", with(ok, [](AccountEntry& e) { e.confirmation.clear(); }), 3,
            "textKonfirmasiPassword", "Silahkan konfirmasikan password Anda!", "Please confirm your password!");
        // "budi5" has 5 characters, one below the least; "budi56" further down passes.
        row("4 user name of 5", with(ok, [](AccountEntry& e) { e.userName = "budi5"; }), 4, "TextNamaPengguna",
            "Nama Pengguna setidaknya minimal 6 karakter!", "User Name at least a minimum of 6 characters!");
        // The confirmation is changed along with the password, so the length is the only thing
        // that can fail. A later row with both faults still gives 5, since the length comes before
        // the comparison.
        row("5 password of 5", with(ok, [](AccountEntry& e) { e.password = e.confirmation = "abcde"; }), 5,
            "textPasswordBaru", "Password setidaknya minimal 6 karakter!",
            "Password at least a minimum of 6 characters!");
        // The focus goes to the password box and not to the confirmation.
        row("6 confirmation differs", with(ok, [](AccountEntry& e) { e.confirmation = "lain-sekali"; }), 6,
            "textPasswordBaru", "Maaf, Konfirmasi password tidak sesuai dengan password baru yang diinputkan!",
            "Sorry, Confirm password does not match the new password entered!");
        row("7 real name empty", with(ok, [](AccountEntry& e) { e.realName.clear(); }), 7, "textNamaAsli",
            "Silahkan isi nama asli dari pengguna!", "Please fill in the real name of the user!");
        row("8 birth place empty", with(ok, [](AccountEntry& e) { e.birthPlace.clear(); }), 8, "textTempat",
            "Silahkan isi nama kota lahir Anda!", "Please fill in the name of the city of your birth!");
        row("9 day empty", with(ok, [](AccountEntry& e) { e.birthDay.clear(); }), 9, "textTanggal",
            "Silahkan isi tanggal lahir Anda!", "Please fill in your date of birth");
        row("10 month empty", with(ok, [](AccountEntry& e) { e.birthMonth.clear(); }), 10, "textBulan",
            "Silahkan isi bulan lahir Anda!", "Please fill in the month of your birth!");
        row("11 year empty", with(ok, [](AccountEntry& e) { e.birthYear.clear(); }), 11, "textTahun",
            "Silahkan isi tahun lahir Anda!", "Please fill in your birth year!");
        row("12 hobby empty", with(ok, [](AccountEntry& e) { e.hobby.clear(); }), 12, "textHobby",
            "Silahkan isi hobby Anda!", "Please fill in your hobby!");
        row("13 address empty", with(ok, [](AccountEntry& e) { e.address.clear(); }), 13, "textAlamat",
            "Silahkan isi alamat Anda!", "Please fill in your address!");
        row("14 phone empty", with(ok, [](AccountEntry& e) { e.phone.clear(); }), 14, "textNomorTelepon",
            "Silahkan isi nomor telepon Anda!", "Please fill in your phone number!");
        row("15 email empty", with(ok, [](AccountEntry& e) { e.email.clear(); }), 15, "textAlamatEmail",
            "Silahkan isi alamat email Anda!", "Please fill in your email address!");
        row("16 web address empty", with(ok, [](AccountEntry& e) { e.webAddress.clear(); }), 16, "textAlamatWebsite",
            "Silahkan isi alamat website Anda!", "Please fill in the address of your website!");
        row("17 activity empty", with(ok, [](AccountEntry& e) { e.activityStatus.clear(); }), 17, "textStatusAktivitas",
            "Silahkan isi status aktivitas Anda!", "Please fill out the status of your activities!");
        row("18 relationship empty", with(ok, [](AccountEntry& e) { e.relationshipStatus.clear(); }), 18,
            "TextStatusHubungan", "Silahkan isi status hubungan Anda!", "Please fill in your relationship status!");
        // The length of the real name is checked only after the whole biography was found filled,
        // so an empty real name gives 7 and a short one gives 19.
        row("19 real name of 5", with(ok, [](AccountEntry& e) { e.realName = "Sitii"; }), 19, "textNamaAsli",
            "Nama Asli setidaknya minimal 6 karakter!", "Real Name at least a minimum of 6 characters!");
        row("20 answer empty", with(ok, [](AccountEntry& e) { e.secretAnswer.clear(); }), 20, "textJawaban",
            "Silahkan isi jawaban dari pertanyaan rahasia Anda!", "Please fill in the answer to your secret question!");

        // Order and boundaries.
        row("empty entry stops at 1", AccountEntry(), 1, "TextNamaPengguna",
            "Silahkan isi Nama dari Pengguna baru yang akan didaftarkan!",
            "Please fill in the name of the new users will be registered!");
        row("both passwords empty give 2",
            with(ok, [](AccountEntry& e) { e.password.clear(), e.confirmation.clear(); }), 2, "textPasswordBaru",
            "Silahkan isi Password baru dari pengguna yang akan didaftarkan",
            "Please fill in the new password of the user to be registered");
        // The name "ab" would fail step 4, but the checks for empty boxes 1 to 3 all come before
        // the first length.
        row("short name before empty confirmation",
            with(ok, [](AccountEntry& e) { e.userName = "ab", e.confirmation.clear(); }), 3, "textKonfirmasiPassword",
            "Silahkan konfirmasikan password Anda!", "Please confirm your password!");
        // Blanks count as characters and are not trimmed: five of them get past step 1, which
        // looks for an empty box, and fail at step 4.
        row("5 blanks are 5 characters", with(ok, [](AccountEntry& e) { e.userName = "     "; }), 4, "TextNamaPengguna",
            "Nama Pengguna setidaknya minimal 6 karakter!", "User Name at least a minimum of 6 characters!");
        row("5-char password with other confirmation gives 5",
            with(ok, [](AccountEntry& e) { e.password = "abcde", e.confirmation = "vwxyz"; }), 5, "textPasswordBaru",
            "Password setidaknya minimal 6 karakter!", "Password at least a minimum of 6 characters!");
        row("confirmation differing in case only",
            with(ok, [](AccountEntry& e) { e.confirmation = e.password.toUpper(); }), 6, "textPasswordBaru",
            "Maaf, Konfirmasi password tidak sesuai dengan password baru yang diinputkan!",
            "Sorry, Confirm password does not match the new password entered!");
        // The comparison is exact, so one trailing blank is a difference.
        row("confirmation with a trailing blank", with(ok, [](AccountEntry& e) { e.confirmation = e.password + ' '; }),
            6, "textPasswordBaru", "Maaf, Konfirmasi password tidak sesuai dengan password baru yang diinputkan!",
            "Sorry, Confirm password does not match the new password entered!");
        row("short real name waits for the biography",
            with(ok, [](AccountEntry& e) { e.realName = "Budi", e.relationshipStatus.clear(); }), 18,
            "TextStatusHubungan", "Silahkan isi status hubungan Anda!", "Please fill in your relationship status!");
        row("short real name before empty answer",
            with(ok, [](AccountEntry& e) { e.realName = "B", e.secretAnswer.clear(); }), 19, "textNamaAsli",
            "Nama Asli setidaknya minimal 6 karakter!", "Real Name at least a minimum of 6 characters!");
        // Three letters outside the basic plane are six UTF-16 units but three characters.
        row("3 astral letters are 3 characters",
            with(ok,
                 [](AccountEntry& e) {
                     e.userName = QString::fromUtf8("\xF0\x9D\x90\x80\xF0\x9D\x90\x81\xF0\x9D\x90\x82");
                 }),
            4, "TextNamaPengguna", "Nama Pengguna setidaknya minimal 6 karakter!",
            "User Name at least a minimum of 6 characters!");

        // Blanks and "-" are filled; six characters pass.
        row("6 characters pass",
            with(ok,
                 [](AccountEntry& e) {
                     e.userName = "budi56", e.password = e.confirmation = "abcdef", e.realName = "Siti R";
                 }),
            0, "", "", "");
        // These names pass the chain, but checkUserName refuses six blanks as SpaceAtEnd. The
        // chain looks at how the boxes are filled, not at whether a name can be used.
        row("6 blanks pass", with(ok, [](AccountEntry& e) { e.userName = e.realName = "      "; }), 0, "", "", "");
        row("dashes and blanks fill the optional boxes",
            with(ok,
                 [](AccountEntry& e) {
                     // The parts of the birth date are plain text to the chain: "-" is a filled
                     // day, month and year.
                     e.birthPlace = e.birthDay = e.birthMonth = e.birthYear = e.hobby = e.address = "-";
                     e.phone = e.email = e.webAddress = e.activityStatus = e.relationshipStatus = " ";
                     e.secretAnswer = "-";
                 }),
            0, "", "", "");
    }
    void chainOfChecks()
    {
        QFETCH(AccountEntry, entry);
        QFETCH(int, step);
        QFETCH(QString, focus);
        QFETCH(QString, indonesian);
        QFETCH(QString, english);

        const std::optional<login::CheckFailure> failure = login::firstFailedCheck(entry);
        if (step == 0) {
            // The conditional keeps an empty optional from being read, whether or not the macro
            // evaluates its message on success.
            QVERIFY2(!failure, failure ? qPrintable(QString("step %1 failed").arg(failure->step)) : "");
            return;
        }
        QVERIFY(failure);
        QCOMPARE(failure->step, step);
        QCOMPARE(QString::fromUtf8(failure->focus), focus);
        // The mismatch of the two passwords is the one failure marked critical.
        QCOMPARE(failure->critical, step == 6);
        // True from the real name on, including the short real name (19) and the empty answer
        // (20): those are the failures that come with the advice to click Verify.
        QCOMPARE(failure->advice, step >= 7);
        QCOMPARE(failure->text(0), indonesian);
        QCOMPARE(failure->text(1), english);
    }

    // The advice is a text of its own, kept apart from the failures' texts: CheckFailure only says
    // whether it applies.
    void adviceInBothLanguages()
    {
        QCOMPARE(login::adviceText(0), QString("Jika memang ingin dikosongkan, silahkan klik Verifikasi"));
        QCOMPARE(login::adviceText(1), QString("If you really want evacuated, please click Verify"));
    }

    void verifyRequiredBoxes_data()
    {
        QTest::addColumn<AccountEntry>("entry");
        QTest::addColumn<int>("order"); // 0: nothing missing
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("indonesian");
        QTest::addColumn<QString>("english");

        // Only the five required boxes; the optional ones are empty throughout.
        AccountEntry required;
        // One letter each, far below the 6 that the chain of checks asks for: here a box needs
        // only to be filled.
        required.userName = "x";
        required.password = "y";
        required.confirmation = "z"; // Verify neither measures nor compares
        required.realName = "w";
        required.secretAnswer = "-";

        QTest::newRow("all five present") << required << 0 << QString() << QString() << QString();
        QTest::newRow("user name") << with(required, [](AccountEntry& e) { e.userName.clear(); }) << 1
                                   << "TextNamaPengguna"
                                   << "Silahkan isi Nama Pengguna yang dipakai untuk login!"
                                   << "Please fill in the user name used to log in!";
        QTest::newRow("password") << with(required, [](AccountEntry& e) { e.password.clear(); }) << 2
                                  << "textPasswordBaru"
                                  << "Silahkan isi Password yang dipakai untuk login!"
                                  << "Please fill in the password used to log in!";
        QTest::newRow("confirmation") << with(required, [](AccountEntry& e) { e.confirmation.clear(); }) << 3
                                      << "textKonfirmasiPassword"
                                      << "Silahkan Konfirmasi Password baru yang dipakai untuk login!"
                                      << "Please Confirm the new password used to log in!";
        QTest::newRow("real name") << with(required, [](AccountEntry& e) { e.realName.clear(); }) << 4 << "textNamaAsli"
                                   << "Silahkan isi Nama Asli Anda!"
                                   << "Please fill in your Original Name!";
        QTest::newRow("answer") << with(required, [](AccountEntry& e) { e.secretAnswer.clear(); }) << 5 << "textJawaban"
                                << "Silahkan isi Jawaban dari pertanyaan rahasia Anda!"
                                << "Please fill in the answer to your secret question!";
        // Boxes 3 and 5 are empty; the first in order is the one told.
        QTest::newRow("first of several")
            << with(required, [](AccountEntry& e) { e.confirmation.clear(), e.secretAnswer.clear(); }) << 3
            << "textKonfirmasiPassword"
            << "Silahkan Konfirmasi Password baru yang dipakai untuk login!"
            << "Please Confirm the new password used to log in!";
    }
    void verifyRequiredBoxes()
    {
        QFETCH(AccountEntry, entry);
        QFETCH(int, order);
        QFETCH(QString, focus);
        QFETCH(QString, indonesian);
        QFETCH(QString, english);

        // Returns the first missing box or nothing, like firstFailedCheck, but with its own
        // numbers from 1 to 5 and its own texts.
        const std::optional<login::VerifyFailure> missing = login::firstMissingForVerify(entry);
        if (order == 0) {
            QVERIFY(!missing);
            return;
        }
        QVERIFY(missing);
        QCOMPARE(missing->order, order);
        QCOMPARE(QString::fromUtf8(missing->focus), focus);
        // The lead-in comes from the code under test; the table holds only the sentence after it.
        // The blank before the line feed is part of the text.
        QCOMPARE(missing->text(0), "Tidak dapat mem-verifikasi input. \n" + indonesian);
        QCOMPARE(missing->text(1), "Unable to verify input. \n" + english);
    }

    void refusedNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<NameRefusal>("refusal");
        // What exists before: "budi", "Ñandú", "adam" and "siti rahayu" have accounts; "yatim" has
        // a database that no account claims; "tautan" has a link where its database would be.
        QTest::newRow("same name") << "budi" << NameRefusal::Taken;
        // Names are compared without regard to letter case, and the next row shows that this holds
        // beyond ASCII: "ñANDÚ" is taken by "Ñandú".
        QTest::newRow("other case") << "BUDI" << NameRefusal::Taken;
        QTest::newRow("other case, non-ASCII") << QString::fromUtf8("ñANDÚ") << NameRefusal::Taken;
        QTest::newRow("empty") << "" << NameRefusal::NotAFolderName;
        QTest::newRow("slash") << "/" << NameRefusal::NotAFolderName;
        // The name becomes a folder's name, so a separator or dots alone could lead out of the
        // folder of all users or name no folder of its own.
        QTest::newRow("path") << "../budi2" << NameRefusal::NotAFolderName;
        QTest::newRow("dot") << "." << NameRefusal::NotAFolderName;
        QTest::newRow("dot dot") << ".." << NameRefusal::NotAFolderName;
        QTest::newRow("dots alone") << "....." << NameRefusal::NotAFolderName;
        QTest::newRow("backslash") << "a\\b" << NameRefusal::NotAFolderName;
        QTest::newRow("double quote") << "a\"b" << NameRefusal::NotAFolderName;
        QTest::newRow("tab") << "nama\tku" << NameRefusal::NotAFolderName;
        QTest::newRow("line feed") << "nama\nku" << NameRefusal::NotAFolderName;
        // Joined from pieces because a C string literal would end at the NUL and test the plain
        // "nama" instead.
        QTest::newRow("NUL") << QString("nama") + QChar(0) + "ku" << NameRefusal::NotAFolderName;
        QTest::newRow("DEL") << "nama\x7fku" << NameRefusal::NotAFolderName;
        // Over the length a folder's name may have. acceptedNames holds the other side: 127
        // letters of two bytes, 254 bytes in all, are accepted.
        QTest::newRow("300 characters") << QString(300, 'a') << NameRefusal::NotAFolderName;
        // Looks exactly like "budi" or like nothing: refused as a name of its own, not as taken.
        QTest::newRow("byte-order mark alone") << QStringLiteral(u"\uFEFF") << NameRefusal::LooksBlank;
        QTest::newRow("byte-order mark first") << QStringLiteral(u"\uFEFFbudi") << NameRefusal::LooksBlank;
        QTest::newRow("zero-width space inside") << QStringLiteral(u"bu\u200Bdi") << NameRefusal::LooksBlank;
        QTest::newRow("right-to-left override") << QStringLiteral(u"\u202Eidub") << NameRefusal::LooksBlank;
        QTest::newRow("left-to-right isolate") << QStringLiteral(u"\u2066budi") << NameRefusal::LooksBlank;
        QTest::newRow("soft hyphen") << QStringLiteral(u"bu\u00ADdi") << NameRefusal::LooksBlank;
        // Sits among the invisible characters but has another reason: control characters count as
        // unfit for a folder's name, like the tab and DEL above.
        QTest::newRow("C1 control") << QStringLiteral(u"budi\u0085") << NameRefusal::NotAFolderName;
        QTest::newRow("tag character beyond the first plane")
            << QString::fromUcs4(U"budi\U000E0001") << NameRefusal::LooksBlank;
        QTest::newRow("line separator") << QStringLiteral(u"budi\u2028") << NameRefusal::LooksBlank;
        QTest::newRow("paragraph separator") << QStringLiteral(u"bu\u2029di") << NameRefusal::LooksBlank;
        QTest::newRow("combining grapheme joiner") << QStringLiteral(u"budi\u034F") << NameRefusal::LooksBlank;
        QTest::newRow("variation selector") << QStringLiteral(u"budi\uFE0F") << NameRefusal::LooksBlank;
        QTest::newRow("variation selector beyond the first plane")
            << QString::fromUcs4(U"budi\U000E0100") << NameRefusal::LooksBlank;
        QTest::newRow("Hangul filler") << QStringLiteral(u"\u3164") << NameRefusal::LooksBlank;
        QTest::newRow("Hangul choseong filler") << QStringLiteral(u"bu\u115Fdi") << NameRefusal::LooksBlank;
        QTest::newRow("Hangul jungseong filler") << QStringLiteral(u"budi\u1160") << NameRefusal::LooksBlank;
        QTest::newRow("halfwidth Hangul filler") << QStringLiteral(u"budi\uFFA0") << NameRefusal::LooksBlank;
        QTest::newRow("braille blank") << QStringLiteral(u"budi\u2800") << NameRefusal::LooksBlank;
        QTest::newRow("no-break space inside") << QStringLiteral(u"bu\u00A0di") << NameRefusal::LooksBlank;
        QTest::newRow("ideographic space") << QStringLiteral(u"\u3000budi") << NameRefusal::LooksBlank;
        QTest::newRow("no-break spaces alone") << QString(6, QChar(0x00A0)) << NameRefusal::LooksBlank;
        QTest::newRow("Khitan filler inside") << QString::fromUcs4(U"bu\U00016FE4di") << NameRefusal::LooksBlank;
        QTest::newRow("Khitan filler alone") << QString::fromUcs4(U"\U00016FE4") << NameRefusal::LooksBlank;
        // One combining accent is accepted, as a row of acceptedNames shows; the same accent twice
        // is not, since the second adds nothing that can be seen.
        QTest::newRow("an accent doubled") << QStringLiteral(u"budi\u0301\u0301") << NameRefusal::LooksBlank;
        QTest::newRow("a code point not assigned") << QStringLiteral(u"bu\u0378di") << NameRefusal::LooksBlank;
        // Drawn like an account's name although its characters differ.
        QTest::newRow("accents decomposed") << QStringLiteral(u"N\u0303andu\u0301") << NameRefusal::LooksLikeExisting;
        QTest::newRow("accents decomposed, other case")
            << QStringLiteral(u"n\u0303ANDU\u0301") << NameRefusal::LooksLikeExisting;
        QTest::newRow("a Cyrillic a") << QStringLiteral(u"ad\u0430m") << NameRefusal::LooksLikeExisting;
        QTest::newRow("a Cyrillic A, other case") << QStringLiteral(u"AD\u0410M") << NameRefusal::LooksLikeExisting;
        QTest::newRow("r and n for m") << "adarn" << NameRefusal::LooksLikeExisting;
        QTest::newRow("a small l for a capital I") << "BUDl" << NameRefusal::LooksLikeExisting;
        QTest::newRow("a doubled inner space") << "siti  rahayu" << NameRefusal::LooksLikeExisting;
        QTest::newRow("a doubled inner space, other case") << "Siti  Rahayu" << NameRefusal::LooksLikeExisting;
        QTest::newRow("a space first") << " budi" << NameRefusal::SpaceAtEnd;
        QTest::newRow("a space last") << "budi " << NameRefusal::SpaceAtEnd;
        // Blanks alone are told as a space at the end and not as LooksBlank, which is kept for
        // characters other than the plain space.
        QTest::newRow("spaces alone") << "      " << NameRefusal::SpaceAtEnd;
        // Each has a folder but no account row; what refuses them is what stands where the
        // database would be, a file or a link.
        QTest::newRow("unclaimed database") << "yatim" << NameRefusal::FolderHoldsData;
        QTest::newRow("link as database") << "tautan" << NameRefusal::FolderHoldsData;
    }
    void refusedNames()
    {
        QFETCH(QString, name);
        QFETCH(NameRefusal, refusal);

        env->createAccount("budi", "rahasia1");
        env->createAccount(QString::fromUtf8("Ñandú"), "rahasia2");
        env->createAccount("adam", "rahasia3");
        env->createAccount("siti rahayu", "rahasia4");
        QVERIFY(platform::Paths::makePrivateFolder(db::userFolder("yatim")));
        // Makes the database file without a row in tbLogin, so no account claims it.
        db::createUserDatabase(db::userFolder("yatim"), "data.vtd", testsupport::scratchKey());
        QVERIFY(platform::Paths::makePrivateFolder(db::userFolder("tautan")));
        // The target is never created, so the link dangles. A test for existence that follows
        // links would report nothing there, yet the name must still be refused.
        QVERIFY(QFile::link(env->dataRoot() + "/elsewhere.vtd", db::userDatabasePath("tautan")));

        QCOMPARE(login::checkUserName(loginDb, name), refusal);

        // Taken after the setup and before the attempt, so any row, file or folder the refused
        // attempt adds or removes shows as a difference.
        const QList<QStringList> rowsBefore = loginRows();
        const QStringList filesBefore = filesUnder(env->dataRoot());
        const QByteArray orphanBefore = bytesOf(db::userDatabasePath("yatim"));
        // The exception is caught by hand because its text matters: it must be the one that
        // refusalText gives for this refusal in the current language.
        try {
            login::storeAccount(loginDb, validEntry(name));
            QFAIL("the name was stored");
        } catch (const db::Error& e) {
            QCOMPARE(e.description(), login::refusalText(refusal, core::UiLanguage()));
        }
        QCOMPARE(loginRows(), rowsBefore);
        QCOMPARE(filesUnder(env->dataRoot()), filesBefore);
        // The file list compares only paths; this shows that the unclaimed database was not
        // rewritten in place.
        QCOMPARE(bytesOf(db::userDatabasePath("yatim")), orphanBefore);
    }

    void refusalTexts()
    {
        // No refusal has no text, so an empty string can stand for "nothing to say".
        QVERIFY(login::refusalText(NameRefusal::None, 0).isEmpty());
        QVERIFY(login::refusalText(NameRefusal::None, 1).isEmpty());
        QStringList texts;
        // Six refusals in two languages make twelve texts, and no two may be equal, across the
        // languages either.
        for (NameRefusal r : {NameRefusal::Taken, NameRefusal::NotAFolderName, NameRefusal::SpaceAtEnd,
                              NameRefusal::LooksBlank, NameRefusal::LooksLikeExisting, NameRefusal::FolderHoldsData})
            texts << login::refusalText(r, 0) << login::refusalText(r, 1);
        for (const QString& t : texts) {
            QVERIFY(!t.isEmpty());
            QCOMPARE(texts.count(t), 1); // each refusal says its own reason in each language
        }
    }

    void acceptedNames_data()
    {
        QTest::addColumn<QString>("name");
        // Goes into the statements as a value: the quote must not end a literal, and tbLogin must
        // still be there for the checks that follow.
        QTest::newRow("quotes and SQL") << "O'Brien'; DROP TABLE tbLogin; --";
        // Read as a LIKE pattern this would match the existing "budiXY": "bud", then any text,
        // then one character.
        QTest::newRow("wildcards") << "bud%_";
        QTest::newRow("a space inside") << "budi santoso";
        QTest::newRow("a combining accent") << QStringLiteral(u"budi\u0301");
        // Differs from "budiXY" by the accent on the i alone, which can be seen, so it is a name
        // of its own.
        QTest::newRow("an accent the other lacks") << QStringLiteral(u"bud\u00EDXY");
        QTest::newRow("a space the other lacks") << "budi XY";
        QTest::newRow("Cyrillic alone") << QStringLiteral(u"\u0430\u0434\u0430\u043C");
        QTest::newRow("Korean") << QString::fromUtf8("사용자");
        QTest::newRow("an emoji beyond the first plane") << QString::fromUtf8("budi😀");
        QTest::newRow("Spanish") << QString::fromUtf8("Ñandú");
        QTest::newRow("Chinese") << QString::fromUtf8("用户");
        // The limit is counted in UTF-8 bytes, not in characters: 127 times 2 is 254.
        QTest::newRow("127 two-byte letters") << QString(127, QChar(0xe9)); // 254 UTF-8 bytes
        // acceptedNames makes this folder beforehand. An empty folder does not block a name; a
        // database in it would.
        QTest::newRow("a folder without a database") << "kosong";
    }
    void acceptedNames()
    {
        QFETCH(QString, name);
        // A name that a LIKE pattern or a plain byte comparison would confuse with this one.
        env->createAccount("budiXY", "rahasia1");
        QVERIFY(platform::Paths::makePrivateFolder(db::userFolder("kosong")));

        // Each name must pass the check and also survive storing, logging in and being found
        // again.
        QCOMPARE(login::checkUserName(loginDb, name), NameRefusal::None);
        login::storeAccount(loginDb, validEntry(name));

        const QList<QStringList> rows = loginRows();
        // "budiXY" and the new account; the new row is the second, which the next line relies on.
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(1).at(15), name);
        QVERIFY(QFileInfo(db::userDatabasePath(name)).isFile());
        QVERIFY(env->logIn(name, kPassword));
        // Once stored, the same name is taken, which shows that the check finds it in exactly the
        // form it was stored in.
        QCOMPARE(login::checkUserName(loginDb, name), NameRefusal::Taken);
    }

    // Accounts made before names were compared by their looks keep their names and log in, each
    // with its own password.
    void lookAlikeAccountsMadeBeforeStillLogIn_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("composed and decomposed") << QStringLiteral(u"jos\u00E9") << QStringLiteral(u"jose\u0301");
        QTest::newRow("Latin and Cyrillic") << "adam" << QStringLiteral(u"ad\u0430m");
        QTest::newRow("one space and two") << "siti rahayu" << "siti  rahayu";
    }
    void lookAlikeAccountsMadeBeforeStillLogIn()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        env->createAccount(first, "rahasia1");
        // Makes the second account as it was made before looks were compared; storeAccount would
        // refuse it as a look-alike.
        env->createOlderAccount(second, "rahasia2");
        // An exact match is told before a likeness, so the answer is Taken although the first
        // account looks the same.
        QCOMPARE(login::checkUserName(loginDb, second), NameRefusal::Taken);
        for (const auto& [name, password] : {std::pair{first, QString("rahasia1")}, std::pair{second, QString("rahasia2")}}) {
            QVERIFY(env->logIn(name, password));
            // The comparison is by code unit, so the composed and the decomposed name are
            // different strings here: the session must carry the one that was typed.
            QCOMPARE(core::Session::instance().userName(), name);
            // Needed between the two rounds, so that the second log-in starts without a session.
            core::Session::instance().logOut();
        }
    }

    void storedAccount()
    {
        // The name has a dot inside, which is allowed; only names made of dots alone are refused.
        const AccountEntry e = validEntry("siti.rahayu");
        login::storeAccount(loginDb, e);

        QVERIFY(env->logIn(e.userName, kPassword)); // its biography opens with its key
        const QList<QStringList> rows = env->rows(db::loginDatabasePath(), "tbLogin", testsupport::Secrets::Clear);
        QCOMPARE(rows.size(), 1);
        const QStringList& r = rows.first();
        const QStringList expected = {e.realName, e.birthPlace, e.birthDay,   e.birthMonth,     e.birthYear,
                                      e.gender,   e.religion,   e.hobby,      e.address,        e.phone,
                                      e.email,    e.webScheme,  e.webAddress, e.activityStatus, e.relationshipStatus,
                                      e.userName};
        // The first sixteen columns in the order of the entry. The confirmation is not among them:
        // it is never stored.
        QCOMPARE(r.mid(0, 16), expected);
        QCOMPARE(r.at(17), e.secretQuestion);
        // The stored value is a verifier, so it can't be compared with the password; it can only
        // be asked whether it takes it. The next line shows that letter case matters.
        QVERIFY(crypto::passwordTakes(r.at(16), kPassword));
        QVERIFY(!crypto::passwordTakes(r.at(16), kPassword.toLower()));
        QVERIFY(crypto::verifyPassword(r.at(18), kAnswer));
        // Two separate verifiers, one for the password and one for the secret answer.
        QVERIFY(r.at(16) != r.at(18));

        const QString path = db::userDatabasePath(e.userName);
        // Has to come before sealKeyFor, which can only give the key of a database once the
        // environment has learned it.
        env->learnKey(e.userName, kPassword);
        db::Database user;
        db::openUserDatabase(user, path, testsupport::sealKeyFor(path)); // the twenty-one tables, as laid out
        // The records' twelve, the three of their past, the marks, the 2FA secrets, the versions, the
        // marks of deletions for good, the paired browsers and the sites each record may be filled on.
        QCOMPARE(int(user.tableNames().size()), 23);
        // The one row the new user database starts with. It repeats the name, the verifier and the
        // real name, so the two files agree about the account.
        QCOMPARE(env->rows(user, "tbDataLogin"), (QList<QStringList>{{e.userName, r.at(16), e.realName}}));
        for (const db::TableSchema& t : db::userTables())
            if (t.name != "tbDataLogin")
                QVERIFY2(env->rows(user, t.name).isEmpty(), qPrintable(t.name));
        // Closed before the file's raw bytes are read below.
        user.close();

        // Owner-only, and the secrets never in clear in either file.
        QCOMPARE(modeOf(db::userFolder(e.userName)), 0700u);
        QCOMPARE(modeOf(path), 0600u);
        for (const QString& file : {db::loginDatabasePath(), path}) {
            // One comparison, two demands: the name must be found in the login database and must
            // not be found in the user database.
            const QByteArray bytes = bytesOf(file);
            // The user name is clear in the login database alone: the user database is sealed.
            QCOMPARE(bytes.contains(e.userName.toUtf8()), file == db::loginDatabasePath());
            for (const QString& secret : {kPassword, kAnswer}) {
                QVERIFY2(!bytes.contains(secret.toUtf8()), qPrintable(file));
                // The same search in UTF-16, two bytes for each unit, since a text could also have
                // been written in the form QString holds in memory.
                QVERIFY2(!bytes.contains(QByteArray(reinterpret_cast<const char*>(secret.utf16()), secret.size() * 2)),
                         qPrintable(file));
            }
        }
        QVERIFY(env->logIn(e.userName, kPassword));
    }

    // Every biography box and the secret question are stored sealed with the account's own
    // record key; the user name stays clear, as the folder it names.
    void biographyIsStoredSealed_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("clear");
        QTest::addColumn<bool>("sealed");
        // The column serves as the row's name as well. Sealed is the default; only the user name
        // at the end says otherwise.
        const auto row = [](const char* column, const QString& clear, bool sealed = true) {
            QTest::newRow(column) << QString(column) << clear << sealed;
        };
        row("Real_Name", "Rara Wulandari ü");
        row("Birth_Place", "Singaraja");
        row("Birth_Day", "29");
        row("Birth_Month", "2");
        row("Birth_Year", "1996");
        row("Gender", "Perempuan");
        row("Religion", "Kaharingan");
        row("Hobby", "Panjat tebing");
        row("Address", "Jl. Kenanga 7\nRT 03 / RW 01");
        row("Phone_Number", "0361223344");
        row("Email_Address", "rara@contoh.id");
        row("Web_Scheme", "ftp://");
        row("Web_Address", "rara.contoh.id");
        row("Activity_Status", "Mahasiswa");
        row("Relationship_Status", "Lajang");
        row("Secret_Question", "Siapa nama guru SD Anda?");
        row("Nama_Pengguna", "rara.wulan", false);
    }
    void biographyIsStoredSealed()
    {
        QFETCH(QString, column);
        QFETCH(QString, clear);
        QFETCH(bool, sealed);
        login::storeAccount(loginDb, markedEntry("rara.wulan"));

        // The raw stored form, since the point is what the file holds and not what a recordset
        // would show.
        const QString stored = storedLoginRow(loginDb, "rara.wulan").value(column);
        if (!sealed) {
            QCOMPARE(stored, clear);
            return;
        }
        // The prefix names the padded form; "enc1:" is the one an earlier release wrote, as
        // accountSecretsShowOnlyTheirLengthsBucket shows.
        QVERIFY2(stored.startsWith("enc2:"), qPrintable(stored));
        // Opened with the key derived from the stored verifier and the password, so the test also
        // shows that key and verifier belong together.
        QCOMPARE(opened(keyOf(loginDb, "rara.wulan"), column, stored), clear);
        // The login connection holds no key: a recordset over the table shows no sealed form.
        db::Recordset rows(loginDb);
        rows.open(db::Query::all("tbLogin"));
        // Without the key the field reads as empty and is flagged unreadable. The flag is what
        // tells it from a value that is really empty.
        QCOMPARE(rows.field(column), QString());
        QVERIFY(rows.isUnreadable(0, rows.fieldIndex(column)));
    }

    // The key that seals the biography is the one the stored verifier stands for: any other would
    // leave a biography that the account's password never opens.
    void aCreationWhoseKeyIsNotItsPasswordsIsRefused_data()
    {
        QTest::addColumn<bool>("noKey");
        QTest::newRow("another password's key") << false;
        QTest::newRow("no key") << true;
    }
    void aCreationWhoseKeyIsNotItsPasswordsIsRefused()
    {
        QFETCH(bool, noKey);
        // The hashes stay those of the right password and only the key is exchanged, so nothing
        // but the mismatch between the two can cause the refusal.
        login::AccountHashes hashes = login::hashAccountSecrets(kPassword, kAnswer);
        hashes.key = noKey ? nullptr : login::hashAccountSecrets(QStringLiteral("Sandi-Lain-8R"), kAnswer).key;
        QVERIFY_THROWS_EXCEPTION(db::Error, login::storeAccount(loginDb, validEntry(), hashes));
        QVERIFY(loginRows().isEmpty());
        // Refused before anything was placed: no row, and no user folder either.
        QVERIFY(!QFileInfo::exists(db::userFolder("penggunabaru")));
    }

    // An account made before the biography was sealed holds it in clear: sealBiography seals each
    // clear value with the account's key, once. What is empty or already sealed stays as stored,
    // a value sealed under another key included, and another account's row is never touched.
    void sealBiographySealsAClearRowOnce()
    {
        const QString name = QStringLiteral("rara.wulan");
        login::storeAccount(loginDb, markedEntry(name));
        login::storeAccount(loginDb, validEntry("budi.santoso"));
        const crypto::RecordKey key = keyOf(loginDb, name);
        // Budi's row as made, used twice: as the source of a foreign sealed value and as proof at
        // the end that his row was left alone.
        const QMap<QString, QString> budi = storedLoginRow(loginDb, "budi.santoso");
        const QMap<QString, QString> made = storedLoginRow(loginDb, name);

        // Every sealed value back in clear, but the address (sealed already), the hobby (empty) and
        // the phone (budi's, sealed under budi's key).
        QMap<QString, QString> clear;
        // Sixteen columns are sealed, the fifteen of the biography and the secret question.
        // Without the address fifteen are left to be written back in clear.
        for (auto it = made.cbegin(); it != made.cend(); ++it)
            if (it.value().startsWith("enc2:") && it.key() != "Address")
                clear.insert(it.key(), opened(key, it.key(), it.value()));
        // This and the next line replace values already in the map and add none, so its size stays
        // at 15, as checked below.
        clear["Hobby"] = QString();
        clear["Phone_Number"] = budi.value("Phone_Number");
        for (auto it = clear.cbegin(); it != clear.cend(); ++it) {
            // A column's name can't be bound as a parameter, so it goes into the text as a quoted
            // identifier; the values are bound.
            db::Statement put = loginDb.prepare(QStringLiteral("UPDATE tbLogin SET %1 = ?1 WHERE Nama_Pengguna = ?2")
                                                    .arg(db::quoteIdentifier(it.key())));
            put.bind(1, it.value());
            put.bind(2, name);
            put.step();
        }
        QCOMPARE(clear.size(), 15);
        // The row before any sealing: the two calls that must do nothing are held against it.
        const QMap<QString, QString> before = storedLoginRow(loginDb, name);

        // Another account's key, or the name in other letter case, seal nothing.
        login::sealBiography(loginDb, name, keyOf(loginDb, "budi.santoso"));
        // The name is matched exactly here, unlike in checkUserName, where another letter case
        // still counts as the same name.
        login::sealBiography(loginDb, name.toUpper(), key);
        QCOMPARE(storedLoginRow(loginDb, name), before);

        login::sealBiography(loginDb, name, key);
        const QMap<QString, QString> sealed = storedLoginRow(loginDb, name);
        for (auto it = clear.cbegin(); it != clear.cend(); ++it) {
            // These two are expected to stay as they were and are checked on their own below.
            if (it.key() == "Hobby" || it.key() == "Phone_Number")
                continue;
            QVERIFY2(sealed.value(it.key()).startsWith("enc2:"), qPrintable(it.key()));
            QCOMPARE(opened(key, it.key(), sealed.value(it.key())), it.value());
        }
        // A check against a literal: opened() gives an empty string on failure, so if the setup
        // had failed to open the values, the loop above would have compared empty with empty.
        QCOMPARE(opened(key, "Real_Name", sealed.value("Real_Name")), QString("Rara Wulandari ü"));
        QCOMPARE(sealed.value("Hobby"), QString());
        QCOMPARE(sealed.value("Phone_Number"), budi.value("Phone_Number"));
        // Still closed to this account's key: a foreign value is kept as it is and not sealed a
        // second time.
        QCOMPARE(opened(key, "Phone_Number", sealed.value("Phone_Number")), QString());
        // The address was sealed already, and the name and the two verifiers are not for sealing,
        // so all four must equal what the creation stored.
        for (const char* kept : {"Address", "Nama_Pengguna", "Password", "Secret_Answer"})
            QCOMPARE(sealed.value(kept), made.value(kept));
        QCOMPARE(storedLoginRow(loginDb, "budi.santoso"), budi);

        // A second run finds nothing in clear and leaves the row exactly as it is, so it can be
        // repeated without harm to the values.
        login::sealBiography(loginDb, name, key);
        QCOMPARE(storedLoginRow(loginDb, name), sealed);
    }

    // The login database is not sealed as a whole: a sealed biography value or secret question
    // shows only its length's bucket of 32 UTF-8 bytes. A value sealed before values were padded
    // is read as it is, and sealed again, padded, by sealBiography.
    void accountSecretsShowOnlyTheirLengthsBucket_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("clear");
        // The length of the whole stored text, prefix included. It grows by bucket and not by
        // letter: 101, 145 and 189 for the first three.
        QTest::addColumn<int>("storedLength");
        QTest::newRow("one letter") << "Real_Name" << "R" << 101;
        QTest::newRow("31 letters") << "Real_Name" << QString(31, QLatin1Char('r')) << 101;
        // 31 bytes still fit the first bucket while 32 already need the second, and likewise 63
        // and 64: an exact multiple of 32 moves up.
        QTest::newRow("32 letters") << "Real_Name" << QString(32, QLatin1Char('r')) << 145;
        QTest::newRow("63 letters") << "Hobby" << QString(63, QLatin1Char('h')) << 145;
        // Third bucket, 64 to 95 bytes.
        QTest::newRow("64 letters") << "Hobby" << QString(64, QLatin1Char('h')) << 189;
        QTest::newRow("a question of 10 three-byte letters")
            << "Secret_Question" << QString(10, QChar(0x20AC)) << 101;
        // The longest text a box takes, in letters of three bytes: 254 times 3 is 762 bytes, which
        // falls in the bucket from 736 to 767.
        QTest::newRow("254 three-byte letters") << "Address" << QString(db::kMaxTextLength, QChar(0x20AC)) << 1085;
    }
    void accountSecretsShowOnlyTheirLengthsBucket()
    {
        QFETCH(QString, column);
        QFETCH(QString, clear);
        QFETCH(int, storedLength);
        const QString name = QStringLiteral("rara.wulan");
        // Turns the column's name into the matching field of the entry. Anything but the three
        // names tested goes to the address, so a row for a new column needs a branch here.
        login::storeAccount(loginDb, with(markedEntry(name), [&column, &clear](AccountEntry& e) {
                                QString* field = column == "Real_Name"         ? &e.realName
                                                 : column == "Hobby"           ? &e.hobby
                                                 : column == "Secret_Question" ? &e.secretQuestion
                                                                               : &e.address;
                                *field = clear;
                            }));
        const crypto::RecordKey key = keyOf(loginDb, name);
        const QString stored = storedLoginRow(loginDb, name).value(column);
        QCOMPARE(stored.left(5), QString("enc2:"));
        QCOMPARE(int(stored.size()), storedLength);
        QCOMPARE(opened(key, column, stored), clear);

        // As an earlier release sealed it: its length follows the clear text's, and it opens.
        const QString older = crypto::encryptField(key, "tbLogin", column, clear);
        QCOMPARE(older.left(5), QString("enc1:"));
        db::Statement put = loginDb.prepare(
            QStringLiteral("UPDATE tbLogin SET %1 = ?1 WHERE Nama_Pengguna = ?2").arg(db::quoteIdentifier(column)));
        put.bind(1, older);
        put.bind(2, name);
        put.step();
        // The older form must open as it stands, before sealBiography has touched it.
        QCOMPARE(opened(key, column, storedLoginRow(loginDb, name).value(column)), clear);
        login::sealBiography(loginDb, name, key);
        const QString again = storedLoginRow(loginDb, name).value(column);
        QCOMPARE(again.left(5), QString("enc2:"));
        // The same length as a fresh creation gives, so nothing in the row shows that the value
        // was once stored in the older form.
        QCOMPARE(int(again.size()), storedLength);
        QCOMPARE(opened(key, column, again), clear);
    }

    // A backup carries the row as it is stored, sealed, and a restore on another computer opens
    // it with the same password: the longest value a box takes, in characters of three UTF-8
    // bytes, included.
    void aBackupCarriesTheBiographySealed()
    {
        const QString name = QStringLiteral("rara.wulan");
        AccountEntry e = markedEntry(name);
        e.address = QString(db::kMaxTextLength, QChar(0x20AC));
        login::storeAccount(loginDb, e);
        const QMap<QString, QString> stored = storedLoginRow(loginDb, name);
        // Ties the two limits together: the longest clear text, sealed and padded, fills exactly
        // the longest stored value allowed. If either changes alone, this comparison fails.
        QCOMPARE(stored.value("Address").size(), db::kMaxSealedLength);
        QVERIFY(env->logIn(name, kPassword));
        const QString path = env->configFolder() + QStringLiteral("/rara.ktnbackup");
        const core::Session& session = core::Session::instance();
        // The key and the verifier come from the open session, which is why the log-in has to
        // precede this.
        backup::backUpAccount(path, backup::BackupKey::fromRecordKey(session.recordKey(), session.passwordHash()));
        // Closed before the data root changes: the connection would go on pointing at the first
        // computer's file.
        loginDb.close();

        // From here on the paths lead into an empty root, while the backup stays reachable in the
        // folder for configuration. It lasts to the end of the test.
        testsupport::FreshDataRoot otherComputer(env->configFolder());
        try {
            // An empty list is the good outcome here; a failure comes as a BackupError, whose text
            // is then shown.
            QCOMPARE(backup::PreparedRestore::prepare(path, kPassword)->createAccount(), QStringList());
        } catch (const backup::BackupError& error) {
            QFAIL(qPrintable(error.text()));
        }
        // The same call as in init, but it now gives the path under the new root.
        loginDb.open(db::loginDatabasePath());
        // Every column is equal in its stored form, so the restore copied the sealed values and
        // did not open and seal them again.
        QCOMPARE(storedLoginRow(loginDb, name), stored);
        QVERIFY(env->logIn(name, kPassword));
        const QList<QStringList> rows = env->rows(db::loginDatabasePath(), "tbLogin", testsupport::Secrets::Clear);
        QCOMPARE(rows.value(0).value(0), QString("Rara Wulandari ü"));
        QCOMPARE(rows.value(0).value(8), e.address);
    }

    void aNewAccountLeavesTheFolderOfAllUsersToTheUserAlone_data()
    {
        // Modes in octal: the one the folder is given beforehand and the one expected once an
        // account has been made in it.
        QTest::addColumn<int>("loose");
        QTest::addColumn<int>("tightened");
        QTest::newRow("open to all") << 0755 << 0700;
        QTest::newRow("writable by all") << 0777 << 0700;
        QTest::newRow("readable by the group") << 0750 << 0700;
        // Even a single search bit for others is taken away.
        QTest::newRow("searchable by others") << 0701 << 0700;
        QTest::newRow("the user's alone already") << 0700 << 0700;
    }
    // The folder of every user folder, left open by whoever made it, is the user's alone once an
    // account is made in it, like the user folder inside it.
    void aNewAccountLeavesTheFolderOfAllUsersToTheUserAlone()
    {
        QFETCH(int, loose);
        QFETCH(int, tightened);
        // The folder has to exist before the account does, or storeAccount would create it itself
        // and there would be nothing to tighten.
        QVERIFY(QDir().mkpath(db::usersFolder()));
        // Set explicitly, since mkpath leaves the mode to the process's umask.
        QCOMPARE(::chmod(QFile::encodeName(db::usersFolder()).constData(), mode_t(loose)), 0);
        login::storeAccount(loginDb, validEntry("siti.rahayu"));
        QCOMPARE(modeOf(db::usersFolder()), unsigned(tightened));
        QCOMPARE(modeOf(db::userFolder("siti.rahayu")), 0700u);
    }

    void failureLeavesNothing_data()
    {
        QTest::addColumn<AccountEntry>("entry");
        QTest::addColumn<QString>("prepare"); // what stands in the way
        // The entry itself is valid, so in rows that leave it unchanged only the prepared obstacle
        // can cause the failure.
        const AccountEntry ok = validEntry("gagal1");
        QTest::newRow("file as user folder") << ok << "file-folder";
        QTest::newRow("file as folder of all users") << ok << "file-pggn";
        QTest::newRow("link as user folder") << ok << "link-folder";
        // 255 characters, one above the 254 allowed. The real name goes into both databases.
        QTest::newRow("real name too long for the user database")
            << with(ok, [](AccountEntry& e) { e.realName = QString(255, 'r'); }) << "";
        // The hobby is kept in the account row alone, so this failure concerns the login database,
        // and the user database must not be left behind.
        QTest::newRow("hobby too long for the account row")
            << with(ok, [](AccountEntry& e) { e.hobby = QString(255, 'h'); }) << "";
        // A folder that was there before the attempt is not the attempt's to remove: it must still
        // exist afterwards.
        QTest::newRow("existing empty folder kept")
            << with(ok, [](AccountEntry& e) { e.hobby = QString(255, 'h'); }) << "empty-folder";
        QTest::newRow("leftover part in the way") << ok << "part-folder";
    }
    void failureLeavesNothing()
    {
        QFETCH(AccountEntry, entry);
        QFETCH(QString, prepare);

        env->createAccount("budi", "rahasia1"); // makes the folder of all users
        const QString folder = db::userFolder(entry.userName);
        const QString elsewhere = env->dataRoot() + "/elsewhere";
        if (prepare == "file-folder") {
            QVERIFY(writeFile(folder, "bukan folder"));
        } else if (prepare == "file-pggn") {
            // Takes budi's folder with it. That does no harm here, since the rows and files to
            // compare are read only after the setup.
            QVERIFY(QDir(env->dataRoot() + "/pggn").removeRecursively());
            QVERIFY(writeFile(env->dataRoot() + "/pggn", "bukan folder"));
        } else if (prepare == "link-folder") {
            QVERIFY(QDir().mkdir(elsewhere));
            // The link leads to a real, writable folder, so an attempt that followed it would
            // leave its files in "elsewhere", where filesUnder would find them.
            QVERIFY(QFile::link(elsewhere, folder));
        } else if (prepare == "empty-folder") {
            QVERIFY(QDir().mkdir(folder));
        } else if (prepare == "part-folder") {
            // A folder stands where the partly written database would go, so writing that file
            // can't succeed.
            QVERIFY(QDir().mkpath(folder + "/data.vtd.part"));
        }
        const QList<QStringList> rowsBefore = loginRows();
        const QStringList filesBefore = filesUnder(env->dataRoot());

        // The type of the exception is part of the promise: each of these obstacles arrives as
        // db::Error.
        QVERIFY_THROWS_EXCEPTION(db::Error, login::storeAccount(loginDb, entry));

        QCOMPARE(loginRows(), rowsBefore);
        QCOMPARE(filesUnder(env->dataRoot()), filesBefore);
        // The connection is usable afterwards: the failed attempt left no transaction open.
        if (prepare == "file-pggn")
            QVERIFY(QFile::remove(env->dataRoot() + "/pggn"));
        // A second creation through the same connection must work. For "file-pggn" the obstacle
        // had to be removed first, or this one would fail for the same reason.
        login::storeAccount(loginDb, validEntry("berhasil"));
        QCOMPARE(loginRows().size(), rowsBefore.size() + 1);
    }

    // A creation that dies after its user database is in place and before the account row is
    // committed leaves a database that holds only its own login record: the name stays free,
    // and the next creation replaces that file. Anything else in it keeps it, untouched.
    // A creation killed before its commit leaves a sealed database that nobody can read, marked as
    // the creation's own: the mark makes way for the next creation; without it the file is kept.
    void aCreationKilledBeforeItsCommit_data()
    {
        QTest::addColumn<bool>("markGone");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("marked") << false << true;
        QTest::newRow("its mark gone") << true << false;
    }
    void aCreationKilledBeforeItsCommit()
    {
        QFETCH(bool, markGone);
        QFETCH(bool, replaced);
        const QString name = QStringLiteral("terputus");
        const QString path = db::userDatabasePath(name);

        loginDb.close(); // the child opens its own connection
        // A child process, because the creation has to die for real: an exception would run the
        // cleanup whose absence is the point of the test.
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // Every connection of the child dies as the login database is about to commit.
            ::sqlite3_auto_extension(reinterpret_cast<void (*)()>(&dieAtLoginCommit));
            // If the kill did not happen, the child must not return into the test run, so whatever
            // is thrown ends here and the child leaves at once without the parent's exit handlers.
            try {
                db::Database login;
                login.open(db::loginDatabasePath());
                login::storeAccount(login, validEntry(name));
            } catch (...) {
            }
            ::_exit(0);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        // Death by SIGKILL is the proof that the hook was reached. A child that finished or failed
        // in another way ended normally and stops the test here.
        QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, "the creation was not killed before its commit");
        loginDb.open(db::loginDatabasePath());
        // The commit never happened, so the account has no row, while its database file is already
        // in its place.
        QVERIFY(loginRows().isEmpty());
        QVERIFY(QFileInfo(path).isFile());
        const QString mark = db::userFolder(name) + "/.creation-unfinished";
        QVERIFY(QFileInfo::exists(mark));
        if (markGone)
            QVERIFY(QFile::remove(mark));
        nextCreationOver(name, replaced);
        // Gone in both cases: a creation that succeeds removes it, and where the test deleted it
        // the refused attempt has not put one back.
        QVERIFY(!QFileInfo::exists(mark));
    }

    // What a creation of a release before the page cipher left (a plain database, no mark) is read
    // for what it holds: only a file with nothing but its own login record makes way.
    void anOlderReleasesUnfinishedCreation_data()
    {
        // SQL run on the left database, or nothing when empty. Each statement adds or changes
        // something beyond the single login record that the creation wrote.
        QTest::addColumn<QString>("since"); // what happened to the left database since
        QTest::addColumn<bool>("replaced");
        QTest::newRow("nothing") << "" << true;
        QTest::newRow("a record added") << "INSERT INTO tbUlangTahun VALUES ('Ani', '-', '-')" << false;
        QTest::newRow("a history entry added")
            << "INSERT INTO tbRiwayat VALUES ('1', '1', '2024', '1', '1', '1', 'x', 'PC')" << false;
        QTest::newRow("a second login record") << "INSERT INTO tbDataLogin SELECT * FROM tbDataLogin" << false;
        // No row is added here: the one login record no longer names the account of its folder,
        // and that is enough to keep the file.
        QTest::newRow("its login record renamed") << "UPDATE tbDataLogin SET Nama_Pengguna = 'lain'" << false;
        QTest::newRow("a table of its own")
            << "CREATE TABLE catatan (isi TEXT); INSERT INTO catatan VALUES ('x')" << false;
    }
    void anOlderReleasesUnfinishedCreation()
    {
        QFETCH(QString, since);
        QFETCH(bool, replaced);
        const QString name = QStringLiteral("terputus");
        const QString path = db::userDatabasePath(name);

        // Made whole, then taken back to what an older release's crash left: a plain file, no row.
        login::storeAccount(loginDb, validEntry(name));
        env->learnKey(name, kPassword);
        // Turns the sealed database back into a plain one in place. The key has to have been
        // learned on the line before.
        db::testing::unseal(path, *testsupport::sealKeyFor(path));
        // Removes the account row but leaves the file, which is the state after a creation that
        // never committed.
        loginDb.exec(QStringLiteral("DELETE FROM tbLogin"));
        QVERIFY(loginRows().isEmpty());
        if (!since.isEmpty()) {
            db::Database left;
            left.open(path);
            left.exec(since);
        }
        // Here the decision rests on the content of the file, while in
        // aCreationKilledBeforeItsCommit it rests on the mark.
        nextCreationOver(name, replaced);
    }

    void entryLayout_data()
    {
        // 0 for Indonesian, 1 for English. The language changes the captions alone: the entry's
        // own values, such as "Perempuan", stay as they are.
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("lines");

        QTest::newRow("Indonesian") << 0
                                    << QStringList{"==============Login Baru==============",
                                                   "Nama Pengguna Baru : penggunabaru",
                                                   "Password Baru : Sandi-Rahasia-7Q",
                                                   "Konfirmasi Password : Sandi-Rahasia-7Q",
                                                   "",
                                                   "==============Biodata Baru==============",
                                                   "Nama Asli : Siti Rahayu",
                                                   "Tempat/Tanggal Lahir : Bandung, 17 - 8 - 1990",
                                                   "Jenis Kelamin : Perempuan",
                                                   "Agama : Islam",
                                                   "Hobby : Membaca",
                                                   "Alamat : Jl. Merdeka 1\r\nRT 02 / RW 05",
                                                   "Nomor Telepon : 0221234567",
                                                   "Alamat E-Mail : siti@contoh.id",
                                                   "Alamat Website : https://www.contoh.id",
                                                   "Status Aktivitas : Karyawan",
                                                   "Status Hubungan : Menikah",
                                                   "",
                                                   "==============Keamanan==============",
                                                   "Pertanyaan Rahasia : Apa nama hewan peliharaan pertama Anda?",
                                                   "Jawaban : Jawaban-Unik-9Z"};
        QTest::newRow("English") << 1
                                 << QStringList{"==============New Log In==============",
                                                "New UserName : penggunabaru",
                                                "New Password : Sandi-Rahasia-7Q",
                                                "Confirm of Password : Sandi-Rahasia-7Q",
                                                "",
                                                "==============New Biodata==============",
                                                "Original Name : Siti Rahayu",
                                                "Place/Date Birth : Bandung, 17 - 8 - 1990",
                                                "Sex : Perempuan",
                                                "Religion : Islam",
                                                "Hobby : Membaca",
                                                "Home Address : Jl. Merdeka 1\r\nRT 02 / RW 05",
                                                "Phone Number : 0221234567",
                                                "Mail Address : siti@contoh.id",
                                                "Website Address : https://www.contoh.id",
                                                "Activity Status : Karyawan",
                                                "Relationship Status : Menikah",
                                                "",
                                                "==============Security==============",
                                                "Secret Question : Apa nama hewan peliharaan pertama Anda?",
                                                "Answer : Jawaban-Unik-9Z"};
    }
    void entryLayout()
    {
        QFETCH(int, language);
        const login::EntryCaptions captions = captionsIn(language);
        QFETCH(QStringList, lines);
        QCOMPARE(lines.size(), 21);
        // The last line ends with CR LF as well, so the text has 21 line ends for 21 lines. The
        // address line counts as one although it holds a break of its own.
        const QString expected = lines.join("\r\n") + "\r\n";

        QCOMPARE(login::accountEntryLayout(validEntry(), captions), expected);
        // However the box hands over its line breaks, each becomes one CR LF.
        for (const char* br : {"\r\n", "\r"}) {
            // The entry's line feed is exchanged for CR LF and for a lone CR. Both must come out
            // as one CR LF: a pair must not be doubled, nor a single CR left as it is.
            const AccountEntry e = with(validEntry(), [br](AccountEntry& x) {
                x.address.replace(QStringLiteral("\n"), QString::fromLatin1(br));
            });
            QCOMPARE(login::accountEntryLayout(e, captions), expected);
        }
        // The password and its confirmation each keep their own line, also when they differ.
        const AccountEntry retyped = with(validEntry(), [](AccountEntry& x) { x.confirmation = "ketik-ulang"; });
        QCOMPARE(login::accountEntryLayout(retyped, captions).split("\r\n").mid(2, 2),
                 (QStringList{lines.at(2), language == 1 ? "Confirm of Password : ketik-ulang"
                                                         : "Konfirmasi Password : ketik-ulang"}));
    }

    // One-letter captions make the fixed parts visible: what is left between them is what the
    // layout itself adds.
    void emptyEntryLayout()
    {
        login::EntryCaptions c;
        c.frame1 = "A", c.frame2 = "B", c.frame3 = "C";
        c.userName = "u", c.password = "p", c.confirmation = "k", c.realName = "n", c.birth = "t";
        c.gender = "g", c.religion = "r", c.hobby = "h", c.address = "a", c.phone = "f", c.email = "e";
        c.website = "w", c.activity = "s", c.relationship = "h2", c.question = "q", c.answer = "j";
        // An empty box keeps its line with the caption and the colon. The birth line still shows
        // its comma and dashes with nothing between them, and the website line joins an empty
        // scheme and an empty address.
        const QString expected = "==============A==============\r\nu : \r\np : \r\nk : \r\n\r\n"
                                 "==============B==============\r\nn : \r\nt : ,  -  - \r\ng : \r\nr : \r\n"
                                 "h : \r\na : \r\nf : \r\ne : \r\nw : \r\ns : \r\nh2 : \r\n\r\n"
                                 "==============C==============\r\nq : \r\nj : \r\n";
        QCOMPARE(login::accountEntryLayout(AccountEntry(), c), expected);
    }
};

QTEST_MAIN(TestAccount)
#include "tst_account.moc"
