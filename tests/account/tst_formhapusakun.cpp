// The window that removes the logged-in account: what it names, the password it asks, the backup
// it offers first and where that may not go, the session's end without its last words, the login
// window left without a trace of the account, and its look.

#include "account/AccountRemovalEntry.h"
#include "account/FormHapusAkun.h"
#include "backup/AutoBackup.h"
#include "backup/BackupFile.h"
#include "backup/BackupWriter.h"
#include "backup/WindowRows.h"
#include "core/Session.h"
#include "db/Database.h"
#include "db/Locations.h"
#include "login/FormLogin.h"
#include "login/LoginCheck.h"
#include "login/RememberedLogin.h"
#include "login/WindowRows.h"
#include "main/FORM_UTAMA.h"
#include "support/Controls.h"
#include "support/FreshDataRoot.h"
#include "support/LoggedInMainWindow.h"
#include "support/Looks.h"
#include "support/TestEnvironment.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <memory>

using Icon = platform::MessageBox::Icon;
using testsupport::click;
using testsupport::type;
using main_window::FORM_UTAMA;

namespace {

const QString kUser = QStringLiteral("budiman");
const QString kPassword = QStringLiteral("rahasia-1");

QString boxText(QWidget* window, const char* box)
{
    auto* edit = window->findChild<QLineEdit*>(QLatin1String(box));
    return edit ? edit->text() : QStringLiteral("<no %1>").arg(QLatin1String(box));
}

QStringList loginNames()
{
    db::Database login;
    login.open(db::loginDatabasePath());
    db::Statement names = login.prepare(QStringLiteral("SELECT Nama_Pengguna FROM tbLogin ORDER BY rowid"));
    QStringList found;
    while (names.step())
        found << names.text(0);
    return found;
}

backup::BackupKey sessionBackupKey()
{
    const core::Session& s = core::Session::instance();
    return backup::BackupKey::fromRecordKey(s.recordKey(), s.passwordHash());
}

} // namespace

class TestFormHapusAkun : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;
    std::unique_ptr<testsupport::LoggedInMainWindow> loggedIn;
    QString backupFolder;

    // Budi logged in with the main window shown in `language`, Ani beside him, and the automatic
    // backups in a folder of their own: two of Budi's, one of his made by hand under an automatic
    // backup's name, and a copy of his under Ani's name. The records changed since, so a log-out
    // would write another automatic backup.
    FORM_UTAMA* budiWithBackups(int language)
    {
        env->createAccount(QStringLiteral("anisah"), QStringLiteral("rahasia-2"));
        FORM_UTAMA* main = testsupport::openMainWindow(loggedIn, *env, language);
        if (!main)
            return nullptr;
        testsupport::storeRecord("tbFTP", "satu");
        testsupport::storeRecord("tbFTP", "dua");
        backup::BackupSettings settings;
        backupFolder = env->configFolder() + QStringLiteral("/cadangan");
        settings.folder = backupFolder;
        if (!backup::saveBackupSettings(settings))
            return nullptr;
        const QString automatic = backup::writeAutomaticBackup(settings, backup::BackupKind::Automatic);
        backup::writeAutomaticBackup(settings, backup::BackupKind::BeforeRestore);
        backup::backUpAccount(backupFolder + QStringLiteral("/budiman-20990101-000000Z.ktnbackup"), sessionBackupKey());
        QFile::copy(automatic, backupFolder + QStringLiteral("/anisah-20260101-000000Z.ktnbackup"));
        testsupport::storeRecord("tbAgenda", "tiga");
        return main;
    }

