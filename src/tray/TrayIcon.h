#pragma once
// ktn in the desktop's tray while a user is logged in: an icon with the program's picture, its tip
// naming the user (and the lock), and a menu of the commands a person wants without the main
// window: "Cari Cepat..." (the main window's own entry, found by its name), "Kunci" (the session's
// lock; "Buka Kunci..." while locked, which shows the main window with its unlock dialog), "Hari
// Ini..." (today::showToday), "Tampilkan ktn" (the main window shown, un-minimised, raised) and
// "Keluar (Log Out)" (the main window's log-out with its question; while locked the lock's own).
// What needs an unlocked session is off while locked; over a modal window only the lock (which
// closes it, or waits for typed work, as Ctrl+L there does) and Show are on, and while the log-out
// runs only Show. A command is checked again when it is triggered: the menu may have shown a while
// ago. A click on the icon shows or hides the main
// window. The captions follow the language when the menu shows and when the language changes.
//
// A session service (rank TrayIcon): the icon shows at the session's start, stays over a lock and
// goes at the log-out and at the session's end. The main window's close asks it (takeOnClose,
// through core/KeepInTray.h) whether the window only hides: when the setting says so
// (tray/TraySettings.h) and the desktop has a tray. While the tray hides the main window the
// program does not end with its last window closed (a dialog over the hidden window, Quick Find);
// it does again once the window shows, however it is shown (the tray, a second copy's ask), and
// after the session. The lock's timers and the log-out run as ever with the window hidden; the
// log-out from the tray shows the window first, so its progress is seen.
//
// Where the desktop has no tray (QSystemTrayIcon::isSystemTrayAvailable(), which a test may answer
// for through setTrayAvailability) the icon is still made, for a tray that comes later, but the
// close never hides the window.

#include "core/SessionService.h"

#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>
#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace tray {

class TrayIcon final : public QObject, public core::SessionService {
    Q_OBJECT
public:
    static TrayIcon& instance();
    // Registers the service (the program's start, installWindowRows).
    static void install();

    void started() override;
    void aboutToLock() override;
    void unlocked() override;
    void loggingOut(QWidget* owner) override;
    void ended() override;
    bool inUse() const override;
    void reset() override;

    // The icon and its menu; null while no session has one.
    QSystemTrayIcon* icon() const { return icon_; }
    QMenu* menu() const { return menu_; }
    // The menu's captions in the interface language and its items on or off as the session
    // stands now: what the menu does before it shows.
    void updateMenu();

    // The main window's close while a user is logged in: hides `window` and answers true when the
    // setting keeps ktn in the tray and the desktop has one; the first time in a session the icon
    // says where ktn went.
    bool takeOnClose(QWidget* window);
    // "Tampilkan ktn": the main window shown, un-minimised, raised and made active.
    void showMainWindow();
    // The click on the icon: the main window hidden in the tray when it shows, else shown.
    void toggleMainWindow();

    // Whether the desktop has a tray now: Qt's answer, or the test's.
    static bool trayAvailable();
    static void setTrayAvailability(std::function<bool()> answer);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TrayIcon() = default;
    void makeIcon(QWidget* window);
    void letGo();
    void refresh(bool locked);
    void updateTip(bool locked);
    void hideMainWindow(QWidget* window);
    // Runs an item's command over the main window, guarded, when the item is on as the session
    // stands now.
    void run(QAction* item, void (TrayIcon::*command)());
    void quickFind();
    void lockOrUnlock();
    void today();
    void logOut();

    // Both the main window's: they go with it, whatever ends it.
    QPointer<QSystemTrayIcon> icon_;
    QPointer<QMenu> menu_;
    QPointer<QWidget> hidden_; // the main window the tray hid
    bool toldInTray_ = false;
    std::function<bool()> availability_;
};

} // namespace tray
