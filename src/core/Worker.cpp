#include "core/Worker.h"

#include <QThread>
#include <sodium.h>

namespace core {
namespace {
std::function<void()>& jobHook()
{
    static std::function<void()> hook;
    return hook;
}
} // namespace

Worker::Worker(QWidget* window) : window_(window), receiver_(std::make_unique<QObject>()) {}

Worker::~Worker()
{
    // First no result can land any more (a queued one goes with its receiver), then the job
    // may end in peace: it holds nothing of the window.
    receiver_.reset();
    if (thread_)
        thread_->wait();
}

void Worker::setJobHookForTests(std::function<void()> hook)
{
    jobHook() = std::move(hook);
}

bool Worker::startThread(std::function<void()> job, std::function<void()> landed)
{
    if (busy_)
        return false;
    busy_ = true;
    thread_.reset(QThread::create([job = std::move(job), hook = jobHook()] {
        if (hook)
            hook();
        job();
    }));
    QObject::connect(thread_.get(), &QThread::finished, receiver_.get(), [this, landed = std::move(landed)] {
        thread_->wait(); // finished is told just before the thread ends
        busy_ = false;
        guarded(window_, landed);
    });
    thread_->start();
    return true;
}

QString privateCopy(const QString& text)
{
    return QString(text.constData(), text.size());
}

void wipe(QString& text)
{
    if (!text.isEmpty())
        sodium_memzero(text.data(), std::size_t(text.size()) * sizeof(QChar));
    text.clear();
}

} // namespace core
