#pragma once

#include <QString>
#include <QStringList>

namespace db {

struct Connection;

// One commit as the feed tells it: the database file it went into and what it wrote there.
struct Change {
    enum class Kind {
        Tables,    // a transaction of this program committed: `tables` says what it wrote
        Whole,     // the database was replaced whole (a restore): anything may have changed
        Elsewhere, // another connection committed to the watched file and said nothing of it
    };
    Kind kind = Kind::Tables;
    QString path;
    QStringList tables; // in lower case, each once; empty unless Kind::Tables

    // Whether what it wrote may have changed `table` (any letter case).
    bool touches(const QString& table) const;
};

// Inside db: what the connections and their transactions tell ChangeFeed (see there). After a
// commit (the outermost guard's, or a database replaced whole), and as a connection closes.
void tellCommitted(Change change);
void tellClosed(const Connection* connection);

} // namespace db
