#include "support/large_pictures.h"

#include <QHash>
#include <QRandomGenerator>
#include <QtEndian>

#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>
#include <webp/decode.h>
#include <webp/encode.h>
#include <zlib.h>

namespace {

constexpr int kBytesPerPixel = 3;

void appendBigEndian(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

void appendLittleEndian(QByteArray &out, quint32 value, int length)
{
    for (int i = 0; i < length; ++i)
        out.append(char((value >> (8 * i)) & 0xff));
}

void appendChunk(QByteArray &out, const char *type, const QByteArray &data)
{
    appendBigEndian(out, quint32(data.size()));
    const QByteArray typed = QByteArray(type, 4) + data;
    out.append(typed);
    appendBigEndian(
        out, quint32(crc32(0, reinterpret_cast<const Bytef *>(typed.constData()), uInt(typed.size()))));
}

QByteArray pngHeader(QSize size, int bitDepth, int colourType, bool interlaced)
{
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    QByteArray fields;
    appendBigEndian(fields, quint32(size.width()));
    appendBigEndian(fields, quint32(size.height()));
    // deflate, adaptive filters
    fields.append(char(bitDepth));
    fields.append(char(colourType));
    fields.append('\0');
    fields.append('\0');
    fields.append(interlaced ? '\1' : '\0');
    appendChunk(out, "IHDR", fields);
    return out;
}

QByteArray header(QSize size)
{
    return pngHeader(size, 8, 2, false);
}

// Compresses rows into one zlib stream of blocks that each end on a whole byte and forget what came
// before them (a full flush), so that the blocks of a row depend on that row alone: a row met again is
// not compressed again, its blocks are copied. Tens of megapixels of rows that repeat are made so in
// milliseconds; compressing each again took seconds a picture.
class RowBlocks
{
public:
    explicit RowBlocks(int level) { deflateInit2(&m_stream, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY); }
    ~RowBlocks() { deflateEnd(&m_stream); }
    RowBlocks(const RowBlocks &) = delete;
    RowBlocks &operator=(const RowBlocks &) = delete;

    // `kind`: rows of one kind (0 or more) are alike; -1, a row like no other.
    void add(const QByteArray &row, int kind = -1)
    {
        const auto known = m_known.constFind(kind);
        const Block block = kind >= 0 && known != m_known.constEnd() ? *known : compressed(row);
        if (kind >= 0)
            m_known.insert(kind, block);
        m_blocks.append(block.bytes);
        m_adler = adler32_combine(m_adler, block.adler, z_off_t(row.size()));
    }

    // The zlib stream: its header, the blocks, an empty last block and the check of every row.
    QByteArray stream() const
    {
        QByteArray out("\x78\x01", 2);
        out.append(m_blocks);
        out.append("\x03\x00", 2);
        appendBigEndian(out, quint32(m_adler));
        return out;
    }

private:
    struct Block
    {
        QByteArray bytes;
        uLong adler;
    };

    Block compressed(QByteArray row)
    {
        deflateReset(&m_stream);
        m_stream.next_in = reinterpret_cast<Bytef *>(row.data());
        m_stream.avail_in = uInt(row.size());
        QByteArray bytes;
        do {
            m_stream.next_out = reinterpret_cast<Bytef *>(m_buffer.data());
            m_stream.avail_out = uInt(m_buffer.size());
            deflate(&m_stream, Z_FULL_FLUSH);
            bytes.append(m_buffer.constData(), m_buffer.size() - m_stream.avail_out);
        } while (m_stream.avail_out == 0);
        return {bytes, adler32(1, reinterpret_cast<const Bytef *>(row.constData()), uInt(row.size()))};
    }

    z_stream m_stream{};
    QByteArray m_buffer = QByteArray(1 << 16, Qt::Uninitialized);
    QHash<int, Block> m_known;
    QByteArray m_blocks;
    uLong m_adler = 1;
};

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

// Which quarter a pixel lies in: 0 top left, 1 top right, 2 bottom left, 3 bottom right.
int quarterOf(QSize size, int x, int y)
{
    return (x < size.width() / 2 ? 0 : 1) + (y < size.height() / 2 ? 0 : 2);
}

// A JPEG of `size` written by libjpeg from the rows `rowAt` gives, `components` bytes a pixel in `space`;
// `app1`, when given, is written as the picture's first marker (EXIF).
QByteArray jpegOf(QSize size, int components, J_COLOR_SPACE space, bool progressive, std::optional<int> quality,
                  const QByteArray &app1, const std::function<const unsigned char *(int y)> &rowAt)
{
    jpeg_compress_struct encoder{};
    jpeg_error_mgr errors{};
    encoder.err = jpeg_std_error(&errors);
    jpeg_create_compress(&encoder);
    unsigned char *buffer = nullptr;
    unsigned long length = 0;
    jpeg_mem_dest(&encoder, &buffer, &length);
    encoder.image_width = JDIMENSION(size.width());
    encoder.image_height = JDIMENSION(size.height());
    encoder.input_components = components;
    encoder.in_color_space = space;
    jpeg_set_defaults(&encoder);
    if (quality)
        jpeg_set_quality(&encoder, *quality, TRUE);
    if (progressive)
        jpeg_simple_progression(&encoder);
    jpeg_start_compress(&encoder, TRUE);
    if (!app1.isEmpty())
        jpeg_write_marker(&encoder, JPEG_APP0 + 1, reinterpret_cast<const JOCTET *>(app1.constData()),
                          unsigned(app1.size()));
    while (encoder.next_scanline < encoder.image_height) {
        JSAMPROW rows[1] = {const_cast<unsigned char *>(rowAt(int(encoder.next_scanline)))};
        jpeg_write_scanlines(&encoder, rows, 1);
    }
    jpeg_finish_compress(&encoder);
    jpeg_destroy_compress(&encoder);
    const QByteArray out(reinterpret_cast<const char *>(buffer), qsizetype(length));
    std::free(buffer);
    return out;
}

struct PngFormat
{
    int colourType;
    int bitDepth;
};

PngFormat pngFormatOf(LargePictures::PngLayout layout)
{
    using LargePictures::PngLayout;
    switch (layout) {
    case PngLayout::Grey8:
        return {0, 8};
    case PngLayout::Grey16:
        return {0, 16};
    case PngLayout::GreyAlpha8:
        return {4, 8};
    case PngLayout::Rgb8:
        return {2, 8};
    case PngLayout::Rgb16:
        return {2, 16};
    case PngLayout::Rgba8:
        return {6, 8};
    case PngLayout::Rgba16:
        return {6, 16};
    case PngLayout::Palette:
        return {3, 8};
    }
    return {2, 8};
}

// The stored bytes of one pixel of the quarter's colour.
QByteArray pngPixel(const QColor &colour, int quarter, PngFormat format)
{
    QByteArray samples;
    const auto put = [&](int value) {
        samples.append(char(value));
        if (format.bitDepth == 16)
            samples.append(char(value)); // value * 257: the same byte twice
    };
    switch (format.colourType) {
    case 0:
        put(colour.red());
        break;
    case 4:
        put(colour.red());
        put(colour.alpha());
        break;
    case 2:
        put(colour.red());
        put(colour.green());
        put(colour.blue());
        break;
    case 6:
        put(colour.red());
        put(colour.green());
        put(colour.blue());
        put(colour.alpha());
        break;
    case 3:
        samples.append(char(quarter));
        break;
    }
    return samples;
}

} // namespace

QByteArray LargePictures::png(QSize size, QColor colour, int noisyPixels)
{
    const QByteArray flat = flatRow(size.width(), colour);
    QRandomGenerator random(size.width() ^ size.height());
    // Small when flat; a noisy row is compressed fast, each of them being new.
    RowBlocks deflater(noisyPixels > 0 ? Z_BEST_SPEED : Z_BEST_COMPRESSION);
    for (int y = 0; y < size.height(); ++y) {
        QByteArray row = flat;
        if (noisyPixels > 0)
            sprinkle(row, size.width(), noisyPixels, random);
        deflater.add(row, noisyPixels > 0 ? -1 : 0);
    }
    QByteArray out = header(size);
    appendChunk(out, "IDAT", deflater.stream());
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

QByteArray LargePictures::pngInQuarters(QSize size, const Quarters &colours, PngLayout layout, bool interlaced)
{
    const PngFormat format = pngFormatOf(layout);
    std::array<QByteArray, 4> pixels;
    for (int quarter = 0; quarter < 4; ++quarter)
        pixels[std::size_t(quarter)] = pngPixel(colours[std::size_t(quarter)], quarter, format);
    // Adam7: each pass a grid (start column, start row, step across, step down); else one grid of all.
    struct Grid
    {
        int x;
        int y;
        int dx;
        int dy;
    };
    const std::vector<Grid> grids = interlaced ? std::vector<Grid>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8},
                                                                  {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2},
                                                                  {0, 1, 1, 2}}
                                               : std::vector<Grid>{{0, 0, 1, 1}};
    RowBlocks deflater(Z_BEST_COMPRESSION);
    for (std::size_t pass = 0; pass < grids.size(); ++pass) {
        const Grid grid = grids[pass];
        if (grid.x >= size.width() || grid.y >= size.height())
            continue;
        // The columns of the pass left of the middle, then those right of it.
        const int columns = (size.width() - grid.x + grid.dx - 1) / grid.dx;
        const int leftColumns = std::max(0, (size.width() / 2 - grid.x + grid.dx - 1) / grid.dx);
        // The rows of a pass in one half are alike.
        std::array<QByteArray, 2> halves;
        for (int half = 0; half < 2; ++half) {
            const QByteArray &left = pixels[std::size_t(half * 2)];
            const QByteArray &right = pixels[std::size_t(half * 2 + 1)];
            QByteArray &row = halves[std::size_t(half)];
            row = QByteArray(1 + qsizetype(columns) * left.size(), '\0');
            char *at = row.data() + 1;
            for (int i = 0; i < columns; ++i, at += left.size())
                std::memcpy(at, (i < leftColumns ? left : right).constData(), std::size_t(left.size()));
        }
        for (int y = grid.y; y < size.height(); y += grid.dy) {
            const int half = y < size.height() / 2 ? 0 : 1;
            deflater.add(halves[std::size_t(half)], int(pass) * 2 + half);
        }
    }
    QByteArray out = pngHeader(size, format.bitDepth, format.colourType, interlaced);
    if (layout == PngLayout::Palette) {
        QByteArray palette;
        QByteArray opacities;
        for (const QColor &colour : colours) {
            palette.append(char(colour.red()));
            palette.append(char(colour.green()));
            palette.append(char(colour.blue()));
            opacities.append(char(colour.alpha()));
        }
        appendChunk(out, "PLTE", palette);
        if (opacities.count(char(255)) != opacities.size())
            appendChunk(out, "tRNS", opacities);
    }
    appendChunk(out, "IDAT", deflater.stream());
    appendChunk(out, "IEND", {});
    return out;
}

