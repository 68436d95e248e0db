#pragma once

#include <QString>

namespace platform {

// Per-user protection of a small secret (the remembered login password): a libsodium
// secretbox under a random key kept in an owner-only key file in the settings folder.
// protect() gives "dp1:" + base64(nonce | box); unprotect() gives "" for anything it
// cannot open (another user's key, a tampered or foreign value).
class DataProtector {
public:
    static QString protect(const QString& text);
    static QString unprotect(const QString& stored);
    static QString keyFilePath();
};

} // namespace platform
