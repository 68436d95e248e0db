#include "platform/DataProtector.h"

#include "platform/Paths.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <sodium.h>

namespace platform {
namespace {
const QByteArray kPrefix = "dp1:";

// Reads the key, creating it on first use. Empty when no key can be had.
QByteArray loadKey(bool create)
{
    if (sodium_init() < 0)
        return {};
    QFile f(DataProtector::keyFilePath());
    if (f.open(QIODevice::ReadOnly)) {
        QByteArray key = f.read(crypto_secretbox_KEYBYTES + 1);
        if (key.size() == crypto_secretbox_KEYBYTES)
            return key;
        // A damaged key opens nothing; replacing it lets the next protect() work again.
    } else if (f.exists()) {
        return {}; // there but unreadable: never replace a key that may still be good
    }
    if (!create)
        return {};
    QByteArray key(crypto_secretbox_KEYBYTES, '\0');
    crypto_secretbox_keygen(reinterpret_cast<unsigned char*>(key.data()));
    QSaveFile out(DataProtector::keyFilePath());
    if (!out.open(QIODevice::WriteOnly))
        return {};
    out.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    out.write(key);
    if (!out.commit())
        return {};
    QFile::setPermissions(DataProtector::keyFilePath(), QFile::ReadOwner | QFile::WriteOwner);
    return key;
}
} // namespace

QString DataProtector::keyFilePath()
{
    return Paths::configFolder() + "/protect.key";
}

QString DataProtector::protect(const QString& text)
{
    QByteArray key = loadKey(true);
    if (key.isEmpty())
        return {};
    QByteArray plain = text.toUtf8();
    QByteArray out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.constData()), plain.size(), nonce,
                          reinterpret_cast<const unsigned char*>(key.constData()));
    sodium_memzero(key.data(), key.size());
    sodium_memzero(plain.data(), plain.size());
    return QString::fromLatin1(kPrefix + out.toBase64());
}

QString DataProtector::unprotect(const QString& stored)
{
    const QByteArray s = stored.toLatin1();
    if (!s.startsWith(kPrefix))
        return {};
    const auto decoded = QByteArray::fromBase64Encoding(s.mid(kPrefix.size()), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return {};
    const QByteArray& box = *decoded;
    if (box.size() < int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return {};
    QByteArray key = loadKey(false);
    if (key.isEmpty())
        return {};
    const auto* nonce = reinterpret_cast<const unsigned char*>(box.constData());
    const qsizetype cipherLen = box.size() - crypto_secretbox_NONCEBYTES;
    QByteArray plain(cipherLen - crypto_secretbox_MACBYTES, '\0');
    const int rc =
        crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   cipherLen, nonce, reinterpret_cast<const unsigned char*>(key.constData()));
    sodium_memzero(key.data(), key.size());
    if (rc != 0)
        return {};
    QString text = QString::fromUtf8(plain);
    sodium_memzero(plain.data(), plain.size());
    return text;
}

} // namespace platform
