#pragma once

#include <QString>

namespace platform {

// Per-user protection of a small secret: how earlier releases kept the remembered login
// password in the settings file. The password now lives in the desktop's keyring
// (DesktopKeyring); this stays to open a value an earlier release left, once, so that it moves
// there, and to remove the key when nothing uses it any more. A libsodium secretbox under a
// random key kept in an owner-only key file in the settings folder. protect() gives "dp1:" +
// base64(nonce | box); unprotect() gives "" for anything it cannot open (another user's key, a
// tampered or foreign value).
//
// The key is only ever the user's own regular file, read and made without following a link
// (a looser mode is set back to 0600). Anything else at the key path (a link, a folder,
// another user's file) is neither used nor replaced: protect() then gives "" and the caller
// remembers nothing. A key of the wrong size is moved aside to "protect.key.broken" and the
// next protect() makes a new one; what the old key protected then reads as "".
class DataProtector {
public:
    static QString protect(const QString& text);
    static QString unprotect(const QString& stored);
    static QString keyFilePath();
    // Removes the key file (and a wrong-sized one moved aside), when it is the user's own
    // regular file: whatever it protected reads as "" from then on.
    static void removeKey();
};

} // namespace platform
