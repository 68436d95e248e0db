#include "transfer/ImportText.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace transfer {

namespace {
constexpr ui::Phrase kNotFound{"Berkas %1 tidak ditemukan.", "The file %1 was not found."};
constexpr ui::Phrase kFolder{"%1 adalah folder, bukan berkas.", "%1 is a folder, not a file."};
constexpr ui::Phrase kNotOrdinary{"%1 bukan berkas biasa (melainkan pipa, soket atau perangkat), jadi tidak dibaca.",
                                  "%1 is not an ordinary file (but a pipe, a socket or a device), so it was not read."};
constexpr ui::Phrase kCannotOpen{"Berkas %1 tidak dapat dibuka: %2", "The file %1 cannot be opened: %2"};
constexpr ui::Phrase kCannotRead{"Berkas %1 tidak dapat dibaca: %2", "The file %1 cannot be read: %2"};
constexpr ui::Phrase kNoPermission{"tidak ada izin untuk membacanya.", "no permission to read it."};
constexpr ui::Phrase kTooLarge{"Berkas %1 terlalu besar untuk diimpor (lebih dari %2 MB).",
                               "The file %1 is too large to import (over %2 MB)."};
constexpr ui::Phrase kChanged{
    "Berkas %1 berubah selagi dibaca. Tunggu sampai program yang menulisnya selesai, lalu coba lagi.",
    "The file %1 changed while it was being read. Wait until the program writing it has finished, then try again."};
constexpr ui::Phrase kNul{
    "Baris %1 memuat byte NUL: ini bukan berkas teks, atau teks UTF-16 tanpa penanda urutan byte (BOM).",
    "Line %1 holds a NUL byte: this is not a text file, or it is UTF-16 text without a byte-order mark (BOM)."};
constexpr ui::Phrase kBadUtf8{
    "Baris %1 bukan teks UTF-8 yang sah. Simpan berkas sebagai UTF-8 atau UTF-16, lalu coba lagi.",
    "Line %1 is not valid UTF-8 text. Save the file as UTF-8 or UTF-16, then try again."};
constexpr ui::Phrase kBadUtf16{"Baris %1 bukan teks UTF-16 yang sah.", "Line %1 is not valid UTF-16 text."};

constexpr qsizetype kChunkSize = 64 * 1024;

bool startsWith(QByteArrayView bytes, const char* mark)
{
    return bytes.startsWith(QByteArrayView(mark));
}

// True when `bytes` is the start of `mark` but not all of it: more must come before it is known.
bool mayBecome(QByteArrayView bytes, const char* mark)
{
    const QByteArrayView whole(mark);
    return bytes.size() < whole.size() && whole.startsWith(bytes);
}
} // namespace

ImportError::ImportError(ImportMessage message) : message_(std::move(message)), english_(message_.in(1).toStdString())
{
}

MemorySource::MemorySource(QByteArrayView bytes, qsizetype chunkSize)
    : bytes_(bytes), chunkSize_(std::max<qsizetype>(chunkSize, 1))
{
}

QByteArray MemorySource::next()
{
    const qsizetype n = std::min(chunkSize_, bytes_.size() - position_);
    const QByteArray piece = bytes_.sliced(position_, n).toByteArray();
    position_ += n;
    return piece;
}

ImportFile::ImportFile(const QString& path) : path_(path)
{
    const QByteArray name = QFile::encodeName(path);
    // Looked at before it is opened, so that nothing but an ordinary file is ever opened: opening
    // a device can have effects of its own. The opened file is looked at again below.
    struct stat seen {};
    if (::stat(name.constData(), &seen) != 0)
        fail(errno == ENOENT || errno == ENOTDIR ? kNotFound : kCannotOpen,
             QString::fromLocal8Bit(std::strerror(errno)));
    if (S_ISDIR(seen.st_mode))
        fail(kFolder);
    if (!S_ISREG(seen.st_mode))
        fail(kNotOrdinary);
    // Non-blocking: should a pipe have taken the file's place meanwhile, opening it does not wait
    // for a writer.
    fd_ = platform::safefiles::Fd(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd_.isOpen()) {
        const int why = errno;
        if (why == EACCES)
            throw ImportError({kCannotOpen, {QFileInfo(path_).fileName(), kNoPermission}});
        fail(kCannotOpen, QString::fromLocal8Bit(std::strerror(why)));
    }
    if (::fstat(fd_.get(), &opened_) != 0)
        fail(kCannotOpen, QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISREG(opened_.st_mode))
        fail(kNotOrdinary);
}

void ImportFile::fail(const ui::Phrase& phrase, const QString& detail) const
{
    std::vector<MessageArg> args{QFileInfo(path_).fileName()};
    if (!detail.isEmpty())
        args.push_back(detail);
    throw ImportError({phrase, args});
}

void ImportFile::checkUnchanged() const
{
    struct stat now {};
    if (::fstat(fd_.get(), &now) != 0)
        fail(kCannotRead, QString::fromLocal8Bit(std::strerror(errno)));
    const bool same = now.st_size == opened_.st_size && now.st_mtim.tv_sec == opened_.st_mtim.tv_sec &&
                      now.st_mtim.tv_nsec == opened_.st_mtim.tv_nsec && position_ == opened_.st_size;
    if (!same)
        fail(kChanged);
}

QByteArray ImportFile::next()
{
    if (ended_)
        return {};
    QByteArray piece(kChunkSize, Qt::Uninitialized);
    ssize_t n = 0;
    do
        n = ::read(fd_.get(), piece.data(), size_t(piece.size()));
    while (n < 0 && errno == EINTR);
    if (n < 0)
        fail(kCannotRead, QString::fromLocal8Bit(std::strerror(errno)));
    if (n == 0) {
        ended_ = true;
        checkUnchanged();
        return {};
    }
    position_ += n;
    if (position_ > opened_.st_size) // growing: a writer is still at work
        fail(kChanged);
    piece.truncate(n);
    return piece;
}

