// The Tools and Help commands of the main window, driven through its menu items: starting the
// companion tools and the desktop programs (or the box naming the missing file), the help
// centre, the maker's pages and mail, and the About box.

#include "core/MainSettings.h"
#include "core/SharedState.h"
#include "main/FormTentang.h"
#include "main/ToolCommands.h"
#include "platform/SettingsStore.h"
#include "support/TestEnvironment.h"
#include "ui/Appearance.h"
#include "ui/ThemedButton.h"
#include "ui/WindowRules.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMap>
#include <QTest>
#include <QUrl>
#include <memory>

using Icon = platform::MessageBox::Icon;
using testsupport::TestEnvironment;

namespace {

// What stands at the program's path before the click: nothing, a file with the owner's execute
// bit, a file without it, or a directory. The table stores it as an int, which needs no metatype
// declaration.
enum Install { Missing, Runnable, NotRunnable, AFolder };

// Last line of the missing-file box, the same for each tool; the tests append it to the row's own
// text.
const QString kAdviceId = QStringLiteral("Silahkan hubungi administrator Anda untuk menyelesaikan masalah ini!");
const QString kAdviceEn = QStringLiteral("Please contact your administrator to resolve this problem!");
// Indexed by language: 0 Indonesian, 1 English.
const QString kMissingTitle[] = {QStringLiteral("ErrorMainSystem - File Tidak Ditemukan."),
                                 QStringLiteral("ErrorMainSystem - File Not Found.")};
// Object names under which the menu items are created and later looked up by click().
const char* const kItems[] = {"menuZarnquil", "menuPlovendra",        "menuMaskoret",     "menuKV",
                              "menuSN",       "menuNotepad",          "menuPusatBantuan", "menuKH",
                              "menuPVT",      "menuHubungiDeveloper", "menuTKTN"};

// Writes the setting the commands take their language from. The tests call it before they build
// the host and click.
void setLanguage(int language)
{
    core::MainSettings::instance().setValue(core::Setting::cmbBahasa, language);
}

// Stands in for the main window: its Tools and Help items, connected as the main window does.
class MenuHost : public QWidget {
public:
    // The items must exist as named children before ConnectToolAndHelpMenus runs, because it is
    // handed nothing but this widget.
    MenuHost()
    {
        for (const char* name : kItems) {
            auto* item = new QAction(QLatin1String(name), this);
            item->setObjectName(QLatin1String(name));
            addAction(item);
        }
        main_window::ConnectToolAndHelpMenus(this);
    }
    // The name must be one from kItems, since findChild returns null for others. The commands run
    // inside trigger(), so when it returns the launch or the box is already over and can be
    // checked at once.
    void click(const QString& name) { findChild<QAction*>(name)->trigger(); }
};

// Creates the parent folders and the file, and returns false at the first step that fails, so
// callers wrap it in QVERIFY. An existing file is overwritten.
bool makeFile(const QString& path, bool runnable, const QByteArray& content = "#!/bin/sh\n")
{
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) < 0)
        return false;
    file.close();
    // setPermissions replaces the whole set, so a file made without ExeOwner is certain not to be
    // executable, whatever the defaults of the system are.
    QFile::Permissions p = QFile::ReadOwner | QFile::WriteOwner;
    if (runnable)
        p |= QFile::ExeOwner;
    return file.setPermissions(p);
}

// QVERIFY returns without a value and so cannot be used in a function that returns a pointer;
// qFatal stops the run with the label's name instead of passing on null.
QLabel* labelOf(QWidget* w, const char* name)
{
    auto* l = w->findChild<QLabel*>(QLatin1String(name));
    if (!l)
        qFatal("no label %s", name);
    return l;
}

// WindowText is the palette role a QLabel draws plain text in, so this is the colour the user
// sees.
QColor textColour(QWidget* w, const char* name)
{
    return labelOf(w, name)->palette().color(QPalette::WindowText);
}

} // namespace

// Each test sets the language and the files or settings it needs, builds a MenuHost or the box
// itself, triggers the command and reads env->launches(), which records what would have been
// started.
class TestToolCommands : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnvironment> env;
    // PATH belongs to the whole process, so the value found at the start is kept to be put back
    // after each test.
    QByteArray oldPath;
    QString bin; // the only folder on PATH

