#include "platform/ProcessTerminator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {
ProcessTerminator::Hooks& hooks()
{
    static ProcessTerminator::Hooks h;
    return h;
}

QString withoutExe(QString name)
{
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        name.chop(4);
    return name;
}

uid_t ownerOf(qint64 pid)
{
    struct stat st {};
    const QByteArray path = "/proc/" + QByteArray::number(pid);
    if (::stat(path.constData(), &st) != 0)
        return uid_t(-1);
    return st.st_uid;
}
} // namespace

void ProcessTerminator::setHooks(Hooks h)
{
    hooks() = std::move(h);
}

bool ProcessTerminator::sameImage(const QString& exeBaseName, const QString& imageName)
{
    if (exeBaseName.isEmpty() || imageName.isEmpty())
        return false;
    return withoutExe(exeBaseName).compare(withoutExe(imageName), Qt::CaseInsensitive) == 0;
}

QList<qint64> ProcessTerminator::matching(const QList<Entry>& entries, const QString& imageName, uid_t ownUid,
                                          qint64 ownPid)
{
    QList<qint64> out;
    for (const Entry& e : entries)
        if (e.pid != ownPid && e.pid > 0 && e.uid == ownUid && sameImage(e.exeBaseName, imageName))
            out.append(e.pid);
    return out;
}

QList<ProcessTerminator::Entry> ProcessTerminator::snapshot()
{
    if (hooks().snapshot)
        return hooks().snapshot();
    QList<Entry> out;
    const QStringList pids = QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : pids) {
        bool ok = false;
        const qint64 pid = name.toLongLong(&ok);
        if (!ok)
            continue;
        Entry e;
        e.pid = pid;
        e.uid = ownerOf(pid);
        // The executable link is readable for our own processes, which are the only ones we end.
        QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
        if (exe.endsWith(QLatin1String(" (deleted)")))
            exe.chop(10);
        e.exeBaseName = QFileInfo(exe).fileName();
        if (e.exeBaseName.isEmpty())
            continue;
        out.append(e);
    }
    return out;
}

bool ProcessTerminator::terminateById(qint64 pid)
{
    // Never the own process, whether the signal is real or a test's fake.
    if (pid <= 0 || pid == QCoreApplication::applicationPid())
        return false;
    if (hooks().terminate)
        return hooks().terminate(pid);
    if (ownerOf(pid) != ::getuid())
        return false;
    return ::kill(pid_t(pid), SIGTERM) == 0;
}

ProcessTerminator::Result ProcessTerminator::terminateByName(const QString& imageName)
{
    Result r;
    const qint64 self = QCoreApplication::applicationPid();
    const QList<Entry> entries = snapshot();
    for (const Entry& e : entries)
        if (e.pid == self && sameImage(e.exeBaseName, imageName))
            r.ownImage = true;
    if (!r.ownImage) // the own image may not be readable in a fake table; ask the binary itself
        r.ownImage = sameImage(QFileInfo(QCoreApplication::applicationFilePath()).fileName(), imageName);
    for (qint64 pid : matching(entries, imageName, ::getuid(), self))
        if (terminateById(pid))
            r.terminated.append(pid);
    return r;
}

} // namespace platform
