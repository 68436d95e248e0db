// The program's road from the login window to the main window, with the real main window.

#include "core/MainWindowHost.h"
#include "core/Session.h"
#include "login/FormLogin.h"
#include "main/FORM_UTAMA.h"
#include "main/MainWindowHost.h"
#include "platform/SingleInstance.h"
#include "support/TestEnvironment.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUuid>
#include <memory>

class TestStartup : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;
    std::unique_ptr<platform::SingleInstance> instance;

    static void logInThrough(login::FormLogin& w, const QString& name, const QString& password)
    {
        w.findChild<QLineEdit*>("textPengguna")->setText(name);
        w.findChild<QLineEdit*>("textPassword")->setText(password);
        QTest::mouseClick(w.findChild<QPushButton*>("cmLogin"), Qt::LeftButton);
        for (int i = 0; i < 100; ++i)
            w.tick();
        QVERIFY(QTest::qWaitFor([&w] { return !w.loginInProgress(); }, 10000));
    }

private slots:
    void init()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        instance = std::make_unique<platform::SingleInstance>(QUuid::createUuid().toString(QUuid::Id128));
        main_window::install(*instance);
    }
    void cleanup()
    {
        instance.reset();
        env.reset();
    }

    // A login in another letter case opens the stored user's data; the main window names the
    // user as typed and shows the full name in its caption.
    void aLoginOpensTheMainWindow()
    {
        const testsupport::Account budi = env->createAccount("budiman", "rahasia-1");
        login::FormLogin w;
        w.load();
        w.show();
        logInThrough(w, "BUDIMAN", "rahasia-1");
        auto* main = testsupport::topLevel<main_window::FORM_UTAMA>();
        QVERIFY(main);
        QVERIFY(main->isVisible());
        QCOMPARE(main->windowTitle(), "Kestrana - " + budi.realName);
        QCOMPARE(main->panelText(2), QString("BUDIMAN"));
        QCOMPARE(core::Session::current().userName(), QString("budiman"));
        QVERIFY(core::Session::current().recordKey().isValid());
        QVERIFY(!w.isVisible()); // the login window waits, hidden, for the log-out
        delete main;
    }

    void aWrongPasswordOpensNothing()
    {
        env->createAccount("budiman", "rahasia-1");
        login::FormLogin w;
        w.load();
        w.show();
        env->expectBox(platform::MessageBox::Icon::Critical, "Salah!");
        logInThrough(w, "budiman", "rahasia-2");
        QVERIFY(!testsupport::topLevel<main_window::FORM_UTAMA>());
        QVERIFY(!core::Session::current().isLoggedIn());
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
