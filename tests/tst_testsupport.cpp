// The test support itself: what every window test relies on.
#include "common/SessionLock.h"
#include "common/Worker.h"
#include "core/ActivityHistory.h"
#include "core/AutoTypeEntry.h"
#include "core/Connections.h"
#include "core/KeepInTray.h"
#include "core/MainSettings.h"
#include "core/MainWindowHost.h"
#include "core/MenuEntries.h"
#include "core/RecordMarks.h"
#include "core/QtTexts.h"
#include "core/SecretClipboard.h"
#include "core/SecuritySettings.h"
#include "core/Session.h"
#include "core/SessionService.h"
#include "core/SharedState.h"
#include "core/WindowHooks.h"
#include "crypto/Secrets.h"
#include "db/Database.h"
#include "db/Locations.h"
#include "db/RecordPast.h"
#include "db/Recordset.h"
#include "db/Schema.h"
#include "db/Upgrade.h"
#include "desktop/DesktopHooks.h"
#include "desktop/Printing.h"
#include "guard/LockWatch.h"
#include "platform/SystemInfo.h"
#include "platform/TestHooks.h"
#include "support/FuzzRandom.h"
#include "support/ScratchUserDatabase.h"
#include "support/TemporaryTrigger.h"
#include "support/TestEnvironment.h"

#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <memory>

using platform::MessageBox;
using testsupport::TestEnvironment;
using Icon = platform::MessageBox::Icon;
using Rows = QList<QStringList>;

namespace {
// Puts something into every piece of shared program state; the connections open files in
// `folder`. The live settings are loaded only while an environment is alive: without one they
// would come from the real home.
class IdleHost : public core::MainWindowHost {
public:
    // Answers Shown without making a window, so the host slot can be filled with no main window
    // behind it.
    Outcome showMainWindow(const QString&) override { return Outcome::Shown; }
};

// Kept like a dialog, but no window: a window would be reported as left open before the reset.
class KeptThing : public QObject {
public:
    void hide() {}
};

// A session service that holds something until it is reset.
struct HoldingService final : core::SessionService {
    // This flag is all the service's state: fillSharedState() raises it, reset() lowers it and
    // inUse() reports it, so a reset that passed this service by would still show as in use.
    bool holding = false;
    bool inUse() const override { return holding; }
    void reset() override { holding = false; }
};

// Called once inside an environment and once with none alive. With `withSettings` false it leaves
// out the settings objects, the secret history's depth and the secret clipboard; everything else
// is filled both times. A new piece of shared state needs a line here, since
// sharedStateStartsAndEndsEmpty() compares what is in use with the full list of names.
void fillSharedState(const QString& folder, bool withSettings)
{
    // Static because the hooks keep its address after this function returns; a local host would
    // leave them a dangling pointer.
    static IdleHost host;
    core::windowHooks().mainWindowHost = &host;
    // A made-up key of 32 equal bytes is enough: no account or login database has to exist for the
    // session to count as logged in.
    core::Session::instance().logIn("budi", "hash", crypto::RecordKey::fromBytes(QByteArray(32, 'k')));
    // The three connections share one file, so from the second open on, Create meets a file that
    // is already there. The second call of this function meets it again.
    for (db::Database* c : {&core::LoginConnection(), &core::UserConnection(), &core::DataLoginConnection()})
        c->open(folder + "/state.vtd", db::Database::OpenMode::Create);
    // Needs the user connection opened by the loop above.
    core::ActivityHistory::instance().bind(core::UserConnection(), "budi");
    if (withSettings) {
        // The returned objects are not used: the calls are made so that the settings objects come
        // into being and count as in use.
        core::MainSettings::instance();
        core::SecuritySettings::instance();
        db::setSecretHistoryDepth(3);
        core::SecretClipboard::copySecret("rahasia");
    }
    // Every window hook, so that a reset which missed one leaves the hooks in use.
    core::WindowHooks& hooks = core::windowHooks();
    // Fills the slots by loop, so an editor slot added to the range is covered without a change
    // here.
    for (auto& make : hooks.editors)
        make = [](QWidget*) { return nullptr; };
    hooks.manageWindow = [](core::MainWindowPort&) {};
    hooks.sortDialog = hooks.filterDialog = [](core::GridPort&) {};
    hooks.searchDialog = [](core::GridPort&, const QString&) {};
    hooks.columnView = [](core::MainWindowPort&) {};
    hooks.loginWindow = [] {};
    hooks.logOutBox = [] { return nullptr; };
    hooks.summaryWindow = [](QWidget*, const core::AccountReader&) {};
    hooks.exportWindow = [](QWidget*, core::ExportKind, const core::AccountReader&) {};
    hooks.passwordGenerator = [](QWidget*, const core::WindowHooks::PasswordUse&) {};
    hooks.strengthMeter = [](QLineEdit*, QWidget*) { return nullptr; };
    hooks.backupBeforeSealing = [](QWidget*) {};
    // From here on come the pieces kept outside the window hooks. Each gets one harmless entry,
    // just enough to count as in use.
    core::addMenuEntry({.name = "menuSesuatu", .caption = {"Sesuatu", "Something"}});
    core::setAutoTypeEntry({.type = [](QWidget*, const db::RecordId&) {}});
    core::setKeepInTray({.takeOnClose = [](QWidget*) { return false; }});
    core::addRecordMarks({.name = "something", .read = [](const std::vector<core::MarkedRecord>&) {
                              return core::ListMarks([](std::size_t) { return core::RecordMark{}; });
                          }});
    // Static like the host, because the registration refers to this object long after the call.
    static HoldingService service;
    core::addSessionService(service, core::ServiceRank(1));
    // Set on each call and not only in the initialiser: the reset between the two calls has
    // lowered it.
    service.holding = true;
    // Static, so that the hold on typed work does not lose its object when this function returns.
    static QObject typing;
    common::SessionLock::holdTypedWork(&typing);
    platform::ConfirmAnswer = MessageBox::Yes;
    core::LaunchPath = "/tmp/bantuan.html";
    // keptDialog() gives a reference to the slot itself. The object has no parent, so whoever
    // empties the slot has to delete it, and the slot must be empty again before a second call
    // writes over it.
    core::keptDialog<KeptThing>() = new KeptThing;
    db::testing::setUpgradeHook([](db::testing::UpgradeMoment) {});
    common::Worker::setJobHookForTests([] {});
    guard::LockWatch::instance().start();
    core::followLanguageInQtTexts(0);
    // Cleared first, so that the made-up table is the only one installed.
    db::forgetCategoryTables();
    db::installCategoryTables({{"tbLain", {"Kolom"}}});
}

// Turns an icon taken from a data row into the call for that kind of box. Only a question passes
// its answer on; for the three notices the Ok comes from the last line here, not from the box, so
// a notice's returned value in boxExpectations() says nothing about the environment.
MessageBox::Answer showBox(Icon icon, const QString& title, const QString& text)
{
    // Without a default label a compiler can warn when an icon is added and not handled here.
    switch (icon) {
    case Icon::Critical: MessageBox::critical(nullptr, title, text); break;
    case Icon::Exclamation: MessageBox::exclamation(nullptr, title, text); break;
    case Icon::Information: MessageBox::information(nullptr, title, text); break;
    case Icon::Question: return MessageBox::question(nullptr, title, text);
    }
    return MessageBox::Ok;
}

// Drives a modal dialog to its end through the environment alive now.
int execRejectedDialog()
{
    // Also serves as a probe: if a step from earlier in the test were still queued, it would run
    // on this dialog, and if the watch over modal windows had stopped, the dialog would not end.
    QDialog dialog;
    // The step has to be queued before exec(), which does not return until the dialog is closed.
    testsupport::runOnNextModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    return dialog.exec();
}

// The failing logins are variations of this value: "rahasia 2" differs in the last digit, "RAHASIA
// 1" in case only.
const QString kPassword = "rahasia 1";
} // namespace

