/*
 * Exercises the shared helper procedures and the database connections of the program inside a test
 * environment that is built anew for each test and each data row. Tests first put language, files
 * or settings in place, announce the message box they expect, then call the procedure and compare
 * what the environment recorded: boxes shown and launches made. The connection tests also go
 * through process-wide state, the session and the login and user connections. There the order
 * counts: a database must exist and a user must be logged in before the matching connection can be
 * opened.
 */
#include "common/ModuleProcedures.h"
#include "core/ActivityHistory.h"
#include "core/Connections.h"
#include "core/MainSettings.h"
#include "core/Session.h"
#include "core/SharedState.h"
#include "db/Locations.h"
#include "db/Recordset.h"
#include "platform/SettingsStore.h"
#include "platform/SystemInfo.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <memory>
#include <sys/stat.h>

using platform::MessageBox;
using Icon = platform::MessageBox::Icon;

namespace {
// The first name is the page for language 0, the second for language 1. One entry is enough for a
// window without tabs, whose help is opened without a page number.
constexpr ui::Phrase kManagePages[] = {{"Manage.html", "Manage1.html"}};
// Only the help pages are given; every other member of the look keeps its default.
constexpr ui::WindowAppearance kManageLook{.helpPages = kManagePages};
} // namespace

namespace {
// Chooses the language by its index, 0 for Indonesian and 1 for English. It goes straight to the
// settings store, so it has to run before the procedure whose text is checked.
void setLanguage(int language)
{
    platform::SettingsStore::write("pengaturanUtama", "cmbBahasa", QString::number(language));
}

// Returns the password hash of the user's login record.
QString makeUser(const QString& name, const QString& password)
{
    // The folder comes first, as the next steps create data.vtd in it.
    common::CreateFolderPath(db::userFolder(name));
    // Sealed under the key the test logs in with: 32 times the name's first letter.
    const auto key =
        std::make_shared<const crypto::RecordKey>(crypto::RecordKey::fromBytes(QByteArray(32, name[0].toLatin1())));
    // The same key creates the database and opens it again below. For "ani" it is 32 bytes of 'a',
    // which is also what the session is given at login.
    db::createUserDatabase(db::userFolder(name), "data.vtd", key);
    db::Database d;
    d.open(db::userDatabasePath(name), db::Database::OpenMode::ReadWrite, key);
    // Declared after the database, so it is destroyed before the connection it works on.
    db::Recordset rs(d);
    rs.open(db::Query::all("tbDataLogin"));
    // Hashed once, so the record and the caller, who hands the value to the session, hold the
    // identical string.
    const QString hash = crypto::hashPassword(password);
    // The name goes into field 0, which the session test reads back to tell whose database is
    // open.
    rs.addNew({name, hash, name.toUpper()});
    return hash;
}
} // namespace

// Qt Test runs the private slots as tests; a slot ending in _data fills the table for the slot of
// the same name, which then runs once per row.
class TestModuleProcedures : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;

