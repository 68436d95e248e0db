// The smaller platform services: Launcher, FileDialogs, MessageBox, Paths, Clock and
// SystemInfo. Where a service has a test hook, the hook's contract is tested here, and the
// real dialogs and boxes behind it are driven once under the offscreen platform.

#include "common/ModuleProcedures.h"
#include "core/ActivityHistory.h"
#include "desktop/FileDialogs.h"
#include "desktop/Launcher.h"
#include "desktop/MessageBox.h"
#include "platform/FileHelpers.h"
#include "platform/Paths.h"
#include "platform/SystemInfo.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sys/stat.h>

using platform::Launcher;
using platformtest::permissionsOf;

namespace {
// chmod sets the mode exactly, whatever the umask, which the rows about executable files depend
// on. On failure QVERIFY records the error and returns from this helper, which therefore has to be
// void; the calling code goes on.
void writeFile(const QString& path, const QByteArray& content, int mode)
{
    platformtest::writeFile(path, content);
    QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0);
}

// The execute bit is what matters to the PATH lookup that uses this; the script is looked up by
// name and not run there.
void makeExecutable(const QString& path)
{
    writeFile(path, "#!/bin/sh\n", 0700);
}

// One file of each kind the opening rule must tell apart, in `folder`.
void makeOpenTargets(const QString& folder)
{
    const QByteArray launcher = "[Desktop Entry]\nType=Application\nName=x\nExec=sh -c 'touch /tmp/owned'\n";
    // Plain text that is stored under .xls and .doc names. These must open although the content is
    // not that of an office document, while the same kind of mismatch in fake.pdf is refused.
    const QByteArray exported = "==============Login Baru==============\r\nNama Pengguna Baru : budiman\r\n";
    const QByteArray pdf = "%PDF-1.4\n1 0 obj\n<< /Type /Catalog >>\nendobj\ntrailer\n<< /Root 1 0 R >>\n%%EOF\n";
    const QByteArray png = QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk"
                                                  "YPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==");
    writeFile(folder + "/page.html", "<html><body>Bantuan</body></html>\n", 0644);
    writeFile(folder + "/catatan.txt", "catatan\n", 0600);
    writeFile(folder + "/akun.xls", exported, 0600);
    writeFile(folder + "/akun.doc", exported, 0600);
    writeFile(folder + "/cetak.pdf", pdf, 0644);
    writeFile(folder + "/gambar.png", png, 0644);
    writeFile(folder + "/tool", "#!/bin/sh\necho hi\n", 0755);
    writeFile(folder + "/tool.html", "<html></html>\n", 0744); // executable, whatever its name
    writeFile(folder + "/notes.txt", "catatan\n", 0755);       // executable text
    writeFile(folder + "/script.sh", "#!/bin/sh\necho hi\n", 0644);
    writeFile(folder + "/script.py", "import os\nos.system('id')\n", 0644);
    writeFile(folder + "/script.txt", "#!/bin/sh\necho hi\n", 0644); // a script by its content
    // A literal turns into a QByteArray up to its first NUL, so the short binary signatures in
    // this list contain none.
    writeFile(folder + "/app.AppImage", "\177ELF\2\1\1", 0644);
    writeFile(folder + "/setup.msi", "\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1", 0644);
    writeFile(folder + "/start.jnlp", "<?xml version=\"1.0\"?>\n<jnlp codebase=\"http://x\"/>\n", 0644);
    writeFile(folder + "/app.flatpakref", "[Flatpak Ref]\nName=x\nUrl=http://x\n", 0644);
    writeFile(folder + "/start.lnk", "L\x01\x14\x02", 0644);
    writeFile(folder + "/picture.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>\n", 0644);
    writeFile(folder + "/run.desktop", launcher, 0644);
    // Differs from the file above in case alone, so the sandbox needs a case-sensitive file system
    // to hold both.
    writeFile(folder + "/RUN.DESKTOP", launcher, 0644);
    writeFile(folder + "/launcher", launcher, 0644);     // a launcher by its content
    writeFile(folder + "/launcher.txt", launcher, 0644); // ... under a text name
    writeFile(folder + "/fake.pdf", "catatan\n", 0644);  // text under a document name
    // An empty file has no content to judge by, so the name decides: this one opens, and empty.sh
    // is refused.
    writeFile(folder + "/empty.html", "", 0644);
    writeFile(folder + "/empty.sh", "", 0644);
    // A folder with a page's suffix, so that a check of the name alone would take it for a
    // document.
    QVERIFY(QDir().mkpath(folder + "/folder.html"));
    // QFile::link takes the target first and the link's name second. The links that lead to a
    // program, a script and a launcher are named like pages, so the rule has to judge what a link
    // leads to and not what it is called.
    QVERIFY(QFile::link(folder + "/page.html", folder + "/link-to-page"));
    QVERIFY(QFile::link(folder + "/tool", folder + "/link-to-tool.html"));
    QVERIFY(QFile::link(folder + "/script.sh", folder + "/link-to-script.html"));
    QVERIFY(QFile::link(folder + "/folder.html", folder + "/link-to-folder"));
    QVERIFY(QFile::link(folder + "/run.desktop", folder + "/link-to-launcher.html"));
    QVERIFY(QFile::link(folder + "/missing.html", folder + "/link-to-nothing.html"));
}

