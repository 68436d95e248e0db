#include "db/WipedMemory.h"

#include "crypto/Wipe.h"

#include <algorithm>
#include <cstring>
#include <sqlite3.h>

namespace db {
namespace {

// SQLite's own allocator, which the wiping one stands on.
sqlite3_mem_methods& underlying()
{
    static sqlite3_mem_methods methods{};
    return methods;
}

void* wipingMalloc(int bytes)
{
    return underlying().xMalloc(bytes);
}

void wipingFree(void* block)
{
    if (block)
        crypto::wipeBytes(block, std::size_t(underlying().xSize(block)));
    underlying().xFree(block);
}

// Always a new block: the underlying realloc may move the bytes and leave the old block unwiped.
void* wipingRealloc(void* block, int bytes)
{
    if (!block)
        return underlying().xMalloc(bytes);
    const int had = underlying().xSize(block);
    void* moved = underlying().xMalloc(bytes);
    if (!moved)
        return nullptr; // SQLite keeps the old block, as after a failed realloc
    std::memcpy(moved, block, std::size_t(std::min(had, bytes)));
    wipingFree(block);
    return moved;
}

int wipingSize(void* block)
{
    return underlying().xSize(block);
}

int wipingRoundup(int bytes)
{
    return underlying().xRoundup(bytes);
}

int wipingInit(void* data)
{
    return underlying().xInit(data);
}

void wipingShutdown(void* data)
{
    underlying().xShutdown(data);
}

bool install()
{
    sqlite3_mem_methods defaults{};
    if (sqlite3_config(SQLITE_CONFIG_GETMALLOC, &defaults) != SQLITE_OK || !defaults.xMalloc)
        return false;
    underlying() = defaults;
    sqlite3_mem_methods wiping = defaults;
    wiping.xMalloc = wipingMalloc;
    wiping.xFree = wipingFree;
    wiping.xRealloc = wipingRealloc;
    wiping.xSize = wipingSize;
    wiping.xRoundup = wipingRoundup;
    wiping.xInit = wipingInit;
    wiping.xShutdown = wipingShutdown;
    return sqlite3_config(SQLITE_CONFIG_MALLOC, &wiping) == SQLITE_OK;
}

bool& installed()
{
    static bool done = install();
    return done;
}

// Before main(): before anything could start SQLite.
[[maybe_unused]] const bool kInstalledAtStart = installed();

} // namespace

void wipeWhatSqliteFrees()
{
    installed();
}

bool sqliteWipesWhatItFrees()
{
    return installed();
}

} // namespace db
