// The pictures the tests and the picture program leave for a reader to look
// at (under <build>/screenshots and the picture program's folder).
#pragma once

#include <QImage>
#include <QImageWriter>
#include <QPixmap>
#include <QString>

// Writes the picture as a PNG at zlib's fastest level that compresses: as
// lossless as Qt's default (level 6), a tenth larger and several times faster
// to write (the suites write some two thousand of them). Qt takes the PNG
// compression as 0 to 100 and gives zlib level value * 9 / 91, so 11 is
// level 1 (below 11 the picture is stored uncompressed).
inline bool WritePng(const QImage &image, const QString &path)
{
    QImageWriter writer(path, "PNG");
    writer.setCompression(11);
    return writer.write(image);
}

inline bool WritePng(const QPixmap &pixmap, const QString &path)
{
    return WritePng(pixmap.toImage(), path);
}