// The open targets, made in `folder`, which stays the current folder (where a relative path
// would find them) while the object lives.
class OpenTargets {
public:
    // The old folder is read in the initializer list, before the body changes it. The sandbox must
    // be an absolute path, since path() builds on it after the change.
    explicit OpenTargets(const QString& folder) : folder_(folder), oldCurrent_(QDir::currentPath())
    {
        makeOpenTargets(folder);
        QVERIFY(QDir::setCurrent(folder));
    }
    // A test's local object goes before cleanup() ends the environment, so the process has left
    // the sandbox by then.
    ~OpenTargets() { QDir::setCurrent(oldCurrent_); }
    OpenTargets(const OpenTargets&) = delete;
    OpenTargets& operator=(const OpenTargets&) = delete;

    // A row's name: in the folder, or after "rel:" as a relative path.
    QString path(const QString& name) const { return name.startsWith("rel:") ? name.mid(4) : folder_ + "/" + name; }

private:
    QString folder_;
    QString oldCurrent_;
};

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    // The members are initialized in their declared order, so the old value and the flag are read
    // before qputenv replaces the variable. The name is kept as a pointer and must outlive the
    // object; the callers pass literals.
    ScopedEnv(const char* name, const QByteArray& value)
        : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        // qgetenv gives an empty array both for an unset and for an empty variable, so the flag is
        // needed to tell which state to bring back.
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }
    // A copy would restore the variable a second time, possibly over a later change.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    QByteArray old_;
    bool had_;
};
} // namespace

// Tests act through the static service functions and then read what was recorded from env_. The
// two tests of real dialogs clear the hook first.
class TestPlatform : public QObject {
    Q_OBJECT

private slots:
    // Runs before each row, so the recorded launches start empty and a count of 0 or 1 after one
    // call is exact. The _data functions run earlier, while env_ is still null.
    void init() { env_ = std::make_unique<testsupport::TestEnvironment>(); }
    void cleanup() { env_.reset(); }

    // Launcher
    void launcherRecordsCalls();
    void launcherRefusesEmptyTargets();
    void openUrlTakesOnlyWebAddresses_data();
    void openUrlTakesOnlyWebAddresses();
    void openPathTakesOnlyDocuments_data();
    void openPathTakesOnlyDocuments();
    void openFolderTakesOnlyFolders_data();
    void openFolderTakesOnlyFolders();
    void openMailBuildsTheAddress_data();
    void openMailBuildsTheAddress();
    void candidatesFor_data();
    void candidatesFor();
    void localProgramForSearchesPath();

    // FileDialogs
    void saveDialogFilters();
    void realSaveDialog_data();
    void realSaveDialog();

    // MessageBox
    void realMessageBox_data();
    void realMessageBox();
    void scriptedQuestionSetsConfirmAnswer();

    // Paths, Clock, SystemInfo
    void dataRootIsCreatedOwnerOnly();
    void makePrivateFolderRefusesAFile();
    void foldersFollowTheEnvironment();
    void clockAndComputerNameAreFixedInTests();

private:
    std::unique_ptr<testsupport::TestEnvironment> env_;
};

// --- Launcher ---------------------------------------------------------------------------

void TestPlatform::launcherRecordsCalls()
{
    // The query has an escaped space and an escaped ampersand. Decoding %26 too early would turn
    // one parameter into two, and the comparison as QUrl below would show it.
    const QUrl search("https://contoh.id/cari?q=a%20b&x=%26");
    const QString notes = env_->dataRoot() + "/catatan saya.txt";
    // openPath refuses a missing file, so this one has to exist. Its name has a space to show that
    // the path survives the way through a URL.
    writeFile(notes, "catatan", 0644);
    QVERIFY(Launcher::openUrl(search));
    QVERIFY(Launcher::openMail("ana@contoh.id"));
    QVERIFY(Launcher::openPath(notes));
    QVERIFY(Launcher::startProgram("/usr/bin/xpad", {"--new", "two words", "; rm -rf ~"}));
    // A bare name without a folder is accepted too and recorded just as given.
    QVERIFY(Launcher::startProgram("onboard"));

    const QList<Launcher::Call>& calls = env_->launches();
    // Calls are kept in the order they were made, so the indexes below match the five lines above.
    QCOMPARE(calls.size(), 5);
    QCOMPARE(calls[0].kind, Launcher::Call::Url);
    QCOMPARE(QUrl(calls[0].target), search);
    QCOMPARE(calls[1].target, QString("mailto:ana@contoh.id"));
    // A document is recorded as a file URL and not as a program with the path as its argument.
    QCOMPARE(calls[2].kind, Launcher::Call::Url);
    QCOMPARE(QUrl(calls[2].target).toLocalFile(), notes);
    QCOMPARE(calls[3].kind, Launcher::Call::Program);
    QCOMPARE(calls[3].target, QString("/usr/bin/xpad"));
    // Arguments travel as a list, untouched: no shell ever splits or interprets them.
    QCOMPARE(calls[3].arguments, QStringList({"--new", "two words", "; rm -rf ~"}));
    QCOMPARE(calls[4].target, QString("onboard"));
    QVERIFY(calls[4].arguments.isEmpty());
    for (const auto& call : calls.mid(0, 3))
        QVERIFY(call.arguments.isEmpty());
}

