/*
 * Turns text, tables, JSON and refusals into UTF-8 bytes, all written through one function that
 * flushes at once.
 */
#include "cli/Output.h"

#include <QJsonDocument>

#include <cstdio>

namespace cli {

namespace {
// Flushing each time shows a message before a long wait, such as clip's, and keeps standard output
// and standard error in the order of the calls.
void put(FILE* stream, const QByteArray& bytes)
{
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
    std::fflush(stream);
}
} // namespace

void writeOut(const QString& text)
{
    put(stdout, text.toUtf8());
}

void writeError(const QString& reason)
{
    put(stderr, QStringLiteral("ktn-cli: %1\n").arg(reason).toUtf8());
}

void writeTable(const QList<QStringList>& rows)
{
    QList<qsizetype> widths;
    for (const QStringList& row : rows)
        for (qsizetype i = 0; i < row.size(); ++i) {
            if (widths.size() <= i)
                widths << 0;
            // Rows may differ in length. For "Added", "3" and "Changed", "12" the widths are 7 and
            // 2, so "Added" is padded to 9.
            widths[i] = std::max(widths[i], row.at(i).size());
        }
    QString text;
    for (const QStringList& row : rows) {
        QString line;
        for (qsizetype i = 0; i < row.size(); ++i)
            line += i + 1 < row.size() ? row.at(i).leftJustified(widths.at(i) + 2) : row.at(i);
        // Empty cells at the end leave no blanks behind.
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        text += line + QLatin1Char('\n');
    }
    writeOut(text);
}

void writeJson(const QJsonObject& document)
{
    put(stdout, QJsonDocument(document).toJson(QJsonDocument::Indented));
}

} // namespace cli
