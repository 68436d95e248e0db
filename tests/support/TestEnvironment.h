#pragma once
// Test support shared by every test program.
//
// TestEnvironment gives one test a sandbox of its own; create it in init(), destroy it in
// cleanup(). Only one may be alive at a time (a second one stops the program).
//   - fresh temporary folders: the data root (KTN_DATA_ROOT), the settings folder and the
//     program folder (KTN_HOME, with an empty bantuan/html/); a temporary folder that cannot
//     be made stops the program;
//   - Qt's own settings (the file dialogs' QtProject.conf) go to a temporary folder too, and
//     QStandardPaths is in test mode, so no test writes into the real home;
//   - a fixed clock (fixedNow) and computer name ("TESTPC");
//   - the lowest Argon2 cost, so hashing takes microseconds;
//   - shared program state starts empty and is emptied again at the end: the password gate,
//     ConfirmAnswer, LaunchPath, NewUserFolder, BuildFolder and BuildFileName;
//   - scripted message boxes: queue the answers the test expects to give with expectBox()
//     (Ok for a notice, Yes/No for a question); every box is recorded in boxes() with icon,
//     title and text. A box nobody expected fails the test (and is answered No / Ok), and so
//     does an answer still queued when the environment ends (the expected box never came);
//   - fakes for the launcher (launches() records, nothing starts), the process list
//     (setProcesses(); terminated() records, nothing is killed) and the file dialogs
//     (queueSave()/queueFolder(); an empty queue answers "cancelled").
//
// runOnNextModal(step) runs `step` on the next modal window as soon as it is shown, so a
// test can drive a dialog that its code under test opens with exec(). The environment owns
// the step: a step still waiting after `timeoutMs`, or when the environment ends, fails the
// test and is dropped, so it can never run on a later test's window (its captures would be
// dangling by then). The free function testsupport::runOnNextModal hands the step to the
// environment that is alive; pendingModalSteps() counts the steps still waiting.
//
// Typical use:
//   env.expectBox(platform::MessageBox::Yes);
//   QTest::mouseClick(window.findChild<QPushButton*>("cmSimpan"), Qt::LeftButton);
//   QCOMPARE(env.boxes().last().title, QString("Sukses!"));
//
//   testsupport::runOnNextModal([](QWidget* modal) { static_cast<QDialog*>(modal)->accept(); });
//   window.findChild<QPushButton*>("cmPengaturan")->click(); // opens a dialog with exec()

#include "platform/FileDialogs.h"
#include "platform/Launcher.h"
#include "platform/MessageBox.h"
#include "platform/ProcessTerminator.h"

#include <QDateTime>
#include <QList>
#include <QQueue>
#include <QString>
#include <QTemporaryDir>
#include <functional>

class QTimer;
class QWidget;

namespace testsupport {

struct RecordedBox {
    platform::MessageBox::Icon icon;
    QString title;
    QString text;
};

class TestEnvironment {
public:
    TestEnvironment();
    ~TestEnvironment();
    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

    QString dataRoot() const;
    QString configFolder() const;
    QString programFolder() const;
    static QDateTime fixedNow();

    // Message boxes.
    void expectBox(platform::MessageBox::Answer answer = platform::MessageBox::Ok);
    const QList<RecordedBox>& boxes() const { return boxes_; }
    int pendingAnswers() const { return int(answers_.size()); }
    void clearBoxes() { boxes_.clear(); }

    // Launcher.
    const QList<platform::Launcher::Call>& launches() const { return launches_; }

    // Processes.
    void setProcesses(const QList<platform::ProcessTerminator::Entry>& entries) { processes_ = entries; }
    const QList<qint64>& terminated() const { return terminated_; }

    // Dialogs.
    void queueSave(const platform::FileDialogs::SaveAnswer& answer) { saves_.enqueue(answer); }
    void queueFolder(const QString& folder) { folders_.enqueue(folder); }
    const QList<platform::FileDialogs::SaveRequest>& saveRequests() const { return saveRequests_; }

    // Modal windows.
    void runOnNextModal(std::function<void(QWidget*)> step, int timeoutMs = 5000);
    int pendingModalSteps() const { return int(modalSteps_.size()); }

    // The environment alive now, or nullptr.
    static TestEnvironment* current();

private:
    void dropModalStep(QTimer* timer);

    QTemporaryDir root_;
    QByteArray oldDataRoot_, oldHome_;
    bool oldTestMode_ = false;
    QList<QTimer*> modalSteps_; // owned; each polls for its modal window
    QQueue<platform::MessageBox::Answer> answers_;
    QList<RecordedBox> boxes_;
    QList<platform::Launcher::Call> launches_;
    QList<platform::ProcessTerminator::Entry> processes_;
    QList<qint64> terminated_;
    QQueue<platform::FileDialogs::SaveAnswer> saves_;
    QQueue<QString> folders_;
    QList<platform::FileDialogs::SaveRequest> saveRequests_;
};

// TestEnvironment::current()->runOnNextModal(step, timeoutMs); fails the test when no
// environment is alive.
void runOnNextModal(std::function<void(QWidget*)> step, int timeoutMs = 5000);

} // namespace testsupport