void TestPlatform::launcherRefusesEmptyTargets()
{
    QVERIFY(!Launcher::openPath(""));
    QVERIFY(!Launcher::openUrl(QUrl()));
    // The bracket of the IPv6 host is not closed, so QUrl is invalid although the text begins with
    // a web scheme.
    QVERIFY(!Launcher::openUrl(QUrl("http://[::1")));
    QVERIFY(!Launcher::startProgram("", {"x"}));
    // A refused call must leave no record, in addition to returning false.
    QVERIFY(env_->launches().isEmpty());
}

void TestPlatform::openUrlTakesOnlyWebAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("opened");
    QTest::newRow("https") << "https://contoh.id/a?b=c" << true;
    QTest::newRow("http") << "http://contoh.id" << true;
    QTest::newRow("ftp") << "ftp://files.contoh.id/pub" << true;
    // QUrl puts the scheme in lower case while parsing, so capitals make no difference to the
    // rule.
    QTest::newRow("scheme in capitals") << "HTTPS://CONTOH.ID/" << true;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("data") << "data:text/html,<script>alert(1)</script>" << false;
    QTest::newRow("file, a program") << "file:///bin/sh" << false;
    QTest::newRow("file, a page") << "file:///usr/share/doc/index.html" << false;
    QTest::newRow("smb") << "smb://server/share" << false;
    QTest::newRow("ssh") << "ssh://contoh.id" << false;
    // Mail has its own way in through openMail, which does the escaping; the general function must
    // not be a way round it.
    QTest::newRow("mailto") << "mailto:ana@contoh.id" << false;
    // QUrl reads this as a relative address: all of it is path, and both scheme and host are
    // empty.
    QTest::newRow("no scheme") << "www.example.org" << false;
    // With one slash there is no host, and /etc/passwd is the path. A check of the scheme alone
    // would accept it.
    QTest::newRow("web scheme without host") << "http:/etc/passwd" << false;
}

// Every caller goes through the same rule, so none can hand the desktop another scheme.
void TestPlatform::openUrlTakesOnlyWebAddresses()
{
    QFETCH(QString, address);
    QFETCH(bool, opened);
    QCOMPARE(Launcher::openUrl(QUrl(address)), opened);
    // The count catches both a refused address that is handed on anyway and an accepted one handed
    // on twice.
    QCOMPARE(env_->launches().size(), opened ? 1 : 0);
    if (opened)
        QCOMPARE(QUrl(env_->launches()[0].target), QUrl(address));
}

void TestPlatform::openPathTakesOnlyDocuments_data()
{
    QTest::addColumn<QString>("name");  // in the sandbox; "rel:" = the name as a relative path
    QTest::addColumn<QString>("opens"); // the file handed on; "" = refused
    // The lambda turns the plain literals into QString, the type both columns were declared with;
    // QFETCH needs the stored type to match.
    const auto row = [](const char* what, const char* name, const char* opens) {
        QTest::newRow(what) << QString(name) << QString(opens);
    };
    row("help page", "page.html", "page.html");
    row("owner-only text", "catatan.txt", "catatan.txt");
    row("export named .xls", "akun.xls", "akun.xls");
    row("export named .doc", "akun.doc", "akun.doc");
    row("pdf", "cetak.pdf", "cetak.pdf");
    row("picture", "gambar.png", "gambar.png");
    // The expected name is the link's target, not the link: the test compares files after
    // resolving links.
    row("link to a page", "link-to-page", "page.html");
    row("executable", "tool", "");
    row("executable named like a page", "tool.html", "");
    row("executable text", "notes.txt", "");
    row("shell script", "script.sh", "");
    row("python script", "script.py", "");
    row("script named like text", "script.txt", "");
    row("AppImage", "app.AppImage", "");
    row("installer package", "setup.msi", "");
    row("Java launcher", "start.jnlp", "");
    row("flatpak reference", "app.flatpakref", "");
    row("Windows shortcut", "start.lnk", "");
    row("drawing that can hold scripts", "picture.svg", "");
    row("launcher", "run.desktop", "");
    row("launcher, suffix in capitals", "RUN.DESKTOP", "");
    row("launcher without its suffix", "launcher", "");
    row("launcher named like text", "launcher.txt", "");
    // The opposite of the .xls and .doc exports: a .pdf name over plain text is refused.
    row("text named like a pdf", "fake.pdf", "");
    row("empty page", "empty.html", "empty.html");
    row("empty script", "empty.sh", "");
    row("folder", "folder.html", "");
    row("link to an executable", "link-to-tool.html", "");
    row("link to a script named like a page", "link-to-script.html", "");
    row("link to a folder", "link-to-folder", "");
    row("link to a launcher", "link-to-launcher.html", "");
    row("link to nothing", "link-to-nothing.html", "");
    row("missing file", "missing.html", "");
    // The file does exist in the current folder, so this is refused for being relative and not for
    // being missing.
    row("relative path", "rel:page.html", "");
    // path() cuts the four characters "rel:" and leaves an empty path.
    row("empty", "rel:", "");
}