QByteArray LargePictures::jpegInQuarters(QSize size, const Quarters &colours, bool progressive, int orientation)
{
    QByteArray exif;
    if (orientation != 0) {
        // EXIF: little-endian TIFF, one directory of one entry, the orientation (a short).
        exif = QByteArray("Exif\0\0II\x2a\0\x08\0\0\0", 14);
        appendLittleEndian(exif, 1, 2);
        appendLittleEndian(exif, 0x0112, 2);
        appendLittleEndian(exif, 3, 2);
        appendLittleEndian(exif, 1, 4);
        appendLittleEndian(exif, quint32(orientation), 4);
        appendLittleEndian(exif, 0, 4);
    }
    // The rows of the top half are all alike, and so are those of the bottom half.
    std::array<std::vector<unsigned char>, 2> halves;
    for (int half = 0; half < 2; ++half) {
        std::vector<unsigned char> &row = halves[std::size_t(half)];
        row.resize(std::size_t(size.width()) * 3);
        for (int x = 0; x < size.width(); ++x) {
            const QColor &colour = colours[std::size_t(quarterOf(size, x, half == 0 ? 0 : size.height() - 1))];
            unsigned char *pixel = row.data() + std::size_t(x) * 3;
            pixel[0] = uchar(colour.red());
            pixel[1] = uchar(colour.green());
            pixel[2] = uchar(colour.blue());
        }
    }
    return jpegOf(size, 3, JCS_RGB, progressive, 90, exif,
                  [&](int y) { return halves[y < size.height() / 2 ? 0 : 1].data(); });
}

