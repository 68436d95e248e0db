#include "twofactor/QrImage.h"

#include "crypto/Wipe.h"
#include "platform/SafeFiles.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zbar.h>

namespace twofactor {

// zbar's C API, which its header puts in a namespace of its own under C++.
using namespace zbar;

namespace {
const ui::Phrase kLink = {"Gambar yang dipilih adalah tautan (link): pilih berkas gambarnya sendiri.",
                          "The chosen picture is a link: choose the picture file itself."};
const ui::Phrase kNotRegular = {"Yang dipilih bukan berkas gambar biasa.", "The chosen item is not a regular file."};
const ui::Phrase kCannotOpen = {"Berkas gambar tidak dapat dibuka.", "The picture file cannot be opened."};
const ui::Phrase kFileTooLarge = {"Berkas gambar terlalu besar (lebih dari 40 MB).",
                                  "The picture file is too large (over 40 MB)."};
const ui::Phrase kTooManyPixels = {"Gambar terlalu besar (lebih dari 40 megapiksel).",
                                   "The picture is too large (over 40 megapixels)."};
const ui::Phrase kNotPicture = {"Berkas ini bukan gambar yang dapat dibaca.",
                                "This file is not a picture that can be read."};
const ui::Phrase kScanFailed = {"Gambar tidak dapat dipindai.", "The picture could not be scanned."};

// The most bytes a pixel takes once Qt has decoded a picture (QImage::Format_RGBA64).
constexpr qint64 kWidestPixelBytes = 8;

QrReading refused(const ui::Phrase& why)
{
    QrReading reading;
    reading.refusal = why;
    return reading;
}

struct ScannerDeleter {
    void operator()(zbar_image_scanner_t* s) const { zbar_image_scanner_destroy(s); }
};
struct ImageDeleter {
    void operator()(zbar_image_t* i) const { zbar_image_destroy(i); }
};

// The whole file, read through a descriptor that followed no link and that names a regular
// file within the size limit; `*why` set when it is refused.
QByteArray readPictureFile(const QString& path, const ui::Phrase** why)
{
    // Non-blocking, so a FIFO put at the name cannot hold the open.
    const platform::safefiles::Fd fd = platform::safefiles::openNoFollow(path, O_RDONLY | O_NONBLOCK);
    if (!fd.isOpen()) {
        *why = errno == ELOOP ? &kLink : &kCannotOpen;
        return {};
    }
    struct stat info {};
    if (fstat(fd.get(), &info) != 0) {
        *why = &kCannotOpen;
        return {};
    }
    if (!S_ISREG(info.st_mode)) {
        *why = &kNotRegular;
        return {};
    }
    if (info.st_size > kMaxQrFileBytes) {
        *why = &kFileTooLarge;
        return {};
    }
    QByteArray bytes;
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd.get(), chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            *why = &kCannotOpen;
            return {};
        }
        if (got == 0)
            break;
        // The file may grow while it is read: the limit holds for what is read, too.
        if (bytes.size() + got > kMaxQrFileBytes) {
            *why = &kFileTooLarge;
            return {};
        }
        bytes.append(chunk, got);
    }
    return bytes;
}

// The picture's pixels as 8-bit grey, row after row without padding: zbar's Y800.
std::vector<unsigned char> greyPixels(const QImage& picture)
{
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    const int width = grey.width();
    const int height = grey.height();
    std::vector<unsigned char> pixels(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y)
        std::copy_n(grey.constScanLine(y), width, pixels.begin() + std::ptrdiff_t(y) * width);
    return pixels;
}
} // namespace

QrReading readQrCodes(const QString& path)
{
    const ui::Phrase* why = nullptr;
    QByteArray bytes = readPictureFile(path, &why);
    if (why)
        return refused(*why);

    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // Qt refuses by default to decode a picture of more than 128 MB of pixels, which 33.5
    // megapixels of 32-bit colour already pass: the bound is the program's own, so Qt's follows
    // it, for the widest form Qt decodes into (four channels of 16 bits).
    reader.setAllocationLimit(int(kMaxQrPixels * kWidestPixelBytes / (1024 * 1024)) + 1);
    if (!reader.canRead())
        return refused(kNotPicture);
    // The size the header claims, before anything the size of the picture is allocated.
    const QSize claimed = reader.size();
    if (claimed.isValid() && qint64(claimed.width()) * claimed.height() > kMaxQrPixels)
        return refused(kTooManyPixels);
    QImage picture = reader.read();
    if (picture.isNull())
        return refused(kNotPicture);
    // A format that names no size before decoding is held to the same bound after it.
    if (qint64(picture.width()) * picture.height() > kMaxQrPixels)
        return refused(kTooManyPixels);
    const unsigned width = unsigned(picture.width());
    const unsigned height = unsigned(picture.height());
    std::vector<unsigned char> pixels = greyPixels(picture);
    picture = QImage();
    crypto::wipeBytes(bytes.data(), std::size_t(bytes.size()));

    const std::unique_ptr<zbar_image_scanner_t, ScannerDeleter> scanner(zbar_image_scanner_create());
    const std::unique_ptr<zbar_image_t, ImageDeleter> image(zbar_image_create());
    if (!scanner || !image)
        return refused(kScanFailed);
    // QR codes only: a bar code elsewhere in a screenshot is not a two-factor secret.
    zbar_image_scanner_set_config(scanner.get(), ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    zbar_image_scanner_set_config(scanner.get(), ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
    zbar_image_set_format(image.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(image.get(), width, height);
    // The pixels stay ours: zbar reads them and frees nothing.
    zbar_image_set_data(image.get(), pixels.data(), pixels.size(), nullptr);
    const int found = zbar_scan_image(scanner.get(), image.get());
    if (found < 0)
        return refused(kScanFailed);
    QrReading reading;
    reading.ok = true;
    for (const zbar_symbol_t* symbol = zbar_image_first_symbol(image.get()); symbol;
         symbol = zbar_symbol_next(symbol)) {
        if (zbar_symbol_get_type(symbol) != ZBAR_QRCODE)
            continue;
        reading.texts << QString::fromUtf8(zbar_symbol_get_data(symbol), int(zbar_symbol_get_data_length(symbol)));
    }
    // zbar's copies of the texts go with its image; the picture's pixels are wiped here.
    zbar_image_set_data(image.get(), nullptr, 0, nullptr);
    crypto::wipeBytes(pixels.data(), pixels.size());
    return reading;
}

QString firstOtpauth(const QStringList& texts)
{
    for (const QString& text : texts)
        if (text.trimmed().startsWith(QLatin1String("otpauth://"), Qt::CaseInsensitive))
            return text.trimmed();
    return {};
}

} // namespace twofactor