void TestPlatform::openPathTakesOnlyDocuments()
{
    QFETCH(QString, name);
    QFETCH(QString, opens);
    const QString folder = env_->dataRoot();
    // Must live through the calls below, because the relative rows rely on the current folder it
    // sets.
    const OpenTargets targets(folder);
    const QString path = targets.path(name);

    QCOMPARE(Launcher::openPath(path), !opens.isEmpty());
    QCOMPARE(env_->launches().size(), opens.isEmpty() ? 0 : 1);
    // Both sides are resolved, so handing on either the link or its target would pass. What counts
    // is which file is reached in the end.
    if (!opens.isEmpty())
        QCOMPARE(QFileInfo(QUrl(env_->launches()[0].target).toLocalFile()).canonicalFilePath(),
                 QFileInfo(folder + "/" + opens).canonicalFilePath());
}

void TestPlatform::openFolderTakesOnlyFolders_data()
{
    QTest::addColumn<QString>("name");  // in the sandbox; "rel:" = the name as a relative path
    QTest::addColumn<QString>("opens"); // the folder handed on; "" = refused
    QTest::newRow("folder") << "folder.html"
                            << "folder.html";
    QTest::newRow("link to a folder") << "link-to-folder"
                                      << "folder.html";
    // path() gives the sandbox with two separators at its end, and "." resolves to the sandbox
    // itself. The target handed on must therefore be the clean path without them.
    QTest::newRow("the sandbox itself, with its separator") << "/"
                                                            << ".";
    QTest::newRow("a document") << "page.html"
                                << "";
    QTest::newRow("a program") << "tool"
                               << "";
    QTest::newRow("a launcher") << "run.desktop"
                                << "";
    QTest::newRow("link to a program") << "link-to-tool.html"
                                       << "";
    QTest::newRow("missing") << "missing"
                             << "";
    // As with documents, a relative path is refused even though the folder is there.
    QTest::newRow("relative path") << "rel:folder.html"
                                   << "";
    QTest::newRow("empty") << "rel:"
                           << "";
}

void TestPlatform::openFolderTakesOnlyFolders()
{
    QFETCH(QString, name);
    QFETCH(QString, opens);
    const QString folder = env_->dataRoot();
    const OpenTargets targets(folder);
    const QString path = targets.path(name);

    QCOMPARE(Launcher::openFolder(path), !opens.isEmpty());
    QCOMPARE(env_->launches().size(), opens.isEmpty() ? 0 : 1);
    // Stricter than the document test: the target is compared as it stands, so for link-to-folder
    // the resolved path of folder.html must be handed on and not the link.
    if (!opens.isEmpty())
        QCOMPARE(QUrl(env_->launches()[0].target).toLocalFile(), QFileInfo(folder + "/" + opens).canonicalFilePath());
}

