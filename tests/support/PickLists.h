#pragma once
// The entries of a shared pick-list as the login database holds them, in stored order, read on
// a connection of their own. Header-only.

#include "core/LookupTable.h"
#include "db/Database.h"
#include "db/Locations.h"

#include <QStringList>

namespace testsupport {

inline QStringList pickListEntries(core::LookupTable::Id table)
{
    db::Database login;
    login.open(db::loginDatabasePath());
    QStringList out;
    for (const core::LookupTable::Entry& e : core::LookupTable::of(table).entries(login))
        out << e.text;
    return out;
}

} // namespace testsupport
