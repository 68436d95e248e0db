#pragma once
// A trigger that makes the database refuse a write, for the tests of a failed write, without
// changing the file: the program refuses to open a database whose schema holds a trigger.
//
// While a TemporaryTrigger lives, every SQLite connection opened from then on carries it in its
// own temporary schema (a connection to a database without its table goes without it); on()
// gives it to a connection that is open already. Connections keep it until they close.
//
//   testsupport::TemporaryTrigger refuse("BEFORE INSERT ON tbFTP BEGIN SELECT RAISE(ABORT, 'no'); END");
//   editor->cmSimpan_Click(); // the save is refused with "no"

#include <QString>

namespace db {
class Database;
}

namespace testsupport {

class TemporaryTrigger {
public:
    // `definition` is what follows "CREATE TEMP TRIGGER <name>".
    explicit TemporaryTrigger(const QString& definition);
    ~TemporaryTrigger();
    TemporaryTrigger(const TemporaryTrigger&) = delete;
    TemporaryTrigger& operator=(const TemporaryTrigger&) = delete;

    // Gives the trigger to a connection that is open already; fails the test when it cannot.
    void on(const db::Database& database) const;

private:
    QByteArray sql_;
};

} // namespace testsupport
