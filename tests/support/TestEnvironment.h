#pragma once
// Test support shared by every test program.
//
// TestEnvironment gives one test a sandbox of its own; create it in init(), destroy it in
// cleanup():
//   - fresh temporary folders: the data root (KTN_DATA_ROOT), the settings folder and the
//     program folder (KTN_HOME, with an empty bantuan/html/);
//   - a fixed clock (fixedNow) and computer name ("TESTPC");
//   - the lowest Argon2 cost, so hashing takes microseconds;
//   - scripted message boxes: queue the answers the test expects to give with expectBox()
//     (Ok for a notice, Yes/No for a question); every box is recorded in boxes() with icon,
//     title and text. A box nobody expected fails the test (and is answered No / Ok);
//   - fakes for the launcher (launches() records, nothing starts), the process list
//     (setProcesses(); terminated() records, nothing is killed) and the file dialogs
//     (queueSave()/queueFolder(); an empty queue answers "cancelled").
//
// runOnNextModal(step) runs `step` on the next modal window as soon as it is shown, so a
// test can drive a dialog that its code under test opens with exec().
//
// Typical use:
//   env.expectBox(platform::MessageBox::Yes);
//   QTest::mouseClick(window.findChild<QPushButton*>("cmSimpan"), Qt::LeftButton);
//   QCOMPARE(env.boxes().last().title, QString("Sukses!"));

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

private:
    QTemporaryDir root_;
    QByteArray oldDataRoot_, oldHome_;
    QQueue<platform::MessageBox::Answer> answers_;
    QList<RecordedBox> boxes_;
    QList<platform::Launcher::Call> launches_;
    QList<platform::ProcessTerminator::Entry> processes_;
    QList<qint64> terminated_;
    QQueue<platform::FileDialogs::SaveAnswer> saves_;
    QQueue<QString> folders_;
    QList<platform::FileDialogs::SaveRequest> saveRequests_;
};

// Runs `step` on the next modal window once it is shown (fails the test after `timeoutMs`).
void runOnNextModal(std::function<void(QWidget*)> step, int timeoutMs = 5000);

} // namespace testsupport
