#pragma once

#include <QProgressDialog>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>

namespace common {

// What a worker's job and its window share while the job runs: how far it is and whether the
// person asked it to stop. The job tells and asks from its thread, the window shows and cancels
// from its own.
class JobProgress {
public:
    // What a job reports while it cannot say how far it is (a key derivation): the bar moves
    // without a share.
    static constexpr int kUnknown = -1;

    // From the job: how far it is, in thousandths of the whole (or kUnknown); false once a cancel
    // was asked, and the job then stops.
    bool report(int permille)
    {
        permille_ = permille;
        return !cancelled_;
    }
    // A part of the whole, from `from` to `to` thousandths, told `done` of `total`: the reporter
    // a step of several hands to each of its parts.
    std::function<bool(qint64 done, qint64 total)> part(int from, int to);

    bool cancelled() const { return cancelled_; }
    void cancel() { cancelled_ = true; }
    int permille() const { return permille_; }
    // From the job: it has passed its point of no return and runs to its end; the window then
    // offers no Cancel any more.
    void passNoReturn() { noReturn_ = true; }
    bool pastNoReturn() const { return noReturn_; }

private:
    std::atomic<int> permille_{0};
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> noReturn_{false};
};

// The window kit's progress for a slow step run on common::Worker: a dialog modal over its window,
// shown at once or, given `showAfterMs`, once the step outlasts that moment (a quick step does
// not flash it), with a bar that follows the job's JobProgress and a Cancel button that asks the
// job to stop (the dialog then goes; the job ends at its next question, and its result is not
// used). The window's event loop runs all the while: it repaints and its timers go on. The window
// hides the dialog, or lets it go, when the job's result has landed.
// Once hidden (the work ended, or cancelled) it never shows again, and a delayed one waits while
// a box opened after it stands in front: it never covers the box that says how the work ended.
class WorkProgress : public QProgressDialog {
    Q_OBJECT
public:
    WorkProgress(QWidget* window, const QString& title, const QString& text, const QString& cancelText,
                 int showAfterMs = 0);
    ~WorkProgress() override;

    // What the job is given.
    const std::shared_ptr<JobProgress>& job() const { return job_; }
    // True once the person cancelled.
    bool cancelled() const { return job_->cancelled(); }

    void setVisible(bool visible) override;

private:
    // Shows a delayed progress once its moment has come, unless its work ended or a box stands.
    void showWhenDue();

    std::shared_ptr<JobProgress> job_ = std::make_shared<JobProgress>();
    QTimer follow_;
    bool due_ = false;   // the moment to show has come
    bool ended_ = false; // hidden once: the work ended
    bool noReturnShown_ = false; // the Cancel button taken away: the job passed its point of no return
};

} // namespace common
