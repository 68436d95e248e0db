// The start at the desktop's login: the autostart entry written for this program and removed, the
// folder it goes in, and what is refused (a link, a file not ktn's, a folder that cannot be
// written), each leaving what stood there as it was.

#include "support/ReadOnlyFolder.h"
#include "support/TestEnvironment.h"
#include "tray/Autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using tray::AutostartFile;
// QVariant has to know the enum before a test table can hold it in a column, as
// addColumn<AutostartFile> and QFETCH do below. The macro works only at global scope, so it stands
// before the unnamed namespace.
Q_DECLARE_METATYPE(tray::AutostartFile)

namespace {

// Gives the same empty result for an empty file and for one that cannot be opened, such as a
// missing file, a folder or a link to nowhere. Two equal results therefore prove nothing about
// existence, and the tests ask that separately.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the whole content, since WriteOnly truncates, and follows a link to its target. The
// file is flushed and closed on return, so the caller can read it at once. A failed QVERIFY here
// marks the test failed but returns only from this helper.
void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// Qt Test runs init() and cleanup() around each data row, so no row finds an entry left by the one
// before it. A _data() function runs before the init() of its rows, while env and home are still
// null; this is why rows hold marks such as <home> and <sandbox>, filled in by the test itself.
class TestAutostart : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;
    // Holds what tests place by an explicit path: link targets, a locked folder, a plain file.
    // QTemporaryDir removes the folder with its content when it is destroyed.
    std::unique_ptr<QTemporaryDir> home;