QByteArray LargePictures::lossyWebpInQuarters(QSize size, const Quarters &colours)
{
    WebPConfig config;
    WebPConfigInit(&config);
    config.method = 0;
    config.quality = 50;
    WebPPicture picture;
    WebPPictureInit(&picture);
    picture.use_argb = 0;
    picture.colorspace = WEBP_YUV420;
    picture.width = size.width();
    picture.height = size.height();
    if (!WebPPictureAlloc(&picture))
        return {};
    // The planes straight, as the encoder's own conversion fills them (BT.601, studio range).
    const auto luma = [](const QColor &c) {
        return uint8_t((16839 * c.red() + 33059 * c.green() + 6420 * c.blue() + (16 << 16) + (1 << 15)) >> 16);
    };
    const auto blueDifference = [](const QColor &c) {
        return uint8_t((-9719 * c.red() - 19081 * c.green() + 28800 * c.blue() + (128 << 16) + (1 << 15)) >> 16);
    };
    const auto redDifference = [](const QColor &c) {
        return uint8_t((28800 * c.red() - 24116 * c.green() - 4684 * c.blue() + (128 << 16) + (1 << 15)) >> 16);
    };
    std::array<std::vector<uint8_t>, 2> lumaHalves;
    for (int half = 0; half < 2; ++half) {
        for (int x = 0; x < size.width(); ++x)
            lumaHalves[std::size_t(half)].push_back(
                luma(colours[std::size_t(quarterOf(size, x, half == 0 ? 0 : size.height() - 1))]));
    }
    for (int y = 0; y < size.height(); ++y)
        std::memcpy(picture.y + std::size_t(y) * std::size_t(picture.y_stride),
                    lumaHalves[y < size.height() / 2 ? 0 : 1].data(), std::size_t(size.width()));
    const QSize half((size.width() + 1) / 2, (size.height() + 1) / 2);
    std::array<std::vector<uint8_t>, 4> chromaHalves; // blue and red differences, top then bottom
    for (int top = 0; top < 2; ++top) {
        for (int x = 0; x < half.width(); ++x) {
            const QColor &colour = colours[std::size_t(quarterOf(size, x * 2, top == 0 ? 0 : size.height() - 1))];
            chromaHalves[std::size_t(top * 2)].push_back(blueDifference(colour));
            chromaHalves[std::size_t(top * 2 + 1)].push_back(redDifference(colour));
        }
    }
    for (int y = 0; y < half.height(); ++y) {
        const std::size_t top = y * 2 < size.height() / 2 ? 0 : 2;
        const std::size_t at = std::size_t(y) * std::size_t(picture.uv_stride);
        std::memcpy(picture.u + at, chromaHalves[top].data(), std::size_t(half.width()));
        std::memcpy(picture.v + at, chromaHalves[top + 1].data(), std::size_t(half.width()));
    }
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    picture.writer = &WebPMemoryWrite;
    picture.custom_ptr = &writer;
    const bool encoded = WebPEncode(&config, &picture) != 0;
    WebPPictureFree(&picture);
    const QByteArray out = encoded ? QByteArray(reinterpret_cast<const char *>(writer.mem), qsizetype(writer.size))
                                   : QByteArray();
    WebPMemoryWriterClear(&writer);
    return out;
}

