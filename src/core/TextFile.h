#pragma once

#include <QString>

namespace core {

// How the line ends of a text are written.
enum class LineEnds {
    Crlf,      // every "\n" or "\r\n" of the text as "\r\n"
    AsWritten, // exactly as the text has them (a format that carries line ends inside its values)
};

// Writes `text` to `path`: UTF-8, every line ending "\r\n" (a "\n" or "\r\n" in `text` ends a
// line) unless `ends` says otherwise, readable and writable by the owner only. The file appears
// whole or not at all: the text goes to a temporary file beside it that replaces the old file only
// once it is complete. A symbolic link at `path` is replaced by the file; the file it pointed to is
// not touched. False when the file could not be written (a full disk and a file-size limit
// included): an existing file then keeps its old content, `error` gets the reason as a sentence
// that names the file, and `cause` the reason alone (for a caller that names the file itself),
// both in the interface language.
bool WriteTextFile(const QString& path, const QString& text, QString* error = nullptr, QString* cause = nullptr,
                   LineEnds ends = LineEnds::Crlf);

} // namespace core
