// The removal of an account below any window: killed at each step and settled, the account is
// whole or wholly gone and the other account untouched; the refusals that remove nothing; the
// remembered login and the keyring's password forgotten only when they name the account.

#include "db/Database.h"
#include "db/Error.h"
#include "db/Locations.h"
#include "login/Account.h"
#include "login/AccountRemoval.h"
#include "login/LoginCheck.h"
#include "login/RememberedLogin.h"
#include "platform/Paths.h"
#include "support/TestEnvironment.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTest>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using login::RemovalStep;
using testsupport::TestEnvironment;

Q_DECLARE_METATYPE(login::RemovalStep)

namespace {

const QString kBudi = QStringLiteral("budiman");
const QString kBudiPassword = QStringLiteral("rahasia-1");
const QString kAni = QStringLiteral("anisah");
const QString kAniPassword = QStringLiteral("rahasia-2");

// Every file below `folder` by its path there, with a digest of its bytes.
QMap<QString, QByteArray> filesBelow(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            files.insert(QDir(folder).relativeFilePath(path),
                         QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
    }
    return files;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The entries of the data root besides the login database's and the users' folders: what a
// removal left there.
QStringList leftInTheDataRoot()
{
    return QDir(platform::Paths::dataRoot())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)
        .filter(QStringLiteral(".removal-"));
}

QString rememberedName()
{
    return login::readRemembered().value(QStringLiteral("textPengguna"));
}

void remember(const QString& typedName, const QString& password)
{
    const QHash<QString, QString> values{
        {"menuIHNP", "False"}, {"menuIHP", "False"},        {"menuIK", "True"},         {"menuJIA", "False"},
        {"menuKB", "True"},    {"textPengguna", typedName}, {"textPassword", password},
    };
    QCOMPARE(login::writeRemembered(values, typedName), login::RememberedWrite::Written);
}

} // namespace

class TestAccountRemoval : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnvironment> env;
    testsupport::Account budi, ani;
    // Outside the user folders: two of budi's automatic backups that go with him, and files that stay.
    QString elsewhere;
    QStringList listed;
    QMap<QString, QByteArray> budiFiles, aniFiles;
    QList<QStringList> loginRows;

    login::AccountToRemove budiToRemove() const { return {kBudi, budi.passwordHash, listed}; }

    QList<QStringList> tbLogin()
    {
        db::Database login;
        login.open(db::loginDatabasePath());
        return env->rows(login, QStringLiteral("tbLogin"));
    }

    login::LoginCheck::Outcome logIn(const QString& name, const QString& password)
    {
        db::Database login;
        login.open(db::loginDatabasePath());
        return login::checkLogin(login::findAccounts(login, name), password).outcome;
    }

    // Budi whole: he logs in, his row and every file of his are as they were.
    void checkWhole()
    {
        QCOMPARE(logIn(kBudi, kBudiPassword), login::LoginCheck::Verified);
        QCOMPARE(tbLogin(), loginRows);
        QCOMPARE(filesBelow(budi.userFolder), budiFiles);
        for (const QString& file : std::as_const(listed))
            QVERIFY2(QFileInfo::exists(file), qPrintable(file));
        QCOMPARE(rememberedName(), kBudi);
    }

    // Budi gone: no row, no folder, no listed backup, nothing remembered, and his name free.
    void checkGone()
    {
        QCOMPARE(logIn(kBudi, kBudiPassword), login::LoginCheck::Refused);
        QCOMPARE(tbLogin().size(), 1);
        QCOMPARE(tbLogin().constFirst().contains(kAni), true);
        QVERIFY(!QFileInfo::exists(budi.userFolder));
        for (const QString& file : std::as_const(listed))
            QVERIFY2(!QFileInfo::exists(file), qPrintable(file));
        QCOMPARE(rememberedName(), QString());
        db::Database login;
        login.open(db::loginDatabasePath());
        QCOMPARE(login::checkUserName(login, kBudi), login::NameRefusal::None);
    }

    // Either way: Ani untouched, the files nobody listed kept, nothing left in the data root.
    void checkTheRest()
    {
        QCOMPARE(logIn(kAni, kAniPassword), login::LoginCheck::Verified);
        QCOMPARE(filesBelow(ani.userFolder), aniFiles);
        for (const char* kept : {"budiman-dibuat-sendiri.ktnbackup", "sinkron/budiman.ktnsync"})
            QVERIFY2(filesBelow(elsewhere).contains(QLatin1String(kept)), kept);
        QCOMPARE(leftInTheDataRoot(), QStringList());
    }

