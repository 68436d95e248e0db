// The test support itself: what every window test relies on.
#include "core/FormPengaturan.h"
#include "core/SharedState.h"
#include "platform/SystemInfo.h"
#include "support/TestEnvironment.h"

#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QSettings>
#include <QTemporaryFile>
#include <QTest>
#include <memory>

namespace {
// Names of the shared program state that is not empty.
QStringList sharedStateLeft()
{
    QStringList left;
    if (core::FormPengaturan::passwordGate())
        left << "passwordGate";
    if (platform::ConfirmAnswer != 0)
        left << "ConfirmAnswer";
    if (!core::LaunchPath.isEmpty())
        left << "LaunchPath";
    if (!core::NewUserFolder.isEmpty())
        left << "NewUserFolder";
    if (!core::BuildFolder.isEmpty())
        left << "BuildFolder";
    if (!core::BuildFileName.isEmpty())
        left << "BuildFileName";
    return left;
}

void fillSharedState()
{
    core::FormPengaturan::passwordGate() = [](QWidget*) {};
    platform::ConfirmAnswer = platform::MessageBox::Yes;
    core::LaunchPath = "/tmp/bantuan.html";
    core::NewUserFolder = "/tmp/pggn/budi";
    core::BuildFolder = "/tmp/pggn/budi";
    core::BuildFileName = "data.vtd";
}

// Drives a modal dialog to its end through the environment alive now.
int execRejectedDialog()
{
    QDialog dialog;
    testsupport::runOnNextModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    return dialog.exec();
}
} // namespace

class TestSupport : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;

private slots:
    void init() { env = std::make_unique<testsupport::TestEnvironment>(); }
    void cleanup() { env.reset(); }

    void scriptedBoxesAnswerInOrderAndAreRecorded()
    {
        env->expectBox(platform::MessageBox::Yes);
        env->expectBox(platform::MessageBox::No);
        env->expectBox();
        QCOMPARE(platform::MessageBox::question(nullptr, "Q1", "first?"), platform::MessageBox::Yes);
        QCOMPARE(platform::ConfirmAnswer, 6);
        QCOMPARE(platform::MessageBox::question(nullptr, "Q2", "second?"), platform::MessageBox::No);
        QCOMPARE(platform::ConfirmAnswer, 7);
        platform::MessageBox::information(nullptr, "Sukses!", "saved");
        QCOMPARE(env->boxes().size(), 3);
        QCOMPARE(env->boxes()[2].title, QString("Sukses!"));
        QCOMPARE(int(env->boxes()[2].icon), int(platform::MessageBox::Icon::Information));
        QCOMPARE(env->pendingAnswers(), 0);
    }

    void aStepRunsOnTheNextModalWindow()
    {
        QDialog dialog;
        auto* edit = new QLineEdit(&dialog);
        edit->setObjectName("textJawaban");
        QString seen;
        testsupport::runOnNextModal([&seen](QWidget* modal) {
            seen = modal->objectName();
            modal->findChild<QLineEdit*>("textJawaban")->setText("typed");
            static_cast<QDialog*>(modal)->accept();
        });
        QCOMPARE(env->pendingModalSteps(), 1); // the free function hands the step to the live environment
        dialog.setObjectName("FormUji");
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(seen, QString("FormUji"));
        QCOMPARE(edit->text(), QString("typed"));
        QCOMPARE(env->pendingModalSteps(), 0);
    }

    // What a test expected but never happened fails it when the environment ends; a step
    // left over is dropped with the environment and never reaches a later test's window.
    void leftoversFailTheTest_data()
    {
        QTest::addColumn<bool>("modalStep"); // else: a box answer
        QTest::newRow("modal step never ran") << true;
        QTest::newRow("box answer never used") << false;
    }
    void leftoversFailTheTest()
    {
        QFETCH(bool, modalStep);
        bool ran = false;
        if (modalStep)
            env->runOnNextModal([&ran](QWidget*) { ran = true; });
        else
            env->expectBox();

        QEXPECT_FAIL("", "the environment reports the leftover", Continue);
        env.reset();

        env = std::make_unique<testsupport::TestEnvironment>();
        QCOMPARE(execRejectedDialog(), int(QDialog::Rejected));
        QVERIFY(!ran);
    }

    void aStepThatWaitsTooLongFailsAndIsDropped()
    {
        bool ran = false;
        env->runOnNextModal([&ran](QWidget*) { ran = true; }, 1);
        QEXPECT_FAIL("", "no modal window is shown while the step waits", Continue);
        QTRY_COMPARE(env->pendingModalSteps(), 0);

        QCOMPARE(execRejectedDialog(), int(QDialog::Rejected));
        QVERIFY(!ran);
    }

    void sharedStateStartsAndEndsEmpty()
    {
        fillSharedState();
        env.reset();
        QCOMPARE(sharedStateLeft(), QStringList());

        fillSharedState();
        env = std::make_unique<testsupport::TestEnvironment>();
        QCOMPARE(sharedStateLeft(), QStringList());
    }

    // Qt's own settings (a file dialog remembers where it was) stay in the sandbox too.
    void fileDialogSettingsStayInTheSandbox()
    {
        const QString qtSettings = QSettings(QSettings::UserScope, "QtProject").fileName();
        QVERIFY2(qtSettings.startsWith(env->configFolder() + "/"), qPrintable(qtSettings));
        delete new QFileDialog(nullptr, "Simpan Sebagai", env->dataRoot());
        QVERIFY(QFileInfo::exists(qtSettings));
    }

    // Without a temporary folder the data root would be "/data": the program stops instead.
    void noTemporaryFolderStopsTheProgram()
    {
        QTemporaryFile notAFolder; // nobody can make a folder below a file, not even root
        QVERIFY(notAFolder.open());
        QProcessEnvironment sys = QProcessEnvironment::systemEnvironment();
        sys.insert("TMPDIR", notAFolder.fileName());
        sys.insert("QTEST_DISABLE_STACK_DUMP", "1");
        sys.insert("QT_QPA_PLATFORM", "offscreen");
        QProcess child;
        child.setProcessEnvironment(sys);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {"eachTestGetsItsOwnFolders"});
        QVERIFY(child.waitForFinished());
        const QString output = QString::fromLocal8Bit(child.readAll());
        QVERIFY2(child.exitStatus() == QProcess::CrashExit || child.exitCode() != 0, qPrintable(output));
        QVERIFY2(output.contains("cannot create a temporary folder"), qPrintable(output));
        QVERIFY2(!output.contains("PASS   : TestSupport::eachTestGetsItsOwnFolders"), qPrintable(output));
    }

    void eachTestGetsItsOwnFolders()
    {
        QVERIFY(qEnvironmentVariable("KTN_DATA_ROOT").startsWith(env->dataRoot()));
        QCOMPARE(qEnvironmentVariable("KTN_HOME"), env->programFolder());
        QVERIFY(QFileInfo(env->programFolder() + "/bantuan/html").isDir());
        QCOMPARE(platform::Clock::now(), testsupport::TestEnvironment::fixedNow());
    }
};

QTEST_MAIN(TestSupport)
#include "tst_testsupport.moc"
