#include "core/TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace core {
namespace {

bool failed(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return false;
}

bool isLink(const QString& path)
{
    return QFileInfo(path).isSymLink();
}

} // namespace

bool WriteTextFile(const QString& path, const QString& text, QString* error, LineEnds ends)
{
    if (path.isEmpty())
        return failed(error, QStringLiteral("No file name was given."));
    // QSaveFile writes through a link to the file it points to; the link itself is replaced
    // instead, so a link planted at the name never redirects the text elsewhere.
    if (isLink(path) && !QFile::remove(path))
        return failed(error, QStringLiteral("The link %1 cannot be replaced.").arg(path));

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failed(error, QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString()));
    // A link that appeared since the check would be followed: give up rather than write there.
    if (isLink(path)) {
        file.cancelWriting();
        return failed(error, QStringLiteral("%1 changed while it was being written.").arg(path));
    }
    // An existing file would pass its permissions on; the text may hold passwords.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        return failed(error, QStringLiteral("%1 cannot be made private: %2").arg(path, file.errorString()));
    }

    QString lines = text;
    if (ends == LineEnds::Crlf) {
        lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        lines.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    }
    const QByteArray bytes = lines.toUtf8();
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return failed(error, QStringLiteral("%1 cannot be written: %2").arg(path, reason));
    }
    if (!file.commit())
        return failed(error, QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString()));
    return true;
}

} // namespace core
