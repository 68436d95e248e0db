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

int addTriggers(sqlite3* db, const char**, const sqlite3_api_routines*)
{
    // A database without the trigger's table (another database, a file being made) goes without.
    for (const QByteArray& sql : std::as_const(living()))
        sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
    return SQLITE_OK;
}

void (*entryPoint())()
{
    return reinterpret_cast<void (*)()>(&addTriggers);
}

} // namespace

TemporaryTrigger::TemporaryTrigger(const QString& definition)
{
    static int made = 0;
    sql_ = QStringLiteral("CREATE TEMP TRIGGER ktn_test_trigger_%1 %2").arg(++made).arg(definition).toUtf8();
    living().append(sql_);
    sqlite3_auto_extension(entryPoint());
}

TemporaryTrigger::~TemporaryTrigger()
{
    living().removeOne(sql_);
    if (living().isEmpty())
        sqlite3_cancel_auto_extension(entryPoint());
}

void TemporaryTrigger::on(const db::Database& database) const
{
    if (sqlite3_exec(database.handle(), sql_.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        reportFailure(QStringLiteral("TemporaryTrigger: %1").arg(QString::fromUtf8(sqlite3_errmsg(database.handle()))));
}

} // namespace testsupport
