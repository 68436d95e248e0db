#pragma once

#include <QString>

namespace core {

// True for a name a person gives one file in a folder they chose: no separator (it would lead
// out of that folder, or through a link in it), no control character or line break (a name
// nobody can type again), no character that turns the direction of the text (a name shown
// other than it is, "invoice<U+202E>slx.exe" read as "invoiceexe.xls"), and not made only of
// blanks, dots and characters that show nothing (zero-width spaces, byte-order marks, no-break
// and ideographic spaces, fillers), which name no file anyone could see or tell apart.
bool IsPlainFileName(const QString& name);

// The warning for a name IsPlainFileName refuses, in the interface language.
QString PlainFileNameWarning();

} // namespace core
