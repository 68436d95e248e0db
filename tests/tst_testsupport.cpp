// The test support itself: what every window test relies on.
#include "platform/SystemInfo.h"
#include "support/TestEnvironment.h"

#include <QDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <memory>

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
        dialog.setObjectName("FormUji");
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(seen, QString("FormUji"));
        QCOMPARE(edit->text(), QString("typed"));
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
