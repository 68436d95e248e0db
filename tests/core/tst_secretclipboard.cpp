// The clipboard that forgets: a secret goes on it with the hint clipboard managers read and is
// cleared after the set time, at log-out and at exit, but only while it is still there; other
// copies are left as they are. Then every copy the windows make of a secret goes that way.
#include "core/Connections.h"
#include "core/MainSettings.h"
#include "core/SecretClipboard.h"
#include "core/SecuritySettings.h"
#include "core/Session.h"
#include "db/Recordset.h"
#include "editors/base/RecordEditor.h"
#include "manage/FormHasilPencarian.h"
#include "platform/SettingsStore.h"
#include "search/SortSearch.h"
#include "support/Editors.h"
#include "support/TestEnvironment.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <memory>

using core::DataCategory;
using core::SecretClipboard;

namespace {
const QString kHint = QStringLiteral("x-kde-passwordManagerHint");

QString clipboardText()
{
    return QGuiApplication::clipboard()->text();
}

// The hint the clipboard holds ("" without one).
QByteArray clipboardHint()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data ? data->data(kHint) : QByteArray();
}

void storeSeconds(const QString& seconds)
{
    QVERIFY(platform::SettingsStore::write("keamanan", "spinDetikClipboard", seconds));
    core::SecuritySettings::discard();
}
} // namespace

class TestSecretClipboard : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;

