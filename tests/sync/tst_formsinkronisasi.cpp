// The sync settings dialog: what it shows, the folders it refuses, and what OK stores.

#include "common/FormPengaturan.h"
#include "core/MainSettings.h"
#include "platform/SettingsStore.h"
#include "support/Looks.h"
#include "support/TestEnvironment.h"
#include "sync/FormSinkronisasi.h"
#include "sync/SyncSettings.h"
#include "sync/WindowRows.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using folder_sync::FormSinkronisasi;
using folder_sync::SyncSettings;
using Icon = platform::MessageBox::Icon;

namespace {

// Finds a descendant of `w` by object name and type. A missing name or a control of another type
// ends the whole run through qFatal, so callers use the result without a null check. Renaming a
// control in the dialog therefore means changing the strings here too.
template <typename T> T* child(QWidget& w, const char* name)
{
    T* c = w.findChild<T*>(QLatin1String(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

// The click is handled before this returns. When the button opens a modal window, that window runs
// and closes inside the call, so folder answers, expected boxes and modal callbacks have to be set
// up beforehand.
void click(QWidget& w, const char* button)
{
    QTest::mouseClick(child<QPushButton>(w, button), Qt::LeftButton);
}

} // namespace

// Each test drives a real dialog by its controls' object names, closes it with a button, then
// reads the settings back through loadSyncSettings. Comparing with a default SyncSettings{} is how
// the tests show that nothing was stored, which holds only if each test starts with no sync
// settings.
class TestFormSinkronisasi : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;
    std::unique_ptr<QTemporaryDir> place; // folders outside the data root

    // Turns sync on with `folder` chosen through the folder dialog.
    void choose(FormSinkronisasi& form, const QString& folder)
    {
        // The answer is queued first because the click below opens the folder dialog, which takes
        // it.
        env->queueFolder(folder);
        click(form, "cmPilihFolder");
        child<QCheckBox>(form, "cekSinkronisasi")->setChecked(true);
    }

private slots:
    // Qt Test runs this before each test function and again before each data row, so every row
    // gets its own environment and temporary folder. If the login check fails, the test itself is
    // not run. The account name matters later: the dialog's note is expected to name a file
    // starting with "budiman.".
    void init()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        place = std::make_unique<QTemporaryDir>();
        env->createAccount("budiman", "rahasia-1");
        QVERIFY(env->logIn("budiman", "rahasia-1"));
    }
    // Runs after failed tests as well. Resetting `place` deletes the temporary folder with the
    // files and links made in it, while the environment still exists.
    void cleanup()
    {
        place.reset();
        env.reset();
    }

    // The settings window's "Sinkronisasi..." opens the dialog over it.
    void theSettingsWindowOpensIt()
    {
        // Comes before the settings window is constructed, because the test looks for the
        // cmSinkronisasi button in that window.
        folder_sync::installWindowRows();
        common::FormPengaturan settings;
        QString opened;
        QWidget* owner = nullptr;
        // Registered before the click, since the click does not return while the dialog is open.
        // The callback copies the name and parent out for the checks that follow, and its reject()
        // closes the dialog so that the click can return.
        env->runOnNextModal([&](QWidget* w) {
            opened = w->objectName();
            owner = w->parentWidget();
            static_cast<QDialog*>(w)->reject();
        });
        QTest::mouseClick(child<QPushButton>(settings, "cmSinkronisasi"), Qt::LeftButton);
        QCOMPARE(opened, QString("FormSinkronisasi"));
        QCOMPARE(owner, &settings);
        QCOMPARE(folder_sync::loadSyncSettings(), SyncSettings{});
    }

    // A device starts with sync off, no folder, its computer's name offered and no id yet; a
    // Cancel after changes stores nothing.
    void syncIsOffUntilTurnedOn()
    {
        {
            // The inner block destroys the dialog before the store is read, so anything written
            // while it closes would be noticed too.
            FormSinkronisasi form(nullptr);
            QVERIFY(!child<QCheckBox>(form, "cekSinkronisasi")->isChecked());
            QCOMPARE(child<QLineEdit>(form, "textFolder")->text(), QString());
            // The computer's name is offered only as placeholder text; the field itself stays
            // empty until something is typed.
            QCOMPARE(child<QLineEdit>(form, "textNamaPerangkat")->text(), QString());
            QCOMPARE(child<QLineEdit>(form, "textNamaPerangkat")->placeholderText(), QString("TESTPC"));
            QCOMPARE(child<QLineEdit>(form, "textIdPerangkat")->text(), QString());
            // With no id yet, the note shows the literal text "<id>" in the file name.
            QVERIFY(child<QLabel>(form, "LabelCatatan")->text().contains("budiman.<id>.ktnsync"));
            choose(form, place->path());
            child<QLineEdit>(form, "textNamaPerangkat")->setText("Laptop");
            click(form, "cmBatal");
            QCOMPARE(form.result(), int(QDialog::Rejected));
        }
        QCOMPARE(folder_sync::loadSyncSettings(), SyncSettings{});
        // Loading would give the same defaults if defaults had been written, so this also checks
        // that the key was never stored.
        QVERIFY(!platform::SettingsStore::contains("Sinkronisasi", "Aktif"));
    }

    // A folder that cannot take the sync files is told, the dialog stays open and nothing is
    // stored.
    void aFolderThatCannotTakeTheFilesIsRefused_data()
    {
        // `kind` selects the setup in the test, or is itself the path for "/proc" and "/". The
        // temporary paths are known only at run time, so messages carry %place and %root, which
        // the test fills in.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("none chosen") << "none"
                                     << "Pilih folder sinkronisasi.";
        QTest::newRow("missing") << "missing"
                                 << "Folder %place/hilang tidak ada.";
        QTest::newRow("a file") << "file"
                                << "%place/berkas.txt bukan folder.";
        // /proc exists and is a directory, but files cannot be created in it even by the
        // superuser, so this row does not depend on who runs the tests.
        QTest::newRow("not writable") << "/proc"
                                      << "Folder /proc tidak dapat ditulisi.";
        QTest::newRow("inside the data root")
            << "inside"
            << "Folder sinkronisasi tidak boleh berada di dalam folder data ktn (%root) atau memuatnya.";
        QTest::newRow("the data root itself")
            << "root"
            << "Folder sinkronisasi tidak boleh berada di dalam folder data ktn (%root) atau memuatnya.";
        // The chosen path's text lies outside the data root; only following the link shows where
        // it leads. The next linked row is the reverse, with the link in the data root's own name.
        QTest::newRow("a link into the data root")
            << "link"
            << "Folder sinkronisasi tidak boleh berada di dalam folder data ktn (%root) atau memuatnya.";
        QTest::newRow("inside a data root named through a link")
            << "through link"
            << "Folder sinkronisasi tidak boleh berada di dalam folder data ktn (%root) atau memuatnya.";
        QTest::newRow("holding the data root")
            << "parent"
            << "Folder sinkronisasi tidak boleh berada di dalam folder data ktn (%root) atau memuatnya.";
        QTest::newRow("the file system's root")
            << "/"
            << "Folder sinkronisasi tidak boleh berada di dalam folder data ktn (%root) atau memuatnya.";
    }
    void aFolderThatCannotTakeTheFilesIsRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        // The canonical path has links resolved, and it is what the refusal message is expected to
        // show, even in the row where the program knows the data root by a link.
        const QString root = QFileInfo(env->dataRoot()).canonicalFilePath();
        const QByteArray dataRoot = qgetenv("KTN_DATA_ROOT");
        // The guard puts the variable back even when a QVERIFY returns early. It holds `dataRoot`
        // by reference, so that variable must be declared before it.
        const auto restoreRoot = qScopeGuard([&dataRoot] { qputenv("KTN_DATA_ROOT", dataRoot); });
        QString folder;
        if (kind == "missing") {
            folder = place->path() + "/hilang";
        } else if (kind == "file") {
            folder = place->path() + "/berkas.txt";
            QFile file(folder);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (kind == "inside") {
            // The folder is really created, so the refusal comes from where it lies and not from
            // its absence.
            folder = root + "/sinkron";
            QVERIFY(QDir().mkpath(folder));
        } else if (kind == "root") {
            folder = root;
        } else if (kind == "link") {
            folder = place->path() + "/tautan";
            QVERIFY(QFile::link(root, folder));
        } else if (kind == "through link") {
            // The program is told the data root by a link's name; the folder is named as it is.
            const QString link = place->path() + "/data-tautan";
            QVERIFY(QFile::link(root, link));
            // Set before the dialog is constructed; encodeName turns the path into the bytes the
            // file system uses.
            qputenv("KTN_DATA_ROOT", QFile::encodeName(link));
            folder = root + "/sinkron";
            QVERIFY(QDir().mkpath(folder));
        } else if (kind == "parent") {
            // The parent of the data root: for a root of /tmp/x/data this gives /tmp/x.
            folder = QFileInfo(root).absolutePath();
        } else if (kind != "none") {
            folder = kind;
        }
        // For example, with `place` at /tmp/abc the "missing" row expects "Folder /tmp/abc/hilang
        // tidak ada."
        message.replace("%place", place->path()).replace("%root", root);

        FormSinkronisasi form(nullptr);
        // Only the "none" row leaves `folder` empty. It turns sync on without opening the folder
        // dialog at all.
        if (folder.isEmpty())
            child<QCheckBox>(form, "cekSinkronisasi")->setChecked(true);
        else
            choose(form, folder);
        env->expectBox(Icon::Exclamation, "Sinkronisasi", platform::MessageBox::Ok, message);
        click(form, "cmOK");
        // Rejected is also the result a QDialog has before it is closed, so this shows that OK did
        // not accept.
        QCOMPARE(form.result(), int(QDialog::Rejected)); // still open: nothing accepted it
        QVERIFY(!platform::SettingsStore::contains("Sinkronisasi", "Aktif"));
        QCOMPARE(folder_sync::loadSyncSettings(), SyncSettings{});
    }

    // A good folder is stored with the name typed and a new device id, which the dialog shows
    // the next time; the file the note names is the account's under that id.
    void aGoodFolderIsStoredWithTheDevicesId()
    {
        const QString folder = place->path() + "/Sinkron";
        QVERIFY(QDir().mkpath(folder));
        {
            FormSinkronisasi form(nullptr);
            // The spaces around the name are expected to be trimmed: "  Laptop Budi " is stored as
            // "Laptop Budi". It is typed before the folder is chosen to show that choosing leaves
            // it alone.
            child<QLineEdit>(form, "textNamaPerangkat")->setText("  Laptop Budi ");
            choose(form, folder); // what was typed stays
            click(form, "cmOK");
            QCOMPARE(form.result(), int(QDialog::Accepted));
        }
        const SyncSettings stored = folder_sync::loadSyncSettings();
        QVERIFY(stored.enabled);
        QCOMPARE(stored.folder, folder);
        QCOMPARE(stored.deviceName, QString("Laptop Budi"));
        QVERIFY(QRegularExpression("^[0-9a-f]{32}$").match(stored.deviceId).hasMatch());
        // Hidden entries are listed too, so neither the writability check nor OK may leave a file
        // behind in the folder.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());

        // A second dialog, filled from the store. The empty answer queued for its chooser must
        // leave the folder as it was, which the textFolder check below confirms.
        FormSinkronisasi again(nullptr);
        // The chooser starts in the home folder, then in the folder chosen.
        env->queueFolder(QString());
        click(again, "cmPilihFolder");
        // Two starts are recorded: one from the first dialog's chooser, when no folder was stored,
        // and one from this dialog's.
        QCOMPARE(env->folderStarts(), QStringList({QDir::homePath(), folder}));
        QVERIFY(child<QCheckBox>(again, "cekSinkronisasi")->isChecked());
        QCOMPARE(child<QLineEdit>(again, "textFolder")->text(), folder);
        QCOMPARE(child<QLineEdit>(again, "textNamaPerangkat")->text(), QString("Laptop Budi"));
        QCOMPARE(child<QLineEdit>(again, "textIdPerangkat")->text(), stored.deviceId);
        QVERIFY(child<QLabel>(again, "LabelCatatan")->text().contains("budiman." + stored.deviceId + ".ktnsync"));

        // Turned off, the folder is not asked about again (it may be gone) and the id stays.
        QVERIFY(QDir(folder).removeRecursively());
        child<QCheckBox>(again, "cekSinkronisasi")->setChecked(false);
        click(again, "cmOK");
        QCOMPARE(again.result(), int(QDialog::Accepted));
        // The braces follow the field order: enabled, folder, id, name. The outer parentheses keep
        // the commas from splitting the macro's arguments.
        QCOMPARE(folder_sync::loadSyncSettings(), (SyncSettings{false, folder, stored.deviceId, "Laptop Budi"}));
    }

    // A computer that shares its id with another (a copied settings folder) takes a new one; the
    // dialog shows it, OK keeps it and Cancel keeps the old one.
    void aNewIdIsKeptAtOK_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("kept");
        QTest::newRow("OK") << "cmOK" << true;
        QTest::newRow("Batal") << "cmBatal" << false;
    }
    void aNewIdIsKeptAtOK()
    {
        QFETCH(QString, button);
        QFETCH(bool, kept);
        const QString old = "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
        // The stored folder exists, so OK passes the folder checks and the row tests only the id.
        QVERIFY(folder_sync::saveSyncSettings({true, place->path(), old, "Laptop"}));
        FormSinkronisasi form(nullptr);
        click(form, "cmIdBaru");
        const QString made = child<QLineEdit>(form, "textIdPerangkat")->text();
        QVERIFY(QRegularExpression("^[0-9a-f]{32}$").match(made).hasMatch());
        // The old id, 32 times "a", fits the pattern as well, so the match alone would not show
        // that the id changed.
        QVERIFY(made != old);
        QVERIFY(child<QLabel>(form, "LabelCatatan")->text().contains("budiman." + made + ".ktnsync"));
        click(form, button.toLatin1().constData());
        // After OK the stored id is `made`, after Batal it is still `old`; the other three fields
        // must be unchanged in both rows.
        QCOMPARE(folder_sync::loadSyncSettings(), (SyncSettings{true, place->path(), kept ? made : old, "Laptop"}));
    }

