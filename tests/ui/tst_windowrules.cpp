// ui::removeCloseCommand and ui::setStaysOnTop. A close the person asks for is made by
// testsupport::closeFromWindowManager (support/WindowManagerClose.h).

#include "support/TestEnvironment.h"
#include "support/WindowManagerClose.h"
#include "ui/WindowRules.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <memory>

namespace {

// A dialog with a text box that has the focus, as the program's dialogs have.
struct DialogWithInput {
    // Declared before `input`, whose initialiser takes the dialog as parent.
    QDialog dialog;
    QLineEdit* input;
    DialogWithInput() : input(new QLineEdit(&dialog))
    {
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(input);
    }
    // Keyboard focus needs an active window, so the dialog is shown and activated before the text
    // box asks for focus. Activation can arrive later from the window system, which is why the
    // last step waits for the focus and does not just check it.
    void showAndFocus()
    {
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.activateWindow();
        input->setFocus();
        QTRY_VERIFY(input->hasFocus());
    }
};

// "dialog" gives a QDialog, and other texts a plain QWidget. The tests run on both because QDialog
// has its own handling of closing.
std::unique_ptr<QWidget> makeWindow(const QString& kind)
{
    if (kind == "dialog")
        return std::make_unique<QDialog>();
    return std::make_unique<QWidget>();
}

} // namespace

class TestWindowRules : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test and each of its data rows, so no row inherits the environment of the
    // one before.
    void init() { env_ = std::make_unique<testsupport::TestEnvironment>(); }
    void cleanup() { env_.reset(); }

    void removeCloseCommandDropsTheCloseButton();
    void windowManagerClose_data();
    void windowManagerClose();
    void escapeOnDialog_data();
    void escapeOnDialog();
    void ownCloseStillCloses_data();
    void ownCloseStillCloses();
    void staysOnTopTogglesFlag_data();
    void staysOnTopTogglesFlag();
    void staysOnTopKeepsNoCloseRule();
    void flagChangeLeavesModalDialogRunning_data();
    void flagChangeLeavesModalDialogRunning();

private:
    std::unique_ptr<testsupport::TestEnvironment> env_;
};

void TestWindowRules::removeCloseCommandDropsTheCloseButton()
{
    QWidget window;
    // The window starts with a Close command, so the false result two lines below comes from the
    // removal.
    QVERIFY(ui::hasCloseCommand(&window));
    ui::removeCloseCommand(&window);
    QVERIFY(!ui::hasCloseCommand(&window));
    QVERIFY(!window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    // Without CustomizeWindowHint the window manager would decorate the window as it likes,
    // close button included.
    QVERIFY(window.windowFlags().testFlag(Qt::CustomizeWindowHint));
    QVERIFY(window.windowFlags().testFlag(Qt::WindowTitleHint));
    // A null window is a permitted argument and counts as having no Close command.
    QVERIFY(!ui::hasCloseCommand(nullptr));
}

void TestWindowRules::windowManagerClose_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("withoutClose");
    QTest::addColumn<bool>("closes");
    QTest::newRow("ordinary window closes") << "widget" << false << true;
    QTest::newRow("ordinary dialog closes") << "dialog" << false << true;
    QTest::newRow("window without Close stays") << "widget" << true << false;
    QTest::newRow("dialog without Close stays") << "dialog" << true << false;
}

void TestWindowRules::windowManagerClose()
{
    QFETCH(QString, kind);
    QFETCH(bool, withoutClose);
    QFETCH(bool, closes);
    const auto window = makeWindow(kind);
    if (withoutClose)
        ui::removeCloseCommand(window.get());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    // The helper's result and the window's visibility are checked against each other: a close that
    // was carried out must have hidden the window, and a refused one must have left it up.
    QCOMPARE(testsupport::closeFromWindowManager(window.get()), closes);
    QCOMPARE(window->isVisible(), !closes);
}

void TestWindowRules::escapeOnDialog_data()
{
    QTest::addColumn<bool>("withoutClose");
    QTest::newRow("ordinary dialog is rejected") << false;
    QTest::newRow("dialog without Close stays") << true;
}

