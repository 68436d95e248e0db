// The installed program: `cmake --install` into a scratch folder, checked by the desktop's own
// validators and started from there; and the Debian package, checked by lintian.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {
struct Run {
    int exitCode = -1;
    QString output; // standard output
    QString errors; // standard error
};

Run run(const QString& program, const QStringList& arguments, const QProcessEnvironment& env, int timeoutMs = 120000)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, arguments);
    if (!p.waitForStarted())
        return {-1, {}, program + QStringLiteral(" did not start (scripts/deps installs it)")};
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromLocal8Bit(p.readAllStandardOutput()), QString::fromLocal8Bit(p.readAllStandardError())};
}

Run run(const QString& program, const QStringList& arguments, int timeoutMs = 120000)
{
    return run(program, arguments, QProcessEnvironment::systemEnvironment(), timeoutMs);
}

const QString kId = QStringLiteral(KTN_APP_ID);

QString readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("(missing)");
}

// The browsers' host manifests, as the install leaves them in the system's folders: path in the
// package, and the text naming the host installed with /usr as the prefix.
struct HostManifest {
    const char* row;
    QString path;
    QString text;
};
QList<HostManifest> hostManifests()
{
    const QString head = "{\n"
                         "  \"name\": \"id.kestrana.ktn\",\n"
                         "  \"description\": \"ktn: fills and saves the browser's logins from the ktn running on this "
                         "computer\",\n"
                         "  \"path\": \"/usr/bin/ktn-browser-host\",\n"
                         "  \"type\": \"stdio\",\n";
    return {{"Chromium", "etc/chromium/native-messaging-hosts/id.kestrana.ktn.json",
             head + "  \"allowed_origins\": [\"chrome-extension://jeibjeainnpbpecmofahnfepfbekimjn/\"]\n}\n"},
            {"Firefox", "usr/lib/mozilla/native-messaging-hosts/id.kestrana.ktn.json",
             head + "  \"allowed_extensions\": [\"ktn@kestrana.id\"]\n}\n"}};
}
} // namespace

class TestInstall : public QObject {
    Q_OBJECT
    QTemporaryDir destDir;
    QString usr; // <DESTDIR>/usr

    // A key of the menu entry's [Desktop Entry] group.
    QString desktopEntry(const QString& key) const
    {
        QFile f(usr + "/share/applications/" + kId + ".desktop");
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        const QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
        for (const QString& line : lines)
            if (line.startsWith(key + '='))
                return line.mid(key.size() + 1);
        return {};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(destDir.isValid());
        usr = destDir.path() + "/usr";
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DESTDIR", destDir.path());
        const Run install =
            run(QStringLiteral(KTN_CMAKE), {"--install", KTN_BUILD_DIR, "--prefix", "/usr", "--strip"}, env);
        QVERIFY2(install.exitCode == 0, qPrintable(install.output + install.errors));
    }

