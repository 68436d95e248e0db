/*
 * Settles which copy is the first for a key, with a lock file and a local socket side by side in
 * one private folder. acquire() chooses the folder, tries the lock, and then either listens on the
 * socket or sends "raise" to the holder and returns false. Trouble with the folder, the lock file
 * or listening goes through report(), and the copy still starts.
 */
#include "platform/SingleInstance.h"

#include "platform/Paths.h"
#include "platform/SafeFiles.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <unistd.h>

namespace platform {
namespace {
// The private folder, or "" with the reason in `problem`.
QString chooseFolder(QString* problem)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // An unset or relative XDG_RUNTIME_DIR fails the first test, so the settings folder's "run" is
    // used instead.
    if (QDir::isAbsolutePath(runtime) && safefiles::privateFolderProblem(runtime, false).isEmpty())
        return QDir::cleanPath(runtime);
    const QString own = Paths::configFolder() + "/run";
    if (!Paths::makePrivateFolder(own)) {
        *problem = QStringLiteral("cannot create the folder %1").arg(own);
        return {};
    }
    *problem = safefiles::privateFolderProblem(own, true);
    return problem->isEmpty() ? own : QString();
}
} // namespace

// An empty key becomes "ktn-" and the user id: user 1000 gets ktn-1000.lock and ktn-1000.socket.
SingleInstance::SingleInstance(const QString& key, QObject* parent)
    : QObject(parent), key_(key.isEmpty() ? QStringLiteral("ktn-%1").arg(::getuid()) : key)
{
}

SingleInstance::~SingleInstance()
{
    // The server closes before lock_ is released, which happens after this body; a copy that takes
    // the lock next cannot lose its new socket to this close.
    if (server_)
        server_->close();
}

QString SingleInstance::runtimeFolder()
{
    QString problem;
    return chooseFolder(&problem);
}

QString SingleInstance::folder() const
{
    // Until acquire() has chosen a folder, each call works it out afresh.
    return folder_.isEmpty() ? runtimeFolder() : folder_;
}

QString SingleInstance::lockFilePath() const
{
    const QString f = folder();
    return f.isEmpty() ? QString() : f + "/" + key_ + ".lock";
}

QString SingleInstance::socketPath() const
{
    const QString f = folder();
    return f.isEmpty() ? QString() : f + "/" + key_ + ".socket";
}

void SingleInstance::report(const QString& why)
{
    problem_ = why;
    qWarning("Single-instance check: %s", qUtf8Printable(why));
}

bool SingleInstance::runWithoutLock(const QString& why)
{
    report(why + QStringLiteral("; running without the check for another copy"));
    lock_.reset();
    primary_ = true;
    return true;
}

bool SingleInstance::acquire()
{
    if (primary_)
        return true;
    problem_.clear();
    QString why;
    folder_ = chooseFolder(&why);
    if (folder_.isEmpty())
        return runWithoutLock(why);
    const QString lockPath = lockFilePath();
    const QString socket = socketPath();
    safefiles::clearStaleLock(lockPath);
    lock_ = std::make_unique<QLockFile>(lockPath);
    lock_->setStaleLockTime(0); // staleness is decided above, by whether anyone holds the lock
    if (!lock_->tryLock(0)) {
        // Only LockFailedError means that another copy holds the lock; after other errors there is
        // no known copy to ask.
        if (lock_->error() != QLockFile::LockFailedError)
            return runWithoutLock(QStringLiteral("cannot create the lock file %1").arg(lockPath));
        lock_.reset();
        QLocalSocket other;
        other.connectToServer(socket);
        // Each wait ends after a second. The result is false even when the holder does not answer,
        // since its lock still stands.
        if (other.waitForConnected(1000)) {
            other.write("raise\n");
            other.waitForBytesWritten(1000);
            other.disconnectFromServer();
        }
        return false;
    }
    primary_ = true;
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // Done only with the lock held; otherwise this would take the socket of a running copy.
    QLocalServer::removeServer(socket); // a socket left by a copy that crashed
    if (!server_->listen(socket)) {
        report(QStringLiteral("cannot listen on %1: %2; a later copy cannot ask this one to show itself")
                   .arg(socket, server_->errorString()));
        return true;
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = server_->nextPendingConnection()) {
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                if (s->readAll().startsWith("raise"))
                    emit raiseRequested();
            });
            // Without this, each finished connection would stay until the server is destroyed.
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        }
    });
    return true;
}

} // namespace platform