void TestWindowRules::escapeOnDialog()
{
    QFETCH(bool, withoutClose);
    DialogWithInput w;
    if (withoutClose)
        ui::removeCloseCommand(&w.dialog);
    w.showAndFocus();
    QSignalSpy rejected(&w.dialog, &QDialog::rejected);

    // The key goes to the text box, as when a person types. QLineEdit does not use Escape, so the
    // key passes up to the dialog, where QDialog would normally reject.
    QTest::keyClick(w.input, Qt::Key_Escape);

    QCOMPARE(w.dialog.isVisible(), withoutClose);
    QCOMPARE(rejected.count(), withoutClose ? 0 : 1);
    // Other keys still reach the text box.
    if (withoutClose) {
        // Done just for the dialog that is still up. It shows that holding back Escape does not
        // swallow ordinary typing.
        QTest::keyClicks(w.input, "abc");
        QCOMPARE(w.input->text(), QString("abc"));
    }
}

void TestWindowRules::ownCloseStillCloses_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("window") << "widget";
    QTest::newRow("dialog") << "dialog";
}

void TestWindowRules::ownCloseStillCloses()
{
    QFETCH(QString, kind);
    const auto window = makeWindow(kind);
    ui::removeCloseCommand(window.get());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // First shows that the rule is in force: the window manager's close is refused. The program's
    // own close() on the same window must then succeed, so the rule has to tell the two apart.
    QVERIFY(!testsupport::closeFromWindowManager(window.get()));

    QVERIFY(window->close());
    QVERIFY(!window->isVisible());
}

void TestWindowRules::staysOnTopTogglesFlag_data()
{
    QTest::addColumn<bool>("shown");
    QTest::newRow("shown window") << true;
    QTest::newRow("hidden window") << false;
}

void TestWindowRules::staysOnTopTogglesFlag()
{
    QFETCH(bool, shown);
    QWidget window;
    window.resize(200, 100);
    if (shown) {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    // Taken before the first change. QWidget::setWindowFlags hides a window, so the checks below
    // compare both size and visibility with the state before: a shown window must be up again, a
    // hidden one must not appear.
    const QSize size = window.size();

    ui::setStaysOnTop(&window, true);
    QVERIFY(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(window.isVisible(), shown);
    // Checked for the shown window only, since a widget that was never shown may have no QWindow
    // yet. It makes sure the flag reached the platform window and not just the widget.
    if (shown)
        QCOMPARE(window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint), true);

    ui::setStaysOnTop(&window, true); // again: no change
    QVERIFY(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    ui::setStaysOnTop(&window, false);
    QVERIFY(!window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(window.isVisible(), shown);
    QCOMPARE(window.size(), size);
}

void TestWindowRules::staysOnTopKeepsNoCloseRule()
{
    QWidget window;
    ui::removeCloseCommand(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Both calls change the window flags after Close was removed. Neither may bring the close
    // button back, and the refusal of a window manager's close has to outlast them too.
    ui::setStaysOnTop(&window, true);
    ui::setStaysOnTop(&window, false);

    QVERIFY(!window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(window.isVisible());
    QVERIFY(!testsupport::closeFromWindowManager(&window));
    QVERIFY(window.isVisible());
}

void TestWindowRules::flagChangeLeavesModalDialogRunning_data()
{
    QTest::addColumn<bool>("staysOnTop"); // else: remove the Close command
    QTest::newRow("stay on top") << true;
    QTest::newRow("remove Close") << false;
}

// A dialog that changes its own window rules while it runs modally (a setting applied live)
// must keep running: exec() returns what the dialog answers, not an early "Rejected".
void TestWindowRules::flagChangeLeavesModalDialogRunning()
{
    QFETCH(bool, staysOnTop);
    QDialog dialog;
    QPointer<QWidget> stillModal;
    // The step is set up before exec(), which does not return until the dialog is answered. The
    // lambda refers to local variables of this test, which stay alive throughout exec().
    testsupport::runOnNextModal([&](QWidget* modal) {
        if (staysOnTop)
            ui::setStaysOnTop(modal, true);
        else
            ui::removeCloseCommand(modal);
        // The answer waits for the next turn of the event loop. Had the flag change ended the
        // modal state, the dialog would no longer be the active modal widget by then, and
        // `stillModal` would show it.
        QTimer::singleShot(0, modal, [&, modal] {
            stillModal = QApplication::activeModalWidget();
            static_cast<QDialog*>(modal)->accept();
        });
    });

    // Hiding a modal dialog ends exec() with Rejected, so Accepted proves that the loop lasted
    // until accept() was called.
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(stillModal.data(), &dialog);
    QVERIFY(!dialog.isVisible());
}

QTEST_MAIN(TestWindowRules)
#include "tst_windowrules.moc"