    // Built from the sandbox's config home and not from tray::autostartPath(), so calls that pass
    // no path are checked against a location worked out independently. Usable only between init()
    // and cleanup().
    QString folder() const { return env->configHome() + "/autostart"; }
    QString path() const { return folder() + "/ktn.desktop"; }

private slots:
    void init()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        home = std::make_unique<QTemporaryDir>();
        // A failure here makes Qt Test pass over the row's test function, so no test works with an
        // invalid folder.
        QVERIFY(home->isValid());
    }
    void cleanup()
    {
        // Released in the reverse of the order in init(), so the temporary folder goes while the
        // environment it was made in still stands.
        home.reset();
        env.reset();
    }

    // The folder the desktops read: XDG_CONFIG_HOME's when it is an absolute path, else the home's.
    void theFolderFollowsTheConfigHome_data()
    {
        QTest::addColumn<QString>("configHome");
        QTest::addColumn<QString>("path"); // <home> the home folder
        // The trailing slash must not show up doubled in the result.
        QTest::newRow("set") << "/srv/budi/conf/"
                             << "/srv/budi/conf/autostart/ktn.desktop";
        // An empty value stands for the variable being absent: the test calls qunsetenv for it and
        // does not set an empty string.
        QTest::newRow("unset") << ""
                               << "<home>/.config/autostart/ktn.desktop";
        QTest::newRow("not absolute") << "conf"
                                      << "<home>/.config/autostart/ktn.desktop";
    }
    void theFolderFollowsTheConfigHome()
    {
        QFETCH(QString, configHome);
        QFETCH(QString, path);
        if (configHome.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome));
        QCOMPARE(tray::autostartPath(), QString(path).replace("<home>", QDir::homePath()));
    }

    // The program's own entry with this program's path as its one argument, which the desktop
    // reads back as written (desktop-file-validate finds nothing wrong), and the mark.
    void theEntryStartsThisProgram_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("exec");
        QTest::newRow("installed") << "/usr/bin/ktn"
                                   << "Exec=/usr/bin/ktn";
        QTest::newRow("a space") << "/home/budi/Program Saya/ktn"
                                 << "Exec=\"/home/budi/Program Saya/ktn\"";
        // A lone % begins a field code in an Exec line, so a literal one is doubled. It needs no
        // quotes, unlike the space above.
        QTest::newRow("a percent sign") << "/opt/100%/ktn"
                                        << "Exec=/opt/100%%/ktn";
        // Two layers of escaping apply: inside the quotes a backslash goes before each special
        // character, then every backslash is doubled as in any desktop entry string. So a quote
        // becomes \\", a dollar \\$ and one backslash \\\\. Read without the C++ escapes,
        // /opt/a"b$c\d/ktn gives "/opt/a\\"b\\$c\\\\d/ktn".
        QTest::newRow("quote, dollar, backslash") << "/opt/a\"b$c\\d/ktn"
                                                  << "Exec=\"/opt/a\\\\\"b\\\\$c\\\\\\\\d/ktn\"";
    }
    void theEntryStartsThisProgram()
    {
        QFETCH(QString, program);
        QFETCH(QString, exec);
        QString error;
        QVERIFY2(tray::setAutostart(true, &error, program), qPrintable(error));
        QCOMPARE(tray::autostartFile(), AutostartFile::Ours);
        // The file is compared whole, so a key added, dropped, reordered or translated differently
        // in the entry has to be changed here too. Only the Exec line varies by row.
        const QString expected = "[Desktop Entry]\n"
                                 "Type=Application\n"
                                 "Name=Kestrana\n"
                                 "GenericName=Account and Personal Data Keeper\n"
                                 "GenericName[id]=Penyimpan Akun dan Data Pribadi\n"
                                 "Comment=Keep web accounts and personal data, encrypted, on this computer\n"
                                 "Comment[id]=Simpan akun web dan data pribadi, terenkripsi, di komputer ini\n" +
                                 exec +
                                 "\n"
                                 "Icon=id.kestrana.ktn\n"
                                 "Terminal=false\n"
                                 "StartupNotify=true\n"
                                 "StartupWMClass=ktn\n"
                                 "Categories=Utility;Security;\n"
                                 "Keywords=password;account;login;address book;birthday;agenda;serial key;\n"
                                 "Keywords[id]=kata sandi;akun;login;buku alamat;ulang tahun;agenda;nomor seri;\n"
                                 "X-GNOME-Autostart-enabled=true\n"
                                 "X-KTN-Autostart=true\n";
        QCOMPARE(QString::fromUtf8(bytesOf(path())), expected);
        QProcess validate;
        validate.start("desktop-file-validate", {"--no-hints", path()});
        // False as well when the tool could not be started, so this test needs
        // desktop-file-validate installed and fails without it.
        QVERIFY(validate.waitForFinished());
        QCOMPARE(QString::fromUtf8(validate.readAll()), QString());
        QCOMPARE(validate.exitCode(), 0);
    }

    // On writes the entry (its folder made), off removes it; either again changes nothing.
    void onThenOff()
    {
        QString error;
        QCOMPARE(tray::autostartFile(), AutostartFile::None);
        QVERIFY(tray::setAutostart(true, &error, "/usr/bin/ktn"));
        // Turning on over ktn's own entry is no refusal: it rewrites the entry, and the next check
        // finds the newer program's path.
        QVERIFY(tray::setAutostart(true, &error, "/usr/local/bin/ktn"));
        // The line breaks on both sides make this match the complete Exec line and not part of a
        // longer one.
        QVERIFY(bytesOf(path()).contains("\nExec=/usr/local/bin/ktn\n"));
        QVERIFY(tray::setAutostart(false, &error));
        QCOMPARE(tray::autostartFile(), AutostartFile::None);
        QVERIFY(!QFileInfo::exists(path()));
        // Off with no entry standing counts as success and leaves the error text empty.
        QVERIFY(tray::setAutostart(false, &error));
        QCOMPARE(error, QString());
        // Hidden names are listed too, so a leftover temporary file with a leading dot would also
        // fail this.
        QCOMPARE(QDir(folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }

    // The desktop's session settings turn an entry off in place: ktn's entry so turned off is off,
    // on writes it again whole and off removes it; the same keys in another group turn nothing off.
    void anEntryTheDesktopTurnedOffIsOff_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<AutostartFile>("standing");
        // The mark is the entry's last line, so Hidden=true put after it still belongs to [Desktop
        // Entry].
        QTest::newRow("hidden") << QByteArray("\nX-KTN-Autostart=true\n")
                                << QByteArray("\nX-KTN-Autostart=true\nHidden=true\n") << AutostartFile::Off;
        QTest::newRow("GNOME's switch") << QByteArray("X-GNOME-Autostart-enabled=true")
                                        << QByteArray("X-GNOME-Autostart-enabled=false") << AutostartFile::Off;
        // Here a group header comes between, so Hidden=true belongs to [Desktop Action Baru] and
        // the entry still counts as on.
        QTest::newRow("in another group")
            << QByteArray("\nX-KTN-Autostart=true\n")
            << QByteArray("\nX-KTN-Autostart=true\n[Desktop Action Baru]\nHidden=true\n") << AutostartFile::Ours;
    }
    void anEntryTheDesktopTurnedOffIsOff()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(AutostartFile, standing);
        QString error;
        QVERIFY(tray::setAutostart(true, &error, "/usr/bin/ktn"));
        const QByteArray entry = bytesOf(path());
        // Without this, a changed entry text would make the replacement do nothing, and the test
        // would go on with an unedited file.
        QVERIFY(entry.contains(from));
        write(path(), QByteArray(entry).replace(from, to));
        QCOMPARE(tray::autostartFile(), standing);
        QVERIFY(tray::setAutostart(true, &error, "/usr/bin/ktn"));
        // Byte for byte the first entry: the added Hidden line, the flipped switch and the foreign
        // group are all gone.
        QCOMPARE(bytesOf(path()), entry);
        // Edited once more, so that removal is tried on the entry as the desktop left it and not
        // on the one just written afresh.
        write(path(), QByteArray(entry).replace(from, to));
        QVERIFY(tray::setAutostart(false, &error));
        QVERIFY(!QFileInfo::exists(path()));
    }

    // What stands at the name and is not the entry ktn wrote is neither removed nor written over,
    // nor what a link leads to.
    void whatIsNotOursStays_data()
    {
        QTest::addColumn<QString>("standing");
        QTest::addColumn<bool>("on");
        // Four things standing at the name, each tried with on and off, make eight rows.
        for (const char* standing :
             {"a link to an entry", "a link to nowhere", "an entry of another hand", "a folder"}) {
            QTest::addRow("%s, on", standing) << standing << true;
            QTest::addRow("%s, off", standing) << standing << false;
        }
    }
    void whatIsNotOursStays()
    {
        QFETCH(QString, standing);
        QFETCH(bool, on);
        QVERIFY(QDir().mkpath(folder()));
        const QString other = home->path() + "/other.desktop";
        QString error;
        // The link's target is a genuine ktn entry. That row therefore shows that the link itself
        // is the ground for refusal, whatever the content behind it.
        QVERIFY(tray::setAutostart(true, &error, "/usr/bin/ktn", other)); // ours, elsewhere
        const QByteArray otherBytes = bytesOf(other);
        if (standing == "a link to an entry")
            QVERIFY(QFile::link(other, path()));
        else if (standing == "a link to nowhere")
            QVERIFY(QFile::link(home->path() + "/gone.desktop", path()));
        else if (standing == "an entry of another hand")
            write(path(), "[Desktop Entry]\nType=Application\nName=Lain\nExec=lain\n");
        else
            QVERIFY(QDir().mkpath(path()));
        const QFileInfo before(path());
        const QByteArray beforeBytes = bytesOf(path());

        QCOMPARE(tray::autostartFile(), AutostartFile::NotOurs);
        QVERIFY(!tray::setAutostart(on, &error, "/usr/bin/ktn"));
        QCOMPARE(error, path() + " tidak ditulis oleh ktn; file itu dibiarkan apa adanya.");
        const QFileInfo after(path());
        QCOMPARE(after.isSymLink(), before.isSymLink());
        QCOMPARE(after.isDir(), before.isDir());
        QCOMPARE(bytesOf(path()), beforeBytes);
        QCOMPARE(bytesOf(other), otherBytes);
        // Writing through the link to nowhere would have created its target, so the target must
        // still be missing.
        QVERIFY(!QFileInfo::exists(home->path() + "/gone.desktop"));
    }

    // A folder that cannot take the entry: the failure says why, and nothing is left.
    void aFolderThatCannotBeWrittenFails_data()
    {
        QTest::addColumn<QString>("folder"); // <sandbox>
        QTest::addColumn<QString>("error");  // <path> the entry's
        // Linux answers an attempt to create a file in /proc with "no such file", even for root,
        // so the text speaks of a missing folder although /proc exists.
        QTest::newRow("a system folder") << "/proc"
                                         << "<path> tidak dapat ditulis: foldernya tidak ada.";
        QTest::newRow("without write permission")
            << "<sandbox>/terkunci"
            << "<path> tidak dapat ditulis: tidak ada izin untuk menulis di sana.";
        QTest::newRow("a file where the folder goes") << "<sandbox>/berkas/autostart"
                                                      << "Folder <sandbox>/berkas/autostart tidak dapat dibuat.";
    }
    void aFolderThatCannotBeWrittenFails()
    {
        QFETCH(QString, folder);
        QFETCH(QString, error);
        folder.replace("<sandbox>", home->path());
        // A plain file named berkas blocks the third row: no folder can be made beneath it, and
        // the failure comes before any entry is written.
        write(home->path() + "/berkas", "bukan folder");
        const testsupport::ReadOnlyFolder readOnly(home->path(), folder.endsWith("terkunci") ? "terkunci" : folder);
        // Root, for one, is not held back by permission bits, so the expected failure could not
        // arise.
        if (!readOnly.isReadOnly())
            QSKIP("this user writes where the permissions allow none");
        const QString path = folder + "/ktn.desktop";
        QString said;
        QVERIFY(!tray::setAutostart(true, &said, "/usr/bin/ktn", path));
        // The marks are filled in now that the folder is known: <path> becomes the folder plus
        // /ktn.desktop, <sandbox> the temporary folder.
        QCOMPARE(said, QString(error).replace("<path>", path).replace("<sandbox>", home->path()));
        QCOMPARE(tray::autostartFile(path), AutostartFile::None);
        // In the third row the folder never comes to exist, so there is nothing to list. Elsewhere
        // the pattern also catches a partly written file whose name contains ktn.
        if (QFileInfo(folder).isDir())
            QCOMPARE(QDir(folder).entryList({"*ktn*"}, QDir::AllEntries | QDir::Hidden), QStringList());
    }

    // The entry in a folder that no longer takes changes stays, and the failure says why.
    void anEntryThatCannotBeRemovedStays()
    {
        const QString locked = home->path() + "/terkunci";
        QString error;
        // The entry must be written before the folder is locked. The call also creates the folder.
        QVERIFY(tray::setAutostart(true, &error, "/usr/bin/ktn", locked + "/ktn.desktop"));
        const testsupport::ReadOnlyFolder readOnly(home->path(), "terkunci");
        if (!readOnly.isReadOnly())
            QSKIP("this user removes where the permissions allow none");
        // Removing a file takes write permission on its folder, not on the file, so locking the
        // folder is enough to make this fail.
        QVERIFY(!tray::setAutostart(false, &error, "/usr/bin/ktn", locked + "/ktn.desktop"));
        QCOMPARE(error, locked + "/ktn.desktop tidak dapat dihapus: tidak ada izin untuk menulis di sana.");
        QCOMPARE(tray::autostartFile(locked + "/ktn.desktop"), AutostartFile::Ours);
    }
};

// Q_OBJECT is used in a .cpp file here, so the moc output has to be included after the class.
QTEST_MAIN(TestAutostart)
#include "tst_autostart.moc"