void TestPlatform::openMailBuildsTheAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("url"); // fully encoded; "" = refused
    QTest::newRow("plain") << "ana@contoh.id"
                           << "mailto:ana@contoh.id";
    QTest::newRow("dots and plus") << "ana.b+kantor@mail.contoh.id"
                                   << "mailto:ana.b+kantor@mail.contoh.id";
    // openMail does not judge whether the text is a valid address; it only makes sure that the
    // text stays a recipient.
    QTest::newRow("no at sign") << "ana.contoh.id"
                                << "mailto:ana.contoh.id";
    // Spaces are encoded as %20 and not trimmed, even at the ends.
    QTest::newRow("spaces") << " ana @contoh.id "
                            << "mailto:%20ana%20@contoh.id%20";
    QTest::newRow("only a space") << " "
                                  << "mailto:%20";
    // The letter is encoded by its UTF-8 bytes, C3 A9 for é.
    QTest::newRow("letters beyond ASCII") << "éva@contoh.id"
                                          << "mailto:%C3%A9va@contoh.id";
    // A bare question mark would begin the query of the mailto URL, where cc would count as a
    // header. As %3F it stays in the recipient.
    QTest::newRow("header by question mark") << "a@b?cc=x"
                                             << "mailto:a@b%3Fcc%3Dx";
    QTest::newRow("header by ampersand") << "a@b&body="
                                         << "mailto:a@b%26body%3D";
    // The percent sign itself is escaped to %25, so %40 becomes %2540. Decoding once then gives
    // back the text %40 and not an at sign, and %3F cannot turn into the start of a query.
    QTest::newRow("escaped header") << "a%40b%3Fbcc=x@c"
                                    << "mailto:a%2540b%253Fbcc%3Dx@c";
    // A comma separates recipients in a mailto URL, so it is escaped to keep the text one
    // recipient.
    QTest::newRow("second address") << "a@b,c@d"
                                    << "mailto:a@b%2Cc@d";
    QTest::newRow("empty") << ""
                           << "";
    // Control characters are refused outright instead of being encoded, since a line break that is
    // decoded later could begin a new mail header.
    QTest::newRow("line break") << "a@b\r\nBcc: x"
                                << "";
    QTest::newRow("line feed") << "a@b\nBcc: x"
                               << "";
    QTest::newRow("tab") << "ana@contoh.id\t"
                         << "";
    QTest::newRow("delete character") << QString("ana@contoh.id") + QChar(0x7f) << "";
    // 0x85 lies in the second block of control characters, 0x80 to 0x9F, which a test for codes
    // below 0x20 and for 0x7F would miss.
    QTest::newRow("control character beyond ASCII") << QString("ana@contoh.id") + QChar(0x85) << "";
}

// The whole text is the recipient: the URL handed on has no query, and its path reads back
// as exactly the text.
void TestPlatform::openMailBuildsTheAddress()
{
    QFETCH(QString, address);
    QFETCH(QString, url);
    QCOMPARE(Launcher::openMail(address), !url.isEmpty());
    QCOMPARE(env_->launches().size(), url.isEmpty() ? 0 : 1);
    // For a refused address there is no launch to look at, and index 0 below would be out of
    // range.
    if (url.isEmpty())
        return;
    QCOMPARE(env_->launches()[0].kind, Launcher::Call::Url);
    const QUrl handed(env_->launches()[0].target);
    QCOMPARE(handed.toEncoded(), url.toLatin1());
    QVERIFY(!handed.hasQuery());
    // path() decodes once, so comparing it with the input proves that the escaping lost nothing
    // and added nothing.
    QCOMPARE(handed.path(), address);
}

void TestPlatform::candidatesFor_data()
{
    QTest::addColumn<QString>("windowsName");
    QTest::addColumn<QStringList>("candidates");
    // The order of the names matters, since localProgramFor takes the first one it finds.
    QTest::newRow("on-screen keyboard") << "osk.exe" << QStringList{"onboard", "florence", "matchbox-keyboard"};
    QTest::newRow("editor, upper case")
        << "NOTEPAD.EXE" << QStringList{"gnome-text-editor", "gedit", "kate", "mousepad", "xed", "pluma", "leafpad"};
    QTest::newRow("sticky notes, mixed case")
        << "StikyNot.exe" << QStringList{"xpad", "knotes", "indicator-stickynotes"};
    // For an unknown name the .exe ending is dropped in either case, and the rest keeps its own
    // capitals, which count in file names on Linux.
    QTest::newRow("unknown program") << "Zarnquil.exe" << QStringList{"Zarnquil"};
    QTest::newRow("unknown, upper-case .EXE") << "Zarnquil.EXE" << QStringList{"Zarnquil"};
    QTest::newRow("unknown without .exe") << "zarnquil" << QStringList{"zarnquil"};
}

void TestPlatform::candidatesFor()
{
    QFETCH(QString, windowsName);
    QFETCH(QStringList, candidates);
    QCOMPARE(Launcher::candidatesFor(windowsName), candidates);
}

void TestPlatform::localProgramForSearchesPath()
{
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    // PATH holds just the temporary folder, so programs installed on the machine cannot change the
    // result. Declared after bin, it is restored before that folder is deleted.
    const ScopedEnv path("PATH", QFile::encodeName(bin.path()));
    QCOMPARE(Launcher::localProgramFor("StikyNot.exe"), QString());

    makeExecutable(bin.filePath("knotes")); // the second candidate only
    // The same question had an empty answer a moment ago, so the search must look at the folder
    // again and not remember a miss.
    QCOMPARE(Launcher::localProgramFor("StikyNot.exe"), bin.filePath("knotes"));
    makeExecutable(bin.filePath("xpad")); // the first candidate wins once it is there
    QCOMPARE(Launcher::localProgramFor("StikyNot.exe"), bin.filePath("xpad"));

    QCOMPARE(Launcher::localProgramFor("Zarnquil.exe"), QString());
    // An unknown Windows name is searched for under its own name without .exe, as candidatesFor
    // gives it.
    makeExecutable(bin.filePath("Zarnquil"));
    QCOMPARE(Launcher::localProgramFor("Zarnquil.exe"), bin.filePath("Zarnquil"));
}

