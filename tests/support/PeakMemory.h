#pragma once
// The high-water mark of this process's resident memory, for the tests that show a reader's
// memory does not grow with its input. Header-only.

#include <QFile>
#include <QRegularExpression>
#include <QString>

namespace testsupport {

// The peak resident memory in KiB since the start or the last reset; -1 when it cannot be read.
inline qint64 peakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const auto m = QRegularExpression(QStringLiteral("VmHWM:\\s+(\\d+)")).match(QString::fromLatin1(status.readAll()));
    return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}

// Starts the peak afresh from the memory in use now; false when this system does not let a
// process do that (the caller skips its check then).
inline bool resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

} // namespace testsupport
