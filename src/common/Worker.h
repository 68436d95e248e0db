#pragma once

#include "common/Guarded.h"
#include "crypto/Wipe.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFuture>
#include <QPointer>
#include <QProgressDialog>
#include <QString>
#include <QThreadPool>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <type_traits>

namespace common {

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
    // nothing runs) while the worker is busy. `settled`, when given, runs after either: once the
    // result has landed or the job's error has been shown (a waiting caller's end of waiting).
    template <class Job, class Landed> bool start(Job job, Landed landed, std::function<void()> settled = {});

    // Tests only: runs on the job's thread before each job starts (a test holds a job there
    // to see the window go on meanwhile).
    static void setJobHookForTests(std::function<void()> hook);
    // Tests only: runs on the window's thread after a job is started and before its result is
    // awaited (a test waits there for the job to end, the quickest a job can be).
    static void setStartHookForTests(std::function<void(QFuture<void> job)> hook);

    // The hook set for tests, which every job runs first wherever it runs.
    static std::function<void()> jobHook();

private:
    static std::function<void(QFuture<void>)> startHook();

    QWidget* window_;
    // The job's own thread. Waiting for the pool, rather than for the job's future, also waits
    // for the step after the job that queues its result on the window.
    QThreadPool pool_;
    bool busy_ = false;
    // Set when the worker ends: a result queued before then is dropped, not landed.
    std::shared_ptr<bool> ended_ = std::make_shared<bool>(false);
};

template <class Job, class Landed> bool Worker::start(Job job, Landed landed, std::function<void()> settled)
{
    if (busy_)
        return false;
    busy_ = true;
    using Result = std::invoke_result_t<Job&>;
    struct Outcome {
        std::optional<Result> result;
        std::exception_ptr error;
    };
    QFuture<Outcome> running = QtConcurrent::run(&pool_, [job = std::move(job), hook = jobHook()]() mutable {
        if (hook)
            hook();
        // Nothing may leave the job by an exception: it is carried over to
        // the window as it was thrown. A job reads records (a login's check, a backup, a move
        // into sealed pages): what it leaves on the thread's stack is wiped before the thread
        // waits for the next.
        Outcome outcome;
        crypto::runThenWipeStack([&outcome, &job] {
            try {
                outcome.result.emplace(job());
            } catch (...) {
                outcome.error = std::current_exception();
            }
        });
        return outcome;
    });
    if (const auto hook = startHook())
        hook(QFuture<void>(running));
    running.then(window_, [this, ended = ended_, landed = std::move(landed),
                           settled = std::move(settled)](QFuture<Outcome> done) mutable {
        // The worker may have ended after the job did, its window still there: nothing of it is
        // left to read.
        if (*ended)
            return;
        // The result lands from the window's event loop, never inside start() itself: a job that
        // ends before this continuation is attached would otherwise land before start() returns,
        // ahead of what its caller does right after starting it.
        auto outcome = std::make_shared<Outcome>(done.takeResult());
        QMetaObject::invokeMethod(
            window_,
            [this, ended, outcome, landed = std::move(landed), settled = std::move(settled)]() mutable {
                if (*ended)
                    return;
                busy_ = false;
                guarded(window_, [&] {
                    if (outcome->error)
                        std::rethrow_exception(outcome->error);
                    landed(std::move(*outcome->result));
                });
                if (settled)
                    settled();
            },
            Qt::QueuedConnection);
    });
    return true;
}

// Runs `job()` on a worker of its own over `window` and waits for it while the window's event
// loop goes on (a modal progress over the window takes the person's input meanwhile): the
// log-out's and the login's slow steps, which must end before what follows them. Gives the job's
// result, or none when the job threw (its error has then been shown over the window). A job that
// can be cancelled takes a caller's WorkProgress along and says so in its result.
template <class Job> std::optional<std::invoke_result_t<Job&>> runAndWait(QWidget* window, Job job)
{
    std::optional<std::invoke_result_t<Job&>> result;
    QEventLoop waiting;
    Worker worker(window);
    bool settled = false;
    worker.start(
        std::move(job), [&result](auto done) { result.emplace(std::move(done)); },
        [&settled, &waiting] {
            settled = true;
            waiting.quit();
        });
    if (!settled)
        waiting.exec();
    return result;
}

// Waits, while the event loop goes on, until `sender` emits `signal`: for work that runs already
// (a job on a worker of its own that says when it and what waited behind it are done), where
// runAndWait would start one.
template <class Sender, class Signal> void waitForSignal(const Sender* sender, Signal signal)
{
    QEventLoop waiting;
    QObject::connect(sender, signal, &waiting, &QEventLoop::quit);
    waiting.exec();
}

// As runAndWait, for a job that may block beyond the program's reach (a picture read from a
// network folder that hung): `progress`'s Cancel ends the wait at once, and the job, on a thread
// of its own that nothing waits for (not even the program's end), is left to end by itself, its
// result dropped. The job must take copies of what it needs. Gives the job's result, or none when
// it was cancelled or threw (its error then shown over the window).
template <class Job>
std::optional<std::invoke_result_t<Job&>> runUnlessCancelled(QWidget* window, QProgressDialog& progress, Job job)
{
    struct Shared {
        std::optional<std::invoke_result_t<Job&>> result;
        std::exception_ptr error;
        bool landed = false; // these two on the window's thread alone
        QPointer<QEventLoop> waiting;
    };
    auto shared = std::make_shared<Shared>();
    QEventLoop waiting;
    shared->waiting = &waiting;
    QObject::connect(&progress, &QProgressDialog::canceled, &waiting, &QEventLoop::quit);
    std::thread([shared, job = std::move(job), hook = Worker::jobHook()]() mutable {
        if (hook)
            hook();
        try {
            shared->result.emplace(job());
        } catch (...) {
            shared->error = std::current_exception();
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [shared] {
                shared->landed = true;
                if (shared->waiting)
                    shared->waiting->quit();
            },
            Qt::QueuedConnection);
    }).detach();
    if (!progress.wasCanceled())
        waiting.exec();
    if (!shared->landed)
        return std::nullopt; // cancelled: whatever the job gives is dropped
    if (shared->error) {
        guarded(window, [&] { std::rethrow_exception(shared->error); });
        return std::nullopt;
    }
    return std::move(shared->result);
}

// A copy of `text` in a buffer of its own, for a job to take along: wiping it never touches
// the text a box holds.
QString privateCopy(const QString& text);

} // namespace common