QByteArray LargePictures::losslessWebp(QSize size, QColor colour)
{
    // A lossless bit stream, its bits from the lowest of each byte: every prefix code is a "simple" one
    // of a single symbol, which takes no bits, so the pixels themselves are no bits at all.
    QByteArray bits;
    quint64 pending = 0;
    int pendingBits = 0;
    const auto put = [&](quint32 value, int count) {
        pending |= quint64(value) << pendingBits;
        pendingBits += count;
        while (pendingBits >= 8) {
            bits.append(char(pending & 0xff));
            pending >>= 8;
            pendingBits -= 8;
        }
    };
    const bool alpha = colour.alpha() != 255;
    put(0x2f, 8);
    put(quint32(size.width() - 1), 14);
    put(quint32(size.height() - 1), 14);
    put(alpha ? 1 : 0, 1);
    put(0, 3); // version
    put(0, 1); // no transform
    put(0, 1); // no colour cache
    put(0, 1); // one group of prefix codes for the whole picture
    const auto singleSymbol = [&](int symbol) {
        put(1, 1); // simple code
        put(0, 1); // one symbol
        put(1, 1); // of eight bits
        put(quint32(symbol), 8);
    };
    singleSymbol(colour.green());
    singleSymbol(colour.red());
    singleSymbol(colour.blue());
    singleSymbol(colour.alpha());
    singleSymbol(0); // distance
    put(0, 7);       // to the byte
    QByteArray chunk = bits;
    if (chunk.size() % 2)
        chunk.append('\0');
    QByteArray out("RIFF");
    appendLittleEndian(out, quint32(4 + 8 + chunk.size()), 4);
    out.append("WEBPVP8L");
    appendLittleEndian(out, quint32(bits.size()), 4);
    out.append(chunk);
    return out;
}

