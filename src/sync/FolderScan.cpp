/*
 * Lists the account's sync files in a folder and tells which can be read with the given salt and
 * cost. scanFolder picks entries by name and passes each to check, which looks at the kind of
 * entry, its header and its owner and builds its mark with headerDigest. Files whose mark equals
 * the one in `seen` are dropped, unless they are refused.
 */
#include "sync/FolderScan.h"

#include "sync/SyncFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <sodium.h>

namespace folder_sync {
namespace {

constexpr ui::Phrase kNotAFile{"bukan berkas biasa", "not a regular file"};
constexpr ui::Phrase kLink{"sebuah tautan", "a link"};
constexpr ui::Phrase kOtherAccount{"milik akun lain", "belongs to another account"};

std::optional<QByteArray> headerDigest(const QString& path, qint64 headerSize)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.read(headerSize);
    // Fewer bytes than the header's size means the file has been cut short or replaced since its
    // header was read.
    if (bytes.size() != headerSize)
        return std::nullopt;
    QByteArray digest(crypto_generichash_BYTES, '\0');
    crypto_generichash(reinterpret_cast<unsigned char*>(digest.data()), std::size_t(digest.size()),
                       reinterpret_cast<const unsigned char*>(bytes.constData()), std::size_t(bytes.size()), nullptr,
                       0);
    return digest;
}

FoundFile check(const QFileInfo& info, const QString& userName, const QByteArray& salt, crypto::Cost cost)
{
    // The state starts as Refused, so each early return below has only to set its reason.
    FoundFile found;
    found.path = info.filePath();
    // Tested before isFile, which follows links and would accept a link to a regular file.
    if (info.isSymLink()) {
        found.why = kLink;
        return found;
    }
    if (!info.isFile()) {
        found.why = kNotAFile;
        return found;
    }
    // Size and time are taken before the contents are read: if the file is replaced in between,
    // the mark will not fit the new file and the next scan reads it again.
    found.mark.size = info.size();
    found.mark.modifiedMs = info.lastModified().toMSecsSinceEpoch();
    if (const backup::Refusal refusal = backup::readHeader(found.path, &found.header);
        refusal != backup::Refusal::None) {
        found.why = backup::refusalPhrase(refusal, backup::FileKind::Sync);
        return found;
    }
    // The name has matched by now, but the user name in the header decides whose file it is.
    if (found.header.userName != userName) {
        found.why = kOtherAccount;
        return found;
    }
    const std::optional<QByteArray> digest = headerDigest(found.path, found.header.size);
    if (!digest) {
        found.why = backup::refusalPhrase(backup::Refusal::Unreadable, backup::FileKind::Sync);
        return found;
    }
    found.mark.headerDigest = *digest;
    // Salt and both cost numbers must agree, since a difference in one of them gives another key
    // from the same password.
    const bool sameKey =
        found.header.salt == salt && found.header.opslimit == cost.opslimit && found.header.memlimit == cost.memlimit;
    found.state = sameKey ? FileState::Ready : FileState::OtherPassword;
    return found;
}

} // namespace

QList<FoundFile> scanFolder(const QString& folder, const QString& userName, const QString& ownFileName,
                            const QByteArray& salt, crypto::Cost cost, const SeenFiles& seen)
{
    // For the user "ani" this takes "ani.", 32 lower-case hex digits, anything or nothing more, a
    // dot and the suffix. Escaping keeps a dot in a user name literal, and filling both places in
    // one call leaves a "%2" within the name alone.
    const QRegularExpression accountFile(QStringLiteral("^%1\\.[0-9a-f]{32}.*\\.%2$")
                                             .arg(QRegularExpression::escape(userName), QLatin1String(kSyncSuffix)),
                                         QRegularExpression::DotMatchesEverythingOption);
    QList<FoundFile> files;
    // Hidden and system entries are listed too, so that a broken link or special file with a
    // matching name is reported with its reason.
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& info : entries) {
        if (info.fileName() == ownFileName || !accountFile.match(info.fileName()).hasMatch())
            continue;
        FoundFile found = check(info, userName, salt, cost);
        const auto before = seen.find(found.path);
        // A refused file is never skipped, so its reason is reported at each scan.
        if (found.state != FileState::Refused && before != seen.end() && before->second == found.mark)
            continue;
        files.append(std::move(found));
    }
    return files;
}

} // namespace folder_sync
