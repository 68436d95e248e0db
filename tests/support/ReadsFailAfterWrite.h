#pragma once
// What a database that another program holds busy right after a save does to the program: the
// write went through, the reads that follow it fail.
//
// While a ReadsFailAfterWrite lives, every SQLite connection opened from then on refuses to read
// `table` once a change to that table has been committed on any of them ("not authorized").
// Connections opened before it read as usual. allowReads() ends the refusal, so a test can
// look at the table; the destructor does too.
//
//   testsupport::ReadsFailAfterWrite busy("tbFTP");
//   editor->cmSimpan_Click(); // the row is stored, the reload after it fails
//   busy.allowReads();
//   QCOMPARE(env.rows(path, "tbFTP").size(), 1);

#include <QString>

namespace testsupport {

class ReadsFailAfterWrite {
public:
    explicit ReadsFailAfterWrite(const QString& table);
    ~ReadsFailAfterWrite();
    ReadsFailAfterWrite(const ReadsFailAfterWrite&) = delete;
    ReadsFailAfterWrite& operator=(const ReadsFailAfterWrite&) = delete;

    // True once a committed change has started the refusal.
    bool refusing() const;
    void allowReads();
};

} // namespace testsupport
