#pragma once

#include "core/Guarded.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

class QThread;

namespace core {

// Runs a window's slow step (an Argon2id hash) on a thread of its own, so that the window's
// event loop goes on while it runs. The job gets copies of its inputs and touches no widget
// and no shared connection; its result lands on the window's thread in `landed`, which runs
// as a guarded handler (an error, the job's own included, shows the error box over the
// window). One job at a time: a start while a job runs, or before its result has landed,
// does nothing. The worker's end waits for a running job and drops its result, so a window
// that closes meanwhile is never called back. A window holds its worker as a member.
class Worker {
public:
    explicit Worker(QWidget* window);
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // True from a start until its result has landed.
    bool isBusy() const { return busy_; }

    // Runs `job()` on the worker's thread, then `landed(result)` on the window's. False (and
    // nothing runs) while the worker is busy.
    template <class Job, class Landed> bool start(Job job, Landed landed);

    // Tests only: runs on the job's thread before each job starts (a test holds a job there
    // to see the window go on meanwhile).
    static void setJobHookForTests(std::function<void()> hook);

private:
    bool startThread(std::function<void()> job, std::function<void()> landed);

    QPointer<QWidget> window_;
    std::unique_ptr<QObject> receiver_; // results land through it; gone with the worker
    std::unique_ptr<QThread> thread_;
    bool busy_ = false;
};

template <class Job, class Landed> bool Worker::start(Job job, Landed landed)
{
    using Result = std::invoke_result_t<Job&>;
    struct Outcome {
        std::optional<Result> result;
        std::exception_ptr error;
    };
    auto outcome = std::make_shared<Outcome>();
    return startThread(
        [job = std::move(job), outcome]() mutable {
            // Nothing may leave a thread by an exception: it is carried over to the window.
            try {
                outcome->result.emplace(job());
            } catch (...) {
                outcome->error = std::current_exception();
            }
        },
        [landed = std::move(landed), outcome]() mutable {
            if (outcome->error)
                std::rethrow_exception(outcome->error);
            landed(std::move(*outcome->result));
        });
}

// A copy of `text` in a buffer of its own, for a job to take along: wiping it never touches
// the text a box holds.
QString privateCopy(const QString& text);
// Overwrites a secret's characters before the string lets them go.
void wipe(QString& text);

} // namespace core