namespace {

int writeGifBytes(GifFileType *gif, const GifByteType *data, int length)
{
    static_cast<QByteArray *>(gif->UserData)->append(reinterpret_cast<const char *>(data), length);
    return length;
}

} // namespace

namespace {

// A GIF in quarters of `frames` frames, each of them the whole picture; a moving one says how long each
// frame is shown.
QByteArray gifFramesInQuarters(QSize size, const LargePictures::Quarters &colours, bool interlaced, int frames)
{
    QByteArray out;
    int error = 0;
    GifFileType *gif = EGifOpen(&out, &writeGifBytes, &error);
    if (!gif)
        return {};
    EGifSetGifVersion(gif, true);
    GifColorType table[4];
    int transparent = NO_TRANSPARENT_COLOR;
    for (int i = 0; i < 4; ++i) {
        table[i] = {GifByteType(colours[std::size_t(i)].red()), GifByteType(colours[std::size_t(i)].green()),
                    GifByteType(colours[std::size_t(i)].blue())};
        if (colours[std::size_t(i)].alpha() < 255)
            transparent = i;
    }
    ColorMapObject *map = GifMakeMapObject(4, table);
    EGifPutScreenDesc(gif, size.width(), size.height(), 8, 0, map);
    std::vector<GifPixelType> row(std::size_t(size.width()));
    const auto putRow = [&](int y) {
        for (int x = 0; x < size.width(); ++x)
            row[std::size_t(x)] = GifPixelType(quarterOf(size, x, y));
        EGifPutLine(gif, row.data(), size.width());
    };
    for (int frame = 0; frame < frames; ++frame) {
        if (transparent != NO_TRANSPARENT_COLOR || frames > 1) {
            GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, frames > 1 ? 10 : 0, transparent};
            GifByteType extension[4];
            const size_t length = EGifGCBToExtension(&control, extension);
            EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension);
        }
        EGifPutImageDesc(gif, 0, 0, size.width(), size.height(), interlaced, nullptr);
        if (interlaced) {
            const int starts[] = {0, 4, 2, 1};
            const int steps[] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass) {
                for (int y = starts[pass]; y < size.height(); y += steps[pass])
                    putRow(y);
            }
        } else {
            for (int y = 0; y < size.height(); ++y)
                putRow(y);
        }
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

