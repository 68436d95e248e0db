#include "health/BreachList.h"

#include <QCryptographicHash>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace health {
namespace {
constexpr ui::Phrase kNotAList = {
    "Berkas %1 bukan daftar password bocor: setiap barisnya harus berisi hash SHA-1 (40 digit "
    "heksadesimal), titik dua dan jumlah, urut menurut hash.",
    "The file %1 is not a breach list: each of its lines must hold a SHA-1 hash (40 hexadecimal "
    "digits), a colon and a count, ordered by hash."};
constexpr ui::Phrase kNotRegular = {
    "Berkas %1 bukan berkas biasa: tautan, pipa dan perangkat tidak dibaca sebagai daftar password bocor.",
    "The file %1 is not a regular file: a link, a pipe or a device is not read as a breach list."};
constexpr ui::Phrase kCannotOpen = {"Berkas %1 tidak dapat dibuka untuk dibaca.",
                                    "The file %1 cannot be opened for reading."};
constexpr ui::Phrase kCannotRead = {"Berkas %1 tidak dapat dibaca.", "The file %1 could not be read."};

constexpr int kHashHex = 40;
constexpr int kHashBytes = 20;
constexpr int kMaxDigits = 19; // fits a quint64 whatever the digits
// A whole line fits: the hash, the colon, the count and CRLF.
constexpr qint64 kWindow = 128;
// Below this many bytes a search reads the rest in one window and walks its lines.
constexpr qint64 kScanBytes = 8192;

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}
} // namespace

QString BreachListError::in(int language) const
{
    return phrase_.in(language).arg(path_);
}

BreachList::BreachList(const QString& path) : path_(path)
{
    // Non-blocking, so that opening a pipe does not wait for a writer before it is refused.
    fd_ = platform::safefiles::openNoFollow(path, O_RDONLY | O_NONBLOCK);
    if (!fd_.isOpen())
        throw BreachListError(errno == ELOOP ? kNotRegular : kCannotOpen, path_);
    struct stat info {};
    if (::fstat(fd_.get(), &info) != 0)
        throw BreachListError(kCannotRead, path_);
    if (!S_ISREG(info.st_mode))
        throw BreachListError(kNotRegular, path_);
    size_ = qint64(info.st_size);
    if (size_ < kHashHex + 2)
        malformed();

    const Line first = lineAt(0);
    // The last line: after the last line end but one (the file may end without one).
    const qint64 tailStart = std::max<qint64>(0, size_ - kWindow);
    QByteArray tail = readAt(tailStart, size_ - tailStart);
    qsizetype end = tail.size();
    if (tail.endsWith('\n'))
        --end;
    const qsizetype before = tail.lastIndexOf('\n', end - 1);
    if (before < 0 && tailStart > 0)
        malformed();
    const Line last = parse(tail, before + 1, tailStart + before + 1);
    if (last.end != size_ || std::memcmp(first.hash.constData(), last.hash.constData(), kHashBytes) > 0)
        malformed();
}

void BreachList::malformed() const
{
    throw BreachListError(kNotAList, path_);
}

QByteArray BreachList::readAt(qint64 offset, qint64 length) const
{
    length = std::min(length, size_ - offset);
    QByteArray bytes(qsizetype(std::max<qint64>(length, 0)), Qt::Uninitialized);
    qint64 done = 0;
    while (done < length) {
        const ssize_t n = ::pread(fd_.get(), bytes.data() + done, std::size_t(length - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw BreachListError(kCannotRead, path_);
        if (n == 0) // the file shrank under us: what it holds now is not the list it was
            malformed();
        done += n;
    }
    return bytes;
}

BreachList::Line BreachList::lineAt(qint64 start) const
{
    return parse(readAt(start, kWindow), 0, start);
}

BreachList::Line BreachList::parse(const QByteArray& window, qint64 at, qint64 start) const
{
    const char* p = window.constData() + at;
    const qint64 available = window.size() - at;
    if (available < kHashHex + 2)
        malformed();
    Line line;
    line.hash.resize(kHashBytes);
    for (int i = 0; i < kHashBytes; ++i) {
        const int high = hexValue(p[2 * i]);
        const int low = hexValue(p[2 * i + 1]);
        if (high < 0 || low < 0)
            malformed();
        line.hash[i] = char(high << 4 | low);
    }
    if (p[kHashHex] != ':')
        malformed();
    qint64 i = kHashHex + 1;
    int digits = 0;
    for (; i < available && p[i] >= '0' && p[i] <= '9'; ++i, ++digits) {
        if (digits == kMaxDigits)
            malformed();
        line.count = line.count * 10 + quint64(p[i] - '0');
    }
    if (digits == 0)
        malformed();
    if (i < available && p[i] == '\r')
        ++i;
    if (i < available) {
        if (p[i] != '\n')
            malformed();
        ++i;
    } else if (start + i != size_) {
        malformed(); // a line longer than any the list holds
    }
    line.end = start + i;
    return line;
}

std::optional<quint64> BreachList::count(const QByteArray& sha1) const
{
    if (sha1.size() != kHashBytes)
        return std::nullopt;
    const auto order = [&](const Line& line) {
        return std::memcmp(line.hash.constData(), sha1.constData(), kHashBytes);
    };
    // Every line that starts before `low` sorts before the hash, every line from `high` on after
    // it; both are line starts (or the end), and each step moves one of them strictly, so the
    // search ends whatever the file holds.
    qint64 low = 0;
    qint64 high = size_;
    while (high - low > kScanBytes) {
        const qint64 middle = low + (high - low) / 2;
        const QByteArray window = readAt(middle, kWindow);
        const qsizetype newline = window.indexOf('\n');
        if (newline < 0) {
            if (middle + window.size() < size_)
                malformed();
            break;
        }
        const qint64 start = middle + newline + 1;
        if (start >= high)
            break;
        const Line line = lineAt(start);
        const int c = order(line);
        if (c == 0)
            return line.count;
        if (c < 0)
            low = line.end;
        else
            high = start;
    }
    const QByteArray rest = readAt(low, high - low + kWindow);
    for (qint64 at = 0; low + at < high;) {
        const Line line = parse(rest, at, low + at);
        const int c = order(line);
        if (c == 0)
            return line.count;
        if (c > 0)
            break;
        at = line.end - low;
    }
    return std::nullopt;
}

QByteArray BreachList::sha1Of(const QString& password)
{
    QByteArray utf8 = password.toUtf8();
    const QByteArray digest = QCryptographicHash::hash(utf8, QCryptographicHash::Sha1);
    sodium_memzero(utf8.data(), std::size_t(utf8.size()));
    return digest;
}

} // namespace health
