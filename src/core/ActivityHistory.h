#pragma once

#include "db/Database.h"
#include "db/Recordset.h"
#include "platform/KeptPhrase.h"

#include <QString>

namespace core {

// The language history texts are written in: 0 Indonesian, 1 English; it has no tie to the
// user-interface language. It is kept in settings section "SetBahasaRiwayat", key
// "CmbBahasaPencatatan", as "0" or "1", one value for every account of the program. Nothing
// stored, or anything other than the two, reads as Indonesian.
int LoggingLanguage();
// Stores the language (0 or 1; anything else is refused); false when it was not written.
bool SaveLoggingLanguage(int language);

// Appends one row to the history of the user the Session holds, when recording is on
// (cekRiwayatAktivitas): the date and time of one clock reading, the text in the logging
// language and the computer's name. Returns the text written, empty when recording is off or
// the session is locked (the user's data stays closed until the unlock).
// Throws db::Error when nobody is logged in or the row cannot be written; the caller reports it.
QString AppendActivityEntry(const platform::KeptPhrase& text);

// The computer's name as the history records it: up to a NUL, where the name stops.
QString LocalComputerName();

// The history store: a connection to one user's database, through which rows are appended and
// the history is cleared. It is bound to the user the Session holds and remembers whom: a
// later login (another user, or the same one again) binds it anew, so a row never goes into
// the file of a user who has left.
class ActivityHistory {
public:
    static ActivityHistory& instance();

    // Opens a new handle on the current user's database. Throws db::Error when nobody is
    // logged in or the file cannot be opened; the store is unbound then.
    void bind();
    // Binds to a connection already open on the database of `userName` (a copy of its handle).
    void bind(const db::Database& connection, const QString& userName);
    // Binds unless the store is bound for the login the Session holds now.
    void ensureBound();
    void unbind();
    bool isBound() const { return connection_.isOpen(); }
    const db::Database& connection() const { return connection_; }

    // Appends one row stamped with the clock and the computer's name. The store must be bound.
    void append(const QString& activity);
    // Deletes every row of the bound user's history.
    void clear();

private:
    ActivityHistory() = default;
    db::Database connection_;
    db::Recordset appender_; // holds only the rows it appended; the history is never read here
    QString user_;
};

} // namespace core
