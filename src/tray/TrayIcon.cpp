#include "tray/TrayIcon.h"

#include "common/Guarded.h"
#include "common/LogOutRun.h"
#include "common/SessionLock.h"
#include "core/Language.h"
#include "core/MainWindowHost.h"
#include "core/MainWindowPort.h"
#include "core/MenuEntries.h"
#include "core/Session.h"
#include "core/WindowHooks.h"
#include "today/TodayWindow.h"
#include "tray/TraySettings.h"
#include "ui/WindowRules.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QMenu>
#include <cstring>

namespace tray {
namespace {

// The menu's items, in order. A locked caption replaces the caption while the session is locked.
// Show is always on; the lock also over a modal window (it closes what stands open, or waits for
// typed work, as Ctrl+L there does); every other item waits for the modal window to go.
struct Item {
    const char* name;
    ui::Phrase caption;
    ui::Phrase lockedCaption;
    bool needsUnlocked; // off while locked
    bool overModal;     // on while a modal window stands
    bool whileStopped;  // on while the log-out runs
};
const Item kItems[] = {
    {"trayCariCepat", {"Cari Cepat...", "Quick Find..."}, {}, true, false, false},
    {"trayKunci", {"Kunci", "Lock"}, {"Buka Kunci...", "Unlock..."}, false, true, false},
    {"trayHariIni", {"Hari Ini...", "Today..."}, {}, true, false, false},
    {"trayTampilkan", {"Tampilkan ktn", "Show ktn"}, {}, false, true, true},
    {"trayLogOut", {"Keluar (Log Out)", "Log Out"}, {}, false, false, false},
};
constexpr ui::Phrase kLockedTip{"%1 (terkunci)", "%1 (locked)"};
constexpr ui::Phrase kStillHere{"ktn tetap berjalan di baki sistem. Klik ikonnya untuk menampilkan jendelanya lagi.",
                                "ktn is still running in the system tray. Click its icon to show its window again."};

core::MainWindowPort* mainWindow()
{
    const core::MainWindowHost* host = core::windowHooks().mainWindowHost;
    return host ? host->shownMainWindow() : nullptr;
}

// The program's icon as the desktop's theme has it, else the pictures built in.
QIcon programIcon()
{
    QIcon icon = QApplication::windowIcon();
    if (!icon.isNull())
        return icon;
    for (int size : {16, 22, 24, 32, 48, 64})
        icon.addFile(QStringLiteral(":/tray/icon-%1.png").arg(size), QSize(size, size));
    return icon;
}

// The main window's own Quick Find entry; empty when none is installed.
std::function<void(core::MainWindowPort&)> quickFindAction()
{
    for (const core::MenuEntry& entry : core::menuEntries(core::MenuWindow::Main))
        if (std::strcmp(entry.name, "menuCariCepat") == 0 && entry.onMain)
            return entry.onMain;
    return {};
}

} // namespace

TrayIcon& TrayIcon::instance()
{
    static TrayIcon* icon = new TrayIcon; // lives as long as the program; its icon goes with the session
    return *icon;
}

void TrayIcon::install()
{
    core::addSessionService(instance(), core::ServiceRank::TrayIcon);
}

bool TrayIcon::trayAvailable()
{
    const std::function<bool()>& answer = instance().availability_;
    return answer ? answer() : QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayIcon::setTrayAvailability(std::function<bool()> answer)
{
    instance().availability_ = std::move(answer);
}

void TrayIcon::makeIcon(QWidget* window)
{
    menu_ = new QMenu(window);
    menu_->setObjectName(QStringLiteral("menuBaki"));
    menu_->installEventFilter(this);
    const std::pair<const char*, void (TrayIcon::*)()> commands[] = {
        {"trayCariCepat", &TrayIcon::quickFind}, {"trayKunci", &TrayIcon::lockOrUnlock},
        {"trayHariIni", &TrayIcon::today},       {"trayTampilkan", &TrayIcon::showMainWindow},
        {"trayLogOut", &TrayIcon::logOut},
    };
    for (const auto& [name, command] : commands) {
        if (std::strcmp(name, "trayLogOut") == 0)
            menu_->addSeparator();
        QAction* item = menu_->addAction(QString());
        item->setObjectName(QLatin1String(name));
        connect(item, &QAction::triggered, this, [this, item, command = command] { run(item, command); });
    }
    connect(menu_, &QMenu::aboutToShow, this, &TrayIcon::updateMenu);

    icon_ = new QSystemTrayIcon(programIcon(), window);
    icon_->setObjectName(QStringLiteral("ikonBaki"));
    icon_->setContextMenu(menu_);
    connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            toggleMainWindow();
    });
}

void TrayIcon::started()
{
    letGo();
    core::MainWindowPort* main = mainWindow();
    if (!main)
        return;
    makeIcon(main->portWindow());
    refresh(false);
    icon_->show();
}

