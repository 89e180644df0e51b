#include "support/large_pictures.h"

#include <QRandomGenerator>
#include <QtEndian>

#include <zlib.h>

namespace {

constexpr int kBytesPerPixel = 3;

void appendBigEndian(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

void appendChunk(QByteArray &out, const char *type, const QByteArray &data)
{
    appendBigEndian(out, quint32(data.size()));
    const QByteArray typed = QByteArray(type, 4) + data;
    out.append(typed);
    appendBigEndian(
        out, quint32(crc32(0, reinterpret_cast<const Bytef *>(typed.constData()), uInt(typed.size()))));
}

QByteArray header(QSize size)
{
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    QByteArray fields;
    appendBigEndian(fields, quint32(size.width()));
    appendBigEndian(fields, quint32(size.height()));
    // 8 bits a channel, RGB, deflate, adaptive filters, no interlace.
    fields.append("\x08\x02\x00\x00\x00", 5);
    appendChunk(out, "IHDR", fields);
    return out;
}

// One row as the PNG filter "none" stores it: the filter byte, then the pixels.
QByteArray flatRow(int width, QColor colour)
{
    QByteArray row(1 + qsizetype(width) * kBytesPerPixel, Qt::Uninitialized);
    row[0] = 0;
    for (int x = 0; x < width; ++x) {
        char *pixel = row.data() + 1 + qsizetype(x) * kBytesPerPixel;
        pixel[0] = char(colour.red());
        pixel[1] = char(colour.green());
        pixel[2] = char(colour.blue());
    }
    return row;
}

void sprinkle(QByteArray &row, int width, int noisyPixels, QRandomGenerator &random)
{
    const int start = int(random.bounded(qMax(1, width - noisyPixels)));
    for (int x = start; x < start + noisyPixels && x < width; ++x) {
        const quint32 value = random.generate();
        char *pixel = row.data() + 1 + qsizetype(x) * kBytesPerPixel;
        pixel[0] = char(value);
        pixel[1] = char(value >> 8);
        pixel[2] = char(value >> 16);
    }
}

} // namespace

QByteArray LargePictures::png(QSize size, QColor colour, int noisyPixels)
{
    const QByteArray flat = flatRow(size.width(), colour);
    QRandomGenerator random(size.width() ^ size.height());
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    QByteArray compressed;
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (int y = 0; y < size.height(); ++y) {
        QByteArray row = flat;
        if (noisyPixels > 0)
            sprinkle(row, size.width(), noisyPixels, random);
        stream.next_in = reinterpret_cast<Bytef *>(row.data());
        stream.avail_in = uInt(row.size());
        const int flush = y + 1 == size.height() ? Z_FINISH : Z_NO_FLUSH;
        do {
            stream.next_out = reinterpret_cast<Bytef *>(buffer.data());
            stream.avail_out = uInt(buffer.size());
            deflate(&stream, flush);
            compressed.append(buffer.constData(), buffer.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    QByteArray out = header(size);
    appendChunk(out, "IDAT", compressed);
    appendChunk(out, "IEND", {});
    return out;
}

QByteArray LargePictures::pngClaiming(QSize size)
{
    // A reader takes the header as read at the first pixels: a few of them, and nothing after.
    QByteArray pixels(64, '\0');
    QByteArray compressed(int(compressBound(uLong(pixels.size()))), Qt::Uninitialized);
    uLongf length = uLongf(compressed.size());
    compress(reinterpret_cast<Bytef *>(compressed.data()), &length,
             reinterpret_cast<const Bytef *>(pixels.constData()), uLong(pixels.size()));
    compressed.truncate(qsizetype(length));
    QByteArray out = header(size);
    appendChunk(out, "IDAT", compressed);
    appendChunk(out, "IEND", {});
    return out;
}
