#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

namespace platform {

// One running copy per user. The first copy holds a lock file and listens on a local
// socket; a later copy finds the lock taken, asks the first copy to raise its main
// window and is told to end.
//
// Lock and socket live in the user's private runtime folder (XDG_RUNTIME_DIR when that is a
// folder of the user's own that nobody else may write to, else "run" in the settings folder,
// made 0700), never in the shared temporary folder where another user could take the names
// first. A lock file that no running copy holds is left over from a crash and is taken. A
// folder, lock or socket that cannot be used never stops the start: the reason is warned
// about and kept in problem(), and the copy runs.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `key` names the lock and the socket; the default is per user.
    explicit SingleInstance(const QString& key = {}, QObject* parent = nullptr);
    ~SingleInstance() override;

    // False only when another copy runs (it has been asked to raise its window). True when this
    // copy now holds the lock, and also when no lock could be had (see problem()).
    bool acquire();
    bool isPrimary() const { return primary_; }
    QString key() const { return key_; }
    // Why this copy runs without the lock or the socket; "" when all is well.
    QString problem() const { return problem_; }

    // The private folder for locks and sockets, created when it is the settings folder's own;
    // "" when there is no usable one.
    static QString runtimeFolder();
    QString lockFilePath() const; // "" when there is no usable folder
    QString socketPath() const;

signals:
    // Another copy asked this one to show itself.
    void raiseRequested();

private:
    QString folder() const;
    bool runWithoutLock(const QString& why);
    void report(const QString& why);

    QString key_;
    QString folder_; // chosen by acquire()
    QString problem_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
    bool primary_ = false;
};

} // namespace platform
