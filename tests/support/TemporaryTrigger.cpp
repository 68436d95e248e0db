#include "TemporaryTrigger.h"

#include "TestEnvironment.h"
#include "db/Database.h"

#include <QByteArray>
#include <QList>
#include <sqlite3.h>

namespace testsupport {
namespace {

QList<QByteArray>& living()
{
    static QList<QByteArray> statements;
    return statements;
}

// Runs on every connection the program opens, once it reads (a sealed one has its key by then).
void addTriggers(sqlite3* db)
{
    // A database without the trigger's table (another database, a file being made) goes without.
    for (const QByteArray& sql : std::as_const(living()))
        sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
}

} // namespace

TemporaryTrigger::TemporaryTrigger(const QString& definition)
{
    static int made = 0;
    sql_ = QStringLiteral("CREATE TEMP TRIGGER ktn_test_trigger_%1 %2").arg(++made).arg(definition).toUtf8();
    living().append(sql_);
    db::testing::setConnectionOpenedHook(&addTriggers);
}

TemporaryTrigger::~TemporaryTrigger()
{
    living().removeOne(sql_);
    if (living().isEmpty())
        db::testing::setConnectionOpenedHook({});
}

void TemporaryTrigger::on(const db::Database& database) const
{
    if (sqlite3_exec(database.handle(), sql_.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        reportFailure(QStringLiteral("TemporaryTrigger: %1").arg(QString::fromUtf8(sqlite3_errmsg(database.handle()))));
}

} // namespace testsupport
