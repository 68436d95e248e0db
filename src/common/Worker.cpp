#include "common/Worker.h"

#include "core/SharedState.h"

namespace common {

using namespace core;
namespace {
std::function<void()>& testHook()
{
    static std::function<void()> hook;
    return hook;
}

std::function<void(QFuture<void>)>& testStartHook()
{
    static std::function<void(QFuture<void>)> hook;
    return hook;
}

// A hook a test set is let go by the shared-state reset, like everything else that outlives a window.
void joinSharedState()
{
    registerSharedState(
        "WorkerTestHooks", [] { return testHook() || testStartHook(); },
        [] {
            testHook() = {};
            testStartHook() = {};
        });
}
} // namespace

Worker::Worker(QWidget* window) : window_(window)
{
    pool_.setMaxThreadCount(1);
}

Worker::~Worker()
{
    // First no result may land any more, then the job ends in peace (it holds nothing of the
    // window). The window is still there while the pool is waited for: a result the job
    // queues on it meanwhile goes with it unseen.
    *ended_ = true;
    pool_.waitForDone();
}

void Worker::setJobHookForTests(std::function<void()> hook)
{
    joinSharedState();
    testHook() = std::move(hook);
}

std::function<void()> Worker::jobHook()
{
    return testHook();
}

void Worker::setStartHookForTests(std::function<void(QFuture<void>)> hook)
{
    joinSharedState();
    testStartHook() = std::move(hook);
}

std::function<void(QFuture<void>)> Worker::startHook()
{
    return testStartHook();
}

QString privateCopy(const QString& text)
{
    return QString(text.constData(), text.size());
}

} // namespace common
