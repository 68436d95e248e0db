#pragma once
// A test environment around a scratch user database (ScratchUserDatabase.h) and a recordset over
// its FTP table, holding the records `hosts` names: what a test of a write of the data layer
// stands on.

#include "db/Recordset.h"
#include "support/ScratchUserDatabase.h"
#include "support/TestEnvironment.h"

#include <initializer_list>
#include <memory>

namespace testsupport {

inline const QString kScratchFtp = QStringLiteral("tbFTP");

// An FTP record's values, in the table's order.
inline QStringList ftpRecord(const QString& host)
{
    return {host, "21", "server", "budi", "budi@contoh.id", "sandi", "1 Mei 2026", "-"};
}

struct ScratchFtpRecords {
    std::unique_ptr<TestEnvironment> env = std::make_unique<TestEnvironment>();
    db::Database database;
    std::unique_ptr<db::Recordset> records;

    explicit ScratchFtpRecords(std::initializer_list<const char*> hosts)
    {
        openScratchUserDatabase(database);
        records = std::make_unique<db::Recordset>(database);
        records->open(db::Query::all(kScratchFtp));
        for (const char* host : hosts)
            records->addNew(ftpRecord(QString::fromUtf8(host)));
    }
    ~ScratchFtpRecords()
    {
        records.reset();
        database.close();
        env.reset();
    }
};

} // namespace testsupport
