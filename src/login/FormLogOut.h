#pragma once

#include "common/LogOutBox.h"
#include "core/WindowHooks.h"

class QLabel;
class QTimer;

namespace login {

// The small wait box that stands over the main window while a log-out runs. It animates its
// wait line and caption by itself every 300 ms; the main window writes the progress line
// through setProgress() and closes the box at the end. The user cannot close it.
class FormLogOut : public common::LogOutBox {
    Q_OBJECT
public:
    explicit FormLogOut(QWidget* parent = nullptr);

    // Makes, loads and shows a box that deletes itself when closed.
    static common::LogOutBox* showBox();

    // The load: the wait line in the interface language, no Close, always-on-top from the
    // settings, the program font on both labels.
    void load();

    // One step of the animation (TimerLabel1); tests call it directly.
    void tick();

    // The progress line: " Sedang menyimpan data . . . (42 %)" (English " Saving all data . . .
    // (42 %)").
    void setProgress(int percent) override;

private:
    QLabel* label1_ = nullptr;
    QLabel* label2_ = nullptr;
    QTimer* timerLabel1_ = nullptr;
};

} // namespace login
