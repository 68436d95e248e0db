// Every window that asks for the login password (or an earlier one, or another copy's) masks
// what is typed and tells screen readers that the box holds a password.

#include "backup/FormCadangkanData.h"
#include "backup/FormGabungkanCadangan.h"
#include "backup/FormPulihkanData.h"
#include "common/CopyGuard.h"
#include "common/FormMasukkanPassword.h"
#include "common/FormBukaKunci.h"
#include "login/FormBuatAkunBaru.h"
#include "login/FormLogin.h"
#include "support/FakeMainWindow.h"
#include "support/TestEnvironment.h"
#include "sync/NewPassword.h"

#include <QAccessible>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <memory>

namespace {
using MakeWindow = std::function<std::unique_ptr<QWidget>(testsupport::FakeMainWindow&)>;
} // namespace

// Qt Test keeps each data column in a QVariant, so this std::function type has to be known to the
// meta-type system before addColumn and QFETCH can use it. The macro specialises a Qt template and
// therefore stands outside the unnamed namespace.
Q_DECLARE_METATYPE(MakeWindow)

class TestPasswordBoxes : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;
    std::unique_ptr<testsupport::FakeMainWindow> fake;

private slots:
    // Runs before each data row, so every window meets a fresh account, already logged in; a
    // failed login here keeps the row's test from running.
    void init()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        env->createAccount("budi", "rahasia-1");
        QVERIFY(env->logIn("budi", "rahasia-1"));
        fake = std::make_unique<testsupport::FakeMainWindow>();
        fake->typedName = "budi";
    }
    void cleanup()
    {
        // Torn down in the reverse of the order in init(), the main window before the environment
        // it was made in.
        fake.reset();
        env.reset();
    }

    // Qt Test calls this before init(), when `fake` does not exist yet. The rows therefore hold
    // factories that take the main window later, not finished windows.
    void typedPasswordsAreMasked_data()
    {
        QTest::addColumn<MakeWindow>("make");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("account creation")
            << MakeWindow([](auto&) { return std::make_unique<login::FormBuatAkunBaru>(); })
            << QStringList{"textPasswordBaru", "textKonfirmasiPassword"};
        QTest::newRow("login") << MakeWindow([](auto&) { return std::make_unique<login::FormLogin>(); })
                               << QStringList{"textPassword"};
        QTest::newRow("unlock") << MakeWindow([](auto& main) { return std::make_unique<common::FormBukaKunci>(main); })
                                << QStringList{"textPassword"};
        QTest::newRow("password gate") << MakeWindow([](auto& main) {
            return std::make_unique<common::FormMasukkanPassword>(&main);
        }) << QStringList{"textPassword"};
        QTest::newRow("backup") << MakeWindow([](auto& main) {
            return std::make_unique<backup::FormCadangkanData>(main);
        }) << QStringList{"textPassword"};
        QTest::newRow("restore") << MakeWindow([](auto& main) {
            return std::make_unique<backup::FormPulihkanData>(main);
        }) << QStringList{"textPassword"};
        QTest::newRow("merge") << MakeWindow([](auto& main) {
            return std::make_unique<backup::FormGabungkanCadangan>(main);
        }) << QStringList{"textPassword"};
        // The same class as the "password gate" row, here given a question of its own.
        QTest::newRow("sync's other password") << MakeWindow([](auto& main) {
            return std::make_unique<common::FormMasukkanPassword>(&main, folder_sync::kNewPasswordQuestion);
        }) << QStringList{"textPassword"};
    }
    void typedPasswordsAreMasked()
    {
        QFETCH(MakeWindow, make);
        QFETCH(QStringList, boxes);
        // Local to the test, so the window is destroyed before cleanup() frees the main window
        // that some factories pass by reference.
        const std::unique_ptr<QWidget> window = make(*fake);
        for (const QString& name : boxes) {
            auto* box = window->findChild<QLineEdit*>(name);
            QVERIFY2(box, qPrintable(name));
            // Nine characters are typed, and the nine stars expected below also require that the
            // box started empty: text already in it would lengthen the mask.
            QTest::keyClicks(box, "rahasia-1");
            QCOMPARE(box->echoMode(), QLineEdit::Password);
            QCOMPARE(box->displayText(), QString("*********"));
            // What a screen reader is told: an editable text that is a password, with no text
            // to read but the stars.
            QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(box);
            QVERIFY(spoken);
            QCOMPARE(spoken->role(), QAccessible::EditableText);
            QVERIFY2(spoken->state().passwordEdit, qPrintable(name));
            // The range 0 to 9 spans the whole typed password, so an empty answer means that no
            // part of it can be read.
            QCOMPARE(spoken->textInterface()->text(0, 9), QString());
            QCOMPARE(spoken->text(QAccessible::Value), QString("*********"));
            // Its window may show it in clear: even then Qt's own copies go through the guard.
            QVERIFY2(common::CopyGuard::isGuardedBox(box), qPrintable(name));
        }
    }
};

// Creates the QApplication that widgets need, then runs the private slots.
QTEST_MAIN(TestPasswordBoxes)
#include "tst_passwordboxes.moc"
