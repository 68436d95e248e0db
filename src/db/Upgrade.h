#pragma once

#include "db/Schema.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace db {

class Database;

// The number every database of this program carries in its header (PRAGMA application_id),
// "ktnd" in ASCII: a file that carries another number is not ours.
constexpr std::int32_t kApplicationId = 0x6B746E64;

// Makes the current version's tables in an empty database and stamps it (application_id and
// user_version), inside the caller's transaction.
void createAtCurrentVersion(Database& database, DatabaseKind kind);

// Checks an open database against the schema of the version it says it is, before anything is
// read, and brings it to the current version:
// - a file stamped with this program's number and a version it has made is checked against that
//   version's schema exactly (requireSchema); an older one is upgraded in one transaction by the
//   ordered steps, after a copy of the file is kept beside it (keptCopyPath);
// - a file that carries neither number (every file of the releases before the stamp) is version
//   1; it is stamped on a connection that can write, and read as it is on one that cannot;
// - a newer file (a version above the current one) is refused with an Error that says so in both
//   languages, and nothing is written;
// - anything else is refused as a file of another layout.
// `vouch`, when given, runs once the layout is checked and before anything is written; it throws
// to refuse the file (another account's, say).
void bringToCurrentVersion(Database& database, DatabaseKind kind, const std::function<void()>& vouch = {});

// Where the copy of `path` at `version` is kept before it is upgraded: beside it, "<name>.v1".
QString keptCopyPath(const QString& path, int version);

namespace testing {
// The moments of an upgrade at which a test may stop the process.
enum class UpgradeMoment {
    BeforeCopy,   // the file's write lock is taken, nothing is copied or changed yet
    Copied,       // the copy is kept beside the file
    BeforeCommit, // the steps ran and the new version is stamped, not yet committed
    Committed,    // the new version is in the file
};
void setUpgradeHook(std::function<void(UpgradeMoment)> hook);
// Whether a test's steps or hook are in place; forgetTestVersions() takes both away (the shared
// state's reset calls it).
bool hasTestVersions();
void forgetTestVersions();
} // namespace testing

} // namespace db
