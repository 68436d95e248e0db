// The Quick Find window: typed words answered at once, a result's secret and user name copied by
// key, and the window holding no connection of its own (the session's index has one).
#include "support/TestEnvironment.h"
#include "support/WrittenRows.h"

#include "core/Connections.h"
#include "core/Language.h"
#include "core/MainSettings.h"
#include "core/SecretClipboard.h"
#include "db/Database.h"
#include "db/RecordWriter.h"
#include "quickfind/FormCariCepat.h"
#include "quickfind/SessionIndex.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

void writeRow(const QString& table, const QStringList& columns, const QStringList& values)
{
    testsupport::writeRows(core::UserConnection(), table, columns, {values});
}

} // namespace

class TestFormCariCepat : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;

private slots:
    void init()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        env->createAccount("budi", "rahasia-budi");
        QVERIFY(env->logIn("budi", "rahasia-budi"));
        writeRow("tbJejaringSosial", {"Nama_Jejaring", "Nama_Pengguna", "Password"},
                 {"Facebook", "siti.rahayu", "sandi-facebook"});
        writeRow("tbRegistrasiSoftware", {"Nama_Software", "Username", "Serial_Key"},
                 {"Kalkulator Siti", "siti", "SERIAL-123"});
        writeRow("tbUlangTahun", {"Nama", "TTL"}, {"Siti Rahayu", "Bandung, 12-03-1990"});
        quickfind::SessionIndex::instance().start();
        QTRY_VERIFY(quickfind::SessionIndex::instance().isReady());
    }
    void cleanup() { env.reset(); }

    // What each key copies of the selected result, and what the status line says.
    void keysCopyTheSelectedResult_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("down"); // arrow presses before the key
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("status");
        QTest::newRow("Enter: the password")
            << "face" << 0 << int(Qt::Key_Return) << int(Qt::NoModifier) << "sandi-facebook"
            << "Facebook disalin; dihapus dari clipboard setelah waktu yang diatur.";
        QTest::newRow("Ctrl+C: the serial key")
            << "kalku" << 0 << int(Qt::Key_C) << int(Qt::ControlModifier) << "SERIAL-123"
            << "Kalkulator Siti disalin; dihapus dari clipboard setelah waktu "
               "yang diatur.";
        QTest::newRow("Ctrl+B: the user name")
            << "facebook" << 0 << int(Qt::Key_B) << int(Qt::ControlModifier) << "siti.rahayu"
            << "siti.rahayu disalin.";
        QTest::newRow("a birthday keeps no password")
            << "rahayu bandung" << 0 << int(Qt::Key_Return) << int(Qt::NoModifier) << ""
            << "Catatan ini tidak menyimpan password.";
        QTest::newRow("down to the second result")
            << "siti" << 1 << int(Qt::Key_Return) << int(Qt::NoModifier) << "SERIAL-123"
            << "Kalkulator Siti disalin; dihapus dari clipboard setelah "
               "waktu yang diatur.";
    }
    void keysCopyTheSelectedResult()
    {
        QFETCH(QString, typed);
        QFETCH(int, down);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, clipboard);
        QFETCH(QString, status);
        QGuiApplication::clipboard()->clear();
        auto* w = new quickfind::FormCariCepat(nullptr);
        w->show();
        auto* box = w->findChild<QLineEdit*>("textCari");
        QTest::keyClicks(box, typed);
        for (int i = 0; i < down; ++i)
            QTest::keyClick(box, Qt::Key_Down);
        QTest::keyClick(box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
        QCOMPARE(w->findChild<QLabel*>("LabelStatus")->text(), status);
        QVERIFY(w->isVisible()); // Enter copies, it does not close
        w->close();
    }

    // Typed words are answered at once, in the main window's order of categories; a record saved
    // while the window is open shows at the next keystroke; the window holds no connection of its
    // own (the session's index does).
    void answersAsThePersonTypes()
    {
        const int sealedBefore = db::sealedConnectionCount();
        auto* w = new quickfind::FormCariCepat(nullptr);
        w->show();
        QCOMPARE(db::sealedConnectionCount(), sealedBefore);
        auto* box = w->findChild<QLineEdit*>("textCari");
        QTest::keyClicks(box, "siti");
        QStringList names;
        for (const quickfind::Hit& hit : w->results().hits)
            names << hit.name;
        QCOMPARE(names, (QStringList{"Siti Rahayu", "Kalkulator Siti", "Facebook"}));
        QCOMPARE(w->findChild<QLabel*>("LabelStatus")->text(), QString("3 ditemukan"));
        writeRow("tbUlangTahun", {"Nama", "TTL"}, {"Siti Aminah", "-"});
        QTest::keyClick(box, Qt::Key_Space);
        QCOMPARE(int(w->results().hits.size()), 4);
        QTest::keyClicks(box, "zzz");
        QCOMPARE(w->findChild<QLabel*>("LabelStatus")->text(), QString("Tidak ada yang cocok"));
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(db::sealedConnectionCount(), sealedBefore);
    }
};

QTEST_MAIN(TestFormCariCepat)
#include "tst_formcaricepat.moc"