    // A device name with a control character pasted in is refused before anything is stored.
    void aDeviceNameWithAControlCharacterIsRefused()
    {
        // Sync stays off here, so the name is checked even when no folder is needed.
        FormSinkronisasi form(nullptr);
        child<QLineEdit>(form, "textNamaPerangkat")->setText("Laptop\tBudi");
        env->expectBox(Icon::Exclamation, "Sinkronisasi", platform::MessageBox::Ok,
                       "Nama perangkat tidak boleh memuat karakter kendali.");
        click(form, "cmOK");
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QCOMPARE(folder_sync::loadSyncSettings(), SyncSettings{});
    }

    // Each entry gives a control's object name, its Indonesian caption and its English one. The
    // test reads them back as the columns language, control and caption.
    void captionsInBothLanguages_data()
    {
        testsupport::addCaptionRows({
            {"FormSinkronisasi", "Sinkronisasi", "Sync"},
            {"cekSinkronisasi", "Sinkronkan melalui folder", "Sync through a folder"},
            {"LabelFolder", "Folder", "Folder"},
            {"cmPilihFolder", "Pilih...", "Choose..."},
            {"LabelNamaPerangkat", "Nama Perangkat", "Device Name"},
            {"LabelIdPerangkat", "ID Perangkat", "Device ID"},
            {"cmIdBaru", "ID Baru", "New ID"},
            {"LabelHasilJudul", "Hasil Terakhir", "Last Result"},
            {"LabelHasil", "Belum ada hasil sinkronisasi dalam sesi ini.", "No sync result in this session yet."},
            {"cmOK", "&OK", "&OK"},
            {"cmBatal", "Batal", "Cancel"},
            {"LabelCatatan",
             "Perangkat ini menulis data akun ke folder itu sebagai satu file, terenkripsi dengan kunci akun:\n"
             "budiman.<id>.ktnsync\nlalu membaca dan menggabungkan file perangkat lain dari akun yang sama. Folder "
             "itu dibawa ke komputer lain oleh program sinkronisasi Anda.",
             "This device writes the account's data into that folder as one file, encrypted with the account's "
             "key:\nbudiman.<id>.ktnsync\nthen reads and merges the other devices' files of the same account. Your "
             "sync program carries the folder to your other computers."},
        });
    }
    void captionsInBothLanguages()
    {
        QFETCH(int, language);
        QFETCH(QString, control);
        QFETCH(QString, caption);
        // The language is set before the dialog is constructed, so its captions are made in that
        // language; 0 is Indonesian.
        core::MainSettings::instance().setValue(core::Setting::cmbBahasa, language);
        FormSinkronisasi form(nullptr);
        // findChild searches only descendants, so the dialog's own title needs the separate
        // branch.
        QWidget* w = control == form.objectName() ? &form : form.findChild<QWidget*>(control);
        QVERIFY(w);
        QCOMPARE(testsupport::shownCaption(w), caption);
        // The device id's box says when an id comes while there is none.
        QCOMPARE(child<QLineEdit>(form, "textIdPerangkat")->placeholderText(),
                 language == 0 ? QString("dibuat saat sinkronisasi dinyalakan")
                               : QString("made when sync is turned on"));
    }
};

// Supplies main() with a QApplication, which the widgets need, and runs the private slots. The
// .moc include after it is needed because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestFormSinkronisasi)
#include "tst_formsinkronisasi.moc"
