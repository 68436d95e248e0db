#include "core/SessionLock.h"

#include "core/ActivityHistory.h"
#include "core/Connections.h"
#include "core/Guarded.h"
#include "core/Language.h"
#include "core/MainWindowHost.h"
#include "core/MainWindowPort.h"
#include "core/SecretClipboard.h"
#include "core/Session.h"
#include "core/SharedState.h"
#include "core/WindowHooks.h"
#include "ui/Captions.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <algorithm>

namespace core {
namespace {
const ui::Phrase kWaitNote = {"Kunci menunggu: simpan atau batalkan data yang sedang Anda ketik.",
                              "The lock waits: save or cancel what you are typing."};
const ui::Phrase kLockedEntry = {"Sesi dikunci", "Session locked"};
const ui::Phrase kUnlockedEntry = {"Sesi dibuka kembali", "Session unlocked"};

MainWindowPort* shownMainWindow()
{
    const MainWindowHost* host = windowHooks().mainWindowHost;
    return host ? host->shownMainWindow() : nullptr;
}

bool canLock()
{
    const Session& session = Session::current();
    return session.isLoggedIn() && !session.isLocked() && shownMainWindow();
}

// Every window of the user but `main`: a dialog running its own event loop returns from it once
// the handler that locked is done.
void closeWindowsBut(const QWidget* main)
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window == main || !window->isVisible())
            continue;
        if (auto* dialog = qobject_cast<QDialog*>(window))
            dialog->reject();
        else
            window->close();
    }
    discardKeptDialogs();
}
} // namespace

SessionLock& SessionLock::instance()
{
    static SessionLock lock;
    return lock;
}

void SessionLock::request()
{
    SessionLock& self = instance();
    if (!canLock())
        return;
    if (anyTypedWork()) {
        self.waiting_ = true;
        shownMainWindow()->showStatusNote(kWaitNote.in(UiLanguage()));
        return;
    }
    self.lockNow();
}

void SessionLock::lockNow()
{
    waiting_ = false;
    if (!canLock())
        return;
    MainWindowPort& main = *shownMainWindow();
    category_ = main.currentCategory();
    // Written while the user's data is still open; a history that cannot be written does not
    // keep the session open.
    succeeds([] { AppendActivityEntry(kLockedEntry.in(0), kLockedEntry.in(1)); });
    closeWindowsBut(main.portWindow());
    main.showLocked();
    Session::current().lock();
    // The connections held the key that was just wiped; nothing reads through them until the
    // unlock opens them again.
    UserConnection().close();
    DataLoginConnection().close();
    SecretClipboard::forget();
    emit locked();
    if (const auto& show = windowHooks().unlockDialog)
        show(main);
}

void SessionLock::unlock(crypto::RecordKey key)
{
    SessionLock& self = instance();
    Session& session = Session::current();
    if (!session.isLocked())
        return;
    session.unlock(std::move(key));
    emit self.unlocked();
    MainWindowPort* main = shownMainWindow();
    if (!main)
        return;
    // The window shows its own failure to read the data again.
    main->showUnlocked(self.category_);
    if (Session::current().isLoggedIn())
        guarded(main->portWindow(), [] { AppendActivityEntry(kUnlockedEntry.in(0), kUnlockedEntry.in(1)); });
}

void SessionLock::logOut()
{
    if (MainWindowPort* main = shownMainWindow())
        main->logOutNow();
}

void SessionLock::holdTypedWork(QObject* window)
{
    SessionLock& self = instance();
    if (!window || std::find(self.typed_.begin(), self.typed_.end(), window) != self.typed_.end())
        return;
    self.typed_.emplace_back(window);
    connect(window, &QObject::destroyed, &self, [&self] { self.lockWhenFree(); });
}

void SessionLock::releaseTypedWork(QObject* window)
{
    SessionLock& self = instance();
    std::erase_if(self.typed_, [window](const QPointer<QObject>& held) { return held == window; });
    self.lockWhenFree();
}

bool SessionLock::anyTypedWork()
{
    SessionLock& self = instance();
    std::erase_if(self.typed_, [](const QPointer<QObject>& held) { return held.isNull(); });
    return !self.typed_.empty();
}

void SessionLock::lockWhenFree()
{
    if (!waiting_ || anyTypedWork())
        return;
    // After the save or cancel that let the work go has run to its end.
    QTimer::singleShot(0, this, [this] {
        if (waiting_ && !anyTypedWork())
            lockNow();
    });
}

bool SessionLock::isInUse() const
{
    return waiting_ || std::any_of(typed_.begin(), typed_.end(), [](const auto& held) { return !held.isNull(); });
}

void SessionLock::forget()
{
    SessionLock& self = instance();
    self.waiting_ = false;
    self.typed_.clear();
    self.category_.reset();
}

} // namespace core
