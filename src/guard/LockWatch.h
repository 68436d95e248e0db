#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

namespace guard {

// What asks for the lock besides the main window's menu: the lock's key (Ctrl+L) in any window
// of the program (and, the same way, the menu entries' every-window keys), no key or mouse input to any window
// of the program for the security settings' minutes, and the desktop locking its screen (the
// session bus's org.freedesktop.ScreenSaver ActiveChanged(true), and the Lock signal of this
// login1 session on the system bus) while the settings say to follow it. Without a bus only
// the idle time and the menu lock; nothing is said about it.
//
// The idle time is read from the program's clock: the last input's time is kept, and a plain
// repeating QTimer checks it; tests set the clock and call expire().
class LockWatch : public QObject {
    Q_OBJECT
public:
    static LockWatch& instance();

    // The program starts the watch once its windows are installed and stops it at its end: in
    // between the application's input is watched, the timer runs and the buses are listened to.
    // A start while started, or a stop while stopped, changes nothing. The shared-state reset
    // stops it too.
    void start();
    void stop();
    bool isStarted() const { return started_; }
    // Whether the session bus's screen-saver signal is listened to.
    bool listensToSessionBus() const { return sessionBus_; }

    // The timer's check: asks for the lock once the set minutes (0: never) have passed since the
    // last input.
    void expire();
    const QTimer& timer() const { return timer_; }
    const QDateTime& lastInput() const { return lastInput_; }

public slots:
    // What the desktop's signals call.
    void screenSaverActiveChanged(bool active);
    void sessionLocked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    LockWatch();
    void listenToBuses();

    QTimer timer_;
    QDateTime lastInput_;
    bool started_ = false;
    bool sessionBus_ = false;
    // This session's object on the system bus, once its Lock signal is listened to.
    QString login1Session_;
    // Counts the starts: an answer of the system bus that comes after a stop belongs to none.
    int round_ = 0;
};

} // namespace guard