void TrayIcon::aboutToLock()
{
    if (!icon_)
        return;
    // Told before the lock, which comes next.
    refresh(true);
}

void TrayIcon::unlocked()
{
    if (!icon_)
        return;
    refresh(false);
}

void TrayIcon::loggingOut(QWidget*)
{
    letGo();
}

void TrayIcon::ended()
{
    letGo();
}

bool TrayIcon::inUse() const
{
    return icon_ || hidden_ || availability_;
}

void TrayIcon::reset()
{
    letGo();
    availability_ = {};
}

void TrayIcon::letGo()
{
    if (hidden_)
        hidden_->removeEventFilter(this);
    hidden_ = nullptr;
    QApplication::setQuitOnLastWindowClosed(true);
    toldInTray_ = false;
    if (icon_)
        icon_->hide();
    delete icon_.data();
    delete menu_.data();
}

void TrayIcon::updateTip(bool locked)
{
    core::MainWindowPort* main = mainWindow();
    const QString tip =
        QStringLiteral("ktn - ") + (main ? main->typedUserName() : core::Session::instance().userName());
    icon_->setToolTip(locked ? core::say(kLockedTip).arg(tip) : tip);
}

void TrayIcon::updateMenu()
{
    if (menu_)
        refresh(core::Session::instance().isLocked());
}

void TrayIcon::refresh(bool locked)
{
    const int language = core::UiLanguage();
    core::MainWindowPort* main = mainWindow();
    // The log-out under way stops the main window.
    const bool stopped = !main || !main->portWindow()->isEnabled();
    const bool modal = QApplication::activeModalWidget() != nullptr;
    for (const Item& item : kItems) {
        QAction* action = menu_->findChild<QAction*>(QLatin1String(item.name));
        action->setText((locked && item.lockedCaption.indonesian ? item.lockedCaption : item.caption).in(language));
        action->setEnabled((item.whileStopped || !stopped) && (item.overModal || !modal) &&
                           !(locked && item.needsUnlocked) &&
                           (std::strcmp(item.name, "trayCariCepat") != 0 || quickFindAction()));
    }
    updateTip(locked);
}

bool TrayIcon::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == menu_ && event->type() == QEvent::LanguageChange)
        updateMenu();
    // The hidden main window shows again, however it was shown: the program ends with its last
    // window once more.
    if (watched == hidden_ && event->type() == QEvent::Show) {
        hidden_->removeEventFilter(this);
        hidden_ = nullptr;
        QApplication::setQuitOnLastWindowClosed(true);
    }
    return QObject::eventFilter(watched, event);
}

void TrayIcon::run(QAction* item, void (TrayIcon::*command)())
{
    core::MainWindowPort* main = mainWindow();
    if (!main || !core::Session::instance().isLoggedIn())
        return;
    // The menu shown a while ago may not say how the session stands now.
    updateMenu();
    if (item->isEnabled())
        common::guarded(main->portWindow(), [this, command] { (this->*command)(); });
}

bool TrayIcon::takeOnClose(QWidget* window)
{
    if (!icon_ || !loadTraySettings().keepInTray || !trayAvailable())
        return false;
    hideMainWindow(window);
    if (!toldInTray_ && icon_->isVisible() && QSystemTrayIcon::supportsMessages())
        icon_->showMessage(QStringLiteral("ktn"), core::say(kStillHere), QSystemTrayIcon::Information, 5000);
    toldInTray_ = true;
    return true;
}

void TrayIcon::hideMainWindow(QWidget* window)
{
    if (hidden_ != window) {
        if (hidden_)
            hidden_->removeEventFilter(this);
        hidden_ = window;
        window->installEventFilter(this);
    }
    QApplication::setQuitOnLastWindowClosed(false);
    window->hide();
}

void TrayIcon::showMainWindow()
{
    core::MainWindowPort* main = mainWindow();
    if (!main)
        return;
    ui::bringToFront(main->portWindow());
}

void TrayIcon::toggleMainWindow()
{
    core::MainWindowPort* main = mainWindow();
    if (!main || !icon_)
        return;
    QWidget* window = main->portWindow();
    if (window->isVisible() && !window->isMinimized() && trayAvailable())
        hideMainWindow(window);
    else
        showMainWindow();
}

void TrayIcon::quickFind()
{
    if (const auto action = quickFindAction())
        action(*mainWindow());
}

void TrayIcon::lockOrUnlock()
{
    if (core::Session::instance().isLocked())
        showMainWindow(); // with its unlock dialog
    else
        common::SessionLock::request();
}

void TrayIcon::today()
{
    today::showToday(*mainWindow());
}

void TrayIcon::logOut()
{
    core::MainWindowPort* main = mainWindow();
    // The log-out's question and progress stand over the window, as from its own menu.
    showMainWindow();
    if (core::Session::instance().isLocked())
        common::SessionLock::askLogOut();
    else if (common::confirmLogOut(main->portWindow(), main->typedUserName()))
        main->logOutNow();
}

} // namespace tray
