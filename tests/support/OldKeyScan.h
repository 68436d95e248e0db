#pragma once
// A scan for anything still sealed under a key an account no longer has: after a change of its
// password, nothing of any file may open under the old key.
//
// findUnderOldKey walks a folder (the data root, a backup or sync folder) and reports, for each
// file, whatever it finds:
//  - a database whose pages open under the old key ("<file>: pages");
//  - every "enc1:"/"enc2:" value in it that opens under the old key bound to any place a sealed
//    value may have (db::sealedPlaces: the user tables, those an upgrade adds, the side tables,
//    tbLogin's account secrets): looked for in the file's bytes as they are, and, for a database
//    that opens plain or under one of `openWith`, in every cell of every table (the packed rows
//    of the bin and the previous versions included) ("<file>: <table.column>").
// An empty list is a clean folder.

#include <QList>
#include <QString>
#include <QStringList>

namespace crypto {
class RecordKey;
}

namespace testsupport {

QStringList findUnderOldKey(const QString& folder, const crypto::RecordKey& oldKey,
                            const QList<const crypto::RecordKey*>& openWith = {});

} // namespace testsupport
