#include "platform/ProcessTerminator.h"

#include "platform/SafeFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <optional>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {
using Entry = ProcessTerminator::Entry;

ProcessTerminator::Hooks& hooks()
{
    return ProcessTerminator::installedHooks();
}

bool faked()
{
    return hooks().snapshot || hooks().terminate;
}

QString withoutExe(QString name)
{
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        name.chop(4);
    return name;
}

// What /proc tells about `pid` now. The executable link is readable for the user's own
// processes, which are the only ones ever signalled.
std::optional<Entry> readEntry(qint64 pid)
{
    struct stat st {};
    const QByteArray folder = "/proc/" + QByteArray::number(pid);
    if (::stat(folder.constData(), &st) != 0)
        return std::nullopt;
    QString exe = QFileInfo(QString::fromLatin1(folder) + "/exe").symLinkTarget();
    if (exe.endsWith(QLatin1String(" (deleted)")))
        exe.chop(10);
    Entry e{pid, st.st_uid, QFileInfo(exe).fileName()};
    if (e.exeBaseName.isEmpty())
        return std::nullopt;
    return e;
}

bool stillIs(const Entry& seen)
{
    const std::optional<Entry> now = readEntry(seen.pid);
    return now && now->uid == seen.uid && now->exeBaseName == seen.exeBaseName;
}

// One process pinned for the signal. With a process descriptor the signal reaches the process
// that was checked, or nobody if it has ended; without one, the process is checked once more
// right before kill().
class Target {
public:
    static std::optional<Target> open(const Entry& seen)
    {
        Target t(seen);
#if defined(SYS_pidfd_open) && defined(SYS_pidfd_send_signal)
        if (!hooks().withoutPidfd) {
            t.fd_ = safefiles::Fd(int(::syscall(SYS_pidfd_open, pid_t(seen.pid), 0)));
            if (!t.fd_.isOpen() && errno == ESRCH)
                return std::nullopt; // gone
            // Any other failure (no such call in this kernel, or a sandbox that forbids it):
            // the checked kill() below.
        }
#endif
        if (!stillIs(seen)) // the id may have been reused before the descriptor was opened
            return std::nullopt;
        return t;
    }

    bool signal() const
    {
#if defined(SYS_pidfd_open) && defined(SYS_pidfd_send_signal)
        if (fd_.isOpen()) {
            if (::syscall(SYS_pidfd_send_signal, fd_.get(), SIGTERM, nullptr, 0) == 0)
                return true;
            if (errno == ESRCH)
                return false; // it has ended; its id may be someone else's by now
        }
#endif
        return stillIs(seen_) && ::kill(pid_t(seen_.pid), SIGTERM) == 0;
    }

    qint64 pid() const
    {
        return seen_.pid;
    }

private:
    explicit Target(const Entry& seen) : seen_(seen) {}
    Entry seen_;
    safefiles::Fd fd_;
};

// Walks /proc; every process for which `wanted` says so is opened as a target on the way.
QList<Entry> walk(const std::function<bool(const Entry&)>& wanted, std::vector<Target>* targets)
{
    QList<Entry> out;
    const QStringList names = QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        bool ok = false;
        const qint64 pid = name.toLongLong(&ok);
        if (!ok)
            continue;
        const std::optional<Entry> e = readEntry(pid);
        if (!e)
            continue;
        out.append(*e);
        if (wanted && wanted(*e))
            if (std::optional<Target> t = Target::open(*e))
                targets->push_back(std::move(*t));
    }
    return out;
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
    return walk({}, nullptr);
}

bool ProcessTerminator::terminate(const Entry& seen)
{
    // Never the own process, whether the signal is real or a test's fake.
    if (seen.pid <= 0 || seen.pid == QCoreApplication::applicationPid())
        return false;
    if (hooks().terminate)
        return hooks().terminate(seen.pid);
    if (seen.uid != ::getuid())
        return false;
    const std::optional<Target> target = Target::open(seen);
    return target && target->signal();
}

ProcessTerminator::Result ProcessTerminator::terminateByName(const QString& imageName)
{
    Result r;
    const qint64 self = QCoreApplication::applicationPid();
    const uid_t me = ::getuid();
    std::vector<Target> targets;
    const QList<Entry> entries =
        faked() ? snapshot()
                : walk([&](const Entry& e) { return !matching({e}, imageName, me, self).isEmpty(); }, &targets);
    for (const Entry& e : entries)
        if (e.pid == self && sameImage(e.exeBaseName, imageName))
            r.ownImage = true;
    if (!r.ownImage) // the own image may not be readable in a fake table; ask the binary itself
        r.ownImage = sameImage(QFileInfo(QCoreApplication::applicationFilePath()).fileName(), imageName);
    if (faked()) {
        for (const Entry& e : entries)
            if (!matching({e}, imageName, me, self).isEmpty() && terminate(e))
                r.terminated.append(e.pid);
        return r;
    }
    for (const Target& t : targets)
        if (t.signal())
            r.terminated.append(t.pid());
    return r;
}

} // namespace platform
