#pragma once

#include "core/DataCategory.h"
#include "crypto/Secrets.h"

#include <QString>
#include <memory>
#include <optional>

namespace core {

// Who is logged in: the validated stored user name, the password hash of the account's login
// record, the record key derived at login and the current category (none before the first
// category is loaded). Every user-database path is built from the user name held here, never
// from a label on a window, and every reopened user database must hold this login record.
class Session {
public:
    static Session& instance();

    bool isLoggedIn() const { return !userName_.isEmpty(); }
    const QString& userName() const { return userName_; }
    const QString& passwordHash() const { return passwordHash_; }
    const crypto::RecordKey& recordKey() const { return *key_; }
    // The key as a connection holds it. A log-out wipes it in place, so a connection opened
    // for this user can neither read nor write secrets after the user has left.
    std::shared_ptr<const crypto::RecordKey> sharedRecordKey() const { return key_; }
    std::optional<DataCategory> category() const { return category_; }
    void setCategory(DataCategory category) { category_ = category; }

    void logIn(const QString& userName, const QString& passwordHash, crypto::RecordKey key);
    // The lock: the key is wiped in place (every connection that holds it loses it with it),
    // the user, the stored hash and the category stay. unlock() hands the key back, checked
    // against the stored hash by the caller.
    void lock();
    void unlock(crypto::RecordKey key);
    // The unlock after a change of the login password: `verifier` (the account's new stored
    // record) and the key it was made from take the place of the old ones.
    void changeKey(const QString& verifier, crypto::RecordKey key);
    bool isLocked() const { return locked_; }
    // Forgets the user and wipes the key.
    void logOut();

private:
    QString userName_;
    QString passwordHash_;
    std::shared_ptr<crypto::RecordKey> key_ = std::make_shared<crypto::RecordKey>();
    std::optional<DataCategory> category_;
    bool locked_ = false;
};

} // namespace core