private slots:
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        setLanguage(0);
        // With this folder alone on PATH, an editor or keyboard installed on the machine running
        // the tests cannot be found, and the "missing" rows give the same result everywhere. The
        // old value must be read before it is replaced.
        bin = env->dataRoot() + "/bin";
        QVERIFY(QDir().mkpath(bin));
        oldPath = qgetenv("PATH");
        qputenv("PATH", bin.toLocal8Bit());
    }
    void cleanup()
    {
        // Put back before the environment that holds the bin folder is dropped.
        qputenv("PATH", oldPath);
        env.reset();
    }

    // Three tools are looked for under the program folder and three on PATH. The boxes name the
    // Windows file, with ".exe", while the file started here has another name or no extension.
    void eachToolStartsItsProgramOrNamesTheMissingFile_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("file"); // under the program folder, or "bin/<name>" on PATH
        QTest::addColumn<int>("install");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("firstLines"); // of the missing box, before the advice line

        const QString zarnquil = "[program_tambahan]/Zarnquil v2.0/Zarnquil v2.0";
        const QString plovendra = "[program_tambahan]/Plovendra v1.0/Plovendra v1.0";
        const QString maskoret = "[program_tambahan]/Maskoret v2.0/Maskoret v2.0";
        QTest::newRow("Zarnquil") << "menuZarnquil" << zarnquil << int(Runnable) << 0 << "";
        QTest::newRow("Zarnquil missing") << "menuZarnquil" << zarnquil << int(Missing) << 0
                                          << "Maaf file 'Zarnquil v2.0.exe' tidak ditemukan dalam sistem Anda!";
        QTest::newRow("Plovendra") << "menuPlovendra" << plovendra << int(Runnable) << 0 << "";
        QTest::newRow("Plovendra missing, English") << "menuPlovendra" << plovendra << int(Missing) << 1
                                                    << "Sorry file 'Plovendra v1.0.exe' is not found in your system!";
        QTest::newRow("Maskoret starts version 2.0") << "menuMaskoret" << maskoret << int(Runnable) << 0 << "";
        QTest::newRow("Maskoret missing") << "menuMaskoret" << maskoret << int(Missing) << 0
                                          << "Maaf file 'Maskoret v2.0.exe' tidak ditemukan dalam sistem Anda!";
        // A file that is there but cannot be executed counts as missing and gives the same box.
        QTest::newRow("Maskoret not runnable, English")
            << "menuMaskoret" << maskoret << int(NotRunnable) << 1
            << "Sorry file 'Maskoret v2.0.exe' is not found in your system!";
        // Directories normally carry the execute bit, so a test of that bit alone would accept
        // this one; it has to be a regular file as well.
        QTest::newRow("Maskoret a folder") << "menuMaskoret" << maskoret << int(AFolder) << 0
                                           << "Maaf file 'Maskoret v2.0.exe' tidak ditemukan dalam sistem Anda!";
        QTest::newRow("keyboard") << "menuKV"
                                  << "bin/onboard" << int(Runnable) << 0 << "";
        // This message has two lines of its own before the advice, where the other tools have one.
        QTest::newRow("keyboard missing") << "menuKV"
                                          << "bin/onboard" << int(Missing) << 0
                                          << "Maaf file 'osk.exe' yang berfungsi sebagai keyboard virtual\n"
                                             "tidak ditemukan dalam sistem operasi Anda!";
        QTest::newRow("keyboard missing, English")
            << "menuKV"
            << "bin/onboard" << int(Missing) << 1
            << "Sorry file 'osk.exe' which function as virtual keyboard\nis not found in your operating system!";
        QTest::newRow("sticky notes") << "menuSN"
                                      << "bin/xpad" << int(Runnable) << 0 << "";
        QTest::newRow("sticky notes not runnable")
            << "menuSN"
            << "bin/xpad" << int(NotRunnable) << 0 << "Maaf file 'StikyNot.exe' tidak ditemukan dalam sistem Anda!";
        // The runnable row uses mousepad and the missing rows name gedit. When nothing is
        // installed the path is never created, so those rows only show that no editor at all was
        // found.
        QTest::newRow("notepad") << "menuNotepad"
                                 << "bin/mousepad" << int(Runnable) << 1 << "";
        QTest::newRow("notepad missing, English")
            << "menuNotepad"
            << "bin/gedit" << int(Missing) << 1 << "Sorry file 'Notepad.exe' is not found in your system!";
        QTest::newRow("notepad missing") << "menuNotepad"
                                         << "bin/gedit" << int(Missing) << 0
                                         << "Maaf file 'Notepad.exe' tidak ditemukan dalam sistem Anda!";
    }
    void eachToolStartsItsProgramOrNamesTheMissingFile()
    {
        QFETCH(QString, item);
        QFETCH(QString, file);
        QFETCH(int, install);
        QFETCH(int, language);
        QFETCH(QString, firstLines);
        // "bin/xpad" becomes the data root plus "/bin/xpad", which lies in the folder set as PATH
        // by init. Other values are taken relative to the program folder.
        const QString path = file.startsWith("bin/") ? env->dataRoot() + "/" + file : env->programFolder() + "/" + file;
        if (install == Runnable || install == NotRunnable)
            QVERIFY(makeFile(path, install == Runnable));
        // mkpath makes a directory at the very path where the program is expected.
        if (install == AFolder)
            QVERIFY(QDir().mkpath(path));
        setLanguage(language);
        MenuHost host;
        // Announced before the click. For a missing Zarnquil in Indonesian the text is the "Maaf
        // file ..." line, a line break, then kAdviceId.
        if (install != Runnable)
            env->expectBox(Icon::Critical, kMissingTitle[language], platform::MessageBox::Ok,
                           firstLines + "\n" + (language == 1 ? kAdviceEn : kAdviceId));
        host.click(item);
        // In the three failing states nothing may be launched, and the row ends here; the checks
        // below apply to Runnable alone.
        if (install != Runnable) {
            QVERIFY(env->launches().isEmpty());
            return;
        }
        QCOMPARE(env->launches().size(), 1);
        const platform::Launcher::Call& call = env->launches().first();
        QCOMPARE(call.kind, platform::Launcher::Call::Program);
        // The launcher gets the full path even for a program found through PATH, and LaunchPath
        // holds the same string.
        QCOMPARE(call.target, path);
        QVERIFY(call.arguments.isEmpty());
        QCOMPARE(core::LaunchPath, path);
    }

    // The installed row needs no text, since no box appears; the missing case is run in both
    // languages.
    void theHelpCentre_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("text");
        QTest::newRow("installed") << 0 << true << "";
        QTest::newRow("missing")
            << 0 << false
            << "Maaf, file untuk menampilkan petunjuk bantuan tidak ditemukan!\nSilahkan instal ulang aplikasi ini.";
        QTest::newRow("missing, English")
            << 1 << false
            << "Sorry, the file to display the help manual can not be found!\nPlease reinstall this application.";
    }
    void theHelpCentre()
    {
        QFETCH(int, language);
        QFETCH(bool, installed);
        QFETCH(QString, text);
        const QString index = env->programFolder() + "/bantuan/html/index.html";
        // The page is made without the execute bit: it is opened as a document, not started as a
        // program.
        if (installed)
            QVERIFY(makeFile(index, false, "<html><body>Pusat Bantuan</body></html>\n"));
        setLanguage(language);
        MenuHost host;
        if (!installed)
            env->expectBox(Icon::Critical, "Error", platform::MessageBox::Ok, text);
        host.click("menuPusatBantuan");
        // LaunchPath is set whether or not the file exists. It holds the plain path, while the
        // launch below gets the same file as a file: URL.
        QCOMPARE(core::LaunchPath, index);
        if (!installed) {
            QVERIFY(env->launches().isEmpty());
            return;
        }
        QCOMPARE(env->launches().size(), 1);
        QCOMPARE(env->launches().first().target, QUrl::fromLocalFile(index).toString());
    }

    // Rows with an empty key show the built-in addresses; the others write one setting first and
    // show which command it affects.
    void theMakersPagesAndMail_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("key"); // the setting of section "Website"; "" leaves all unset
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("opened"); // what the desktop is handed; "" nothing
        QTest::newRow("website") << "menuKH"
                                 << ""
                                 << ""
                                 << "https://www.example.org/software/";
        QTest::newRow("update check, the same page") << "menuPVT"
                                                     << ""
                                                     << ""
                                                     << "https://www.example.org/software/";
        // A configured address is handed on unchanged, and a scheme other than https is accepted
        // here.
        QTest::newRow("website set") << "menuKH"
                                     << "Software"
                                     << "ftp://files.example.net/ktn/"
                                     << "ftp://files.example.net/ktn/";
        // The update check reads "Software", not "Alamat", so this setting leaves the built-in
        // page in place.
        QTest::newRow("the home page is another address") << "menuPVT"
                                                          << "Alamat"
                                                          << "https://home.example.net/"
                                                          << "https://www.example.org/software/";
        // A file: address is refused and nothing is launched; the next row does the same with a
        // path that has no scheme.
        QTest::newRow("a local file is no page") << "menuKH"
                                                 << "Software"
                                                 << "file:///etc/passwd"
                                                 << "";
        QTest::newRow("a local path is no page") << "menuPVT"
                                                 << "Software"
                                                 << "/etc/passwd"
                                                 << "";
        QTest::newRow("mail") << "menuHubungiDeveloper"
                              << ""
                              << ""
                              << "mailto:developer@example.org";
        QTest::newRow("mail set") << "menuHubungiDeveloper"
                                  << "EMail"
                                  << "tarvo@example.net"
                                  << "mailto:tarvo@example.net";
        // The "?" and "=" are encoded as %3F and %3D, so the mail program sees one long address
        // and no bcc header. Decoding the URL's path gives back the configured text, which is what
        // LaunchPath must hold.
        QTest::newRow("mail with headers, all of it the address") << "menuHubungiDeveloper"
                                                                  << "EMail"
                                                                  << "tarvo@example.net?bcc=all@example.net"
                                                                  << "mailto:tarvo@example.net%3Fbcc%3Dall@example.net";
    }
    void theMakersPagesAndMail()
    {
        QFETCH(QString, item);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, opened);
        // Written before the host is built and clicked, so the command finds it.
        if (!key.isEmpty())
            QVERIFY(platform::SettingsStore::write("Website", key, value));
        MenuHost host;
        host.click(item);
        // A refused address still ends up in LaunchPath, though the launcher is not called.
        if (opened.isEmpty()) {
            QVERIFY(env->launches().isEmpty());
            QCOMPARE(core::LaunchPath, value);
            return;
        }
        QCOMPARE(env->launches().size(), 1);
        QCOMPARE(env->launches().first().kind, platform::Launcher::Call::Url);
        QCOMPARE(env->launches().first().target, opened);
        // The mail address reaches LaunchPath bare.
        QCOMPARE(core::LaunchPath, opened.startsWith("mailto:") ? QUrl(opened).path() : opened);
    }

    void theAboutBoxInBothLanguages_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("button");
        QTest::newRow("Indonesian") << 0 << "Tentang"
                                    << "Tutup";
        QTest::newRow("English") << 1 << "About"
                                 << "Close";
    }
    void theAboutBoxInBothLanguages()
    {
        QFETCH(int, language);
        QFETCH(QString, caption);
        QFETCH(QString, button);
        setLanguage(language);
        // Changes the home page shown in Label9 only; Label13 must still show the built-in
        // software page.
        QVERIFY(platform::SettingsStore::write("Website", "Alamat", "https://home.example.net/"));
        MenuHost host;
        // What the box shows is noted while it stands and checked once it has closed, so a
        // failed check never leaves it open.
        struct Seen {
            // The flags start at the opposite of what is expected: if the step never runs,
            // hasClose stays true and the other two stay false, and the checks fail.
            QWidget* owner = nullptr;
            QString caption;
            bool hasClose = true;
            QMap<QString, QString> texts;
            QString button;
            int buttonStyle = 0;
            QColor buttonColour;
            bool openAfterEsc = false;
            bool closedByButton = false;
        } seen;
        // Capturing seen by reference works because the click below blocks until the box has
        // closed, so seen is still alive when this runs.
        testsupport::runOnNextModal([&seen](QWidget* modal) {
            seen.owner = modal->parentWidget();
            seen.caption = modal->windowTitle();
            seen.hasClose = ui::hasCloseCommand(modal);
            for (const QLabel* label : modal->findChildren<QLabel*>())
                seen.texts.insert(label->objectName(), label->text());
            // A QDialog normally closes on Escape. This box must stay open, which is noted before
            // the button is tried.
            QTest::keyClick(modal, Qt::Key_Escape);
            seen.openAfterEsc = modal->isVisible();
            // Without a button of this name the fields keep their defaults and the fallback below
            // closes the box.
            if (auto* close = modal->findChild<ui::ThemedButton*>("cmTutup")) {
                seen.button = close->text();
                seen.buttonStyle = close->buttonStyle();
                seen.buttonColour = close->backColour();
                close->click();
                seen.closedByButton = !modal->isVisible();
            }
            if (modal->isVisible())
                modal->close(); // the button did not close it: the check below fails
        });
        host.click("menuTKTN");
        // Zero means the step was used up, so a modal box did appear.
        QCOMPARE(env->pendingModalSteps(), 0);
        // The box must belong to the window whose menu item was clicked.
        QCOMPARE(seen.owner, &host);
        QCOMPARE(seen.caption, caption);
        QVERIFY(!seen.hasClose);
        QVERIFY(seen.openAfterEsc);
        QVERIFY(seen.closedByButton);
        QCOMPARE(seen.button, button);
        QCOMPARE(seen.buttonStyle, 1);
        QCOMPARE(seen.buttonColour, ui::fromBgr(0xFF9B48));
        const QList<QPair<QString, QString>> texts = {
            {"Label1", "Veltrano Kestrana"},
            {"Label2", "Version 1.0"},
            {"Label3", "Developer/Programmer by"},
            {"Label8", "Tarvo Quennel"},
            {"Label5", "Homepage"},
            {"Label9", "https://home.example.net/"},
            {"Label6", "E-Mail"},
            {"Label10", "developer@example.org"},
            {"Label7", "Check update at :"},
            {"Label13", "https://www.example.org/software/"},
        };
        // value() returns an empty string for a label that was not found, so a missing label fails
        // like a wrong text.
        for (const auto& [name, text] : texts)
            QCOMPARE(seen.texts.value(name), text);
        QVERIFY(!QApplication::activeModalWidget());
    }

    // No setting is written in this test, so the addresses are the built-in ones. The author row
    // shows that a link's target can differ from its text: Label8 shows a name but opens a web
    // address.
    void eachLinkOpensItsAddressAndTurnsBlack_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("opened");
        QTest::newRow("author") << "Label8"
                                << "https://social.example.org/author";
        QTest::newRow("home page") << "Label9"
                                   << "https://www.example.org/";
        QTest::newRow("mail") << "Label10"
                              << "mailto:developer@example.org";
        QTest::newRow("software page") << "Label13"
                                       << "https://www.example.org/software/";
    }
    void eachLinkOpensItsAddressAndTurnsBlack()
    {
        QFETCH(QString, link);
        QFETCH(QString, opened);
        const QColor blue = ui::fromBgr(0xC00000);
        const char* const links[] = {"Label8", "Label9", "Label10", "Label13"};
        // The first pass clicks one link and checks the colours; the second builds a new box only
        // to see that all four links are blue again, so the black must not outlive the box.
        for (int showing = 0; showing < 2; ++showing) {
            main_window::FormTentang box;
            // Every showing starts with blue links.
            for (const char* name : links)
                QCOMPARE(textColour(&box, name), blue);
            if (showing == 1)
                break;
            // The event goes straight to the label, so the box need not be shown.
            QTest::mouseClick(labelOf(&box, qPrintable(link)), Qt::LeftButton);
            QCOMPARE(env->launches().size(), 1);
            QCOMPARE(env->launches().first().target, opened);
            // Only the clicked link turns black; the other three must keep their blue.
            for (const char* name : links)
                QCOMPARE(textColour(&box, name), QLatin1String(name) == link ? QColor(Qt::black) : blue);
        }
    }
};

// Supplies main() with a QApplication, which the host widget and the About box need before they
// can be created.
QTEST_MAIN(TestToolCommands)
#include "tst_toolcommands.moc"
