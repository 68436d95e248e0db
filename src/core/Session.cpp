#include "core/Session.h"

#include "core/SecretClipboard.h"

namespace core {

Session& Session::current()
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
}

} // namespace core
