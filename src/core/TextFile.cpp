/*
 * Writes a text to a file as UTF-8 through the platform's whole-file writer, after settling its
 * line ends. Each failure goes through one lambda that fills whichever of the two messages the
 * caller asked for.
 */
#include "core/TextFile.h"

#include "core/Language.h"
#include "platform/SafeFiles.h"

namespace core {

bool WriteTextFile(const QString& path, const QString& text, QString* error, QString* cause, LineEnds ends)
{
    const auto failed = [error, cause](const platform::safefiles::WriteFailure& failure) {
        if (error)
            *error = failure.text(UiLanguage());
        if (cause)
            *cause = failure.cause(UiLanguage());
        return false;
    };
    if (path.isEmpty())
        return failed({path, 0, say({"tidak ada nama file", "no file name"})});

    QString lines = text;
    if (ends == LineEnds::Crlf) {
        // Brought down to "\n" first; otherwise an existing "\r\n" would come out as "\r\r\n".
        lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        lines.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    }
    platform::safefiles::WholeFileWriter file(path);
    if (!file.open() || !file.write(lines.toUtf8()) || !file.commit())
        return failed(file.failure());
    return true;
}

} // namespace core
