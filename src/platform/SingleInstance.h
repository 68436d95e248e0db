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
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `key` names the lock and the socket; the default is per user.
    explicit SingleInstance(const QString& key = {}, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this copy is the only one (and now holds the lock). When another copy runs,
    // asks it to raise its window and returns false.
    bool acquire();
    bool isPrimary() const { return primary_; }
    QString key() const { return key_; }

signals:
    // Another copy asked this one to show itself.
    void raiseRequested();

private:
    QString key_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
    bool primary_ = false;
};

} // namespace platform