// --- FileDialogs ------------------------------------------------------------------------

void TestPlatform::saveDialogFilters()
{
    // The order is part of the contract: callers choose a filter by its 1-based position, so 4
    // means Text Files and 6 means Excel 2003 Files.
    QCOMPARE(platform::FileDialogs::filtersFromPipeText(common::SaveDialogFilter),
             QStringList({"All Files (*.*)", "Veltrano Catatan Files (*.vtc)", "Veltrano Mail Files (*.vtm)",
                          "Text Files (*.txt)", "Word 2003 Files (*.doc)", "Excel 2003 Files (*.xls)",
                          "HTML Files (*.htm)"}));
    // Splitting an empty string usually gives one empty piece; here the list itself must be empty.
    QCOMPARE(platform::FileDialogs::filtersFromPipeText(""), QStringList());
}

void TestPlatform::realSaveDialog_data()
{
    QTest::addColumn<int>("preselected"); // 1-based, as the callers count
    QTest::addColumn<int>("choose");      // 1-based; 0 = cancel
    QTest::addColumn<QString>("defaultSuffix");
    QTest::addColumn<QString>("existing"); // a file there before, "" none
    QTest::addColumn<QString>("typed");    // the name typed in the dialog
    QTest::addColumn<QString>("saved");    // the name answered
    QTest::addColumn<QString>("asked");    // the dialog's question, answered Yes; "" none
    // With no default suffix the typed name comes back unchanged: the chosen Text Files filter
    // does not add .txt.
    QTest::newRow("keep the preselected filter") << 4 << 4 << ""
                                                 << ""
                                                 << "laporan"
                                                 << "laporan"
                                                 << "";
    // The two numbers differ, so the answer has to come from the dialog's final state and not from
    // the request.
    QTest::newRow("choose another filter") << 2 << 6 << ""
                                           << ""
                                           << "laporan"
                                           << "laporan"
                                           << "";
    QTest::newRow("first filter") << 1 << 1 << ""
                                  << ""
                                  << "laporan"
                                  << "laporan"
                                  << "";
    // 0 is free to mean cancel because the positions start at 1. The typed name is then left
    // unused, and the answered path is empty.
    QTest::newRow("cancel") << 4 << 0 << ""
                            << ""
                            << "laporan"
                            << ""
                            << "";
    // No file of the completed name exists, so no question is expected.
    QTest::newRow("the default suffix added") << 1 << 1 << "ktnbackup"
                                              << ""
                                              << "laporan"
                                              << "laporan.ktnbackup"
                                              << "";
    // The name typed without its suffix: the question is about the file that would be replaced.
    QTest::newRow("the name with the default suffix taken")
        << 1 << 1 << "ktnbackup"
        << "laporan.ktnbackup"
        << "laporan"
        << "laporan.ktnbackup"
        << "laporan.ktnbackup already exists.\nDo you want to replace it?";
    // Qt takes "12" for a suffix and would ask about laporan.24.12, a file never written.
    QTest::newRow("a name with dots, the default suffix still added")
        << 1 << 1 << "ktnbackup"
        << "laporan.24.12.ktnbackup"
        << "laporan.24.12"
        << "laporan.24.12.ktnbackup"
        << "laporan.24.12.ktnbackup already exists.\nDo you want to replace it?";
}

// The real QFileDialog behind FileDialogs::save: the preselected filter is the one the
// caller counted, and the chosen filter comes back counted the same way.
void TestPlatform::realSaveDialog()
{
    QFETCH(int, preselected);
    QFETCH(int, choose);
    QFETCH(QString, defaultSuffix);
    QFETCH(QString, existing);
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    QFETCH(QString, asked);
    // Empty hooks make save() show the real dialog. The message box hook is left alone, so the
    // question about replacing a file can still be answered from the script.
    platform::FileDialogs::setHooks({});
    // Opening for writing is enough to create an empty file, and it is closed at the end of this
    // block.
    if (!existing.isEmpty()) {
        QFile file(QDir(env_->dataRoot()).filePath(existing));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const QStringList filters = platform::FileDialogs::filtersFromPipeText(common::SaveDialogFilter);
    const QString target = QDir(env_->dataRoot()).filePath(typed);

    QString shownFilter, shownTitle;
    // Has to be set up before save(), which blocks in the dialog's own event loop. The lambda
    // fills the two strings by reference, and they outlive it because save() returns within this
    // function.
    testsupport::runOnNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY(dialog);
        shownTitle = dialog->windowTitle();
        shownFilter = dialog->selectedNameFilter();
        if (choose == 0) {
            dialog->reject();
            return;
        }
        // Positions count from 1 and the list from 0, so choosing 6 takes filters[5], the Excel
        // filter.
        dialog->selectNameFilter(filters.at(choose - 1));
        // This is the object name of the name field inside Qt's own dialog, so the step needs that
        // dialog and not a native one.
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        QVERIFY(name);
        // The full path is typed, so the result does not depend on the folder the dialog shows.
        name->setText(target);
        QTest::keyClick(name, Qt::Key_Return);
    });
    // Asked once the dialog has closed, about the name that is written.
    if (!asked.isEmpty())
        env_->expectBox(platform::MessageBox::Icon::Question, "Simpan Sebagai", platform::MessageBox::Yes, asked);
    // Returns once the lambda above has accepted or rejected the dialog and the question, if there
    // is one, has been answered.
    const auto answer =
        platform::FileDialogs::save(nullptr, {"Simpan Sebagai", filters, preselected, env_->dataRoot(), defaultSuffix});

    QCOMPARE(shownTitle, QString("Simpan Sebagai"));
    QCOMPARE(shownFilter, filters.at(preselected - 1));
    QCOMPARE(answer.chosenFilter, choose);
    QCOMPARE(answer.path.isEmpty(), choose == 0);
    // For cancel the path is empty, and so is its file name, which matches the empty "saved"
    // column.
    QCOMPARE(QFileInfo(answer.path).fileName(), saved);
    // If a row expects the question and it was not asked, its scripted answer is still waiting
    // here.
    QCOMPARE(env_->pendingAnswers(), 0);
}

