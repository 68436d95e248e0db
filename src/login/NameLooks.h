#pragma once

#include <QString>
#include <QStringList>

namespace login {

// True for a character that shows as nothing, or as a blank that is not the space: the
// controls, format and bidi marks and separators, every code point Unicode says a renderer
// ignores, the fillers drawn as nothing whatever their class, the braille blank, and a code
// point Unicode has not assigned (a font draws it as a box or not at all, and no comparison
// knows what it looks like).
bool drawsNothing(char32_t c);

// True when the name holds such a character, or the same combining mark twice in a row (which
// draws as once).
bool holdsInvisibleText(const QString& name);

// The forms a name is compared in to find another that a reader cannot tell from it: with what
// draws nothing dropped, blanks at the ends dropped and inner runs of them made one space, then
// Unicode's confusable skeleton (which reads the name canonically decomposed, so a composed and
// a decomposed accent agree, and maps a letter to the one it is drawn like, across scripts).
// Taken of the name as typed, in small letters and in capitals, since names compare without
// regard to case: two names look alike when their forms share one.
QStringList lookAlikeForms(const QString& name);
bool looksAlike(const QStringList& forms, const QString& other);

} // namespace login
