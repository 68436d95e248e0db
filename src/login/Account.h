#pragma once

#include "core/AccountEntry.h"

#include <QString>
#include <memory>
#include <optional>
#include <span>

namespace crypto {
class RecordKey;
}

namespace db {
class Database;
}

namespace login {

using AccountEntry = core::AccountEntry;

// The first failed step of the chain of twenty checks that Save and the export items run.
struct CheckFailure {
    int step = 0;                // 1..20
    const char* focus = nullptr; // objectName of the box the focus goes to
    bool critical = false;       // the icon: critical (step 6), else exclamation
    bool advice = false;         // steps 7..20: followed by the advice box
    QString text(int language) const;
};
// Which of the chain runs: all of it (a new account), or the biography's steps alone (7..19: an
// account's own biography edited later, its user name, password and answer not part of it).
enum class CheckedPart { WholeAccount, Biography };
std::optional<CheckFailure> firstFailedCheck(const AccountEntry& entry, CheckedPart part = CheckedPart::WholeAccount);
// The chain's rules for a login password alone, as a change of the password holds a new one to
// them: its length (step 5) and its confirmation (step 6); an empty box fails them too.
std::optional<CheckFailure> firstFailedPasswordCheck(const QString& password, const QString& confirmation);
// The information box that follows steps 7 to 20.
QString adviceText(int language);

// Verify: the first of its five required boxes that is empty.
struct VerifyFailure {
    int order = 0;                    // 1..5
    const char* focus = nullptr;      // objectName of that box
    QString text(int language) const; // both lines, "\n" between
};
// The biography's part asks only for the real name.
std::optional<VerifyFailure> firstMissingForVerify(const AccountEntry& entry,
                                                   CheckedPart part = CheckedPart::WholeAccount);

// The account check before the question: why a user name cannot become an account.
enum class NameRefusal {
    None,
    Taken,           // a row of tbLogin has it, letter case ignored
    NotAFolderName,  // db::isValidUserName refuses it, or dots alone
    SpaceAtEnd,      // a space first or last, or spaces alone
    LooksBlank,      // a character that shows as nothing or as a blank other than the space
    LooksLikeExisting, // a reader cannot tell it from an account's name (NameLooks.h)
    FolderHoldsData, // its user folder already holds a database (never adopted, never deleted)
};
// Whose name is checked: one typed for a new account, or that of an account a backup holds,
// which exists already elsewhere and keeps its name even where today's rules on how a name may
// look (SpaceAtEnd, LooksBlank) would refuse it, as such accounts still log in.
enum class NameUse { NewAccount, RestoredAccount };
// Settles what a restore or a removal that ended half-way left (settleUnfinishedRestores,
// login/AccountRemoval.h) before it looks.
NameRefusal checkUserName(const db::Database& loginDatabase, const QString& userName,
                          NameUse use = NameUse::NewAccount);
QString refusalText(NameRefusal refusal, int language);

// A restore that creates an account moves the account's user folder into place before the
// login database commits the account's row; a marker file in the folder, put there before the
// move and removed after the commit, says that the two may not agree yet. The marker's path in
// `userFolder`.
QString unfinishedRestoreMarker(const QString& userFolder);
// Finishes or undoes what such a restore left when the program ended half-way: a marked folder
// whose account row was committed (the same name, letter case included) only loses its marker;
// a marked folder without its row is moved out of the users' folder and removed, so the name is
// free again (the backup it came from still holds it). Runs at start and before every check of
// a name. A folder that cannot be moved stays as it is, for the next time.
void settleUnfinishedRestores(const db::Database& loginDatabase);

// What an account stores of its secrets: the key verifier of its login password, and the
// Argon2id hash of its secret answer; with the record key the verifier was made from, which seals
// the new user database and the account's biography (never stored).
struct AccountHashes {
    QString password;
    QString answer;
    std::shared_ptr<const crypto::RecordKey> key;
};
// The slow part of storing an account, safe to run off the window's thread.
AccountHashes hashAccountSecrets(const QString& password, const QString& answer);

// Stores the account as one unit: the tbLogin row (password and answer as Argon2id hashes, the
// biography and the secret question sealed with the account's record key), the user folder
// (owner-only), the user database with its DataLoginRecord. Throws db::Error
// when the name is refused or any step fails; nothing of the attempt then remains (the row is
// rolled back, only a file or folder this attempt created is removed).
void storeAccount(db::Database& loginDatabase, const AccountEntry& entry);
// The same with the hashes of the entry's password and answer made beforehand.
void storeAccount(db::Database& loginDatabase, const AccountEntry& entry, const AccountHashes& hashes);

// Seals the biography of the account `storedName` (the name exactly as stored) in its tbLogin row
// with its record key, in one transaction: what an account made before the biography was sealed
// still holds in clear. Only the row whose key verifier takes `key` is touched; a value that is
// empty or already sealed stays as it is, so a second run changes nothing. Throws db::Error
// (nothing written) when the row cannot be changed.
void sealBiography(const db::Database& loginDatabase, const QString& storedName, const crypto::RecordKey& key);

// The columns of tbLogin in the table's order, each with the entry's field it holds (null for the
// two hashes, Password and Secret_Answer).
struct LoginColumn {
    const char* column;
    QString AccountEntry::*field;
};
std::span<const LoginColumn> loginColumns();

using EntryCaptions = core::EntryCaptions;
// The 21-line plain-text form of the account being created, every line ended by CR LF.
QString accountEntryLayout(const AccountEntry& entry, const EntryCaptions& captions);

} // namespace login