private slots:
    void init()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        QGuiApplication::clipboard()->clear();
    }
    void cleanup()
    {
        env.reset();
        QVERIFY(!SecretClipboard::instance().isPending());
        QVERIFY(!SecretClipboard::instance().timer().isActive());
    }

    void aSecretCarriesTheHintAndAPlainCopyNone_data()
    {
        QTest::addColumn<bool>("secret");
        QTest::addColumn<QByteArray>("hint");
        QTest::newRow("secret") << true << QByteArray("secret");
        QTest::newRow("plain") << false << QByteArray();
    }
    void aSecretCarriesTheHintAndAPlainCopyNone()
    {
        QFETCH(bool, secret);
        QFETCH(QByteArray, hint);
        if (secret)
            SecretClipboard::copySecret("k4t4-s4nd1");
        else
            SecretClipboard::copyPlain("k4t4-s4nd1");
        QCOMPARE(clipboardText(), QString("k4t4-s4nd1"));
        QCOMPARE(clipboardHint(), hint);
        QCOMPARE(SecretClipboard::instance().isPending(), secret);
        QCOMPARE(SecretClipboard::instance().timer().isActive(), secret);
    }

    // The timer runs for the stored seconds (10 when nothing or nonsense is stored); when it
    // fires, the secret is gone. 0 keeps it.
    void clearedAfterTheSetTime_data()
    {
        QTest::addColumn<QString>("stored"); // "-": nothing stored
        QTest::addColumn<int>("interval");   // -1: no timer
        QTest::newRow("default") << "-" << 10000;
        QTest::newRow("30 seconds") << "30" << 30000;
        QTest::newRow("one second") << "1" << 1000;
        QTest::newRow("garbage") << "soon" << 10000;
        QTest::newRow("too long") << "601" << 10000;
        QTest::newRow("never") << "0" << -1;
    }
    void clearedAfterTheSetTime()
    {
        QFETCH(QString, stored);
        QFETCH(int, interval);
        if (stored != "-")
            storeSeconds(stored);
        SecretClipboard::copySecret("k4t4-s4nd1");
        const QTimer& timer = SecretClipboard::instance().timer();
        QCOMPARE(timer.isActive(), interval > 0);
        if (interval < 0) {
            QCOMPARE(clipboardText(), QString("k4t4-s4nd1"));
            return;
        }
        QCOMPARE(timer.interval(), interval);
        QVERIFY(timer.isSingleShot());
        QCOMPARE(clipboardText(), QString("k4t4-s4nd1"));
        SecretClipboard::instance().expire(); // what the timer runs when it fires
        QCOMPARE(clipboardText(), QString());
        QVERIFY(!SecretClipboard::instance().isPending());
    }

    // The timer really runs: a one-second setting clears within the event loop.
    void theTimerFires()
    {
        storeSeconds("1");
        SecretClipboard::copySecret("k4t4-s4nd1");
        QTRY_COMPARE_WITH_TIMEOUT(clipboardText(), QString(), 3000);
    }

    // What the person copied since, here or in another program, stays: the time, the log-out
    // and the exit clear only the secret.
    void whatWasCopiedSinceIsLeftAlone_data()
    {
        QTest::addColumn<QString>("since");
        QTest::newRow("another program's text") << "alamat rumah";
        QTest::newRow("a plain copy here") << "budiman";
    }
    void whatWasCopiedSinceIsLeftAlone()
    {
        QFETCH(QString, since);
        SecretClipboard::copySecret("k4t4-s4nd1");
        if (QTest::currentDataTag() == QByteArray("a plain copy here"))
            SecretClipboard::copyPlain(since);
        else
            QGuiApplication::clipboard()->setText(since);
        SecretClipboard::instance().expire();
        QCOMPARE(clipboardText(), since);
        SecretClipboard::copySecret("k4t4-s4nd1");
        QGuiApplication::clipboard()->setText(since);
        core::Session::current().logOut();
        QCOMPARE(clipboardText(), since);
    }

    // A second secret replaces the first: the one on the clipboard is the one cleared.
    void theLastSecretIsTheOneCleared()
    {
        SecretClipboard::copySecret("pertama");
        SecretClipboard::copySecret("kedua");
        SecretClipboard::instance().expire();
        QCOMPARE(clipboardText(), QString());
    }

    void clearedAtLogOutAndExit_data()
    {
        QTest::addColumn<bool>("exit");
        QTest::newRow("log-out") << false;
        QTest::newRow("exit") << true;
    }
    void clearedAtLogOutAndExit()
    {
        QFETCH(bool, exit);
        env->createAccount("budiman", "rahasia-1");
        QVERIFY(env->logIn("budiman", "rahasia-1"));
        SecretClipboard::copySecret("k4t4-s4nd1");
        if (exit)
            emit qApp->aboutToQuit({}); // what quitting the program emits last
        else
            core::Session::current().logOut();
        QCOMPARE(clipboardText(), QString());
        QVERIFY(!SecretClipboard::instance().timer().isActive());
    }

    // A plain copy is still there after the log-out.
    void aPlainCopyOutlivesTheLogOut()
    {
        env->createAccount("budiman", "rahasia-1");
        QVERIFY(env->logIn("budiman", "rahasia-1"));
        SecretClipboard::copyPlain("budiman");
        core::Session::current().logOut();
        QCOMPARE(clipboardText(), QString("budiman"));
    }

    // ---- the windows' copies ----

    // The editors' copy buttons: the rows of record secrets copy a secret, the others plain text.
    void editorCopyButtons_data()
    {
        QTest::addColumn<DataCategory>("category");
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("secret");
        QTest::newRow("social password") << DataCategory::JejaringSosial << "textJejaringSosial(3)" << true;
        QTest::newRow("social user name") << DataCategory::JejaringSosial << "textJejaringSosial(1)" << false;
        QTest::newRow("mail password") << DataCategory::ElectronicMail << "textPassword" << true;
        QTest::newRow("mail secret answer") << DataCategory::ElectronicMail << "textJawabanPertanyaan" << true;
        QTest::newRow("mail secret question") << DataCategory::ElectronicMail << "textPertanyaanRahasia" << false;
        QTest::newRow("ftp password") << DataCategory::FTP << "textPassword" << true;
        QTest::newRow("serial key") << DataCategory::RegistrasiSoftware << "TextSerialKey" << true;
        QTest::newRow("software user name") << DataCategory::RegistrasiSoftware << "TextUsername" << false;
        QTest::newRow("address book name") << DataCategory::BukuAlamat << "textNamaKontak" << false;
    }
    void editorCopyButtons()
    {
        QFETCH(DataCategory, category);
        QFETCH(QString, box);
        QFETCH(bool, secret);
        env->createAccount("budiman", "rahasia-1");
        QVERIFY(env->logIn("budiman", "rahasia-1"));
        std::unique_ptr<editors::RecordEditor> editor(testsupport::makeEditor(category, nullptr));
        QVERIFY(editor);
        int row = -1;
        for (int i = 0; i < editor->rowCount(); ++i)
            if (QLatin1String(editor->rowDefinition(i).box) == box)
                row = i;
        QVERIFY2(row >= 0, qPrintable(box));
        editor->GotFocus(row);
        editor->textBox(row)->setText("Isi-Rahasia 42");
        QVERIFY(editor->copyButton(row));
        editor->copyButton(row)->click();
        QCOMPARE(clipboardText(), QString("Isi-Rahasia 42"));
        QCOMPARE(clipboardHint(), secret ? QByteArray("secret") : QByteArray());
        SecretClipboard::instance().expire();
        QCOMPARE(clipboardText(), secret ? QString() : QString("Isi-Rahasia 42"));
    }

    // The search result copies its text as a secret when the found record shows one.
    void searchResultHoldsASecretWhereTheCategoryHasOne_data()
    {
        QTest::addColumn<DataCategory>("category");
        QTest::addColumn<bool>("secret");
        QTest::newRow("blogging") << DataCategory::Blogging << true;
        QTest::newRow("software") << DataCategory::RegistrasiSoftware << true;
        QTest::newRow("birthdays") << DataCategory::UlangTahun << false;
    }
    void searchResultHoldsASecretWhereTheCategoryHasOne()
    {
        QFETCH(DataCategory, category);
        QFETCH(bool, secret);
        env->createAccount("budiman", "rahasia-1");
        QVERIFY(env->logIn("budiman", "rahasia-1"));
        db::Recordset rows;
        rows.setConnection(core::UserConnection());
        rows.open(editors::RecordEditor::fullQuery(category));
        QStringList values;
        for (int i = 0; i < rows.fieldNames().size(); ++i)
            values << QStringLiteral("isi %1").arg(i);
        rows.addNew(values);
        QCOMPARE(search::searchResultHoldsSecret(rows), secret);

        manage::FormHasilPencarian result;
        result.setText(search::searchResultText(rows), search::searchResultHoldsSecret(rows));
        result.findChild<QAbstractButton*>("cmSalin")->click();
        QCOMPARE(clipboardText(), search::searchResultText(rows));
        QCOMPARE(clipboardHint(), secret ? QByteArray("secret") : QByteArray());
    }
};

QTEST_MAIN(TestSecretClipboard)
#include "tst_secretclipboard.moc"
