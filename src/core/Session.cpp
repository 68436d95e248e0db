#include "core/Session.h"

namespace core {

Session& Session::current()
{
    static Session s;
    return s;
}

void Session::logIn(const QString& userName, crypto::RecordKey key)
{
    userName_ = userName;
    key_ = std::move(key);
    category_.reset();
}

void Session::logOut()
{
    userName_.clear();
    key_.clear();
    category_.reset();
}

} // namespace core
