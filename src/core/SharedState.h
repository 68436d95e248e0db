#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <utility>

namespace core {

// The path or address last handed to the file-exists test and the shell by a help, tool or
// web command.
inline QString LaunchPath;

namespace detail {
// Adds a kept dialog's slot to the list: `held` tells whether it holds a dialog now, `discard`
// lets it go.
void registerKeptDialog(bool (*held)(), void (*discard)());
} // namespace detail

// The slot of the one dialog of type T that is kept between showings (hidden with its choices,
// or open beside its owner). Held in the list below, so that the reset lets it go.
template <class T> QPointer<T>& keptDialog()
{
    static QPointer<T> dialog;
    [[maybe_unused]] static const bool registered =
        (detail::registerKeptDialog([] { return !dialog.isNull(); },
                                    [] {
                                        if (T* kept = std::exchange(dialog, nullptr)) {
                                            kept->hide();
                                            kept->deleteLater();
                                        }
                                    }),
         true);
    return dialog;
}

// Lets every kept dialog go: hidden at once, deleted when control returns to the event loop
// (one of them may be running the handler that asked for it).
void discardKeptDialogs();

// Every piece of program state that outlives a window, in one list: the session (user and
// record key), the three shared connections, the live settings, the data layer's category
// tables, Qt's own texts, the window hooks (the main window's host among them), the menu entries
// and record marks the libraries added, what the session's services hold (core/SessionService),
// the kept dialogs, the shared variables (ConfirmAnswer, LaunchPath) and a test's throwaway schema
// versions. State added at module
// level joins this list, so one reset reaches all of it.

// A piece kept by a library above this one (the lock and its typed work, the worker's test
// hooks, what the program started, such as the lock's watch): it joins the list when it is
// first set up, ahead of this library's own pieces, and is reset with them from then on.
// Registering a name again changes nothing.
void registerSharedState(const char* name, bool (*inUse)(), void (*reset)());

// The names of all pieces, in the order they are reset.
QStringList sharedStateNames();
// The names of the pieces that hold something now; empty when everything is as at start.
QStringList sharedStateInUse();
// Returns every piece to its state at start: resets the session's services and the pieces of the
// libraries above, closes the shared connections, logs out (which wipes the record key), forgets
// the live settings and the data layer's category tables, takes Qt's texts back to English,
// empties the window hooks (the main window's host among them) and the menu entries, lets the
// kept dialogs go and empties the shared variables.
void resetSharedState();

} // namespace core
