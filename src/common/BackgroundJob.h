#pragma once

#include "crypto/Wipe.h"

#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <atomic>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace db {
class Database;
}

namespace common {

// A connection to the session's database for a job on a thread of its own: opened here, on the
// windows' thread where the session's key is (core::ReopenUserConnection), then used and let go by
// the job alone. It is counted while anything holds it: the lock and the log-out wait until every
// one has been let go before the key goes, so no job reads on with a wiped key and no sealed
// connection outlives the session. Throws db::Error when the database cannot be opened (nobody
// logged in, locked).
std::shared_ptr<db::Database> openJobConnection();
// How many are held now.
int jobConnectionsHeld();
// Waits until none is held: the lock's and the log-out's last step before the key goes. A job
// holding one lets go of it when it ends, on its own thread, so nothing here waits for the
// windows' event loop.
void waitForJobConnections();

// Background work of a session service that needs no window (the search's index read, the health
// report's compute in the background): `job(cancelled)` runs on a thread of its own, which it
// shares with nothing, and its result lands in `landed(result)` on the thread of `context` (the
// service's, the windows'). One job at a time: a start while one runs cancels that one first.
//
// A job that is cancelled (its `cancelled` flag set, which a long job reads to end early) or
// stopped never lands: its result goes to `dropped(result)`, where what it holds is wiped. A job
// may not throw; it gives its failure back in its result. What it leaves on its thread's stack is
// wiped before the thread waits for the next. The window's slow steps use Worker instead, whose
// result lands as a guarded handler over the window.
class BackgroundJob {
public:
    using Cancelled = std::atomic<bool>;

    BackgroundJob();
    // Stops a job under way.
    ~BackgroundJob();
    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;

    template <class Job, class Landed, class Dropped>
    void start(QObject* context, Job job, Landed landed, Dropped dropped);
    template <class Job, class Landed> void start(QObject* context, Job job, Landed landed)
    {
        start(context, std::move(job), std::move(landed), [](auto&) {});
    }

    // From a start until its result has landed, or the job was cancelled.
    bool isRunning() const { return state_->running; }
    // Tells a job under way to end and drops its result, without waiting for it.
    void cancel();
    // Cancels a job under way and waits for its thread: once this returns, the job holds nothing.
    void stop();

private:
    struct State {
        bool running = false;
        quint64 ticket = 0; // the job whose result may land; a cancel moves it on
        std::shared_ptr<Cancelled> cancelled;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
    QThreadPool pool_;
};

template <class Job, class Landed, class Dropped>
void BackgroundJob::start(QObject* context, Job job, Landed landed, Dropped dropped)
{
    cancel();
    using Result = std::invoke_result_t<Job&, const Cancelled&>;
    struct Run {
        std::optional<Job> job;
        Landed landed;
        Dropped dropped;
        std::optional<Result> result;
    };
    // Qt's pool takes a copyable function: the run is shared, and its parts move only once.
    auto run = std::make_shared<Run>(Run{std::move(job), std::move(landed), std::move(dropped), std::nullopt});
    State& state = *state_;
    state.running = true;
    state.cancelled = std::make_shared<Cancelled>(false);
    pool_.start([run, cancelled = state.cancelled, ticket = state.ticket, state = state_,
                 context = QPointer<QObject>(context)] {
        crypto::runThenWipeStack([&] { run->result.emplace((*run->job)(*cancelled)); });
        // What the job took along goes here, on its thread (a connection among them).
        run->job.reset();
        QMetaObject::invokeMethod(
            context.data(),
            [run, ticket, state] {
                if (ticket != state->ticket) {
                    run->dropped(*run->result);
                    return;
                }
                state->running = false;
                state->cancelled.reset();
                run->landed(std::move(*run->result));
            },
            Qt::QueuedConnection);
    });
}

} // namespace common