// --- MessageBox -------------------------------------------------------------------------

using BoxCall = platform::MessageBox::Answer (*)(const QString&, const QString&);
// Needed for a test column of this type. A plain function pointer is enough because the lambdas
// below capture nothing and so convert to it.
Q_DECLARE_METATYPE(BoxCall)

void TestPlatform::realMessageBox_data()
{
    using platform::MessageBox;
    // The first three wrappers answer a fixed Ok so that they have the same signature as
    // question(), whose real answer is passed on.
    const BoxCall critical = [](const QString& t, const QString& x) {
        MessageBox::critical(nullptr, t, x);
        return MessageBox::Ok;
    };
    const BoxCall exclamation = [](const QString& t, const QString& x) {
        MessageBox::exclamation(nullptr, t, x);
        return MessageBox::Ok;
    };
    const BoxCall information = [](const QString& t, const QString& x) {
        MessageBox::information(nullptr, t, x);
        return MessageBox::Ok;
    };
    const BoxCall question = [](const QString& t, const QString& x) { return MessageBox::question(nullptr, t, x); };

    QTest::addColumn<BoxCall>("show");
    QTest::addColumn<int>("icon");  // QMessageBox::Icon
    QTest::addColumn<int>("press"); // a QMessageBox::StandardButton, or -1 for Esc
    QTest::addColumn<int>("answer");
    QTest::newRow("critical") << critical << int(QMessageBox::Critical) << int(QMessageBox::Ok) << int(MessageBox::Ok);
    QTest::newRow("exclamation") << exclamation << int(QMessageBox::Warning) << int(QMessageBox::Ok)
                                 << int(MessageBox::Ok);
    QTest::newRow("information") << information << int(QMessageBox::Information) << int(QMessageBox::Ok)
                                 << int(MessageBox::Ok);
    QTest::newRow("question, Yes") << question << int(QMessageBox::Question) << int(QMessageBox::Yes)
                                   << int(MessageBox::Yes);
    QTest::newRow("question, No") << question << int(QMessageBox::Question) << int(QMessageBox::No)
                                  << int(MessageBox::No);
    // -1 stands for no button, so the test presses Esc. Leaving a question this way must count as
    // No and not as consent.
    QTest::newRow("question, Esc") << question << int(QMessageBox::Question) << -1 << int(MessageBox::No);
}

void TestPlatform::realMessageBox()
{
    QFETCH(BoxCall, show);
    QFETCH(int, icon);
    QFETCH(int, press);
    QFETCH(int, answer);
    // An empty hook brings back the real QMessageBox in place of scripted answers.
    platform::MessageBox::setHook({});
    // ConfirmAnswer is global and may still hold the answer of an earlier question, so it is
    // cleared to make the last check meaningful.
    platform::ConfirmAnswer = 0;

    QString title, text;
    // No QMessageBox icon has the value -1, so a box that did not appear cannot look like a match.
    int shownIcon = -1;
    // Set up before the call to show(), which blocks until this lambda closes the box.
    testsupport::runOnNextModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        title = box->windowTitle();
        text = box->text();
        shownIcon = box->icon();
        if (press < 0)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->button(QMessageBox::StandardButton(press))->click();
    });

    QCOMPARE(int(show("Konfirmasi", "Baris satu\nBaris dua")), answer);
    QCOMPARE(title, QString("Konfirmasi"));
    QCOMPARE(text, QString("Baris satu\nBaris dua"));
    QCOMPARE(shownIcon, icon);
    // A question also stores its answer in the global; the other kinds of box must leave it at the
    // 0 set above.
    QCOMPARE(platform::ConfirmAnswer, icon == QMessageBox::Question ? answer : 0);
}