private slots:
    void init() { env = std::make_unique<testsupport::TestEnvironment>(); }
    // Runs after a failed check too. Emptying the pointer here means the old environment is gone
    // before init builds the next; assigning over it would build the new one while the old still
    // stood.
    void cleanup() { env.reset(); }

    // The text is the description, a line break and the number. An error made without a number
    // still shows one, its default of -2147467259.
    void errorBoxShowsDescriptionAndNumber()
    {
        // Each expectation is announced before the call that shows its box, one per box.
        env->expectBox(Icon::Critical, "Error");
        common::ShowErrorBox(db::Error("Disk full", 42));
        env->expectBox(Icon::Critical, "Error");
        common::ShowErrorBox(db::Error("Something failed"));
        QCOMPARE(env->boxes().size(), 2);
        QCOMPARE(int(env->boxes()[0].icon), int(Icon::Critical));
        QCOMPARE(env->boxes()[0].title, QString("Error"));
        QCOMPARE(env->boxes()[0].text, QString("Disk full\n42"));
        QCOMPARE(env->boxes()[1].text, QString("Something failed\n-2147467259"));
    }

    void duplicateBoxByNumberAndLanguage_data()
    {
        QTest::addColumn<int>("language");
        // The cells of this column must be of type long exactly, as Qt Test checks each value
        // against the column type; hence the L on the literals below.
        QTest::addColumn<long>("number");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        // The generic failure number alone selects the duplicate text here. The rows with 3021 and
        // 0 get the general error text instead, each in the language of its row.
        QTest::newRow("duplicate id") << 0 << db::Error::kGenericFailure << "Data Sudah Ada!"
                                      << "Maaf, data yang Anda masukkan sudah ada!";
        QTest::newRow("duplicate en") << 1 << db::Error::kGenericFailure << "File Already Exist!"
                                      << "Your input is already exist!";
        QTest::newRow("other id") << 0 << 3021L << "MainSystem-Error"
                                  << "Maaf, ada kesalahan internet. Silahkan ulangi perintah Anda!";
        QTest::newRow("other en") << 1 << 0L << "MainSystem-Error"
                                  << "Sorry, an internal error. Please restart your commands!";
    }
    void duplicateBoxByNumberAndLanguage()
    {
        QFETCH(int, language);
        QFETCH(long, number);
        QFETCH(QString, title);
        QFETCH(QString, text);
        setLanguage(language);
        env->expectBox(Icon::Exclamation, title);
        common::ShowDuplicateErrorBox(number);
        QCOMPARE(int(env->boxes().last().icon), int(Icon::Exclamation));
        QCOMPARE(env->boxes().last().title, title);
        QCOMPARE(env->boxes().last().text, text);
    }

    // Formats 0 to 5 map to filter positions 2 to 7, counted from 1. The fallback 9 lies outside
    // the seven entries, so it can't be mistaken for a computed position.
    void defaultSaveFilter_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("expected");
        for (int i = 0; i <= 5; ++i)
            QTest::addRow("format %d", i) << i << i + 2;
        QTest::newRow("none chosen") << -1 << 9;
        QTest::newRow("beyond the list") << 6 << 9;
    }
    void defaultSaveFilter()
    {
        QFETCH(int, format);
        QFETCH(int, expected);
        QCOMPARE(common::SetDefaultSaveFilter(format, 9), expected);
        // The preselected entry is the format's own entry of the seven-entry filter list.
        const QStringList filters = platform::FileDialogs::filtersFromPipeText(common::SaveDialogFilter);
        QCOMPARE(filters.size(), 7);
        // The list counts from 0 and the position from 1: format 0 gives position 2 and so entry
        // 1, format 5 gives 7 and so the last entry, 6. The range check also keeps the fallback 9
        // from reading past the list.
        if (format >= 0 && format <= 5)
            QVERIFY(!filters.at(expected - 1).startsWith("All Files"));
    }

    // Here the argument is the fallback and the format comes from the settings. The result 2 on
    // first run corresponds to format 0; a stored 4 gives 4 + 2 = 6 and the fallback 1 is ignored.
    void saveDialogsPreselectTheConfiguredFormat()
    {
        QCOMPARE(common::SetDefaultSaveFilter(1), 2); // first run: "Veltrano Catatan Files (*.vtc)"
        core::MainSettings::instance().setValue(core::Setting::cmbDefaultFormat, 4);
        QCOMPARE(common::SetDefaultSaveFilter(1), 6); // "Excel 2003 Files (*.xls)"
        core::MainSettings::instance().setValue(core::Setting::cmbDefaultFormat, -1);
        QCOMPARE(common::SetDefaultSaveFilter(3), 3); // none chosen: the dialog keeps its own
    }

    void foldersAreCreatedLevelByLevel()
    {
        const QString base = env->dataRoot() + "/pggn";
        common::CreateFolderPath(base + "/a/b");
        QVERIFY(QDir(base + "/a/b").exists());
        // A trailing slash must not lead to an extra, nameless level.
        common::CreateFolderPath(base + "/c/d/");
        QVERIFY(QDir(base + "/c/d").exists());
        common::CreateFolderPath(base + "/a/b"); // all there: nothing happens, nothing reported
        common::CreateFolderPath("");
        // The base folder exists by now through the first call, so the file can be created in it.
        QFile file(base + "/file.txt");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        common::CreateFolderPath(base + "/file.txt/sub"); // cannot be made: passes silently
        QVERIFY(common::FolderExists(base + "/a"));
        QVERIFY(common::FolderExists(base + "/file.txt")); // a file counts too
        QVERIFY(!common::FolderExists(base + "/missing"));
        QVERIFY(!common::FolderExists(""));
        // Covers every call above, the empty path and the impossible one included.
        QVERIFY(env->boxes().isEmpty());
    }

    // Folders the program makes (the users' folders among them) are the user's alone; a folder
    // that was there keeps its permissions.
    void createdFoldersAreOwnerOnly()
    {
        const QString base = env->dataRoot();
        // Made with Qt directly, so its permissions owe nothing to the procedure under test.
        QVERIFY(QDir().mkdir(base + "/kept"));
        // Gives 0705, which differs from the 0700 of new folders, so a change to the existing
        // folder would show.
        QVERIFY(QFile::setPermissions(base + "/kept", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                          QFile::ReadOther | QFile::ExeOther));
        common::CreateFolderPath(base + "/pggn/ani");
        common::CreateFolderPath(base + "/kept/budi/");
        const auto modeOf = [](const QString& path) {
            struct stat st {};
            // The mask drops the file type bits and keeps the permissions. A path that can't be
            // read yields mode_t(-1), which equals neither expected mode, so a folder that was not
            // made fails the comparison.
            return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
        };
        for (const QString made : {"/pggn", "/pggn/ani", "/kept/budi"})
            QCOMPARE(modeOf(base + made), mode_t(0700));
        QCOMPARE(modeOf(base + "/kept"), mode_t(0705));
    }

    void computerNameStopsAtNul()
    {
        QCOMPARE(core::LocalComputerName(), QString("TESTPC"));
        // A QString keeps what follows a NUL: this one has 9 characters, of which the first 4 must
        // remain.
        platform::SystemInfo::setComputerNameForTest(QString("HOST") + QChar(0) + "junk");
        QCOMPARE(core::LocalComputerName(), QString("HOST"));
    }

    void helpPageOpensOrIsReportedMissing_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("missingText");
        const QString id =
            "Maaf, file untuk menampilkan petunjuk bantuan tidak ditemukan!\nSilahkan instal ulang aplikasi ini.";
        const QString en =
            "Sorry, the file to display the help manual can not be found!\nPlease reinstall this application.";
        QTest::newRow("id present") << 0 << true << "Manage.html" << id;
        QTest::newRow("en present") << 1 << true << "Manage1.html" << en;
        QTest::newRow("id missing") << 0 << false << "Manage.html" << id;
        QTest::newRow("en missing") << 1 << false << "Manage1.html" << en;
    }
    // The path is recorded in LaunchPath whether or not the page exists; only the launch or the
    // box depends on the file.
    void helpPageOpensOrIsReportedMissing()
    {
        QFETCH(int, language);
        QFETCH(bool, present);
        QFETCH(QString, page);
        QFETCH(QString, missingText);
        setLanguage(language);
        const QString path = env->programFolder() + "/bantuan/html/" + page;
        if (present) {
            QFile f(path);
            // An empty file will do, since only its presence matters. It is closed at the end of
            // this block, before the help is opened.
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else {
            env->expectBox(Icon::Critical, "Error");
        }
        common::OpenHelpPageOf(kManageLook);
        QCOMPARE(core::LaunchPath, path);
        if (present) {
            QCOMPARE(env->launches().size(), 1);
            QCOMPARE(env->launches()[0].target, QUrl::fromLocalFile(path).toString());
            QVERIFY(env->boxes().isEmpty());
        } else {
            QVERIFY(env->launches().isEmpty());
            QCOMPARE(int(env->boxes().last().icon), int(Icon::Critical));
            QCOMPARE(env->boxes().last().title, QString("Error"));
            QCOMPARE(env->boxes().last().text, missingText);
        }
    }

    // A window with tabs has a page per tab; a page it does not list is a missing page.
    void helpPageOfATab_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("file");
        QTest::newRow("first tab") << 0 << "Umum.html";
        QTest::newRow("third tab") << 2 << "Penampilan.html";
        // Page 3 is one past the last of the three entries. The file name is then empty and
        // LaunchPath ends with the folder's slash.
        QTest::newRow("a tab without a page") << 3 << "";
    }
    void helpPageOfATab()
    {
        QFETCH(int, page);
        QFETCH(QString, file);
        // Static storage gives the array a fixed address, which a constexpr object referring to it
        // needs.
        static constexpr ui::Phrase pages[] = {
            {"Umum.html", "General.html"}, {"System.html", "System1.html"}, {"Penampilan.html", "Appearance.html"}};
        constexpr ui::WindowAppearance look{.helpPages = pages};
        // All three pages are present, so the error box for page 3 comes from the list having no
        // such entry, not from an absent file. No language is set, and the first name of each pair
        // is the one expected.
        for (const char* name : {"Umum.html", "System.html", "Penampilan.html"}) {
            QFile f(env->programFolder() + "/bantuan/html/" + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        if (file.isEmpty())
            env->expectBox(Icon::Critical, "Error");
        common::OpenHelpPageOf(look, nullptr, std::size_t(page));
        QCOMPARE(core::LaunchPath, env->programFolder() + "/bantuan/html/" + file);
        QCOMPARE(env->launches().size(), file.isEmpty() ? 0 : 1);
    }

    // Web and ftp addresses are opened, and so are full paths of existing page and export files;
    // the other rows must be refused.
    void shellOpenHandsOnlySafeAddresses_data()
    {
        QTest::addColumn<QString>("target"); // "$" stands for a sandbox folder with one file of each kind
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << "https://example.org/a?b=c" << true;
        QTest::newRow("http") << "http://example.org" << true;
        QTest::newRow("ftp") << "ftp://files.example.org" << true;
        QTest::newRow("page") << "$/page.html" << true;
        QTest::newRow("export") << "$/akun.xls" << true;
        // Refused although the file has no execute permission, so the kind of file counts as well
        // as its mode.
        QTest::newRow("script") << "$/script.sh" << false;
        QTest::newRow("mailto") << "mailto:a@example.org?attach=/etc/passwd" << false;
        QTest::newRow("bare word") << "www.example.org" << false;
        QTest::newRow("relative path") << "bantuan/html/Umum.html" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("data") << "data:text/html,<script>alert(1)</script>" << false;
        QTest::newRow("file address of a program") << "file:///bin/sh" << false;
        // The same page is opened when given as a plain path; written as a file address it is
        // refused.
        QTest::newRow("file address of a page") << "file://$/page.html" << false;
        QTest::newRow("smb") << "smb://server/share" << false;
        QTest::newRow("executable") << "$/tool" << false;
        QTest::newRow("launcher") << "$/run.desktop" << false;
        QTest::newRow("folder") << "$/folder" << false;
        // The name ends like a page but the link leads to an executable, so the name alone must
        // not decide.
        QTest::newRow("link to an executable") << "$/link-to-tool.html" << false;
        QTest::newRow("missing file") << "/no/such/file.html" << false;
        QTest::newRow("empty") << "" << false;
    }
    void shellOpenHandsOnlySafeAddresses()
    {
        QFETCH(QString, target);
        QFETCH(bool, opened);
        const QString folder = env->dataRoot();
        const auto make = [](const QString& path, const QByteArray& content, QFile::Permissions permissions) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
            f.close();
            // Set explicitly after writing, so the mode doesn't depend on the umask of whoever
            // runs the tests.
            QVERIFY(f.setPermissions(permissions));
        };
        make(folder + "/page.html", "<html></html>\n", QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
        make(folder + "/akun.xls", "==============Login Baru==============\r\n", QFile::ReadOwner | QFile::WriteOwner);
        make(folder + "/script.sh", "#!/bin/sh\n", QFile::ReadOwner | QFile::WriteOwner);
        // The only file made with execute permission, and the one the link below points to.
        make(folder + "/tool", "#!/bin/sh\n", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        make(folder + "/run.desktop", "[Desktop Entry]\nType=Application\nExec=sh\n",
             QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(QDir().mkdir(folder + "/folder"));
        QVERIFY(QFile::link(folder + "/tool", folder + "/link-to-tool.html"));
        // Rows are built before the folder is known, so its path goes in here: "$/tool" becomes
        // the sandbox folder followed by "/tool". Targets without "$" stay as they are.
        target.replace("$", folder);

        // A result above 32 means success, as with ShellExecute on Windows. The launch count is
        // checked too, so a refusal must also have launched nothing.
        QCOMPARE(common::ShellOpen(target, 1) > 32, opened);
        QCOMPARE(env->launches().size(), opened ? 1 : 0);
    }

    void loginConnectionReopens()
    {
        QVERIFY_THROWS_EXCEPTION(db::Error, core::OpenLoginDatabase()); // not installed yet
        // True when the database was installed by this call, false when it was already there.
        QVERIFY(core::InstallLoginDatabaseIfMissing());
        QVERIFY(!core::InstallLoginDatabaseIfMissing());
        core::OpenLoginDatabase();
        // Opening twice in a row must leave a usable connection, which the query below proves by
        // reading the five rows of the installed table.
        core::OpenLoginDatabase();
        QVERIFY(core::LoginConnection().isOpen());
        db::Recordset bound(core::LoginConnection());
        bound.open(db::Query::all("tbGolonganDarah"));
        QCOMPARE(bound.recordCount(), 5);
    }

    void userConnectionFollowsTheSession()
    {
        QVERIFY_THROWS_EXCEPTION(db::Error, core::ReopenUserConnection()); // nobody logged in
        // Both databases exist before the first login, so the loop changes nothing but the session
        // between its rounds.
        const QMap<QString, QString> hashes{{"ani", makeUser("ani", "pa")}, {"budi", makeUser("budi", "pb")}};
        for (const QString& user : {QString("ani"), QString("budi")}) {
            // The key must match the one makeUser sealed the database with, built from the same
            // first letter. The second round logs in budi without logging ani out.
            core::Session::instance().logIn(user, hashes[user],
                                           crypto::RecordKey::fromBytes(QByteArray(32, user[0].toLatin1())));
            // The connection takes its database from the session, so it is reopened after the
            // login.
            core::ReopenUserConnection();
            QCOMPARE(core::UserConnection().path(), db::userDatabasePath(user));
            db::Recordset rs(core::UserConnection());
            rs.open(db::Query::all("tbDataLogin"));
            // The path alone would not show that the data can be read; the name in the record
            // shows that the right database was opened with the right key.
            QCOMPARE(rs.field(0), user);
        }
        core::Session::instance().logOut();
        // Logging out must drop the key along with the user.
        QVERIFY(!core::Session::instance().recordKey().isValid());
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the generated moc code is included after
// it; without that its slots could not be found and the program would not link.
QTEST_MAIN(TestModuleProcedures)
#include "tst_moduleprocedures.moc"
