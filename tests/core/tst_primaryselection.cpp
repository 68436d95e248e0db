// The primary selection: text selected in a box that shows a secret in clear (Shift+End, a
// double-click) is never left there for a middle-click to paste, from the moment Qt hands it
// over; text selected in an ordinary box is, as the desktop expects.
//
// The offscreen platform has no primary selection: the test runs itself again on the X11
// platform under a virtual X server of its own (xvfb-run, Debian package xvfb), so it never
// touches the selection of a desktop it may run on (see main() below).
#include "core/SecretClipboard.h"
#include "editors/base/RecordEditor.h"
#include "manage/FormHasilPencarian.h"
#include "support/Editors.h"
#include "support/RunAgainUnder.h"
#include "support/TestEnvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <memory>

using core::DataCategory;

namespace {
QString selection()
{
    return QGuiApplication::clipboard()->text(QClipboard::Selection);
}
} // namespace

class TestPrimarySelection : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;

private slots:
    void init()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        QGuiApplication::clipboard()->clear(QClipboard::Selection);
    }
    void cleanup() { env.reset(); }

    void theDesktopHasOne() { QVERIFY(QGuiApplication::clipboard()->supportsSelection()); }

    void aSecretBoxKeepsItsSelection_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("selected"); // what a middle-click would paste
        // A double-click in an editor's box drops its past values; the mouse selects by dragging.
        QTest::newRow("editor's password, Shift+End") << "password"
                                                      << "Shift+End"
                                                      << "";
        QTest::newRow("editor's password, dragged over") << "password"
                                                         << "drag"
                                                         << "";
        QTest::newRow("search result, double-click") << "result"
                                                     << "double-click"
                                                     << "";
        QTest::newRow("search result, its Copy") << "result"
                                                 << "Copy"
                                                 << "sebelumnya";
        QTest::newRow("editor's user name, Shift+End") << "user"
                                                       << "Shift+End"
                                                       << "Rahasia42";
        QTest::newRow("editor's user name, dragged over") << "user"
                                                          << "drag"
                                                          << "Rahasia42";
    }
    void aSecretBoxKeepsItsSelection()
    {
        QFETCH(QString, box);
        QFETCH(QString, how);
        QFETCH(QString, selected);
        env->createAccount("budiman", "rahasia-1");
        QVERIFY(env->logIn("budiman", "rahasia-1"));
        std::unique_ptr<QWidget> window;
        QWidget* target = nullptr;
        if (box == "result") {
            auto* result = new manage::FormHasilPencarian;
            window.reset(result);
            result->setText("Rahasia42", true);
            target = result->TextDitemukan();
        } else {
            editors::RecordEditor* editor = testsupport::makeEditor(DataCategory::JejaringSosial, nullptr);
            window.reset(editor);
            const int row = box == "password" ? 3 : 1;
            editor->GotFocus(row);
            editor->textBox(row)->setText("Rahasia42");
            target = editor->textBox(row);
        }
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        target->setFocus();
        QGuiApplication::clipboard()->setText("sebelumnya", QClipboard::Selection);
        if (how == "Shift+End") {
            QTest::keyClick(target, Qt::Key_Home);
            QTest::keyClick(target, Qt::Key_End, Qt::ShiftModifier);
        } else if (how == "Copy") {
            window->findChild<QAbstractButton*>("cmSalin")->click(); // selects the whole text too
        } else if (how == "drag") {
            const int middle = target->height() / 2;
            QTest::mousePress(target, Qt::LeftButton, {}, QPoint(1, middle));
            QTest::mouseMove(target, QPoint(target->width() - 2, middle));
            QTest::mouseRelease(target, Qt::LeftButton, {}, QPoint(target->width() - 2, middle));
        } else {
            QWidget* surface = box == "result" ? static_cast<QPlainTextEdit*>(target)->viewport() : target;
            QTest::mouseDClick(surface, Qt::LeftButton, {}, QPoint(8, surface->height() / 2));
        }
        // At once, before any other program could have asked for it.
        QCOMPARE(selection(), selected);
        QCoreApplication::processEvents();
        QCOMPARE(selection(), selected);
    }
};

// No primary selection without a window system that has one: the test runs itself again under
// xvfb-run, on the X11 platform.
int main(int argc, char** argv)
{
    return testsupport::execUnderOwnXServer<TestPrimarySelection>(argc, argv);
}

#include "tst_primaryselection.moc"
