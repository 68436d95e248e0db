#include "common/WorkProgress.h"

#include <QApplication>
#include <QProgressBar>

namespace common {

namespace {
// How often the bar follows the job: often enough to move smoothly, seldom enough to cost nothing.
constexpr int kFollowMs = 100;
constexpr int kWhole = 1000;
} // namespace

std::function<bool(qint64 done, qint64 total)> JobProgress::part(int from, int to)
{
    return [this, from, to](qint64 done, qint64 total) {
        return report(total > 0 ? from + int(qint64(to - from) * std::min(done, total) / total) : from);
    };
}

WorkProgress::WorkProgress(QWidget* window, const QString& title, const QString& text, const QString& cancelText,
                           int showAfterMs)
    : QProgressDialog(text, cancelText, 0, kWhole, window)
{
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    setMinimumDuration(0);
    setAutoClose(false);
    setAutoReset(false);
    // A bar of its own: QProgressDialog::setValue runs the event loop when the dialog is modal,
    // and a result landing inside it could end the dialog under its own feet.
    auto* bar = new QProgressBar;
    bar->setRange(0, kWhole);
    bar->setValue(0);
    setBar(bar);
    connect(this, &QProgressDialog::canceled, this, [job = job_] {
        if (!job->pastNoReturn())
            job->cancel();
    });
    connect(&follow_, &QTimer::timeout, bar, [bar, job = job_] {
        const int permille = job->permille();
        const int maximum = permille == JobProgress::kUnknown ? 0 : kWhole; // 0: a moving bar
        if (bar->maximum() != maximum)
            bar->setRange(0, maximum);
        if (maximum)
            bar->setValue(permille);
    });
    // Past the job's point of no return a Cancel would only hide the progress of work that goes on.
    connect(&follow_, &QTimer::timeout, this, [this] {
        if (job_->pastNoReturn() && !noReturnShown_) {
            noReturnShown_ = true;
            setCancelButton(nullptr);
        }
    });
    // A delayed show that found a box in front tries again as the bar follows.
    connect(&follow_, &QTimer::timeout, this, [this] { showWhenDue(); });
    follow_.start(kFollowMs);
    if (showAfterMs <= 0)
        show();
    else
        QTimer::singleShot(showAfterMs, this, [this] {
            due_ = true;
            showWhenDue();
        });
}

void WorkProgress::setVisible(bool visible)
{
    if (!visible)
        ended_ = true;
    QProgressDialog::setVisible(visible);
}

void WorkProgress::showWhenDue()
{
    if (!due_ || ended_ || cancelled() || isVisible())
        return;
    // A box opened over the window after this progress (the job's failure, a question) is the
    // modal window in front: a progress shown now would stand over it and take its clicks.
    const QWidget* front = QApplication::activeModalWidget();
    const QWidget* own = parentWidget() ? parentWidget()->window() : nullptr;
    if (front && front != own)
        return;
    due_ = false;
    show();
}

WorkProgress::~WorkProgress() = default;

} // namespace common
