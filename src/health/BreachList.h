#pragma once

#include "platform/PhraseNames.h"
#include "platform/SafeFiles.h"

#include <QByteArray>
#include <QString>
#include <exception>
#include <optional>

namespace health {

// Why a breach list cannot be read, worded when shown (the language may change meanwhile).
class BreachListError : public std::exception {
public:
    BreachListError(ui::Phrase phrase, QString path) : phrase_(phrase), path_(std::move(path)) {}
    const char* what() const noexcept override { return phrase_.english; }
    QString in(int language) const;

private:
    ui::Phrase phrase_;
    QString path_;
};

// The list of breached passwords a person keeps on disk: the download of SHA-1 hashes ordered by
// hash, one `HASH40HEX:COUNT` line each, CRLF or LF. It runs to tens of gigabytes, so it is never
// loaded: a look-up is a binary search over byte offsets, reading a few small windows. Nothing is
// ever sent anywhere.
//
// The file is a hostile input: it is opened read-only, never through a link, and only when it is
// a regular file (a pipe would block, a device never ends). A malformed line met anywhere a search
// reads throws BreachListError ("not a breach list"); a search always ends, whatever the bytes.
// Look-ups from several threads at once are safe (positioned reads on one descriptor).
class BreachList {
public:
    // Opens the file and checks its first and last lines. Throws BreachListError.
    explicit BreachList(const QString& path);

    // The count the list gives the 20-byte SHA-1 digest, nothing when it is not listed. Throws
    // BreachListError for a malformed line or a failed read.
    std::optional<quint64> count(const QByteArray& sha1) const;
    bool contains(const QByteArray& sha1) const { return count(sha1).has_value(); }

    // The SHA-1 digest of a password's UTF-8 bytes, the form the list is keyed by. The list's
    // format fixes SHA-1 (libsodium has none, so Qt's is used); the UTF-8 copy is wiped.
    static QByteArray sha1Of(const QString& password);

private:
    struct Line {
        QByteArray hash; // 20 bytes
        quint64 count = 0;
        qint64 end = 0; // the offset after its line end
    };
    QByteArray readAt(qint64 offset, qint64 length) const;
    // The line that starts at `start`, parsed; throws for a malformed one.
    Line lineAt(qint64 start) const;
    Line parse(const QByteArray& window, qint64 at, qint64 start) const;
    [[noreturn]] void malformed() const;

    QString path_;
    platform::safefiles::Fd fd_;
    qint64 size_ = 0;
};

} // namespace health
