// The shared user connection and the recordsets bound to it across a log-out and a log-in as
// somebody else.

#include "core/ActivityHistory.h"
#include "core/Connections.h"
#include "core/Session.h"
#include "crypto/Secrets.h"
#include "db/Locations.h"
#include "db/Recordset.h"
#include "support/TestEnvironment.h"
#include "ui/Captions.h"

#include <QDir>
#include <QTest>
#include <memory>

class TestConnections : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;

    // The key a user's database is sealed under and the test logs in with: 32 times the name's
    // first letter.
    static std::shared_ptr<const crypto::RecordKey> keyOf(const QString& name)
    {
        return std::make_shared<const crypto::RecordKey>(
            crypto::RecordKey::fromBytes(QByteArray(32, name[0].toLatin1())));
    }
    // A user database whose login record holds the hash "hash-<name>".
    static void makeUser(const QString& name)
    {
        QDir().mkpath(db::userFolder(name));
        db::createUserDatabase(db::userFolder(name), "data.vtd", keyOf(name), {name, "hash-" + name, name});
    }
    static void logIn(const QString& name, char keyFill)
    {
        core::Session::instance().logIn(name, "hash-" + name, crypto::RecordKey::fromBytes(QByteArray(32, keyFill)));
        core::ReopenUserConnection();
    }
    static QList<QStringList> rowsOf(const QString& user, const QString& table)
    {
        db::Database d;
        db::openUserDatabase(d, db::userDatabasePath(user), keyOf(user));
        db::Recordset rs(d);
        rs.setDecryptSecrets(false);
        rs.open(db::Query::all(table));
        QList<QStringList> out;
        for (int r = 0; r < rs.recordCount(); ++r)
            out << rs.rowAt(r);
        return out;
    }

private slots:
    void init()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        makeUser("ani");
        makeUser("budi");
    }
    void cleanup() { env.reset(); }

    void aBoundRecordsetKeepsItsFileAcrossAnotherUsersLogin()
    {
        logIn("ani", 'a');
        db::Recordset list(core::UserConnection());
        list.open(db::Query::all("tbUlangTahun"));
        list.addNew({"Ani's friend", "-", "-"});

        core::Session::instance().logOut();
        logIn("budi", 'b');
        QCOMPARE(core::UserConnection().path(), db::userDatabasePath("budi"));

        // The window that stayed open still reads and writes Ani's file, never Budi's.
        list.refresh();
        QCOMPARE(list.recordCount(), 1);
        list.addNew({"Written late", "-", "-"});
        QCOMPARE(rowsOf("ani", "tbUlangTahun").size(), 2);
        QCOMPARE(rowsOf("budi", "tbUlangTahun").size(), 0);
    }

    // After a log-out the previous user's key is wiped: a stale list can neither read nor
    // write secrets, and above all never writes them under the next user's key.
    void aStaleRecordsetLosesTheSecretsAtLogOut()
    {
        logIn("ani", 'a');
        db::Recordset list(core::UserConnection());
        list.open(db::Query::all("tbJejaringSosial"));
        list.addNew({"Net", "ani", "a@b.c", "ani-secret", "-", "-", "-", "-"});
        QCOMPARE(list.field(3), QString("ani-secret"));

        core::Session::instance().logOut();
        logIn("budi", 'b');
        QCOMPARE(list.field(3), QString(""));
        QVERIFY_THROWS_EXCEPTION(db::Error, list.addNew({"Net2", "x", "y", "pw", "-", "-", "-", "-"}));
        QCOMPARE(rowsOf("ani", "tbJejaringSosial").size(), 1);

        // Ani's secret is intact for Ani.
        core::Session::instance().logOut();
        logIn("ani", 'a');
        db::Recordset again(core::UserConnection());
        again.open(db::Query::all("tbJejaringSosial"));
        QCOMPARE(again.field(3), QString("ani-secret"));
    }

    void reopeningNeedsALoggedInUserAndAWellShapedFile()
    {
        QVERIFY_THROWS_EXCEPTION(db::Error, core::ReopenUserConnection());
        {
            db::Database d;
            d.open(db::userDatabasePath("budi"), db::Database::OpenMode::ReadWrite, keyOf("budi"));
            d.exec("DROP TABLE tbFTP");
        }
        core::Session::instance().logIn("budi", "hash-budi", crypto::RecordKey::fromBytes(QByteArray(32, 'b')));
        QVERIFY_THROWS_EXCEPTION(db::Error, core::ReopenUserConnection());
        QVERIFY(!core::UserConnection().isOpen());
    }

    // Locked, nothing opens the user's data, whoever asks, until the unlock gives the key back;
    // the history writes nothing meanwhile.
    void aLockedSessionOpensNothingUntilTheUnlock()
    {
        logIn("budi", 'b');
        core::Session::instance().lock();
        core::UserConnection().close();
        db::Database other;
        for (db::Database* connection : {&core::UserConnection(), &other}) {
            try {
                core::ReopenUserConnection(*connection);
                QFAIL("opened while locked");
            } catch (const db::Error& e) {
                QCOMPARE(e.kind(), db::Error::Kind::Locked);
            }
            QVERIFY(!connection->isOpen());
        }
        QCOMPARE(core::AppendActivityEntry(ui::InBoth{"Catatan", "Note"}), QString());
        core::Session::instance().unlock(crypto::RecordKey::fromBytes(QByteArray(32, 'b')));
        core::ReopenUserConnection();
        QVERIFY(core::UserConnection().isOpen());
        QCOMPARE(core::AppendActivityEntry(ui::InBoth{"Catatan", "Note"}), QString("Catatan"));
        QCOMPARE(rowsOf("budi", "tbRiwayat").size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestConnections)
#include "tst_connections.moc"