    void validators_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("file");
        QTest::newRow("menu entry") << "desktop-file-validate" << QStringList{}
                                    << "share/applications/" + kId + ".desktop";
        QTest::newRow("AppStream") << "appstreamcli" << QStringList{"validate", "--no-net", "--pedantic"}
                                   << "share/metainfo/" + kId + ".metainfo.xml";
    }
    void validators()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(QString, file);
        const Run r = run(program, arguments << usr + "/" + file);
        const QString said = r.output + r.errors;
        QVERIFY2(r.exitCode == 0, qPrintable(said));
        // Nothing to say at all: AppStream's infos and pedantic notes count, and so do the menu
        // entry's warnings (its hint that Security could go with Settings or System is no fault).
        const QRegularExpression issue("^[EWIP]: |: (error|warning): ", QRegularExpression::MultilineOption);
        QVERIFY2(!said.contains(issue), qPrintable(said));
    }

    // The menu entry's icon at every size a menu asks for, plus the drawing it comes from.
    void icons_data()
    {
        QTest::addColumn<int>("size");
        for (int size : {16, 32, 48, 64, 128, 256})
            QTest::addRow("%d", size) << size;
    }
    void icons()
    {
        QFETCH(int, size);
        QCOMPARE(desktopEntry("Icon"), kId);
        const QImage icon(usr + QStringLiteral("/share/icons/hicolor/%1x%1/apps/").arg(size) + kId + ".png");
        QCOMPARE(icon.size(), QSize(size, size));
        QVERIFY(QFile::exists(usr + "/share/icons/hicolor/scalable/apps/" + kId + ".svg"));
    }

    // The program the menu entry starts, started from the scratch install without KTN_HOME,
    // finds its help pages and pictures in the install and not in the source tree.
    void startsFromTheInstall()
    {
        const QString exec = desktopEntry("Exec");
        QCOMPARE(exec, QStringLiteral("ktn"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("KTN_HOME");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        const Run r = run(usr + "/bin/" + exec, {"--version"}, env, 30000);
        QCOMPARE(r.output, QStringLiteral("ktn 1.0\nHelp pages: %1/share/ktn/bantuan/html/index.html\n"
                                          "Pictures: %1/share/ktn/image\n")
                               .arg(usr));
        QCOMPARE(r.exitCode, 0);
        QVERIFY(QFile::exists(usr + "/share/man/man1/ktn.1.gz"));
    }

    // The command line goes beside ktn with its manual page, and runs from the install.
    void commandLine()
    {
        const Run r =
            run(usr + "/bin/ktn-cli", {"--help", "--language", "en"}, QProcessEnvironment::systemEnvironment(), 30000);
        QCOMPARE(r.output.section('\n', 0, 0), QStringLiteral("Usage: ktn-cli COMMAND [OPTIONS]"));
        QCOMPARE(r.exitCode, 0);
        QVERIFY(QFile::exists(usr + "/share/man/man1/ktn-cli.1.gz"));
    }

    // The installed bash completion offers what the installed ktn-cli takes, read from its own
    // help: the commands, a command's options, and the values of an option that has a few.
    void commandLineCompletion_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("offered");
        QTest::newRow("commands")
            << "ktn-cli " << "info ls search show generate analyze totp add edit rm bin import export backup merge clip passphrase";
        QTest::newRow("a command's start") << "ktn-cli s" << "search show";
        QTest::newRow("after an option") << "ktn-cli --json s" << "search show";
        QTest::newRow("a command's options") << "ktn-cli show --s" << "--show-secret";
        QTest::newRow("common options too") << "ktn-cli ls --" << "--ids --user --data-root --password-fd --json --language --help";
        QTest::newRow("a writing command's options, its columns not among them")
            << "ktn-cli add --"
            << "--secret-fd --generate --user --data-root --password-fd --json --language --help";
        QTest::newRow("the columns of add's category") << "ktn-cli add JejaringSosial --P"
                                                       << "--Password --Pemilik_Akun";
        QTest::newRow("an option's values") << "ktn-cli ls --language " << "id en";
        QTest::newRow("nothing after the command") << "ktn-cli ls x" << "";
    }
    void commandLineCompletion()
    {
        QFETCH(QString, line);
        QFETCH(QString, offered);
        // COMP_WORDS as bash splits the line; a line ending in a blank has an empty last word.
        const QString script = QStringLiteral("source \"$1\"; read -ra COMP_WORDS <<< \"$2\"; "
                                              "[[ \"$2\" == *' ' ]] && COMP_WORDS+=(''); "
                                              "COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _ktn_cli; echo \"${COMPREPLY[*]}\"");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("PATH", usr + "/bin:" + environment.value("PATH"));
        const Run r = run("bash", {"-c", script, "bash", usr + "/share/bash-completion/completions/ktn-cli", line},
                          environment, 30000);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.output, offered + "\n");
    }

    // The browser's host goes beside ktn, and the browsers' manifests, naming it where it is
    // installed, into the folders the browsers read whatever the prefix; the templates they are
    // made from stay out of the program's shared files.
    void browserHost_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("text");
        for (const HostManifest& m : hostManifests())
            QTest::newRow(m.row) << m.path << m.text;
    }
    void browserHost()
    {
        QFETCH(QString, path);
        QFETCH(QString, text);
        QCOMPARE(readText(destDir.path() + "/" + path), text);
        QVERIFY(QFileInfo(usr + "/bin/ktn-browser-host").isExecutable());
        QVERIFY(QFile::exists(usr + "/share/man/man1/ktn-browser-host.1.gz"));
        QVERIFY(!QFileInfo::exists(usr + "/share/ktn/browser"));
    }

    // The extension is installed twice, each folder loadable as it is: Chromium's with its own
    // manifest, Firefox's with Firefox's manifest in its place, the same code in both.
    void extension_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("manifestSays");
        QTest::addColumn<QString>("manifestLacks");
        QTest::newRow("chromium") << "chromium" << "\"service_worker\"" << "\"gecko\"";
        QTest::newRow("firefox") << "firefox" << "\"gecko\"" << "\"service_worker\"";
    }
    void extension()
    {
        QFETCH(QString, folder);
        QFETCH(QString, manifestSays);
        QFETCH(QString, manifestLacks);
        const QString root = usr + "/share/ktn/extension/" + folder;
        const QString manifest = readText(root + "/manifest.json");
        QVERIFY2(manifest.contains(manifestSays), qPrintable(manifest));
        QVERIFY2(!manifest.contains(manifestLacks), qPrintable(manifest));
        QVERIFY(!QFileInfo::exists(root + "/manifest.firefox.json"));
        for (const char* file : {"background.js", "popup/popup.html", "_locales/id/messages.json", "_locales/en/messages.json"})
            QVERIFY2(QFileInfo::exists(root + "/" + file), file);
    }

    // The Debian package: CPack with the project's package settings packs the scratch install
    // (CPack run on the build tree would first bring every target of it up to date), its
    // dependencies found from the libraries the program links; lintian finds no error in it
    // (what else it says is shown).
    void package()
    {
        QTemporaryDir out;
        QVERIFY(out.isValid());
        QFile config(out.path() + "/CPackScratch.cmake");
        QVERIFY(config.open(QIODevice::WriteOnly | QIODevice::Text));
        config.write(QStringLiteral("include(\"%1/CPackConfig.cmake\")\n"
                                    "set(CPACK_INSTALL_CMAKE_PROJECTS \"\")\n"
                                    "set(CPACK_INSTALLED_DIRECTORIES \"%2;.\")\n")
                         .arg(QStringLiteral(KTN_BUILD_DIR), destDir.path())
                         .toUtf8());
        config.close();
        const Run cpack =
            run(QStringLiteral(KTN_CPACK), {"-G", "DEB", "-B", out.path(), "--config", config.fileName()});
        QVERIFY2(cpack.exitCode == 0, qPrintable(cpack.output + cpack.errors));
        const QStringList debs = QDir(out.path()).entryList({"*.deb"}, QDir::Files);
        QCOMPARE(debs.size(), 1);
        const QString deb = out.path() + "/" + debs.constFirst();

        const Run depends = run("dpkg-deb", {"--field", deb, "Depends"});
        QCOMPARE(depends.exitCode, 0);
        for (const char* library : {"libqt6widgets6", "libsodium23", "qt6-qpa-plugins"})
            QVERIFY2(depends.output.contains(QLatin1String(library)), qPrintable(depends.output));
        // SQLite is built in (with its page cipher), never the system's.
        QVERIFY2(!depends.output.contains(QLatin1String("libsqlite3")), qPrintable(depends.output));

        // The host and its manifests are in it, the one in /etc a conffile.
        const Run contents = run("dpkg-deb", {"--contents", deb});
        QCOMPARE(contents.exitCode, 0);
        QVERIFY2(contents.output.contains(QLatin1String(" ./usr/bin/ktn-browser-host\n")), qPrintable(contents.output));
        QVERIFY2(contents.output.contains(QLatin1String(" ./usr/bin/ktn-cli\n")), qPrintable(contents.output));
        for (const HostManifest& m : hostManifests()) {
            QVERIFY2(contents.output.contains(" ./" + m.path + "\n"), qPrintable(contents.output));
            const Run text = run("sh", {"-c", "dpkg-deb --fsys-tarfile \"$0\" | tar -xOf - \"./$1\"", deb, m.path});
            QCOMPARE(text.output, m.text);
        }
        const Run conffiles = run("dpkg-deb", {"--info", deb, "conffiles"});
        QCOMPARE(conffiles.output, QStringLiteral("/etc/chromium/native-messaging-hosts/id.kestrana.ktn.json\n"));

        const Run lintian = run("lintian", {"--fail-on", "error", deb}, 300000);
        const QString said = lintian.output + lintian.errors;
        if (!said.isEmpty())
            qInfo().noquote() << "lintian:\n" << said;
        QVERIFY2(lintian.exitCode == 0, qPrintable(said));
        QVERIFY(!said.contains(QRegularExpression("^E: ", QRegularExpression::MultilineOption)));
    }
};

QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
