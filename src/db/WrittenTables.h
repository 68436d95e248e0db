#pragma once

#include <QString>
#include <QStringList>
#include <map>

namespace db {

// The tables the program's own writes of records go into, counted in this process: a
// recordset's add, replace and delete, a RecordWriter's rows, and a database replaced whole
// (under kWholeDatabase). Each write announces its tables as it begins, before anything of it
// can be seen, and again when it is over, committed or not (one undone whole, as a held merge,
// takes its beginning back instead); so a reader that keeps what it read, and sees that
// something wrote (db::dataVersion), can tell which tables to read again.
// A write that announced nothing (another process, a statement outside these roads) is seen
// only by its data version.
struct TableWrites {
    quint64 begun = 0;
    quint64 over = 0;
    bool operator==(const TableWrites&) const = default;
};
// By table name in lower case.
using WrittenTables = std::map<QString, TableWrites>;
inline const QString kWholeDatabase = QStringLiteral("*");

// The counts so far; safe on any thread.
WrittenTables writtenTables();

// One write's announcement: begun when made, over when it goes.
class WriteNotice {
public:
    explicit WriteNotice(QStringList tables);
    ~WriteNotice();
    // A table the write goes into as well, found once it had begun.
    void add(const QString& table);
    // The write is undone whole before anything of it could be seen (its transaction rolled
    // back, not committed): its end takes back what it announced, as if it had not begun, so no
    // reader acts on a write that never was. Call it only before that end, with the rollback
    // done by then.
    void withdraw() { withdrawn_ = true; }
    WriteNotice(const WriteNotice&) = delete;
    WriteNotice& operator=(const WriteNotice&) = delete;

private:
    QStringList tables_;
    bool withdrawn_ = false;
};

} // namespace db