// A BMP of the first header of Windows (40 bytes), its table of colours (four bytes an entry) and its
// pixels as given.
QByteArray bmpFile(QSize size, int bitsPerPixel, quint32 compression, const std::vector<QColor> &table,
                   const QByteArray &pixels)
{
    const quint32 pixelsAt = 14 + 40 + quint32(table.size()) * 4;
    QByteArray out("BM");
    appendLittleEndian(out, pixelsAt + quint32(pixels.size()), 4);
    appendLittleEndian(out, 0, 4);
    appendLittleEndian(out, pixelsAt, 4);
    appendLittleEndian(out, 40, 4);
    appendLittleEndian(out, quint32(size.width()), 4);
    appendLittleEndian(out, quint32(size.height()), 4);
    appendLittleEndian(out, 1, 2);
    appendLittleEndian(out, quint32(bitsPerPixel), 2);
    appendLittleEndian(out, compression, 4);
    appendLittleEndian(out, quint32(pixels.size()), 4);
    appendLittleEndian(out, 2835, 4);
    appendLittleEndian(out, 2835, 4);
    appendLittleEndian(out, quint32(table.size()), 4);
    appendLittleEndian(out, 0, 4);
    for (const QColor &colour : table) {
        out.append(char(colour.blue()));
        out.append(char(colour.green()));
        out.append(char(colour.red()));
        out.append('\0');
    }
    out.append(pixels);
    return out;
}

// The payload of a still WebP that a frame of a moving one carries: its alpha and picture chunks.
QByteArray framePayload(const QByteArray &still)
{
    QByteArray payload;
    for (qsizetype at = 12; at + 8 <= still.size();) {
        const QByteArray tag = still.mid(at, 4);
        const qsizetype length = qFromLittleEndian<quint32>(still.constData() + at + 4);
        const qsizetype padded = 8 + length + (length % 2);
        if (tag == "ALPH" || tag == "VP8 " || tag == "VP8L")
            payload.append(still.mid(at, padded));
        at += padded;
    }
    return payload;
}

void appendWebpChunk(QByteArray &out, const char *tag, const QByteArray &data)
{
    out.append(tag, 4);
    appendLittleEndian(out, quint32(data.size()), 4);
    out.append(data);
    if (data.size() % 2)
        out.append('\0');
}

} // namespace

QByteArray LargePictures::gifInQuarters(QSize size, const Quarters &colours, bool interlaced)
{
    return gifFramesInQuarters(size, colours, interlaced, 1);
}

QByteArray LargePictures::movingGifInQuarters(QSize size, const Quarters &colours, int frames)
{
    return gifFramesInQuarters(size, colours, false, frames);
}

QByteArray LargePictures::bmpInQuarters(QSize size, const Quarters &colours, int bitsPerPixel)
{
    const bool indexed = bitsPerPixel == 8;
    const qint64 stride = (qint64(size.width()) * bitsPerPixel + 31) / 32 * 4;
    const quint32 tableLength = indexed ? 256 * 4 : 0;
    const quint32 pixelsAt = 14 + 40 + tableLength;
    QByteArray out("BM");
    appendLittleEndian(out, quint32(pixelsAt + stride * size.height()), 4);
    appendLittleEndian(out, 0, 4);
    appendLittleEndian(out, pixelsAt, 4);
    appendLittleEndian(out, 40, 4);
    appendLittleEndian(out, quint32(size.width()), 4);
    appendLittleEndian(out, quint32(size.height()), 4);
    appendLittleEndian(out, 1, 2);
    appendLittleEndian(out, quint32(bitsPerPixel), 2);
    appendLittleEndian(out, 0, 4); // uncompressed
    appendLittleEndian(out, quint32(stride * size.height()), 4);
    appendLittleEndian(out, 2835, 4);
    appendLittleEndian(out, 2835, 4);
    appendLittleEndian(out, indexed ? 256 : 0, 4);
    appendLittleEndian(out, 0, 4);
    for (quint32 i = 0; i < tableLength / 4; ++i) {
        const QColor colour = i < 4 ? colours[i] : QColor(Qt::black);
        out.append(char(colour.blue()));
        out.append(char(colour.green()));
        out.append(char(colour.red()));
        out.append('\0');
    }
    out.reserve(out.size() + stride * size.height());
    // The rows of the top half are all alike, and so are those of the bottom half.
    std::array<QByteArray, 2> halves{QByteArray(stride, '\0'), QByteArray(stride, '\0')};
    for (int half = 0; half < 2; ++half) {
        char *row = halves[std::size_t(half)].data();
        for (int x = 0; x < size.width(); ++x) {
            const int quarter = quarterOf(size, x, half == 0 ? 0 : size.height() - 1);
            if (indexed) {
                row[x] = char(quarter);
                continue;
            }
            const QColor &colour = colours[std::size_t(quarter)];
            row[qsizetype(x) * 3] = char(colour.blue());
            row[qsizetype(x) * 3 + 1] = char(colour.green());
            row[qsizetype(x) * 3 + 2] = char(colour.red());
        }
    }
    for (int stored = 0; stored < size.height(); ++stored) {
        const int y = size.height() - 1 - stored;
        out.append(halves[y < size.height() / 2 ? 0 : 1]);
    }
    return out;
}

