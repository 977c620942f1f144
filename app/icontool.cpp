// Writes the application icon, from the same drawing as the window's, for installation: PNGs for
// the hicolor theme at 16, 24, 32 and 48 pixels and an .ico with those four images (32-bit with
// alpha) for a Windows build. Usage: arraydemo-icons OUTPUT_DIR

#include "pictures.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QtEndian>

#include <cstdio>

namespace {

constexpr int kSizes[] = {48, 32, 24, 16};

void put16(QByteArray& out, quint16 v) {
    const quint16 le = qToLittleEndian(v);
    out.append(reinterpret_cast<const char*>(&le), 2);
}
void put32(QByteArray& out, quint32 v) {
    const quint32 le = qToLittleEndian(v);
    out.append(reinterpret_cast<const char*>(&le), 4);
}

// One icon image as a device-independent bitmap: 32-bit BGRA rows bottom up, then an all-clear
// AND mask, the alpha channel carrying the transparency.
QByteArray dib(const QImage& image) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const int w = argb.width();
    const int h = argb.height();
    const int maskStride = ((w + 31) / 32) * 4;
    QByteArray out;
    put32(out, 40);
    put32(out, quint32(w));
    put32(out, quint32(2 * h)); // the colour rows and the mask rows
    put16(out, 1);
    put16(out, 32);
    put32(out, 0); // uncompressed
    put32(out, quint32(w * h * 4 + maskStride * h));
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    for (int y = h - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const quint32*>(argb.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            put32(out, row[x]); // 0xAARRGGBB is B, G, R, A in little-endian order
        }
    }
    out.append(QByteArray(maskStride * h, '\0'));
    return out;
}

QByteArray ico(const QList<QImage>& images) {
    QByteArray header;
    put16(header, 0);
    put16(header, 1); // an icon
    put16(header, quint16(images.size()));
    QList<QByteArray> bodies;
    for (const QImage& image : images) {
        bodies << dib(image);
    }
    quint32 offset = quint32(6 + 16 * images.size());
    for (int i = 0; i < images.size(); ++i) {
        header.append(char(images[i].width()));
        header.append(char(images[i].height()));
        header.append('\0'); // no palette
        header.append('\0');
        put16(header, 1);
        put16(header, 32);
        put32(header, quint32(bodies[i].size()));
        put32(header, offset);
        offset += quint32(bodies[i].size());
    }
    for (const QByteArray& body : bodies) {
        header.append(body);
    }
    return header;
}

} // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: arraydemo-icons OUTPUT_DIR\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath(".")) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    QList<QImage> images;
    for (const int size : kSizes) {
        const QImage image = pictures::applicationPixmap(size).toImage();
        const QString path = out.filePath(QString("arraydemo-%1.png").arg(size));
        if (!image.save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        images << image;
    }
    QFile icon(out.filePath("arraydemo.ico"));
    if (!icon.open(QIODevice::WriteOnly) || icon.write(ico(images)) < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(icon.fileName()));
        return 1;
    }
    return 0;
}