private slots:
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        budi = env->createAccount(kBudi, kBudiPassword);
        ani = env->createAccount(kAni, kAniPassword);
        // Several files and a folder in budi's: the automatic backups of the default folder, a
        // stamp.
        writeFile(budi.userFolder + "/backup/budiman-20260101-000000Z.ktnbackup", "satu");
        writeFile(budi.userFolder + "/backup/budiman-20260102-000000Z.ktnbackup", "dua");
        writeFile(budi.userFolder + "/backup.stamp", "00");
        elsewhere = env->configFolder() + "/di-luar";
        listed = {elsewhere + "/budiman-20260103-000000Z.ktnbackup", elsewhere + "/budiman-20260104-000000Z.ktnbackup"};
        for (const QString& file : std::as_const(listed))
            writeFile(file, "otomatis");
        writeFile(elsewhere + "/budiman-dibuat-sendiri.ktnbackup", "sendiri");
        writeFile(elsewhere + "/sinkron/budiman.ktnsync", "sinkron");
        remember(kBudi, kBudiPassword);
        budiFiles = filesBelow(budi.userFolder);
        aniFiles = filesBelow(ani.userFolder);
        loginRows = tbLogin();
        QCOMPARE(loginRows.size(), 2);
    }
    void cleanup()
    {
        login::testing::setRemovalStepHook({});
        env.reset();
    }

    // Killed once the step is reached (the `time`th time for a step taken once a file), then
    // settled as the next start settles it: before the row's deletion the account is whole, from
    // it on wholly gone.
    void killedAtEachStep_data()
    {
        QTest::addColumn<RemovalStep>("step");
        QTest::addColumn<int>("time");
        QTest::addColumn<bool>("whole");
        QTest::newRow("marked") << RemovalStep::Marked << 1 << true;
        QTest::newRow("moved aside") << RemovalStep::MovedAside << 1 << true;
        QTest::newRow("row deleted") << RemovalStep::RowDeleted << 1 << false;
        QTest::newRow("login forgotten") << RemovalStep::LoginForgotten << 1 << false;
        QTest::newRow("a backup elsewhere removed") << RemovalStep::FileRemoved << 1 << false;
        QTest::newRow("a file of the folder removed") << RemovalStep::FolderFileRemoved << 1 << false;
        QTest::newRow("three files of the folder removed") << RemovalStep::FolderFileRemoved << 3 << false;
        QTest::newRow("the marker removed") << RemovalStep::MarkerRemoved << 1 << false;
        QTest::newRow("never killed") << RemovalStep::Marked << 0 << false;
    }
    void killedAtEachStep()
    {
        QFETCH(RemovalStep, step);
        QFETCH(int, time);
        QFETCH(bool, whole);
        const login::AccountToRemove account = budiToRemove();
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            int seen = 0;
            login::testing::setRemovalStepHook([step, time, &seen](RemovalStep reached) {
                if (reached == step && ++seen == time)
                    ::raise(SIGKILL);
            });
            try {
                db::Database login;
                login.open(db::loginDatabasePath());
                login::removeAccount(login, account);
            } catch (...) {
                ::_exit(1);
            }
            ::_exit(0);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        if (time == 0)
            QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, "the removal failed or was killed");
        else
            QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, "the removal was not killed");

        {
            db::Database login;
            login.open(db::loginDatabasePath());
            login::settleUnfinishedRemovals(login);
        }
        if (whole)
            checkWhole();
        else
            checkGone();
        checkTheRest();
    }

    // What names no account of that password removes nothing.
    void refusedRemovalsRemoveNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("anisPassword");
        QTest::newRow("another account's verifier") << kBudi << true;
        QTest::newRow("the name in other letters") << "BUDIMAN" << false;
        QTest::newRow("no such account") << "siapasaja" << false;
    }
    void refusedRemovalsRemoveNothing()
    {
        QFETCH(QString, name);
        QFETCH(bool, anisPassword);
        bool thrown = false;
        try {
            db::Database login;
            login.open(db::loginDatabasePath());
            login::removeAccount(login, {name, anisPassword ? ani.passwordHash : budi.passwordHash, listed});
        } catch (const db::Error&) {
            thrown = true;
        }
        QVERIFY(thrown);
        checkWhole();
        checkTheRest();
    }

    // The login window's remembered name and the keyring's password go when they are the removed
    // account's (the name as it was typed at the login), and stay when they are another's.
    void forgetsTheRememberedLoginOfTheAccount_data()
    {
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<QString>("keyringUser");
        QTest::addColumn<QString>("nameAfter");
        QTest::addColumn<QStringList>("keyringAfter");
        QTest::newRow("as stored") << kBudi << kBudi << QString() << QStringList();
        QTest::newRow("typed in other letters") << "BudiMan"
                                                << "BudiMan" << QString() << QStringList();
        QTest::newRow("another account") << kAni << kAni << kAni << QStringList{kAni};
        QTest::newRow("the name alone") << kBudi << QString() << QString() << QStringList();
    }
    void forgetsTheRememberedLoginOfTheAccount()
    {
        QFETCH(QString, remembered);
        QFETCH(QString, keyringUser);
        QFETCH(QString, nameAfter);
        QFETCH(QStringList, keyringAfter);
        remember(remembered, keyringUser.isEmpty() ? QString() : QStringLiteral("sandi"));
        QCOMPARE(QStringList(env->keyring().passwords.keys()),
                 keyringUser.isEmpty() ? QStringList() : QStringList{keyringUser});
        db::Database login;
        login.open(db::loginDatabasePath());
        login::removeAccount(login, budiToRemove());
        QCOMPARE(rememberedName(), nameAfter);
        QCOMPARE(QStringList(env->keyring().passwords.keys()), keyringAfter);
    }
};

QTEST_MAIN(TestAccountRemoval)
#include "tst_accountremoval.moc"