QByteArray ImportFile::readAll(qint64 limit)
{
    if (size() > limit)
        fail(kTooLarge, QString::number(limit / (1024 * 1024)));
    QByteArray all;
    all.reserve(size());
    for (QByteArray piece = next(); !piece.isEmpty(); piece = next())
        all += piece;
    return all;
}

void TextDecoder::refuse(const ui::Phrase& phrase, QStringView text, qsizetype at) const
{
    throw ImportError({phrase, {QString::number(line_ + text.first(at).count(u'\n'))}});
}

void TextDecoder::begin(TextEncoding encoding)
{
    encoding_ = encoding;
    const bool utf16 = encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE;
    // The mark has been taken off already: a second one is a character of the text. A malformed
    // character comes out as U+0000, which tells where it stood.
    decoder_ = QStringDecoder(!utf16                              ? QStringConverter::Utf8
                              : encoding == TextEncoding::Utf16LE ? QStringConverter::Utf16LE
                                                                  : QStringConverter::Utf16BE,
                              QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::ConvertInvalidToNull);
}

void TextDecoder::decode(QByteArrayView bytes, QByteArray& out)
{
    QByteArray joined;
    if (!held_.isEmpty()) {
        joined = std::exchange(held_, {});
        joined.append(bytes);
        bytes = joined;
    }
    if (encoding_ == TextEncoding::Unknown) {
        if (bytes.isEmpty() || mayBecome(bytes, "\xEF\xBB\xBF") || mayBecome(bytes, "\xFF\xFE") ||
            mayBecome(bytes, "\xFE\xFF")) {
            held_ = bytes.toByteArray();
            return;
        }
        if (startsWith(bytes, "\xFF\xFE"))
            begin(TextEncoding::Utf16LE);
        else if (startsWith(bytes, "\xFE\xFF"))
            begin(TextEncoding::Utf16BE);
        else if (startsWith(bytes, "\xEF\xBB\xBF"))
            begin(TextEncoding::Utf8WithMark);
        else
            begin(TextEncoding::Utf8);
        bytes = bytes.sliced(encoding_ == TextEncoding::Utf8 ? 0 : encoding_ == TextEncoding::Utf8WithMark ? 3 : 2);
    }
    if (encoding_ == TextEncoding::Utf16LE || encoding_ == TextEncoding::Utf16BE)
        decodeUtf16(bytes, out);
    else
        decodeUtf8(bytes, out);
}

void TextDecoder::finish(QByteArray& out)
{
    if (encoding_ == TextEncoding::Unknown && !held_.isEmpty()) {
        // Too short for a byte-order mark: one or two bytes of plain UTF-8 (or a lone broken one).
        begin(TextEncoding::Utf8);
        decodeUtf8(std::exchange(held_, {}), out);
    }
    if (encoding_ == TextEncoding::Utf16LE || encoding_ == TextEncoding::Utf16BE) {
        if (oddByte_ || !highSurrogate_.isNull())
            refuse(kBadUtf16);
    } else if (encoding_ != TextEncoding::Unknown) {
        // A character cut by the end of the file is still in the decoder, which only a byte that
        // cannot continue it makes it give up.
        [[maybe_unused]] const QString rest = decoder_(QByteArrayView("\n"));
        if (decoder_.hasError())
            refuse(kBadUtf8);
    }
}

void TextDecoder::decodeUtf8(QByteArrayView bytes, QByteArray& out)
{
    // Nothing after a NUL is looked at: the file is refused there, or before it.
    const qsizetype nul = bytes.indexOf('\0');
    const QString text = decoder_(nul < 0 ? bytes : bytes.first(nul + 1));
    if (decoder_.hasError()) {
        const qsizetype bad = text.indexOf(QChar(0));
        refuse(kBadUtf8, text, bad < 0 ? text.size() : bad);
    }
    if (nul >= 0)
        refuse(kNul, text, text.size() - 1);
    line_ += text.count(u'\n');
    out += text.toUtf8();
}

void TextDecoder::decodeUtf16(QByteArrayView bytes, QByteArray& out)
{
    // The decoder keeps a unit cut by the end of a piece, but lets any surrogate through: those
    // without their other half are found here.
    oddByte_ = oddByte_ != (bytes.size() % 2 != 0);
    QString text = decoder_(bytes);
    if (!highSurrogate_.isNull())
        text.prepend(std::exchange(highSurrogate_, QChar()));
    if (!text.isEmpty() && text.back().isHighSurrogate()) {
        highSurrogate_ = text.back();
        text.chop(1);
    }
    const qsizetype nul = text.indexOf(QChar(0));
    const QStringView checked = QStringView(text).first(nul < 0 ? text.size() : nul);
    if (!checked.isValidUtf16()) {
        qsizetype lineStart = 0;
        for (const QStringView line : checked.tokenize(u'\n')) {
            if (!line.isValidUtf16())
                refuse(kBadUtf16, text, lineStart);
            lineStart += line.size() + 1;
        }
    }
    if (nul >= 0)
        refuse(kNul, text, nul);
    line_ += text.count(u'\n');
    out += text.toUtf8();
}

QByteArray decodeToUtf8(QByteArrayView bytes)
{
    TextDecoder decoder;
    QByteArray text;
    decoder.decode(bytes, text);
    decoder.finish(text);
    return text;
}

QString singleLineValue(const QString& value)
{
    QString text = value;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar& c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u' ';
    text = text.trimmed();
    return text.isEmpty() ? QStringLiteral("-") : text;
}

} // namespace transfer