QByteArray LargePictures::bmpRunLengthInQuarters(QSize size, const Quarters &colours, int bitsPerPixel)
{
    QByteArray codes;
    const auto run = [&](int count, int index) {
        while (count > 0) {
            const int length = std::min(count, 254);
            codes.append(char(length));
            codes.append(char(bitsPerPixel == 4 ? index << 4 | index : index));
            count -= length;
        }
    };
    for (int stored = 0; stored < size.height(); ++stored) {
        const int y = size.height() - 1 - stored;
        const int left = size.width() / 2;
        run(left, quarterOf(size, 0, y));
        run(size.width() - left, quarterOf(size, size.width() - 1, y));
        codes.append('\0');
        codes.append(stored + 1 == size.height() ? '\1' : '\0');
    }
    std::vector<QColor> table(colours.begin(), colours.end());
    table.resize(bitsPerPixel == 4 ? 16 : 256, Qt::black);
    return bmpFile(size, bitsPerPixel, bitsPerPixel == 4 ? 2 : 1, table, codes);
}

QByteArray LargePictures::bmpRunLengthCoded(QSize size, int bitsPerPixel, const QByteArray &codes)
{
    std::vector<QColor> table;
    const int count = bitsPerPixel == 4 ? 16 : 256;
    for (int i = 0; i < count; ++i) {
        const int grey = bitsPerPixel == 4 ? i * 17 : i;
        table.emplace_back(grey, grey, grey);
    }
    return bmpFile(size, bitsPerPixel, bitsPerPixel == 4 ? 2 : 1, table, codes);
}

QByteArray LargePictures::os2BmpInQuarters(QSize size, const Quarters &colours, int bitsPerPixel)
{
    const bool indexed = bitsPerPixel == 8;
    const qint64 stride = (qint64(size.width()) * bitsPerPixel + 31) / 32 * 4;
    const quint32 pixelsAt = 14 + 12 + (indexed ? 256 * 3 : 0);
    QByteArray out("BM");
    appendLittleEndian(out, quint32(pixelsAt + stride * size.height()), 4);
    appendLittleEndian(out, 0, 4);
    appendLittleEndian(out, pixelsAt, 4);
    appendLittleEndian(out, 12, 4);
    appendLittleEndian(out, quint32(size.width()), 2);
    appendLittleEndian(out, quint32(size.height()), 2);
    appendLittleEndian(out, 1, 2);
    appendLittleEndian(out, quint32(bitsPerPixel), 2);
    for (int i = 0; indexed && i < 256; ++i) {
        const QColor colour = i < 4 ? colours[std::size_t(i)] : QColor(Qt::black);
        out.append(char(colour.blue()));
        out.append(char(colour.green()));
        out.append(char(colour.red()));
    }
    QByteArray row(stride, '\0');
    for (int stored = 0; stored < size.height(); ++stored) {
        const int y = size.height() - 1 - stored;
        for (int x = 0; x < size.width(); ++x) {
            const int quarter = quarterOf(size, x, y);
            if (indexed) {
                row[x] = char(quarter);
                continue;
            }
            const QColor &colour = colours[std::size_t(quarter)];
            row[qsizetype(x) * 3] = char(colour.blue());
            row[qsizetype(x) * 3 + 1] = char(colour.green());
            row[qsizetype(x) * 3 + 2] = char(colour.red());
        }
        out.append(row);
    }
    return out;
}

