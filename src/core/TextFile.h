#pragma once

#include <QString>

namespace core {

// Writes `text` to `path`: UTF-8, every line ending "\r\n" (a "\n" or "\r\n" in `text` ends a
// line), readable and writable by the owner only. The file appears whole or not at all: the
// text goes to a temporary file beside it that replaces the old file only once it is complete.
// A symbolic link at `path` is replaced by the file; the file it pointed to is not touched.
// False when the file could not be written (a full disk and a file-size limit included): an
// existing file then keeps its old content, `error` gets the reason as a sentence that names the
// file, and `cause` the reason alone (for a caller that names the file itself), both in the
// interface language.
bool WriteTextFile(const QString& path, const QString& text, QString* error = nullptr, QString* cause = nullptr);

} // namespace core
