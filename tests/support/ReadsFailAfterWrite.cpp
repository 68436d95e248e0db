/*
 * Installs an authorizer and a commit hook on each new SQLite connection through an
 * auto-extension. Both work on one process-wide state: the authorizer notes a change to the table,
 * the next commit turns the refusal on, and reads of the table are denied from then on.
 */
#include "ReadsFailAfterWrite.h"

#include <QByteArray>
#include <sqlite3.h>

namespace testsupport {
namespace {

struct State {
    QByteArray table; // empty: nothing is refused
    bool written = false;
    bool refusing = false;
};

State& state()
{
    static State s;
    return s;
}

bool isTable(const char* name)
{
    return name && !state().table.isEmpty() && qstricmp(name, state().table.constData()) == 0;
}

int authorize(void*, int action, const char* first, const char*, const char*, const char*)
{
    State& s = state();
    // SQLite asks this while it compiles a statement, not at each row it runs over.
    if ((action == SQLITE_INSERT || action == SQLITE_DELETE || action == SQLITE_UPDATE) && isTable(first))
        s.written = true;
    return action == SQLITE_READ && s.refusing && isTable(first) ? SQLITE_DENY : SQLITE_OK;
}

int committed(void*)
{
    State& s = state();
    if (s.written && !s.table.isEmpty())
        s.refusing = true;
    return 0; // the commit goes through
}

int watch(sqlite3* db, const char**, const sqlite3_api_routines*)
{
    sqlite3_set_authorizer(db, authorize, nullptr);
    sqlite3_commit_hook(db, committed, nullptr);
    return SQLITE_OK;
}

void (*entryPoint())()
{
    return reinterpret_cast<void (*)()>(&watch);
}

} // namespace

ReadsFailAfterWrite::ReadsFailAfterWrite(const QString& table)
{
    state() = {table.toUtf8(), false, false};
    sqlite3_auto_extension(entryPoint());
}

ReadsFailAfterWrite::~ReadsFailAfterWrite()
{
    sqlite3_cancel_auto_extension(entryPoint());
    allowReads();
}

bool ReadsFailAfterWrite::refusing() const
{
    return state().refusing;
}

// The table's name goes too, so a later commit does not start the refusal again.
void ReadsFailAfterWrite::allowReads()
{
    state() = {};
}

} // namespace testsupport