// Many tests here provoke a failure on purpose. The environment reports it as a QtTest failure,
// QEXPECT_FAIL with Continue turns that into an expected one, and the test then reads the wording
// from reportedFailures(), which is static and so still answers after the environment has gone.
class TestSupport : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnvironment> env;

private slots:
    // QtTest runs this before each test function and again before each data row, so no row sees
    // what another left behind.
    void init() { env = std::make_unique<TestEnvironment>(); }
    // Leftovers are reported while the environment is destroyed, so a test that expects such a
    // report resets `env` itself. Resetting an empty pointer does nothing, so a test may also end
    // without an environment.
    void cleanup() { env.reset(); }

    void scriptedBoxesAnswerInOrderAndAreRecorded()
    {
        env->expectBox(Icon::Question, "Q1", MessageBox::Yes);
        // Only this expectation names a text. The other two leave it out and so accept whatever
        // the box says.
        env->expectBox(Icon::Question, "Q2", MessageBox::No, QString("second?"));
        env->expectBox(Icon::Information, "Sukses!");
        QCOMPARE(MessageBox::question(nullptr, "Q1", "first?"), MessageBox::Yes);
        // The shared answer is a plain number that follows each question: 6 after Yes, 7 after No.
        // Code that reads it instead of the return value depends on these numbers.
        QCOMPARE(platform::ConfirmAnswer, 6);
        QCOMPARE(MessageBox::question(nullptr, "Q2", "second?"), MessageBox::No);
        QCOMPARE(platform::ConfirmAnswer, 7);
        MessageBox::information(nullptr, "Sukses!", "saved");
        QCOMPARE(env->boxes().size(), 3);
        QCOMPARE(env->boxes()[2].title, QString("Sukses!"));
        QCOMPARE(env->boxes()[2].text, QString("saved"));
        QCOMPARE(int(env->boxes()[2].icon), int(Icon::Information));
        QCOMPARE(env->pendingAnswers(), 0);
        QVERIFY(TestEnvironment::reportedFailures().isEmpty());
    }

    // A box must be the one expected, and answered as its kind allows; otherwise the test
    // fails with what was expected and what was seen, and the box gets a kind-right answer.
    void boxExpectations_data()
    {
        // The columns fall into three groups: what is queued (queue to text), what is then shown
        // (shownIcon to shownText) and what must come of it (returned and failure).
        QTest::addColumn<QString>("queue"); // "" nothing, "any" untyped, "typed"
        // Enums travel as int, so they need no metatype of their own; the test casts them back.
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("answer");
        // Tells an expectation without a text, which accepts any, from one whose expected text is
        // empty.
        QTest::addColumn<bool>("withText");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("shownIcon");
        QTest::addColumn<QString>("shownTitle");
        QTest::addColumn<QString>("shownText");
        QTest::addColumn<int>("returned");
        QTest::addColumn<QString>("failure"); // part of the reported message; "" = passes

        const int critical = int(Icon::Critical), exclamation = int(Icon::Exclamation);
        const int question = int(Icon::Question), information = int(Icon::Information);
        const int ok = MessageBox::Ok, yes = MessageBox::Yes, no = MessageBox::No;
        QTest::newRow("question as expected")
            << "typed" << question << "Keluar" << yes << false << "" << question << "Keluar"
            << "Yakin?" << yes << "";
        QTest::newRow("text as expected")
            << "typed" << information << "Sukses!" << ok << true << "Tersimpan" << information << "Sukses!"
            << "Tersimpan" << ok << "";
        QTest::newRow("any box, kind-right answer") << "any" << 0 << "" << no << false << "" << question << "Keluar"
                                                    << "Yakin?" << no << "";
        // A wrong icon does not change the answer: the queued Ok suits a critical box as well, so
        // Ok is returned and only the report tells of the mismatch.
        QTest::newRow("other icon") << "typed" << exclamation << "Error" << ok << false << "" << critical << "Error"
                                    << "Disk full" << ok
                                    << "expected: exclamation \"Error\", answered Ok\n"
                                       "   seen:     critical \"Error\": \"Disk full\"";
        QTest::newRow("other title") << "typed" << critical << "Error" << ok << false << "" << critical << "Eror"
                                     << "Disk full" << ok
                                     << "expected: critical \"Error\", answered Ok\n"
                                        "   seen:     critical \"Eror\": \"Disk full\"";
        // The two texts differ only after the line break, 42 against 43, so a comparison of first
        // lines alone would miss it. The report keeps the break as it is.
        QTest::newRow("other text") << "typed" << critical << "Error" << ok << true << "Disk full\n42" << critical
                                    << "Error"
                                    << "Disk full\n43" << ok
                                    << "expected: critical \"Error\": \"Disk full\n42\", answered Ok\n"
                                       "   seen:     critical \"Error\": \"Disk full\n43\"";
        // An answer the box has no button for is replaced: a question falls back to No, and in the
        // next row a notice falls back to Ok.
        QTest::newRow("Ok queued for a question")
            << "typed" << question << "Keluar" << ok << false << "" << question << "Keluar"
            << "Yakin?" << no << "Ok cannot answer the question box";
        QTest::newRow("Yes queued for a notice")
            << "typed" << information << "Sukses!" << yes << false << "" << information << "Sukses!"
            << "" << ok << "Yes cannot answer the information box";
        QTest::newRow("any box, Ok for a question") << "any" << 0 << "" << ok << false << "" << question << "Keluar"
                                                    << "Yakin?" << no
                                                    << "expected: any box, answered Ok\n"
                                                       "   seen:     question \"Keluar\"";
        QTest::newRow("any box, No for a notice") << "any" << 0 << "" << no << false << "" << exclamation << "Awas"
                                                  << "" << ok
                                                  << "expected: any box, answered No\n"
                                                     "   seen:     exclamation \"Awas\"";
        // With nothing queued the box still gets an answer, No for a question, so the flow under
        // test can go on to its end.
        QTest::newRow("nothing expected") << "" << 0 << "" << 0 << false << "" << question << "Keluar"
                                          << "Yakin?" << no << "Unexpected box: question \"Keluar\": \"Yakin?\"";
    }
    void boxExpectations()
    {
        QFETCH(QString, queue);
        QFETCH(int, icon);
        QFETCH(QString, title);
        QFETCH(int, answer);
        QFETCH(bool, withText);
        QFETCH(QString, text);
        QFETCH(int, shownIcon);
        QFETCH(QString, shownTitle);
        QFETCH(QString, shownText);
        QFETCH(int, returned);
        QFETCH(QString, failure);

        // Set for failing rows only, because QtTest also fails a test whose expected failure never
        // comes. The next check to run uses it up, and that has to be the environment's own report
        // inside showBox(), so no QVERIFY or QCOMPARE may stand between the two.
        if (!failure.isEmpty())
            QEXPECT_FAIL("", "the environment reports the box", Continue);
        // A row with an empty queue takes neither branch and shows its box with nothing expected.
        if (queue == "typed")
            env->expectBox(Icon(icon), title, MessageBox::Answer(answer),
                           withText ? std::optional<QString>(text) : std::nullopt);
        else if (queue == "any")
            env->expectBox(MessageBox::Answer(answer));
        const MessageBox::Answer given = showBox(Icon(shownIcon), shownTitle, shownText);

        QCOMPARE(int(given), returned);
        // An expectation that did not match is used up too; otherwise it would be reported a
        // second time as a box that never came.
        QCOMPARE(env->pendingAnswers(), 0);
        QCOMPARE(env->boxes().size(), 1);
        QCOMPARE(env->boxes()[0].title, shownTitle);
        const QStringList reported = TestEnvironment::reportedFailures();
        QCOMPARE(reported.size(), failure.isEmpty() ? 0 : 1);
        if (!failure.isEmpty())
            QVERIFY2(reported.value(0).contains(failure), qPrintable(reported.value(0)));
    }

    // The step runs inside exec(): it sees the shown window, types into its field and accepts it,
    // and only then does exec() return.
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
        // The name is given after the step was queued, so a step that reads "FormUji" must have
        // looked at the window when it ran.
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
        QTest::addColumn<QString>("leftover");
        QTest::addColumn<QString>("message");
        QTest::newRow("modal step never ran") << "modal"
                                              << "1 modal step(s) never ran";
        QTest::newRow("expected box never came") << "box"
                                                 << "1 expected box(es) never came, the first: critical \"Error\"";
        QTest::newRow("printer answer never used") << "print"
                                                   << "1 printer dialog answer(s) were never used";
    }
    void leftoversFailTheTest()
    {
        QFETCH(QString, leftover);
        QFETCH(QString, message);
        // Declared outside the environment's life, so a step that wrongly survived would still
        // write to a living variable and be noticed.
        bool ran = false;
        if (leftover == "modal")
            env->runOnNextModal([&ran](QWidget*) { ran = true; });
        else if (leftover == "box")
            env->expectBox(Icon::Critical, "Error");
        else
            env->queuePrint(true);

        // The report comes from the environment's destructor, so this must stand directly before
        // the reset.
        QEXPECT_FAIL("", "the environment reports the leftover", Continue);
        env.reset();
        QCOMPARE(TestEnvironment::reportedFailures().size(), 1);
        QVERIFY2(TestEnvironment::reportedFailures().value(0).startsWith(message),
                 qPrintable(TestEnvironment::reportedFailures().value(0)));

        // A new environment and a new modal window give the old step its chance to run; `ran`
        // staying false shows that it was dropped.
        env = std::make_unique<TestEnvironment>();
        QCOMPARE(execRejectedDialog(), int(QDialog::Rejected));
        QVERIFY(!ran);
    }

    void aStepThatWaitsTooLongFailsAndIsDropped()
    {
        bool ran = false;
        // The last argument is how long the step may wait, kept tiny so that the wait runs out
        // while the next check spins the event loop.
        env->runOnNextModal([&ran](QWidget*) { ran = true; }, 1);
        // Used up by the environment's report while QTRY_COMPARE is still waiting. The comparison
        // itself is made after that and has to pass.
        QEXPECT_FAIL("", "no modal window is shown while the step waits", Continue);
        QTRY_COMPARE(env->pendingModalSteps(), 0);

        QCOMPARE(execRejectedDialog(), int(QDialog::Rejected));
        QVERIFY(!ran);
    }

    // A modal window that stands past the deadline, whether no step drives it or its step left
    // it open, fails the test, named, and is closed: the test goes on instead of hanging.
    void aModalWindowLeftStandingFailsAndIsClosed_data()
    {
        QTest::addColumn<bool>("withStep");
        QTest::newRow("nobody drives it") << false;
        QTest::newRow("its step left it open") << true;
    }
    void aModalWindowLeftStandingFailsAndIsClosed()
    {
        QFETCH(bool, withStep);
        // In milliseconds, as the message below shows. It is short because each row really waits
        // this long before exec() returns.
        env->setModalDeadline(300);
        QDialog dialog;
        dialog.setObjectName("FormMacet");
        bool ran = false;
        // This step runs but closes nothing, so having had a step does not excuse a window from
        // the deadline.
        if (withStep)
            env->runOnNextModal([&ran](QWidget*) { ran = true; });
        QEXPECT_FAIL("", "the environment reports the modal window", Continue);
        const int result = dialog.exec();
        QCOMPARE(result, int(QDialog::Rejected));
        QCOMPARE(ran, withStep);
        // The same text is required for both rows, and as the only report: a step that did run
        // must not add one of its own.
        QCOMPARE(TestEnvironment::reportedFailures(),
                 QStringList{"The modal window QDialog \"FormMacet\" stood open for more than 300 ms: the flow "
                             "that should have closed it did not; it was closed"});
        QVERIFY(!dialog.isVisible());
        // The watch goes on: the next window is timed afresh.
        QCOMPARE(execRejectedDialog(), int(QDialog::Rejected));
    }

    // A window the test made and left alive fails the test, named, and is deleted with its
    // own windows; windows from before the environment, and deleteLater'd ones, are no leftover.
    void aWindowLeftOpenFailsAndIsDeleted()
    {
        // The environment from init() is ended first, so that the next widget is older than the
        // one under test.
        env.reset();
        auto older = std::make_unique<QWidget>();
        older->setObjectName("FormLama");
        env = std::make_unique<TestEnvironment>();

        // QPointers turn null when their object is destroyed, which is how the test sees what the
        // environment deleted.
        QPointer<QDialog> left = new QDialog;
        left->setObjectName("FormSisa");
        left->show();
        // Goes with its parent, so the report must name the parent only.
        QPointer<QDialog> inner = new QDialog(left);
        inner->setObjectName("FormAnak");
        inner->show();
        // Its parent is older than the environment but the dialog is not, so it counts as left
        // over. It is never shown: being alive is enough, being visible is not needed.
        QPointer<QWidget> onOlder = new QDialog(older.get());
        onOlder->setObjectName("FormDiLama");
        QPointer<QWidget> closing = new QWidget;
        closing->setObjectName("FormDitutup");
        // No event loop runs before the reset, so the deletion is still pending there. The
        // environment has to let it happen before it counts the windows.
        closing->deleteLater();

        QEXPECT_FAIL("", "the environment reports the windows left open", Continue);
        env.reset();
        QVERIFY(left.isNull());
        QVERIFY(inner.isNull());
        QVERIFY(onOlder.isNull());
        QVERIFY(closing.isNull());
        QCOMPARE(TestEnvironment::reportedFailures().size(), 1);
        const QString message = TestEnvironment::reportedFailures().value(0);
        QVERIFY2(message.contains("QDialog \"FormSisa\"") && message.contains("QDialog \"FormDiLama\""),
                 qPrintable(message));
        // "FormDiLama", which the message does contain, does not include "FormLama" as a part, so
        // this check cannot be misled by it.
        QVERIFY2(!message.contains("FormAnak") && !message.contains("FormDitutup") && !message.contains("FormLama"),
                 qPrintable(message));
        env = std::make_unique<TestEnvironment>();
    }

    void topLevelFindsOneWindowByTypeAndName()
    {
        QDialog dialog;
        dialog.setObjectName("FormA");
        QMainWindow main;
        main.setObjectName("FormA");
        QWidget plain;
        plain.setObjectName("FormB");
        // The type alone is enough here, since only one QMainWindow exists, although the dialog
        // has the same name.
        QCOMPARE(testsupport::topLevel<QMainWindow>(), &main);
        QCOMPARE(testsupport::topLevel<QDialog>("FormA"), &dialog);
        QCOMPARE(testsupport::topLevel<QWidget>("FormB"), &plain);
        // Name and type must both fit: FormB exists, but as a plain QWidget. No match gives null
        // without a failure, so a test can also ask whether a window is absent.
        QCOMPARE(testsupport::topLevel<QDialog>("FormB"), nullptr);
        QCOMPARE(testsupport::topLevel<QWidget>("FormC"), nullptr);
        QVERIFY(TestEnvironment::reportedFailures().isEmpty());

        QEXPECT_FAIL("", "two windows are named FormA", Continue);
        // Both windows named FormA are QWidgets. An ambiguous search gives null and a failure, not
        // whichever window happens to come first.
        QWidget* twice = testsupport::topLevel<QWidget>("FormA");
        QCOMPARE(twice, nullptr);
        QCOMPARE(TestEnvironment::reportedFailures(), QStringList{"2 top-level windows match QWidget \"FormA\""});
    }

    // A stand-in left in place after its environment would script the next test's machine.
    void theEnvironmentEmptiesEveryTestHook()
    {
        // References to the live hooks, so the same names show their state both before and after
        // the reset.
        const platform::TestHooks& hooks = platform::testHooks();
        const platform::DesktopHooks& desktop = platform::desktopHooks();
        // Checked as filled first; otherwise finding them empty later would prove nothing.
        QVERIFY(desktop.messageBox && desktop.launcher && hooks.processes.snapshot && desktop.fileDialogs.save &&
                desktop.fileDialogs.open && desktop.printing && hooks.clock && hooks.computerName);
        QVERIFY(!hooks.configFolder.isEmpty());
        env.reset();
        QVERIFY(!desktop.messageBox);
        QVERIFY(!desktop.launcher);
        QVERIFY(!hooks.processes.snapshot);
        QVERIFY(!desktop.fileDialogs.save);
        QVERIFY(!desktop.fileDialogs.open);
        QVERIFY(!desktop.printing);
        QVERIFY(!hooks.clock);
        QVERIFY(!hooks.computerName);
        QVERIFY(hooks.configFolder.isEmpty());
    }

    void sharedStateStartsAndEndsEmpty()
    {
        // A folder of the test's own, because the second fill happens while no environment, and so
        // no data root, exists.
        QTemporaryDir files;
        QVERIFY(files.isValid());
        fillSharedState(files.path(), true);
        QCOMPARE(core::unsetWindowHooks(), QStringList());            // so each hook's reset is tried as well
        QCOMPARE(core::sharedStateInUse(), core::sharedStateNames()); // each piece's reset is tried
        env.reset();
        QCOMPARE(core::sharedStateInUse(), QStringList());

        // The other direction: state left by code that ran without an environment must be emptied
        // when one is made, not only when one ends. The settings are left out because no sandbox
        // is alive here.
        fillSharedState(files.path(), false);
        env = std::make_unique<TestEnvironment>();
        QCOMPARE(core::sharedStateInUse(), QStringList());
    }

    // The account as the program stores it: a tbLogin row by position with hashed secrets,
    // and a user database whose tbDataLogin row holds the same password hash.
    void anAccountIsStoredAsTheProgramStoresIt()
    {
        const testsupport::Account budi = env->createAccount("Budi", kPassword);
        QCOMPARE(budi.databasePath, db::userDatabasePath("Budi"));
        QVERIFY(QFileInfo(budi.databasePath).isFile());

        QVERIFY(env->logIn("Budi", kPassword)); // its biography opens with its key
        const Rows login = env->rows(db::loginDatabasePath(), "tbLogin", testsupport::Secrets::Clear);
        QCOMPARE(login.size(), 1);
        // The places matter because the row is read by position: 0 is the real name, 15 the user
        // name, 16 the password's hash and 18 the hashed secret answer.
        QCOMPARE(login[0].size(), 19);
        QCOMPARE(login[0][0], budi.realName);
        QCOMPARE(login[0][15], QString("Budi"));
        QCOMPARE(login[0][16], budi.passwordHash);
        QVERIFY(crypto::passwordTakes(login[0][16], kPassword));
        QVERIFY(crypto::verifyPassword(login[0][18], budi.secretAnswer));
        // Searches the whole joined row, read with its secrets decrypted, so a clear password or
        // answer in any column would be found.
        for (const QString& clear : {kPassword, budi.secretAnswer})
            QVERIFY2(!login[0].join('|').contains(clear), qPrintable(clear));
        for (const QString& field : login[0])
            QVERIFY(!field.isEmpty());
        QCOMPARE(env->rows(budi.databasePath, "tbDataLogin"), (Rows{{"Budi", budi.passwordHash, budi.realName}}));
    }

    void aNameThatCannotBeAnAccountIsRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("a path") << "a/b"
                                << "cannot be the name of a user folder";
        QTest::newRow("the parent folder") << ".."
                                           << "cannot be the name of a user folder";
        // User names are taken without regard to case, so "BUDI" collides with the "budi" the test
        // creates first.
        QTest::newRow("taken, other case") << "BUDI"
                                           << "already has an account";
    }
    void aNameThatCannotBeAnAccountIsRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        env->createAccount("budi", kPassword);
        // Taken after the first account was made, so any difference later is the refused one's
        // doing.
        const QStringList foldersBefore = QDir(env->dataRoot()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        QEXPECT_FAIL("", "the account is refused", Continue);
        const testsupport::Account refused = env->createAccount(name, kPassword);
        QVERIFY(refused.databasePath.isEmpty());
        QCOMPARE(QDir(env->dataRoot()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), foldersBefore);
        // The listing above does not look into subfolders, so the users' folder is checked
        // separately.
        QCOMPARE(QDir(env->dataRoot() + "/pggn").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{"budi"});
        QCOMPARE(env->rows(db::loginDatabasePath(), "tbLogin").size(), 1);
        QVERIFY2(TestEnvironment::reportedFailures().value(0).contains(message),
                 qPrintable(TestEnvironment::reportedFailures().value(0)));
    }

    // The login derives a key that encrypts what the program stores and decrypts it again at
    // the next login, whatever letter case the name is typed in.
    void aLoggedInSessionKeepsItsSecrets()
    {
        const testsupport::Account budi = env->createAccount("Budi", kPassword);
        QVERIFY(env->logIn("bUDI", kPassword));
        const core::Session& session = core::Session::instance();
        // The session takes the name as it was stored, not as it was typed at the login.
        QCOMPARE(session.userName(), QString("Budi"));
        QVERIFY(session.recordKey().isValid());
        QCOMPARE(core::UserConnection().path(), budi.databasePath);

        db::Recordset ftp(core::UserConnection());
        ftp.open(db::Query::all("tbFTP"));
        // The values go in column order; the sixth, index 5, is the password that is looked at
        // below.
        ftp.addNew({"ftp.contoh.id", "21", "Server", "budi", "budi@contoh.id", "sandi-ftp", "17/12/2026", "-"});

        // Read without asking for clear secrets, so this is the text as the file holds it; the
        // second read below asks for it decrypted.
        const Rows stored = env->rows(budi.databasePath, "tbFTP");
        QCOMPARE(stored.size(), 1);
        QVERIFY2(crypto::looksEncrypted(stored[0][5]), qPrintable(stored[0][5]));
        const Rows clear = env->rows(core::UserConnection(), "tbFTP", testsupport::Secrets::Clear);
        QCOMPARE(clear,
                 (Rows{{"ftp.contoh.id", "21", "Server", "budi", "budi@contoh.id", "sandi-ftp", "17/12/2026", "-"}}));

        // The new login has to derive the key again from the password. That it opens text stored
        // by the first session shows that the key depends on nothing which ended with that
        // session.
        core::Session::instance().logOut();
        QVERIFY(env->logIn("budi", kPassword));
        QCOMPARE(crypto::decryptField(core::Session::instance().recordKey(), "tbFTP", "Password", stored[0][5]),
                 QString("sandi-ftp"));
    }

    void aLoginWithoutAVerifyingAccountFails_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::newRow("wrong password") << "budi"
                                        << "rahasia 2";
        // Unlike the name, the password is compared with its case.
        QTest::newRow("password in other case") << "budi"
                                                << "RAHASIA 1";
        QTest::newRow("unknown name") << "siti" << kPassword;
        // The whole string must be looked up as a name. Pasted into a query, its OR would hold for
        // the row of "budi".
        QTest::newRow("name that would be SQL") << "x' OR '1'='1" << kPassword;
        QTest::newRow("no password") << "budi"
                                     << "";
    }
    void aLoginWithoutAVerifyingAccountFails()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        env->createAccount("budi", kPassword);

        QEXPECT_FAIL("", "no account verifies", Continue);
        // Called outside the check, so that the expected failure is used up by the report within
        // logIn() and the QVERIFY below passes in the normal way.
        const bool loggedIn = env->logIn(name, password);
        QVERIFY(!loggedIn);
        QVERIFY(!core::Session::instance().isLoggedIn());
        QVERIFY(!core::UserConnection().isOpen());
        QVERIFY2(TestEnvironment::reportedFailures().value(0).startsWith("logIn: no account"),
                 qPrintable(TestEnvironment::reportedFailures().value(0)));
    }

    // rows() gives what the file holds, in the order it was stored, not sorted.
    void rowsAreTheStoredTextInStoredOrder()
    {
        db::Database d;
        d.open(env->dataRoot() + "/urutan.vtd", db::Database::OpenMode::Create);
        // With NOCASE columns a read sorted by name would put Ani and ani before zaki, so the
        // expected order can only come from storage.
        d.exec("CREATE TABLE tbUlangTahun (Nama TEXT COLLATE NOCASE, TTL TEXT COLLATE NOCASE, Keterangan TEXT)");
        d.exec("INSERT INTO tbUlangTahun VALUES ('zaki', '01/01/2000', NULL), ('Ani', '02/02/2001', 'teman'),"
               " ('budi', '', 'enc1:AAAA')");
        // Removes the last row before another is added. The new one takes its place at the end,
        // and the rows before it must not move.
        d.exec("DELETE FROM tbUlangTahun WHERE Nama = 'budi'");
        d.exec("INSERT INTO tbUlangTahun VALUES ('ani', '03/03/2003', 'Teman')");
        // The table's name is given in another case, which SQLite accepts, and the NULL of the
        // first row comes back as an empty string.
        QCOMPARE(env->rows(d, "tbulangtahun"),
                 (Rows{{"zaki", "01/01/2000", ""}, {"Ani", "02/02/2001", "teman"}, {"ani", "03/03/2003", "Teman"}}));
    }

    // A temporary trigger refuses writes on the connections it reaches and leaves the file as
    // the program makes it, so the program still opens it.
    void aTemporaryTriggerRefusesWritesAndLeavesTheFileAlone()
    {
        const testsupport::Account budi = env->createAccount("budi", "rahasia");
        // Opened before the trigger exists, to cover a connection that is already in use.
        db::Database before;
        db::openUserDatabase(before, budi.databasePath, testsupport::sealKeyFor(budi.databasePath));
        {
            // Works for as long as this object lives, which is why it has a block of its own.
            const testsupport::TemporaryTrigger refuse(
                "BEFORE INSERT ON tbUlangTahun BEGIN SELECT RAISE(ABORT, 'ditolak'); END");
            // Needed for the connection that was open already; the one opened below gets the
            // trigger without being named.
            refuse.on(before);
            db::Database opened;
            db::openUserDatabase(opened, budi.databasePath, testsupport::sealKeyFor(budi.databasePath));
            for (db::Database* d : {&before, &opened}) {
                try {
                    d->exec("INSERT INTO tbUlangTahun (Nama) VALUES ('Ani')");
                    QFAIL("a refused insert went through");
                } catch (const db::Error& e) {
                    // Looks for the trigger's own word, so that an insert refused for another
                    // reason does not pass.
                    QVERIFY2(e.description().contains("ditolak"), qPrintable(e.description()));
                }
            }
        }
        // A fresh connection after the block is refused nothing. The single row counted at the end
        // also shows that neither refused insert was stored.
        db::Database after;
        db::openUserDatabase(after, budi.databasePath, testsupport::sealKeyFor(budi.databasePath));
        after.exec("INSERT INTO tbUlangTahun (Nama) VALUES ('Ani')");
        QCOMPARE(env->rows(budi.databasePath, "tbUlangTahun").size(), 1);
    }

    void rowsOfAMissingDatabaseFailAndMakeNoFile()
    {
        const QString missing = env->dataRoot() + "/pggn/siti/data.vtd";
        QEXPECT_FAIL("", "there is no such database", Continue);
        const Rows none = env->rows(missing, "tbFTP");
        QVERIFY(none.isEmpty());
        // Opening a missing database with SQLite can create it, so a mere look must be shown to
        // leave no file behind.
        QVERIFY(!QFileInfo::exists(missing));
        QCOMPARE(TestEnvironment::reportedFailures().size(), 1);
    }

    void printingIsRecordedAndAnswered()
    {
        env->queuePrint(true);
        env->queuePrint(false);
        QVERIFY(platform::Printing::printText(nullptr, "Akun Baru", "Nama: budi\nSandi: rahasia"));
        QVERIFY(!platform::Printing::printText(nullptr, "Kedua", "dua"));
        // Unlike an unexpected box, a print with no answer queued is not a failure: it is recorded
        // and treated as cancelled.
        QVERIFY(!platform::Printing::printText(nullptr, "Ketiga", "tiga")); // nothing queued: cancelled
        const QList<testsupport::PrintedDocument>& printed = env->printed();
        QCOMPARE(printed.size(), 3);
        QCOMPARE(printed[0].title, QString("Akun Baru"));
        QCOMPARE(printed[0].text, QString("Nama: budi\nSandi: rahasia"));
        QVERIFY(printed[0].accepted);
        QFile pdf(printed[0].pdfPath);
        QVERIFY2(pdf.open(QIODevice::ReadOnly), qPrintable(printed[0].pdfPath));
        // An accepted print makes a real PDF, known by its first five bytes.
        QCOMPARE(pdf.read(5), QByteArray("%PDF-"));
        // Cancelled prints keep their title in the record but have no PDF.
        for (int i : {1, 2}) {
            QVERIFY(!printed[i].accepted);
            QVERIFY(printed[i].pdfPath.isEmpty());
        }
        QCOMPARE(printed[2].title, QString("Ketiga"));
    }

    void theClockMovesOnlyWhenAdvanced()
    {
        const QDateTime start = TestEnvironment::fixedNow();
        QCOMPARE(platform::Clock::now(), start);
        env->advanceClock(std::chrono::seconds(90));
        // An exact comparison is possible because the clock stands still between advances. They
        // add up: after 90 seconds and then 24 hours it shows one day and 90 seconds past the
        // start.
        QCOMPARE(platform::Clock::now(), start.addSecs(90));
        env->advanceClock(std::chrono::hours(24));
        QCOMPARE(platform::Clock::now(), start.addSecs(90).addDays(1));
    }

    // Qt's own settings (a file dialog remembers where it was) stay in the sandbox too.
    void fileDialogSettingsStayInTheSandbox()
    {
        const QString qtSettings = QSettings(QSettings::UserScope, "QtProject").fileName();
        // The slash is part of the check, so that a neighbouring folder whose name merely begins
        // the same way does not pass.
        QVERIFY2(qtSettings.startsWith(env->configFolder() + "/"), qPrintable(qtSettings));
        // A QFileDialog saves its settings when it is destroyed, so making and deleting one is
        // enough to write the file; it need not be shown.
        delete new QFileDialog(nullptr, "Simpan Sebagai", env->dataRoot());
        QVERIFY(QFileInfo::exists(qtSettings));
    }

    // Without a temporary folder the data root would be "/data": the program stops instead.
    void noTemporaryFolderStopsTheProgram()
    {
        QTemporaryFile notAFolder; // nobody can make a folder below a file, not even root
        QVERIFY(notAFolder.open());
        QProcessEnvironment sys = QProcessEnvironment::systemEnvironment();
        // Only the child gets this setting; the running test keeps its own temporary folder.
        sys.insert("TMPDIR", notAFolder.fileName());
        // The child is expected to stop abnormally, and a stack dump would only slow it and fill
        // the output.
        sys.insert("QTEST_DISABLE_STACK_DUMP", "1");
        sys.insert("QT_QPA_PLATFORM", "offscreen");
        QProcess child;
        child.setProcessEnvironment(sys);
        child.setProcessChannelMode(QProcess::MergedChannels);
        // Starts this same program with one test by name. If that test is renamed, the name has to
        // change here and in the output check below.
        child.start(QCoreApplication::applicationFilePath(), {"eachTestGetsItsOwnFolders"});
        QVERIFY(child.waitForFinished());
        const QString output = QString::fromLocal8Bit(child.readAll());
        // Ending by a crash or with a non-zero code are both accepted; the message looked for next
        // tells that it stopped for the right reason.
        QVERIFY2(child.exitStatus() == QProcess::CrashExit || child.exitCode() != 0, qPrintable(output));
        QVERIFY2(output.contains("cannot create a temporary folder"), qPrintable(output));
        QVERIFY2(!output.contains("PASS   : TestSupport::eachTestGetsItsOwnFolders"), qPrintable(output));
    }

    // Also the test that noTemporaryFolderStopsTheProgram() runs in its child process.
    void eachTestGetsItsOwnFolders()
    {
        QVERIFY(qEnvironmentVariable("KTN_DATA_ROOT").startsWith(env->dataRoot()));
        QCOMPARE(qEnvironmentVariable("KTN_HOME"), env->programFolder());
        QVERIFY(QFileInfo(env->programFolder() + "/bantuan/html").isDir());
        QCOMPARE(platform::Clock::now(), TestEnvironment::fixedNow());
    }

    // A fuzz run is replayed from the seed it printed: the same numbers in the same order.
    void aFuzzSeedReplaysItsRun()
    {
        const QByteArray old = qgetenv("KTN_FUZZ_SEED");
        // Larger than 2147483647, the greatest signed 32-bit number, so a seed read as a plain int
        // would not come back whole.
        qputenv("KTN_FUZZ_SEED", "3141592653");
        testsupport::FuzzRandom first;
        testsupport::FuzzRandom again;
        // The variable is put back before the first check, because a failing QCOMPARE leaves the
        // function at once. isNull() tells a variable that was not set from one set to nothing, so
        // each is restored as it was.
        qunsetenv("KTN_FUZZ_SEED");
        if (!old.isNull())
            qputenv("KTN_FUZZ_SEED", old);
        QCOMPARE(first.seed(), 3141592653u);
        QCOMPARE(again.seed(), 3141592653u);
        QList<qsizetype> firstRun, replay;
        for (int i = 0; i < 8; ++i) {
            // The two draw in turn, so the runs agree only if each generator keeps its own state.
            firstRun << first.below(1000);
            replay << again.below(1000);
        }
        QCOMPARE(replay, firstRun);
    }
};

// Makes the main() with the QApplication that windows need. The moc file is included after it
// because a class with Q_OBJECT declared in a .cpp has its generated code compiled along with it.
QTEST_MAIN(TestSupport)
#include "tst_testsupport.moc"