void TestPlatform::scriptedQuestionSetsConfirmAnswer()
{
    // Answers are used in the order they were queued. Yes and then No makes sure that
    // ConfirmAnswer is written by the second question too and does not keep the first value.
    env_->expectBox(platform::MessageBox::Icon::Question, "Keluar", platform::MessageBox::Yes);
    env_->expectBox(platform::MessageBox::Icon::Question, "Keluar", platform::MessageBox::No);
    QCOMPARE(platform::MessageBox::question(nullptr, "Keluar", "Yakin?"), platform::MessageBox::Yes);
    QCOMPARE(platform::ConfirmAnswer, int(platform::MessageBox::Yes));
    QCOMPARE(platform::MessageBox::question(nullptr, "Keluar", "Yakin?"), platform::MessageBox::No);
    QCOMPARE(platform::ConfirmAnswer, int(platform::MessageBox::No));
    QCOMPARE(env_->boxes().size(), 2);
    QCOMPARE(env_->boxes().first().icon, platform::MessageBox::Icon::Question);
}

// --- Paths, Clock, SystemInfo -----------------------------------------------------------

void TestPlatform::dataRootIsCreatedOwnerOnly()
{
    QTemporaryDir base;
    QVERIFY(base.isValid());
    // The base folder is set to 0750, unlike the 0700 expected of new folders, so that a change to
    // its mode would be noticed at the end.
    QVERIFY(QFile::setPermissions(base.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                   QFile::ReadGroup | QFile::ExeGroup));
    // The doubled separator and the one at the end must be gone from the path that dataRoot()
    // returns.
    const ScopedEnv root("KTN_DATA_ROOT", QFile::encodeName(base.path() + "/vtktn//inc/"));

    // This call also creates the two missing levels, so it has to come before the checks of their
    // modes.
    QCOMPARE(platform::Paths::dataRoot(), base.path() + "/vtktn/inc");
    QCOMPARE(permissionsOf(base.path() + "/vtktn"), mode_t(0700));
    QCOMPARE(permissionsOf(base.path() + "/vtktn/inc"), mode_t(0700));
    QCOMPARE(permissionsOf(base.path()), mode_t(0750)); // what was there is left alone
}

void TestPlatform::makePrivateFolderRefusesAFile()
{
    const QString file = QDir(env_->dataRoot()).filePath("berkas");
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QVERIFY(!platform::Paths::makePrivateFolder(file));
    // A folder cannot be made below a regular file either, so the failure must come through from
    // the parent level.
    QVERIFY(!platform::Paths::makePrivateFolder(file + "/below"));
    QVERIFY(!platform::Paths::makePrivateFolder(""));
}

void TestPlatform::foldersFollowTheEnvironment()
{
    QCOMPARE(platform::Paths::dataRoot(), env_->dataRoot());
    QCOMPARE(platform::Paths::programFolder(), env_->programFolder());
    QCOMPARE(platform::Paths::configFolder(), env_->configFolder());

    // Levels the program makes are owner-only; a folder the user chose keeps its permissions.
    QFile::setPermissions(env_->dataRoot(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    // The mode set above is 0705. It is unlike the 0700 of folders the program makes, so
    // tightening would show.
    const mode_t chosen = permissionsOf(env_->dataRoot());
    const QString fresh = env_->dataRoot() + "/baru/inc";
    // Sets the variable directly, without ScopedEnv, so the old value is put back by hand below.
    qputenv("KTN_DATA_ROOT", fresh.toUtf8());
    QCOMPARE(platform::Paths::dataRoot(), fresh);
    QCOMPARE(permissionsOf(env_->dataRoot() + "/baru"), mode_t(0700));
    QCOMPARE(permissionsOf(fresh), mode_t(0700));
    qputenv("KTN_DATA_ROOT", env_->dataRoot().toUtf8());
    // Called for its effect alone: the chosen folder is now the root itself and not just a parent,
    // and its mode must still be unchanged.
    platform::Paths::dataRoot();
    QCOMPARE(permissionsOf(env_->dataRoot()), chosen);
}

void TestPlatform::clockAndComputerNameAreFixedInTests()
{
    QCOMPARE(platform::Clock::now(), testsupport::TestEnvironment::fixedNow());
    QCOMPARE(platform::SystemInfo::computerName(), QString("TESTPC"));
    // The core function has to give the same fixed name, or records made through it would depend
    // on the machine.
    QCOMPARE(core::LocalComputerName(), QString("TESTPC"));

    // The clock stands still until it is set, so a test that needs time to pass moves it forward
    // itself.
    const QDateTime later = testsupport::TestEnvironment::fixedNow().addDays(1);
    platform::Clock::setFixed(later);
    QCOMPARE(platform::Clock::now(), later);
}

// Real dialogs and boxes are widgets, so the application object without a GUI that serves the
// other test program would not do here.
QTEST_MAIN(TestPlatform)
#include "tst_platform.moc"
