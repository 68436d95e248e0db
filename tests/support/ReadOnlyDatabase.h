#pragma once
// A database file the program may read but not write, whoever runs the tests (the file's mode
// does not stop the superuser): while a ReadOnlyDatabase lives, every SQLite connection opened
// from then on to `path` refuses writes as SQLite does on a read-only file. Connections opened
// before it write as usual.
//
//   testsupport::ReadOnlyDatabase readOnly(db::loginDatabasePath());
//   core::OpenLoginDatabase(); // reads work, an append fails

#include <QString>

namespace testsupport {

class ReadOnlyDatabase {
public:
    explicit ReadOnlyDatabase(const QString& path);
    ~ReadOnlyDatabase();
    ReadOnlyDatabase(const ReadOnlyDatabase&) = delete;
    ReadOnlyDatabase& operator=(const ReadOnlyDatabase&) = delete;
};

} // namespace testsupport
