// The program's command line, run as a person runs it: the binary itself, in its own process.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Starts the ktn binary as a child process and compares its standard output, error text and exit
// code with exact expected values, then looks at the files it left behind. init() makes a fresh
// temporary folder before each data row, sandboxed() turns that folder into an environment, and
// run() waits for the child and packs the result into a Run. The test of the data root drives its
// own QProcess instead, because there the program has to be seen still running. A folder's absence
// is evidence too: one that exists shows where the program wrote.
struct Run {
    // -1 stands for a child that did not exit normally, so it cannot be mistaken for the 0, 1 and
    // 2 the rows expect.
    int exitCode = -1;
    QString out;
    QString err;
};

// Every folder the program could touch is inside `sandbox`.
QProcessEnvironment sandboxed(const QString& sandbox)
{
    // Starting from the system's environment keeps PATH and the like; each insert below replaces
    // an inherited value of the same name, so a developer's own HOME or KTN_DATA_ROOT does not
    // reach the child.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Qt's offscreen platform lets the program make windows without a display server.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", sandbox + "/home");
    env.insert("XDG_CONFIG_HOME", sandbox + "/config");
    env.insert("XDG_DATA_HOME", sandbox + "/share");
    env.insert("XDG_RUNTIME_DIR", sandbox + "/run");
    // This folder is named but not created, so a test can tell from its existence that the program
    // used it.
    env.insert("KTN_DATA_ROOT", sandbox + "/from-environment");
    env.insert("KTN_HOME", sandbox + "/program");
    return env;
}

// `binary` differs from the default when a test needs the program to stand in another folder, as
// the "alone" row does.
Run run(const QStringList& arguments, const QProcessEnvironment& env, const QString& binary = KTN_BINARY)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(binary, arguments);
    // After 30 seconds the child is killed, and the second wait collects it; its exit status is
    // then a crash, which becomes -1 below. While waiting, QProcess also reads the pipes, so long
    // output does not block the child.
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
    }
    // The exit code has a meaning after a normal exit, hence the check of the status first.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromLocal8Bit(p.readAllStandardOutput()), QString::fromLocal8Bit(p.readAllStandardError())};
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // The marker keeps an unreadable file apart from an empty one, which gives an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// Leaves an empty file at `path`, making the folders above it first. It returns void because
// QVERIFY leaves a function by a plain return.
void makeFile(const QString& path)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}
} // namespace

// Qt Test calls a `_data` slot first to collect the rows, then init(), the test and cleanup() for
// each row. A `_data` slot therefore cannot use `sandbox`: it writes placeholders, and the test
// fills them in.
class TestCommandLine : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    // The path of `dir`, valid from init() until cleanup() deletes the folder.
    QString sandbox;

