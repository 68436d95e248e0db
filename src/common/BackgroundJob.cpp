/*
 * Keeps one process-wide count of the database connections lent to jobs, and ends jobs by moving a
 * ticket on. The count rises on opening and falls in the shared pointer's deleter, which wakes
 * whoever waits for zero.
 */
#include "common/BackgroundJob.h"

#include "core/Connections.h"
#include "db/Database.h"

#include <condition_variable>
#include <mutex>

namespace common {
using namespace core;
namespace {

struct Held {
    std::mutex mutex;
    std::condition_variable none;
    int count = 0;
};

Held& held()
{
    static Held h;
    return h;
}

} // namespace

std::shared_ptr<db::Database> openJobConnection()
{
    auto opened = std::make_unique<db::Database>();
    ReopenUserConnection(*opened);
    {
        const std::lock_guard lock(held().mutex);
        // Counted only once the reopening has succeeded: a throw above leaves the count as it was.
        ++held().count;
    }
    // Closed wherever the last holder lets go (the job's thread): that is when its key goes.
    return std::shared_ptr<db::Database>(opened.release(), [](db::Database* connection) {
        // Closed and deleted before the count drops, so a waiter that sees zero knows the
        // connection is gone.
        connection->close();
        delete connection;
        Held& h = held();
        const std::lock_guard lock(h.mutex);
        if (--h.count == 0)
            h.none.notify_all();
    });
}

int jobConnectionsHeld()
{
    const std::lock_guard lock(held().mutex);
    return held().count;
}

void waitForJobConnections()
{
    Held& h = held();
    std::unique_lock lock(h.mutex);
    h.none.wait(lock, [&h] { return h.count == 0; });
}

BackgroundJob::BackgroundJob()
{
    pool_.setMaxThreadCount(1);
}

BackgroundJob::~BackgroundJob()
{
    stop();
}

void BackgroundJob::cancel()
{
    State& state = *state_;
    // A job started with ticket 1 finds 2 here when its result arrives, and the result is dropped.
    ++state.ticket;
    if (state.cancelled)
        *state.cancelled = true;
    state.cancelled.reset();
    state.running = false;
}

void BackgroundJob::stop()
{
    cancel();
    pool_.waitForDone();
}

} // namespace common
