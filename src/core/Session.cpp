#include "core/Session.h"

#include "core/RecordPastSettings.h"
#include "core/SecretClipboard.h"

namespace core {

Session& Session::instance()
{
    static Session s;
    return s;
}

void Session::logIn(const QString& userName, const QString& passwordHash, crypto::RecordKey key)
{
    key_->clear(); // whatever still holds the previous user's key finds it wiped
    userName_ = userName;
    passwordHash_ = passwordHash;
    key_ = std::make_shared<crypto::RecordKey>(std::move(key));
    category_.reset();
    locked_ = false;
    applySecretHistoryDepth(); // as the settings say for this session's saves
}

void Session::lock()
{
    if (!isLoggedIn())
        return;
    key_->clear();
    locked_ = true;
}

void Session::unlock(crypto::RecordKey key)
{
    // A new key object: nothing opened while locked picks it up behind the unlock's back.
    key_ = std::make_shared<crypto::RecordKey>(std::move(key));
    locked_ = false;
}

void Session::changeKey(const QString& verifier, crypto::RecordKey key)
{
    passwordHash_ = verifier;
    unlock(std::move(key));
}

void Session::logOut()
{
    // A secret copied in the session does not outlast it.
    SecretClipboard::forget();
    userName_.clear();
    passwordHash_.clear();
    key_->clear();
    key_ = std::make_shared<crypto::RecordKey>();
    category_.reset();
    locked_ = false;
}

} // namespace core
