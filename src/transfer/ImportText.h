#pragma once

#include "platform/PhraseNames.h"
#include "platform/SafeFiles.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringDecoder>
#include <exception>
#include <string>
#include <sys/stat.h>

// What every importer shares: messages in both languages, the file a person picked read safely
// and once, and its bytes turned into text or refused.
namespace transfer {

// A message for the person, shown in the language of the moment it is shown: a phrase with its
// %1, %2, ... filled by values that are the same in both languages (a file name, a line number),
// phrases of their own, or text already worded in both (BothLanguages).
using ImportMessage = ui::KeptPhrase;
using MessageArg = ui::KeptPhrase;
using BothLanguages = ui::InBoth;

// Why a file cannot be imported. Thrown before anything is written.
class ImportError : public std::exception {
public:
    explicit ImportError(ImportMessage message);
    const ImportMessage& message() const { return message_; }
    const char* what() const noexcept override { return english_.c_str(); }

private:
    ImportMessage message_;
    std::string english_;
};

// Where a reader gets its bytes from, a piece at a time.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // The next piece of the input; an empty one at its end (and ever after).
    virtual QByteArray next() = 0;
};

// Bytes already in memory, handed out in pieces of `chunkSize`.
class MemorySource : public ByteSource {
public:
    explicit MemorySource(QByteArrayView bytes, qsizetype chunkSize = 64 * 1024);
    QByteArray next() override;

private:
    QByteArrayView bytes_;
    qsizetype chunkSize_;
    qsizetype position_ = 0;
};

// A file a person picked, opened for reading once from start to end. Whatever the name leads to
// must be an ordinary file: a folder, a pipe, a socket or a device is refused without waiting for
// anyone to write into it, and a link is followed only to an ordinary file. A file that changes
// while it is read (it grows past its size at opening, or its size or time of change differ at the
// end) is refused rather than read half old and half new.
class ImportFile : public ByteSource {
public:
    explicit ImportFile(const QString& path); // throws ImportError

    qint64 size() const { return opened_.st_size; }
    qint64 position() const { return position_; }
    QByteArray next() override; // throws ImportError

    // The whole file, refused when it holds more than `limit` bytes. Throws ImportError.
    QByteArray readAll(qint64 limit);

private:
    [[noreturn]] void fail(const ui::Phrase& phrase, const QString& detail = {}) const;
    void checkUnchanged() const;

    QString path_;
    platform::safefiles::Fd fd_; // a member, so that it is closed when the constructor refuses
    struct stat opened_ {};
    qint64 position_ = 0;
    bool ended_ = false;
};

// How much a reader that needs a whole file at once (JSON, vCard) takes in.
inline constexpr qint64 kWholeFileLimit = 64 * 1024 * 1024;

// Turns the bytes of a text file, a piece at a time, into UTF-8 without a byte-order mark. The
// first NUL or malformed character ends the reading with an ImportError naming its line: a file
// that is not text, or text in another encoding, is refused rather than guessed at.
class TextDecoder {
public:
    // Appends the text of `bytes` to `out`; a character cut at the end waits for the next piece.
    void decode(QByteArrayView bytes, QByteArray& out);
    // The input has ended: a character left unfinished is refused.
    void finish(QByteArray& out);

private:
    // The encodings a text file may be in: UTF-8 with or without a byte-order mark, UTF-16 with one.
    enum class TextEncoding { Unknown, Utf8, Utf8WithMark, Utf16LE, Utf16BE };

    void begin(TextEncoding encoding);
    void decodeUtf8(QByteArrayView bytes, QByteArray& out);
    void decodeUtf16(QByteArrayView bytes, QByteArray& out);
    // Refuses the text at the line of `text`'s character `at`, counted from the piece's first line.
    [[noreturn]] void refuse(const ui::Phrase& phrase, QStringView text = {}, qsizetype at = 0) const;

    TextEncoding encoding_ = TextEncoding::Unknown;
    QByteArray held_; // the start of the file until its encoding is known
    QStringDecoder decoder_;
    QChar highSurrogate_;  // the last of a piece, whose low half comes with the next
    bool oddByte_ = false; // a UTF-16 unit cut by the end of a piece
    qint64 line_ = 1;
};

// The whole of `bytes` as UTF-8 text without a byte-order mark. Throws ImportError.
QByteArray decodeToUtf8(QByteArrayView bytes);

// A value as a single-line box of an editor holds it: line breaks and other control characters
// are spaces, the ends are trimmed, and an empty value is "-" (as the editors' Verify fills it).
QString singleLineValue(const QString& value);

} // namespace transfer
