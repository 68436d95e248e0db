// "Baki Sistem": its captions in both languages, the keep-in-tray box off where the desktop has no
// tray, OK storing both choices (the setting and the autostart entry), and a failure that says so
// and keeps the window with what was chosen.

#include "core/MainSettings.h"
#include "platform/SettingsStore.h"
#include "support/Looks.h"
#include "support/TestEnvironment.h"
#include "tray/Autostart.h"
#include "tray/FormPengaturanBaki.h"
#include "tray/TrayIcon.h"
#include "tray/TraySettings.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <memory>

using Icon = platform::MessageBox::Icon;
using tray::FormPengaturanBaki;

// The window reads the language, the tray's presence, the saved setting and the entry as it is
// built, so each test prepares these first and constructs the form afterwards. Each row gets a new
// environment from init().
class TestFormPengaturanBaki : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;
    // The function installed in init() reads this at every question, so a test can change the
    // answer without installing another.
    bool trayThere = true;

    QString entry() const { return env->configHome() + "/autostart/ktn.desktop"; }

    // The name must be the object name of a descendant of type T, for findChild returns null
    // otherwise and the callers use the result directly.
    template <class T> static T* child(QWidget* w, const char* name) { return w->findChild<T*>(QLatin1String(name)); }

private slots:
    void init()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        // Set back for each row, since the "no tray" rows leave it false in the same test object.
        trayThere = true;
        // The function captures this object, which must outlive every question about the tray.
        // QTEST_MAIN keeps the object until all tests have run.
        tray::TrayIcon::setTrayAvailability([this] { return trayThere; });
    }
    void cleanup() { env.reset(); }

    void captionsInBothLanguages_data()
    {
        // Each entry gives an object name, the Indonesian caption and the English one. The rows
        // must provide the columns language, control and caption that the test fetches.
        testsupport::addCaptionRows({
            {"FormPengaturanBaki", "Baki Sistem", "System Tray"},
            {"cekSimpanDiBaki", "Tetap jalankan ktn di baki sistem saat jendela utama ditutup",
             "Keep ktn in the system tray when the main window is closed"},
            {"LabelTanpaBaki",
             "Desktop ini tidak memiliki baki sistem, jadi jendela utama tidak dapat disimpan di sana.",
             "This desktop has no system tray, so the main window cannot be kept there."},
            {"cekMulaiSaatLogin", "Jalankan ktn saat login ke desktop", "Start ktn when logging in to the desktop"},
            {"cmOK", "&OK", "&OK"},
            {"cmBatal", "Batal", "Cancel"},
        });
    }
    void captionsInBothLanguages()
    {
        QFETCH(int, language);
        QFETCH(QString, control);
        QFETCH(QString, caption);
        QVERIFY(core::MainSettings::instance().setValue(core::Setting::cmbBahasa, language));
        FormPengaturanBaki w(nullptr);
        // findChild searches only below the window, so the window's own title is picked out by
        // comparing its object name.
        QWidget* c = control == w.objectName() ? &w : w.findChild<QWidget*>(control);
        QVERIFY(c);
        QCOMPARE(testsupport::shownCaption(c), caption);
    }

    // What the window shows, a tray there or not; everything whole (pictures with KTN_SHOTS).
    void theWindowSaysWhatIsOn_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("tray");
        QTest::addColumn<QString>("entryNote");
        QTest::newRow("id") << 0 << true << "Ditulis sebagai <config>/autostart/ktn.desktop";
        QTest::newRow("en") << 1 << true << "Written as <config>/autostart/ktn.desktop";
        QTest::newRow("id, no tray") << 0 << false << "Ditulis sebagai <config>/autostart/ktn.desktop";
        QTest::newRow("en, no tray") << 1 << false << "Written as <config>/autostart/ktn.desktop";
    }
    void theWindowSaysWhatIsOn()
    {
        QFETCH(int, language);
        QFETCH(bool, tray);
        QFETCH(QString, entryNote);
        QVERIFY(core::MainSettings::instance().setValue(core::Setting::cmbBahasa, language));
        trayThere = tray;
        // Saved as on even in the rows without a tray, to show that the box then keeps its tick
        // and is merely disabled.
        QVERIFY(tray::saveTraySettings({.keepInTray = true}));
        QString error;
        QVERIFY(tray::setAutostart(true, &error, "/usr/bin/ktn"));
        FormPengaturanBaki w(nullptr);
        w.show();
        // isVisible() is true for a label only once its window is shown, so the checks on
        // LabelTanpaBaki depend on this.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* keep = child<QCheckBox>(&w, "cekSimpanDiBaki");
        QVERIFY(keep->isChecked());
        QCOMPARE(keep->isEnabled(), tray);
        QCOMPARE(child<QLabel>(&w, "LabelTanpaBaki")->isVisible(), !tray);
        QVERIFY(child<QCheckBox>(&w, "cekMulaiSaatLogin")->isChecked());
        QCOMPARE(child<QLabel>(&w, "LabelBerkasMulai")->text(), entryNote.replace("<config>", env->configHome()));
        QCOMPARE(testsupport::clippedTexts(&w), QStringList());
        // The picture's name carries the row: language 1 without a tray gives
        // traysettings-en-notray.
        QVERIFY(testsupport::saveShot(
            &w, QString("traysettings-%1%2").arg(language == 0 ? "id" : "en", tray ? "" : "-notray")));
        w.close();
    }

    // OK stores each choice: the setting in its section, the start as the entry's presence.
    void okStoresBothChoices_data()
    {
        QTest::addColumn<bool>("keepBefore");
        QTest::addColumn<bool>("startBefore");
        QTest::addColumn<bool>("keep");
        QTest::addColumn<bool>("start");
        QTest::newRow("both on") << false << false << true << true;
        QTest::newRow("both off") << true << true << false << false;
        // The two choices move in opposite directions here, so a mix-up between the boxes would
        // show: the setting goes from 0 to 1 while the existing entry is removed.
        QTest::newRow("keep only") << false << true << true << false;
        QTest::newRow("unchanged") << true << true << true << true;
    }
    void okStoresBothChoices()
    {
        QFETCH(bool, keepBefore);
        QFETCH(bool, startBefore);
        QFETCH(bool, keep);
        QFETCH(bool, start);
        QString error;
        QVERIFY(tray::saveTraySettings({.keepInTray = keepBefore}));
        // With startBefore false this finds no entry to remove and still succeeds.
        QVERIFY(tray::setAutostart(startBefore, &error, "/usr/bin/ktn"));
        FormPengaturanBaki w(nullptr);
        QCOMPARE(child<QCheckBox>(&w, "cekSimpanDiBaki")->isChecked(), keepBefore);
        QCOMPARE(child<QCheckBox>(&w, "cekMulaiSaatLogin")->isChecked(), startBefore);
        child<QCheckBox>(&w, "cekSimpanDiBaki")->setChecked(keep);
        child<QCheckBox>(&w, "cekMulaiSaatLogin")->setChecked(start);
        // The handler is called directly, so the window need not be shown. The real button is
        // pressed in aFailureKeepsTheWindow().
        w.cmOK_Click();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        // Reads the raw stored text and not loadTraySettings(), which pins the section, the key
        // and the form "1" or "0".
        QCOMPARE(platform::SettingsStore::read("Baki", "SimpanDiBaki"), keep ? "1" : "0");
        QCOMPARE(tray::autostartFile(), start ? tray::AutostartFile::Ours : tray::AutostartFile::None);
    }

    // ktn's entry turned off by the desktop's own settings shows the start off; turned on, it
    // starts again.
    void anEntryTheDesktopTurnedOffShowsOff()
    {
        QString error;
        QVERIFY(tray::setAutostart(true, &error, "/usr/bin/ktn"));
        const QString path = tray::autostartPath();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray entry = file.readAll();
        file.close();
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(entry).replace("X-GNOME-Autostart-enabled=true", "X-GNOME-Autostart-enabled=false"));
        // Closing flushes the edit to disk. The form built next would otherwise read the entry
        // from before it.
        file.close();
        FormPengaturanBaki w(nullptr);
        QVERIFY(!child<QCheckBox>(&w, "cekMulaiSaatLogin")->isChecked());
        child<QCheckBox>(&w, "cekMulaiSaatLogin")->setChecked(true);
        w.cmOK_Click();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        // Ours and not Off: OK has rewritten the entry with the desktop's switch on again.
        QCOMPARE(tray::autostartFile(), tray::AutostartFile::Ours);
    }

    // A refusal says why over the window, which stays with the person's choices.
    void aFailureKeepsTheWindow_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("text"); // <entry> the entry's path
        QTest::newRow("an entry of another hand") << "not ours"
                                                  << "<entry> tidak ditulis oleh ktn; file itu dibiarkan apa adanya.";
        QTest::newRow("the settings file") << "settings"
                                           << "Pengaturan tidak dapat disimpan.";
    }
    void aFailureKeepsTheWindow()
    {
        QFETCH(QString, failure);
        QFETCH(QString, text);
        QVERIFY(QDir().mkpath(env->configHome() + "/autostart"));
        if (failure == "not ours") {
            QFile other(entry());
            QVERIFY(other.open(QIODevice::WriteOnly));
            other.write("[Desktop Entry]\nType=Application\nName=Lain\nExec=lain\n");
        }
        FormPengaturanBaki w(nullptr);
        child<QCheckBox>(&w, "cekSimpanDiBaki")->setChecked(true);
        // In the "not ours" row the start is left unticked and OK must still fail, because turning
        // off is refused too for a foreign file. In the "settings" row it is ticked, and only the
        // settings file stands in the way.
        child<QCheckBox>(&w, "cekMulaiSaatLogin")->setChecked(failure != "not ours");
        // Made after the form is built, so the form loads normally and only the saving fails.
        if (failure == "settings") // a folder where the settings file goes
            QVERIFY(QDir().mkpath(platform::SettingsStore::filePath()));
        // Announced before the click, since the message box comes up while click() is still
        // running.
        env->expectBox(Icon::Critical, "Baki Sistem", platform::MessageBox::Ok, text.replace("<entry>", entry()));
        w.show();
        child<QPushButton>(&w, "cmOK")->click();
        QVERIFY(w.isVisible());
        // 0 is also the value of QDialog::Rejected, so this rules out only acceptance; the
        // visibility check above shows that the window was not closed.
        QCOMPARE(w.result(), 0);
        QVERIFY(child<QCheckBox>(&w, "cekSimpanDiBaki")->isChecked());
        // The tick on screen was not stored. In the "not ours" row this means that a refused entry
        // also leaves the tray setting as it was, although the settings file could be written.
        QVERIFY(!tray::loadTraySettings().keepInTray);
        w.close();
    }
};

// The form is a widget and needs an application object, which this main function creates before
// running the private slots.
QTEST_MAIN(TestFormPengaturanBaki)
#include "tst_formpengaturanbaki.moc"
