#include "platform/DataProtector.h"

#include "platform/Paths.h"
#include "platform/SafeFiles.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {
const QByteArray kPrefix = "dp1:";
constexpr qsizetype kKeySize = crypto_secretbox_KEYBYTES;

enum class KeyFile { Good, Missing, WrongSize, Unusable };

// Reads the key from the user's own regular file, never through a link; a key that others
// could read is made owner-only again.
KeyFile readKey(const QString& path, QByteArray& key)
{
    const safefiles::Fd fd = safefiles::openNoFollow(path, O_RDONLY | O_NONBLOCK);
    if (!fd.isOpen())
        return errno == ENOENT ? KeyFile::Missing : KeyFile::Unusable;
    if (!safefiles::makeOwnerOnly(fd.get()))
        return KeyFile::Unusable; // a folder, another user's file, ...
    key = QByteArray(kKeySize + 1, '\0');
    qsizetype size = 0;
    while (size < key.size()) {
        const ssize_t n = ::read(fd.get(), key.data() + size, size_t(key.size() - size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            sodium_memzero(key.data(), size_t(key.size()));
            return KeyFile::Unusable;
        }
        if (n == 0)
            break;
        size += n;
    }
    if (size == kKeySize) {
        key.truncate(kKeySize);
        return KeyFile::Good;
    }
    sodium_memzero(key.data(), size_t(key.size()));
    return KeyFile::WrongSize;
}

// Puts `from` at `to` unless something is there already (then false with EEXIST).
bool moveIntoPlace(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS) // the file system has no such rename: link instead
        return false;
    if (::link(from.constData(), to.constData()) != 0)
        return false;
    ::unlink(from.constData());
    return true;
}

// Makes a fresh key: written owner-only under a new name, flushed, then moved to the key path
// only while that is still free, so nothing that appeared there meanwhile is ever replaced.
QByteArray createKey(const QString& path)
{
    QByteArray key(kKeySize, '\0');
    crypto_secretbox_keygen(reinterpret_cast<unsigned char*>(key.data()));
    QByteArray suffix(8, '\0');
    randombytes_buf(suffix.data(), size_t(suffix.size()));
    const QString temporary = path + ".new-" + QString::fromLatin1(suffix.toHex());
    const QByteArray temporaryName = QFile::encodeName(temporary);
    bool written = false;
    {
        const safefiles::Fd fd = safefiles::createOwnerOnly(temporary);
        written = fd.isOpen() && safefiles::writeAll(fd.get(), key) && ::fsync(fd.get()) == 0;
    }
    if (written && moveIntoPlace(temporaryName, QFile::encodeName(path))) {
        safefiles::syncFolder(QFileInfo(path).path());
        return key;
    }
    const bool someoneWasFaster = written && errno == EEXIST;
    ::unlink(temporaryName.constData());
    sodium_memzero(key.data(), size_t(key.size()));
    if (someoneWasFaster && readKey(path, key) == KeyFile::Good) // another copy made one meanwhile
        return key;
    return {};
}

// The key, or empty when there is none to be had. A key of the wrong size is moved aside to
// "protect.key.broken" for whoever wants to look at it; with `create`, a new one replaces it.
// Anything at the key path that is not the user's own regular file is left exactly as it is.
QByteArray loadKey(bool create)
{
    if (sodium_init() < 0)
        return {};
    const QString path = DataProtector::keyFilePath();
    QByteArray key;
    switch (readKey(path, key)) {
    case KeyFile::Good: return key;
    case KeyFile::Unusable: return {};
    case KeyFile::WrongSize:
        if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(path + ".broken").constData()) != 0)
            return {};
        break;
    case KeyFile::Missing: break;
    }
    return create ? createKey(path) : QByteArray();
}
} // namespace
QString DataProtector::keyFilePath()
{
    return Paths::configFolder() + "/protect.key";
}

void DataProtector::removeKey()
{
    for (const QString& path : {keyFilePath(), keyFilePath() + ".broken"}) {
        const QByteArray name = QFile::encodeName(path);
        struct stat st {};
        if (::lstat(name.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid())
            ::unlink(name.constData());
    }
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
    // A leading U+FEFF is part of the text, not a byte-order mark to drop.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8(plain);
    sodium_memzero(plain.data(), plain.size());
    return text;
}

} // namespace platform
