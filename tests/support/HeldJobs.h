#pragma once
// Holds every job that a window's common::Worker starts until the test lets it go, so a test
// sees what the window does while a hash runs, without measuring any time.

#include "common/Worker.h"

#include <QSemaphore>
#include <atomic>
#include <memory>

namespace testsupport {

class HeldJobs {
public:
    // A job goes on by itself after `holdMs` at the latest: a test that forgets one fails on its
    // result, not by hanging, and a test that needs a job to end while it waits for it (a
    // window destroyed meanwhile) sets a short hold.
    explicit HeldJobs(int holdMs = kLongestHoldMs) : state_(std::make_shared<State>())
    {
        common::Worker::setJobHookForTests([state = state_, holdMs] {
            ++state->started;
            ++state->held;
            state->go.tryAcquire(1, holdMs);
            --state->held;
        });
    }
    ~HeldJobs()
    {
        common::Worker::setJobHookForTests({});
        state_->go.release(kLetAllGo);
    }
    HeldJobs(const HeldJobs&) = delete;
    HeldJobs& operator=(const HeldJobs&) = delete;

    // Lets one held job (or the next one) go on.
    void release() { state_->go.release(); }
    // Jobs started since the hold began, and those waiting now on their threads.
    int started() const { return state_->started; }
    int held() const { return state_->held; }

    // How long a job waits at most for its release.
    static constexpr int kLongestHoldMs = 20000;

private:
    static constexpr int kLetAllGo = 1000;
    struct State {
        QSemaphore go;
        std::atomic<int> started{0};
        std::atomic<int> held{0};
    };
    std::shared_ptr<State> state_;
};

} // namespace testsupport