private slots:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        sandbox = dir->path();
        // Owner-only access (0700) is what XDG_RUNTIME_DIR calls for; Qt warns about wider
        // permissions on standard error, which the tests compare exactly.
        QVERIFY(QDir().mkdir(sandbox + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    // Destroying the QTemporaryDir deletes the folder with all that the program wrote in it.
    void cleanup() { dir.reset(); }

    // What is printed, and the exit code: 0 for what was asked, 2 for a command line that is
    // not the program's. The program starts for none of these.
    void answers_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::addColumn<bool>("display");
        // Compared whole, so a change to the program's help text, even to a line break, has to be
        // made here as well.
        const QString help = "Usage: ktn [options]\n"
                             "Kestrana keeps web accounts and personal data on this computer, each account's\n"
                             "records, history, biography and backups encrypted on disk. Not encrypted: user\n"
                             "names, folder names, the shared pick-lists, file sizes and times, and exports.\n"
                             "\n"
                             "Options:\n"
                             "  -h, --help              Print these options and exit.\n"
                             "  -v, --version           Print the version and where the help pages and\n"
                             "                          pictures were found, and exit.\n"
                             "  --data-root <DIR>       Keep the databases in DIR instead of\n"
                             "                          ~/.local/share/vtktn/inc (the same as KTN_DATA_ROOT).\n"
                             "  --install-browser-host  Let this user's Chromium and Firefox start\n"
                             "                          ktn-browser-host for ktn's extension (writes their\n"
                             "                          host manifests), and exit.\n"
                             "\n"
                             "Environment:\n"
                             "  KTN_DATA_ROOT  The folder of the databases (--data-root wins).\n"
                             "  KTN_HOME       The folder of the help pages and pictures.\n";
        QTest::newRow("help") << QStringList{"--help"} << 0 << help << "" << true;
        QTest::newRow("help, short") << QStringList{"-h"} << 0 << help << "" << true;
        const QString tryHelp = "Try 'ktn --help' for more information.\n";
        // `+` binds tighter than `<<`, so the message and the hint form one cell of the row.
        QTest::newRow("unknown option") << QStringList{"--frobnicate"} << 2 << ""
                                        << "ktn: Unknown option 'frobnicate'.\n" + tryHelp << true;
        QTest::newRow("unknown short option") << QStringList{"-x"} << 2 << ""
                                              << "ktn: Unknown option 'x'.\n" + tryHelp << true;
        QTest::newRow("an argument") << QStringList{"catatan.txt"} << 2 << ""
                                     << "ktn: Unexpected argument 'catatan.txt'.\n" + tryHelp << true;
        QTest::newRow("data root without its folder") << QStringList{"--data-root"} << 2 << ""
                                                      << "ktn: Missing value after '--data-root'.\n" + tryHelp << true;
        // An empty value after `=` is a different case from no value at all, and has its own
        // message.
        QTest::newRow("data root empty") << QStringList{"--data-root="} << 2 << ""
                                         << "ktn: --data-root needs a folder.\n" + tryHelp << true;
        // Without a window system the answers stay the same; only a start is refused, saying why.
        QTest::newRow("help, no display") << QStringList{"--help"} << 0 << help << "" << false;
        QTest::newRow("unknown option, no display") << QStringList{"--frobnicate"} << 2 << ""
                                                    << "ktn: Unknown option 'frobnicate'.\n" + tryHelp << false;
        // The empty command line is a valid one, so the refusal is exit code 1, not 2.
        QTest::newRow("start, no display") << QStringList{} << 1 << ""
                                           << "ktn: there is no display to show the program's windows on "
                                              "(DISPLAY and WAYLAND_DISPLAY are not set).\n"
                                           << false;
    }
    void answers()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QFETCH(bool, display);
        QProcessEnvironment env = sandboxed(sandbox);
        // QT_QPA_PLATFORM has to go as well, since sandboxed() set it to offscreen and the program
        // could then start without a display.
        if (!display)
            for (const char* variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
                env.remove(variable);
        const Run r = run(arguments, env);
        // A failed QCOMPARE ends the test at once; with standard error first, the program's own
        // message is what the report shows.
        QCOMPARE(r.err, err);
        QCOMPARE(r.out, out);
        QCOMPARE(r.exitCode, exitCode);
        // sandboxed() names this folder as the data root, so its absence shows that no database
        // folder was made there.
        QVERIFY(!QFileInfo::exists(sandbox + "/from-environment"));
    }

    // SQLite (with its page cipher) is built into the program with its symbols hidden: the
    // binary neither exports a sqlite3_ symbol nor asks the system's SQLite for one, so no other
    // SQLite loaded beside it can stand in for it.
    void sqliteIsTheProgramsOwn()
    {
        QProcess nm;
        // `-D` lists the dynamic symbols, both those the binary defines and those it wants from
        // libraries, so one search covers exporting and importing.
        nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral(KTN_BINARY)});
        QVERIFY(nm.waitForFinished(30000));
        QCOMPARE(nm.exitCode(), 0);
        const QString symbols = QString::fromLocal8Bit(nm.readAllStandardOutput());
        // Without this, an empty listing would pass the next check.
        QVERIFY(symbols.contains(QLatin1String("sodium_init"))); // the table was read
        // nm puts a blank before each name, so the leading blank ties the match to a name's start:
        // `U sqlite3_open` is found, `T my_sqlite3_open` is not.
        QVERIFY2(!symbols.contains(QLatin1String(" sqlite3_")), qPrintable(symbols));
    }

    // --version says where the help pages and pictures were found, so an installed copy can
    // be checked; a program folder without them is named as missing.
    void version_data()
    {
        QTest::addColumn<bool>("complete");
        QTest::addColumn<QString>("out");
        // version() puts the program folder in place of both `%1`.
        QTest::newRow("found") << true << "ktn 1.0\nHelp pages: %1/bantuan/html/index.html\nPictures: %1/image\n";
        QTest::newRow("missing") << false
                                 << "ktn 1.0\nHelp pages: %1/bantuan/html/index.html (missing)\n"
                                    "Pictures: %1/image (missing)\n";
    }
    void version()
    {
        QFETCH(bool, complete);
        QFETCH(QString, out);
        const QString program = sandbox + "/program";
        // The pictures' folder exists in both rows, so the "missing" row also shows that an empty
        // one is reported as missing.
        QVERIFY(QDir().mkpath(program + "/image"));
        if (complete) {
            makeFile(program + "/bantuan/html/index.html");
            makeFile(program + "/image/banner_hitam.bmp");
        }
        const Run r = run({"--version"}, sandboxed(sandbox));
        QCOMPARE(r.err, QString());
        QCOMPARE(r.out, out.arg(program));
        QCOMPARE(r.exitCode, 0);
    }

    // The program keeps its databases where --data-root says, before KTN_DATA_ROOT, which
    // still works alone; a relative folder is taken from where the program was started.
    void dataRoot_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("used");
        QTest::addColumn<QString>("unused");
        QTest::newRow("option") << QStringList{"--data-root", "%1/chosen"} << "chosen"
                                << "from-environment";
        QTest::newRow("option with =") << QStringList{"--data-root=%1/chosen"} << "chosen"
                                       << "from-environment";
        QTest::newRow("relative") << QStringList{"--data-root", "relative"} << "relative"
                                  << "from-environment";
        QTest::newRow("environment") << QStringList{} << "from-environment"
                                     << "chosen";
    }
    void dataRoot()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, used);
        QFETCH(QString, unused);
        // With a sandbox of /tmp/a, `--data-root=%1/chosen` becomes `--data-root=/tmp/a/chosen`;
        // "relative" has no placeholder and stays as it is.
        for (QString& a : arguments)
            a.replace("%1", sandbox);
        // run() waits for the program to end, but here it is expected to stay open, so the process
        // is handled directly.
        QProcess p;
        p.setProcessEnvironment(sandboxed(sandbox));
        // Makes the "relative" row resolve to the sandbox's own `relative` folder, where the
        // database is looked for.
        p.setWorkingDirectory(sandbox);
        p.start(QStringLiteral(KTN_BINARY), arguments);
        QVERIFY(p.waitForStarted());
        // The login database is made at the start, before the login window shows.
        const QString loginDatabase = sandbox + "/" + used + "/vtdln/lgn.vtd";
        // Returns as soon as the file appears, and handles events meanwhile, so `p` notices if the
        // program ends early.
        const bool made = QTest::qWaitFor([&] { return QFileInfo::exists(loginDatabase); }, 30000);
        // Read before kill(), after which the state would no longer tell whether the program was
        // running by itself.
        const QProcess::ProcessState state = p.state();
        p.kill();
        p.waitForFinished();
        QVERIFY2(made, qPrintable(QString::fromLocal8Bit(p.readAllStandardError())));
        QCOMPARE(state, QProcess::Running); // it went on to its login window
        QVERIFY(!QFileInfo::exists(sandbox + "/" + unused));
    }

    // The user's own host manifests name the host beside the binary that wrote them, are the
    // user's alone, and replace what stood at their names (a link there is replaced, never
    // written through); without the host beside it, or where a folder cannot be made, nothing
    // is written and the message says why.
    void installBrowserHost_data()
    {
        // `setup` picks what installBrowserHost() prepares before the run; `<sandbox>` and
        // `<alone>` in the texts are replaced there, once the folders exist.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        const QString wrote = "Wrote <sandbox>/config/chromium/NativeMessagingHosts/id.kestrana.ktn.json\n"
                              "Wrote <sandbox>/home/.mozilla/native-messaging-hosts/id.kestrana.ktn.json\n";
        QTest::newRow("first time") << "" << 0 << wrote << "";
        QTest::newRow("over older ones") << "older" << 0 << wrote << "";
        QTest::newRow("a link at the name") << "link" << 0 << wrote << "";
        QTest::newRow("no host beside ktn")
            << "alone" << 1 << ""
            << "ktn: the browser's host program <alone>/ktn-browser-host is missing: it is installed beside ktn, and "
               "nothing was written.\n";
        QTest::newRow("a file where a folder goes")
            << "blocked" << 1 << ""
            << "ktn: The folder <sandbox>/config/chromium/NativeMessagingHosts cannot be made.\n";
    }
    void installBrowserHost()
    {
        QFETCH(QString, setup);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        const QString chromium = sandbox + "/config/chromium/NativeMessagingHosts/id.kestrana.ktn.json";
        const QString firefox = sandbox + "/home/.mozilla/native-messaging-hosts/id.kestrana.ktn.json";
        const QString elsewhere = sandbox + "/elsewhere.json";
        QString binary = QStringLiteral(KTN_BINARY);
        // A second name of the binary in a folder of its own (beside the build, so a hard link).
        QTemporaryDir alone(QStringLiteral(KTN_BUILD_DIR "/tst_commandline-XXXXXX"));
        // The older files are empty and have the default permissions, so the later checks of text
        // and mode fail if either is left as it was.
        if (setup == "older") {
            makeFile(chromium);
            makeFile(firefox);
        } else if (setup == "link") {
            makeFile(chromium);
            QVERIFY(QDir().mkpath(QFileInfo(firefox).path()));
            makeFile(elsewhere);
            // Firefox's manifest name becomes a link to `elsewhere`, whose content is checked at
            // the end.
            QVERIFY(QFile::link(elsewhere, firefox));
        } else if (setup == "alone") {
            QVERIFY(alone.isValid());
            binary = alone.path() + "/ktn";
            // A hard link has no target to resolve, so the program finds itself in `alone`, where
            // no host lies. It needs both names on one file system, which is why the folder is
            // made in the build tree.
            QCOMPARE(::link(KTN_BINARY, QFile::encodeName(binary).constData()), 0);
        } else if (setup == "blocked") {
            // A plain file where the `chromium` folder should be, so no folder can be made below
            // it.
            makeFile(sandbox + "/config/chromium");
        }

        const Run r = run({"--install-browser-host"}, sandboxed(sandbox), binary);
        QCOMPARE(r.err, err.replace("<sandbox>", sandbox).replace("<alone>", alone.path()));
        QCOMPARE(r.out, out.replace("<sandbox>", sandbox));
        QCOMPARE(r.exitCode, exitCode);
        if (exitCode != 0) {
            // No failing row prepares this file, so its existence would mean the program wrote it.
            // In the "blocked" row it shows that the failure at Chromium's folder also kept
            // Firefox's manifest from being written.
            QVERIFY(!QFileInfo::exists(firefox));
            return;
        }
        // Each row that gets here ran KTN_BINARY itself, so the host is expected in its folder:
        // /b/ktn gives /b/ktn-browser-host.
        const QString host = QFileInfo(QStringLiteral(KTN_BINARY)).absolutePath() + "/ktn-browser-host";
        // Both manifests share this beginning and differ in the last key, which says who may start
        // the host.
        const QString head = QStringLiteral("{\n"
                                            "  \"name\": \"id.kestrana.ktn\",\n"
                                            "  \"description\": \"ktn: fills and saves the browser's logins from the "
                                            "ktn running on this computer\",\n"
                                            "  \"path\": \"%1\",\n"
                                            "  \"type\": \"stdio\",\n")
                                 .arg(host);
        QCOMPARE(
            readFile(chromium),
            (head + "  \"allowed_origins\": [\"chrome-extension://jeibjeainnpbpecmofahnfepfbekimjn/\"]\n}\n").toUtf8());
        QCOMPARE(readFile(firefox), (head + "  \"allowed_extensions\": [\"ktn@kestrana.id\"]\n}\n").toUtf8());
        for (const QString& path : {chromium, firefox}) {
            QVERIFY(!QFileInfo(path).isSymLink());
            struct stat st {};
            // lstat does not follow a link, so the mode read is that of the entry at this very
            // name.
            QCOMPARE(::lstat(QFile::encodeName(path).constData(), &st), 0);
            // The mask drops the file type and keeps the permission, set-id and sticky bits: a
            // regular file's 0100600 becomes 0600.
            QCOMPARE(st.st_mode & 07777, 0600u);
        }
        // `elsewhere` was made empty and has to stay so; a write through the link would have left
        // Firefox's manifest in it, and a deleted file would read as "(missing)".
        if (setup == "link")
            QCOMPARE(readFile(elsewhere), QByteArray());
    }
};

// The test process shows no window itself, so it needs no display; the child's platform comes from
// its own environment.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
