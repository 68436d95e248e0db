#pragma once
// QR codes drawn in a test from a known text, through libqrencode: what a site shows, as the
// person saves it. Header-only.

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <qrencode.h>

namespace testsupport {

// A QR code of `text`: each module `scale` pixels, a quiet zone of four modules, black on white.
inline QImage qrPicture(const QByteArray& text, int scale = 4)
{
    QRcode* code = QRcode_encodeString(text.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (!code)
        return {};
    const int modules = code->width;
    const int side = (modules + 8) * scale;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < modules; ++y)
        for (int x = 0; x < modules; ++x)
            if (code->data[y * modules + x] & 1)
                painter.fillRect((x + 4) * scale, (y + 4) * scale, scale, scale, Qt::black);
    painter.end();
    QRcode_free(code);
    return image;
}

inline QByteArray pngOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace testsupport