private slots:
    void init()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        // The automatic backup at the log-out, which the removal's end of the session must not write.
        backup::installWindowRows();
    }
    void cleanup()
    {
        loggedIn.reset();
        env.reset();
    }

    // The window names the records and the automatic backups that go, counted, and what stays.
    void namesWhatGoesAndWhatStays()
    {
        FORM_UTAMA* main = budiWithBackups(0);
        QVERIFY(main);
        account::FormHapusAkun form(main);
        QTRY_VERIFY(!form.isCounting());
        QCOMPARE(form.findChild<QLabel*>("labelDihapus")->text(),
                 QStringLiteral("\u2022 Semua data akun ini: 3 data\n"
                                "\u2022 Folder akun: %1\n"
                                "\u2022 Cadangan otomatis di folder cadangan akun (%2): 2 berkas\n"
                                "\u2022 Akun login ini, biodatanya, dan password yang diingat di jendela login")
                     .arg(db::userFolder(kUser), backupFolder));
        QCOMPARE(form.findChild<QLabel*>("labelTetap")->text(),
                 QStringLiteral("\u2022 Cadangan yang Anda simpan di tempat lain\n"
                                "\u2022 Berkas sinkronisasi di folder sinkronisasi\n"
                                "\u2022 Akun lain di komputer ini"));
    }

    // The password typed, the backup first or not, Yes: the account is gone with its automatic
    // backups, the session ended without writing one more, the login window shows neither its
    // name nor its password, and the other account logs in.
    void removesTheAccount_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("backUpFirst");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("closing");
        QTest::newRow("id, without a backup")
            << 0 << false << "Hapus Akun"
            << "Akun budiman dan semua datanya akan dihapus dari komputer ini untuk selamanya.\nLanjutkan?"
            << "Akun budiman telah dihapus dari komputer ini.";
        QTest::newRow("en, backed up first")
            << 1 << true << "Remove Account"
            << "The account budiman and all its data will be removed from this computer for good.\nGo on?"
            << "The account budiman was removed from this computer.";
    }
    void removesTheAccount()
    {
        QFETCH(int, language);
        QFETCH(bool, backUpFirst);
        QFETCH(QString, title);
        QFETCH(QString, question);
        QFETCH(QString, closing);
        FORM_UTAMA* main = budiWithBackups(language);
        QVERIFY(main);
        QCOMPARE(login::writeRemembered({{"menuIHNP", "False"},
                                         {"menuIHP", "False"},
                                         {"menuIK", "True"},
                                         {"menuJIA", "False"},
                                         {"menuKB", "True"},
                                         {"textPengguna", kUser},
                                         {"textPassword", kPassword}},
                                        kUser),
                 login::RememberedWrite::Written);
        login::FormLogin loginWindow;
        login::installWindowRows(loginWindow);
        QCOMPARE(boxText(&loginWindow, "textPengguna"), kUser);
        const QString saved = env->configFolder() + QStringLiteral("/budiman-sebelum-dihapus.ktnbackup");
        if (backUpFirst)
            env->queueSave({saved, 1});

        env->runOnNextModal([backUpFirst](QWidget* modal) {
            type(modal, "textPassword", kPassword);
            if (!backUpFirst)
                modal->findChild<QCheckBox*>("chkCadangkan")->click();
            click(modal, "cmHapus");
        });
        env->expectBox(Icon::Question, title, platform::MessageBox::Yes, question);
        env->expectBox(Icon::Information, title, platform::MessageBox::Ok, closing);
        account::askRemoveAccount(main);

        QVERIFY(!core::Session::instance().isLoggedIn());
        QVERIFY(!loggedIn->window());
        QVERIFY(loginWindow.isVisible());
        QCOMPARE(boxText(&loginWindow, "textPengguna"), QString());
        QCOMPARE(boxText(&loginWindow, "textPassword"), QString());
        QCOMPARE(env->keyring().passwords.size(), 0);
        QCOMPARE(loginNames(), QStringList{"anisah"});
        QVERIFY(!QFileInfo::exists(db::userFolder(kUser)));
        QCOMPARE(QDir(backupFolder).entryList(QDir::Files),
                 (QStringList{"anisah-20260101-000000Z.ktnbackup", "budiman-20990101-000000Z.ktnbackup"}));
        QCOMPARE(QFileInfo::exists(saved), backUpFirst);
        if (backUpFirst) {
            QBuffer sink;
            sink.open(QIODevice::WriteOnly);
            QByteArray manifest;
            QCOMPARE(backup::readBackupFile(saved, kPassword, &manifest, sink), backup::Refusal::None);
        }
        db::Database login;
        login.open(db::loginDatabasePath());
        QCOMPARE(login::checkLogin(login::findAccounts(login, "anisah"), "rahasia-2").outcome,
                 login::LoginCheck::Verified);
    }

    // A wrong password removes nothing, writes no backup, and the session goes on.
    void aWrongPasswordRemovesNothing()
    {
        FORM_UTAMA* main = budiWithBackups(0);
        QVERIFY(main);
        const QString saved = env->configFolder() + QStringLiteral("/budiman-sebelum-dihapus.ktnbackup");
        env->queueSave({saved, 1});
        env->runOnNextModal([](QWidget* modal) {
            type(modal, "textPassword", "salah-sandi");
            click(modal, "cmHapus");
            QTRY_VERIFY(!static_cast<account::FormHapusAkun*>(modal)->isBusy());
            QCOMPARE(boxText(modal, "textPassword"), QString());
            static_cast<QDialog*>(modal)->reject();
        });
        env->expectBox(Icon::Question, "Hapus Akun", platform::MessageBox::Yes);
        env->expectBox(Icon::Critical, "Salah!");
        account::askRemoveAccount(main);

        QVERIFY(core::Session::instance().isLoggedIn());
        QVERIFY(loggedIn->window());
        QCOMPARE(loginNames(), (QStringList{"anisah", kUser}));
        QVERIFY(QFileInfo::exists(db::userDatabasePath(kUser)));
        QCOMPARE(QDir(backupFolder).entryList(QDir::Files).size(), 4);
        QVERIFY(!QFileInfo::exists(saved));
    }

    // The backup offered first may not go where the removal takes it.
    void theBackupFirstGoesNowhereTheRemovalTakes_data()
    {
        QTest::addColumn<bool>("inTheBackupFolder");
        QTest::newRow("the account's folder") << false;
        QTest::newRow("its backup folder") << true;
    }
    void theBackupFirstGoesNowhereTheRemovalTakes()
    {
        QFETCH(bool, inTheBackupFolder);
        FORM_UTAMA* main = budiWithBackups(0);
        QVERIFY(main);
        const QString path =
            (inTheBackupFolder ? backupFolder : db::userFolder(kUser)) + QStringLiteral("/simpanan.ktnbackup");
        env->queueSave({path, 1});
        env->expectBox(Icon::Exclamation, "Hapus Akun", platform::MessageBox::Ok,
                       QStringLiteral("Berkas itu ada di folder yang ikut terhapus bersama akun ini. Silahkan pilih "
                                      "tempat lain."));
        env->runOnNextModal([](QWidget* modal) {
            type(modal, "textPassword", kPassword);
            click(modal, "cmHapus"); // no file chosen yet: the save dialog, then the refusal
            QCOMPARE(boxText(modal, "textBerkas"), QString());
            static_cast<QDialog*>(modal)->reject();
        });
        account::askRemoveAccount(main);
        QVERIFY(core::Session::instance().isLoggedIn());
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(loginNames(), (QStringList{"anisah", kUser}));
    }

    // Pictures in both languages (KTN_SHOTS names the folder); every caption fits.
    void theLook_data() { testsupport::addLanguageRows(); }
    void theLook()
    {
        QFETCH(int, language);
        FORM_UTAMA* main = budiWithBackups(language);
        QVERIFY(main);
        account::FormHapusAkun form(main);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_VERIFY(!form.isCounting());
        for (QAbstractButton* b : form.findChildren<QAbstractButton*>())
            QVERIFY2(b->sizeHint().width() <= b->width(), qPrintable(b->text()));
        // Every control a person reaches says what it is for, the "..." button too.
        for (QWidget* input : form.findChildren<QWidget*>()) {
            if (input->focusPolicy() == Qt::NoFocus || !input->isVisibleTo(&form))
                continue;
            const QString spoken = QAccessible::queryAccessibleInterface(input)->text(QAccessible::Name);
            QVERIFY2(!spoken.isEmpty() && spoken != "...", qPrintable(input->objectName()));
        }
        const QString shots = qEnvironmentVariable("KTN_SHOTS");
        if (shots.isEmpty() || !QDir().mkpath(shots))
            return;
        QVERIFY(form.grab().save(QStringLiteral("%1/removal-%2.png").arg(shots, language ? "en" : "id")));
    }
};

QTEST_MAIN(TestFormHapusAkun)
#include "tst_formhapusakun.moc"
