#include "common/SessionLock.h"

#include "common/BackgroundJob.h"
#include "common/FormBukaKunci.h"
#include "common/Guarded.h"
#include "common/LogOutRun.h"
#include "common/StandingWindows.h"
#include "core/ActivityHistory.h"
#include "core/Connections.h"
#include "core/Language.h"
#include "core/MainWindowHost.h"
#include "core/MainWindowPort.h"
#include "core/SecretClipboard.h"
#include "core/Session.h"
#include "core/SessionService.h"
#include "core/SharedState.h"
#include "core/WindowHooks.h"
#include "ui/Captions.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTimer>
#include <algorithm>

namespace common {

using namespace core;
namespace {
// Where the person types, the whole note; the main window's status bar has room for less.
const ui::Phrase kWaitNote = {"Kunci menunggu: simpan atau batalkan data yang sedang Anda ketik.",
                              "The lock waits: save or cancel what you are typing."};
const ui::Phrase kWaitStatus = {"Kunci menunggu data yang sedang diketik", "The lock waits for data being typed"};
const ui::Phrase kLockedEntry = {"Sesi dikunci", "Session locked"};
const ui::Phrase kUnlockedEntry = {"Sesi dibuka kembali", "Session unlocked"};

MainWindowPort* shownMainWindow()
{
    const MainWindowHost* host = windowHooks().mainWindowHost;
    return host ? host->shownMainWindow() : nullptr;
}

// The window a holder of typed work belongs to (an editor, or the grid a cell editor is in).
QWidget* windowOf(QObject* holder)
{
    for (QObject* o = holder; o; o = o->parent())
        if (auto* widget = qobject_cast<QWidget*>(o))
            return widget->window();
    return nullptr;
}

// Every window of the user but `main`: a dialog running its own event loop returns from it once
// the handler that locked is done.
void closeWindowsBut(const QWidget* main)
{
    for (const QPointer<QWidget>& window : standingTopLevelWindows()) {
        if (!window || window == main || !window->isVisible())
            continue;
        if (auto* dialog = qobject_cast<QDialog*>(window))
            dialog->reject();
        else
            window->close();
    }
    discardKeptDialogs();
}
} // namespace

SessionLock::SessionLock()
{
    registerSharedState(
        "SessionLock", [] { return instance().isInUse(); }, &SessionLock::forget);
}

SessionLock& SessionLock::instance()
{
    static SessionLock lock;
    return lock;
}

bool SessionLock::canLock()
{
    const Session& session = Session::instance();
    return session.isLoggedIn() && !session.isLocked() && shownMainWindow();
}

QLabel* SessionLock::makeWaitNote(QWidget* window)
{
    auto* note = new QLabel(window);
    note->setObjectName(QStringLiteral("LabelKunciMenunggu"));
    note->setWordWrap(true);
    note->setTextFormat(Qt::PlainText);
    note->setFrameShape(QFrame::StyledPanel);
    note->setMargin(3);
    note->hide();
    SessionLock& self = instance();
    std::erase_if(self.notes_, [](const QPointer<QLabel>& n) { return n.isNull(); });
    self.notes_.emplace_back(note);
    return note;
}

void SessionLock::showWaitNotes()
{
    std::erase_if(notes_, [](const QPointer<QLabel>& n) { return n.isNull(); });
    std::vector<QWidget*> holding;
    if (waiting_)
        for (const QPointer<QObject>& held : typed_)
            if (QWidget* window = held ? windowOf(held) : nullptr)
                holding.push_back(window);
    for (const QPointer<QLabel>& note : notes_) {
        const bool shown = std::find(holding.begin(), holding.end(), note->window()) != holding.end();
        if (shown)
            note->setText(kWaitNote.in(UiLanguage()));
        note->setVisible(shown);
    }
}

void SessionLock::request()
{
    SessionLock& self = instance();
    if (!canLock())
        return;
    if (anyTypedWork()) {
        self.waiting_ = true;
        shownMainWindow()->showStatusNote(kWaitStatus.in(UiLanguage()));
        self.showWaitNotes();
        return;
    }
    self.lockNow();
}

void SessionLock::lockNow()
{
    waiting_ = false;
    showWaitNotes();
    if (!canLock())
        return;
    MainWindowPort& main = *shownMainWindow();
    // Written while the user's data is still open; a history that cannot be written does not
    // keep the session open.
    succeeds([] { AppendActivityEntry(kLockedEntry); });
    letGoOfTheKey(main);
    FormBukaKunci::showOver(
        main, {.unlock = &SessionLock::unlock, .askLogOut = &SessionLock::askLogOut, .logOut = &SessionLock::logOut});
}

void SessionLock::letGoOfTheKey(MainWindowPort& main)
{
    category_ = main.currentCategory();
    closeWindowsBut(main.portWindow());
    main.showLocked();
    // What reads with the key ends first: the windows closed above and the session's services,
    // from the last rank up; then every job lets go of its connection.
    for (SessionService* service : servicesInReverse())
        service->aboutToLock();
    waitForJobConnections();
    Session::instance().lock();
    // The connections held the key that was just wiped; nothing opens them again until the
    // unlock (ReopenUserConnection refuses while locked), the history's own handle included.
    UserConnection().close();
    DataLoginConnection().close();
    ActivityHistory::instance().unbind();
    SecretClipboard::forget();
}

MainWindowPort* SessionLock::openAgain()
{
    for (SessionService* service : servicesInRank())
        service->unlocked();
    MainWindowPort* main = shownMainWindow();
    // The window shows its own failure to read the data again.
    if (main)
        main->showUnlocked(category_);
    return main;
}

void SessionLock::unlock(crypto::RecordKey key)
{
    Session& session = Session::instance();
    if (!session.isLocked() || instance().held_)
        return;
    session.unlock(std::move(key));
    MainWindowPort* main = instance().openAgain();
    if (main && Session::instance().isLoggedIn())
        guarded(main->portWindow(), [] { AppendActivityEntry(kUnlockedEntry); });
}

std::optional<crypto::RecordKey> SessionLock::hold()
{
    SessionLock& self = instance();
    if (!canLock() || anyTypedWork())
        return std::nullopt;
    crypto::RecordKey key = Session::instance().recordKey().copy();
    self.held_ = true;
    self.letGoOfTheKey(*shownMainWindow());
    return key;
}

void SessionLock::resume(crypto::RecordKey key, const QString& verifier)
{
    SessionLock& self = instance();
    Session& session = Session::instance();
    if (!self.held_)
        return;
    self.held_ = false;
    if (!session.isLocked())
        return; // logged out meanwhile
    if (verifier.isEmpty())
        session.unlock(std::move(key));
    else
        session.changeKey(verifier, std::move(key));
    self.openAgain();
}

void SessionLock::logOut()
{
    MainWindowPort* main = shownMainWindow();
    if (!main)
        return;
    // The unlock dialog goes first: nothing unlocks a session that is being logged out.
    closeWindowsBut(main->portWindow());
    main->logOutNow();
}

void SessionLock::askLogOut()
{
    MainWindowPort* main = shownMainWindow();
    if (!main)
        return;
    QWidget* front = QApplication::activeWindow();
    if (confirmLogOut(front ? front : main->portWindow(), main->typedUserName()))
        logOut();
}

void SessionLock::holdTypedWork(QObject* window)
{
    SessionLock& self = instance();
    if (!window || std::find(self.typed_.begin(), self.typed_.end(), window) != self.typed_.end())
        return;
    self.typed_.emplace_back(window);
    connect(window, &QObject::destroyed, &self, [&self] { self.lockWhenFree(); });
    self.showWaitNotes();
}

void SessionLock::releaseTypedWork(QObject* window)
{
    SessionLock& self = instance();
    std::erase_if(self.typed_, [window](const QPointer<QObject>& held) { return held == window; });
    self.showWaitNotes();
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
    return waiting_ || held_ ||
           std::any_of(typed_.begin(), typed_.end(), [](const auto& held) { return !held.isNull(); });
}

void SessionLock::forget()
{
    SessionLock& self = instance();
    self.waiting_ = false;
    self.held_ = false;
    self.typed_.clear();
    self.showWaitNotes();
    self.category_.reset();
}

} // namespace common
