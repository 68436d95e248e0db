#pragma once
// What ktn-cli writes: text in columns aligned by the widest cell (two spaces between), or one JSON
// document (indented, field names fixed and documented in the man page); a refusal on standard
// error as "ktn-cli: reason", in the chosen language. Everything goes out as UTF-8.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace cli {

void writeOut(const QString& text);
void writeError(const QString& reason);
void writeTable(const QList<QStringList>& rows);
void writeJson(const QJsonObject& document);

} // namespace cli