QByteArray LargePictures::oneBitBmp(QSize size, QColor left, QColor right)
{
    const qint64 stride = (qint64(size.width()) + 31) / 32 * 4;
    QByteArray row(stride, '\0');
    const qint64 half = size.width() / 2;
    for (qint64 x = half; x < size.width(); ++x) {
        if (x % 8 == 0 && x + 8 <= size.width()) {
            row[x / 8] = char(0xff);
            x += 7;
            continue;
        }
        row[x / 8] = char(uchar(row[x / 8]) | (0x80 >> (x % 8)));
    }
    QByteArray pixels;
    pixels.reserve(stride * size.height());
    for (int y = 0; y < size.height(); ++y)
        pixels.append(row);
    return bmpFile(size, 1, 0, {left, right}, pixels);
}

QByteArray LargePictures::movingWebp(QSize canvas, const std::vector<WebpFrame> &frames, bool alphaFlag)
{
    QByteArray body("WEBP");
    QByteArray header;
    header.append(char(0x02 | (alphaFlag ? 0x10 : 0)));
    header.append(QByteArray(3, '\0'));
    appendLittleEndian(header, quint32(canvas.width() - 1), 3);
    appendLittleEndian(header, quint32(canvas.height() - 1), 3);
    appendWebpChunk(body, "VP8X", header);
    QByteArray animation;
    appendLittleEndian(animation, 0xffffffff, 4);
    appendLittleEndian(animation, 0, 2);
    appendWebpChunk(body, "ANIM", animation);
    for (const WebpFrame &frame : frames) {
        int width = 0;
        int height = 0;
        WebPGetInfo(reinterpret_cast<const uint8_t *>(frame.still.constData()), std::size_t(frame.still.size()),
                    &width, &height);
        QByteArray data;
        appendLittleEndian(data, quint32(frame.at.x() / 2), 3);
        appendLittleEndian(data, quint32(frame.at.y() / 2), 3);
        appendLittleEndian(data, quint32(width - 1), 3);
        appendLittleEndian(data, quint32(height - 1), 3);
        appendLittleEndian(data, 100, 3);
        data.append('\2'); // no blending with what lies under it, nothing disposed
        data.append(framePayload(frame.still));
        appendWebpChunk(body, "ANMF", data);
    }
    QByteArray out("RIFF");
    appendLittleEndian(out, quint32(body.size()), 4);
    out.append(body);
    return out;
}

QByteArray LargePictures::cmykJpegInQuarters(QSize size, const std::array<quint32, 4> &cmykColours,
                                             bool progressive)
{
    std::vector<unsigned char> row(std::size_t(size.width()) * 4);
    return jpegOf(size, 4, JCS_CMYK, progressive, std::nullopt, {}, [&](int y) {
        for (int x = 0; x < size.width(); ++x)
            qToBigEndian(cmykColours[std::size_t(quarterOf(size, x, y))], row.data() + std::size_t(x) * 4);
        return row.data();
    });
}

QByteArray LargePictures::cmykJpegClaiming(QSize size)
{
    QByteArray out = cmykJpegInQuarters(QSize(16, 16), {0x80808080, 0x80808080, 0x80808080, 0x80808080}, true);
    // The frame header (a progressive one): its length, the precision, then the height and the width.
    const qsizetype frame = out.indexOf("\xff\xc2");
    if (frame < 0)
        return {};
    qToBigEndian(quint16(size.height()), out.data() + frame + 5);
    qToBigEndian(quint16(size.width()), out.data() + frame + 7);
    return out;
}
