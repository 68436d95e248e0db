/*
 * Registers an SQLite auto-extension that turns on query_only for each new connection whose main
 * file is the watched path, kept in one process-wide variable.
 */
#include "ReadOnlyDatabase.h"

#include <QByteArray>
#include <QFileInfo>
#include <sqlite3.h>

namespace testsupport {
namespace {

QByteArray& watchedPath()
{
    static QByteArray path;
    return path;
}

int makeReadOnly(sqlite3* db, const char**, const sqlite3_api_routines*)
{
    const char* file = sqlite3_db_filename(db, "main");
    if (file && !watchedPath().isEmpty() &&
        QFileInfo(QString::fromUtf8(file)).canonicalFilePath().toUtf8() == watchedPath())
        sqlite3_exec(db, "PRAGMA query_only = ON", nullptr, nullptr, nullptr);
    return SQLITE_OK;
}

void (*entryPoint())()
{
    return reinterpret_cast<void (*)()>(&makeReadOnly);
}

} // namespace

ReadOnlyDatabase::ReadOnlyDatabase(const QString& path)
{
    // canonicalFilePath() is empty for a file that does not exist, so the file must be there
    // already for its connections to be matched.
    watchedPath() = QFileInfo(path).canonicalFilePath().toUtf8();
    sqlite3_auto_extension(entryPoint());
}

ReadOnlyDatabase::~ReadOnlyDatabase()
{
    sqlite3_cancel_auto_extension(entryPoint());
    watchedPath().clear();
}

} // namespace testsupport
