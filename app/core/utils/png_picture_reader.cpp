#include "core/utils/png_picture_reader.h"

#include "core/utils/box_shrink.h"

#include <png.h>

#include <cstring>
#include <vector>

// libpng reports an error by a long jump back to the setjmp of the function that called it. Every
// function below that calls libpng sets its own, and holds nothing that a jump would have to destroy:
// what lives across a call (the rows, the shrink) belongs to the caller.
struct PngPictureReader::Stream
{
    const png_byte *data = nullptr;
    std::size_t length = 0;
    std::size_t at = 0;
    png_structp png = nullptr;
    png_infop info = nullptr;
    // The data ended before the picture did.
    bool endedEarly = false;

    ~Stream() { png_destroy_read_struct(&png, &info, nullptr); }
};

namespace {

using Refusal = PictureBytes::Refusal;

// Bytes a pixel of the widest row libpng keeps (16 bits a channel, with alpha), two of which it keeps:
// the row and the one before it, which its filters read.
constexpr qint64 kPngWidestPixelBytes = 8;
// Its buffers beside the rows (the inflater's window and state, the chunk being read).
constexpr qint64 kPngFixedBytes = qint64(1) << 20;

void readPngBytes(png_structp png, png_bytep out, std::size_t length)
{
    auto *stream = static_cast<PngPictureReader::Stream *>(png_get_io_ptr(png));
    if (length > stream->length - stream->at) {
        stream->endedEarly = true;
        png_error(png, "the picture ends early");
    }
    std::memcpy(out, stream->data + stream->at, length);
    stream->at += length;
}

[[noreturn]] void failPng(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void ignorePngWarning(png_structp, png_const_charp) {}

bool readPngHeader(PngPictureReader::Stream *stream)
{
    if (setjmp(png_jmpbuf(stream->png)))
        return false;
    png_set_read_fn(stream->png, stream, &readPngBytes);
    // The size is judged here (PictureBytes), not by libpng's own limit of a million pixels a side,
    // which would make a picture too large "no picture".
    png_set_user_limits(stream->png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_read_info(stream->png, stream->info);
    return true;
}

// Every pixel as 8-bit B, G, R, A in memory: a QRgb on a little-endian machine.
bool setUpPngRows(PngPictureReader::Stream *stream)
{
    if (setjmp(png_jmpbuf(stream->png)))
        return false;
    png_structp png = stream->png;
    png_set_expand(png); // palette to RGB, grey under 8 bits to 8, a transparent colour to alpha
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    png_set_bgr(png);
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
#else
    png_set_swap_alpha(png);
    png_set_filler(png, 0xff, PNG_FILLER_BEFORE);
#endif
    png_read_update_info(png, stream->info);
    return true;
}

// The grid of one Adam7 pass, or of the whole picture when it is not interlaced.
struct PngPass
{
    QPoint start;
    QPoint step;
    QSize count;
};

bool readPngPass(PngPictureReader::Stream *stream, BoxShrink *shrink, png_bytep row, int rows)
{
    if (setjmp(png_jmpbuf(stream->png)))
        return false;
    for (int j = 0; j < rows; ++j) {
        png_read_row(stream->png, row, nullptr);
        shrink->addRow(reinterpret_cast<const QRgb *>(row));
    }
    return true;
}

} // namespace

PngPictureReader::PngPictureReader(const QByteArray &bytes)
    : m_stream(std::make_unique<Stream>())
{
    m_stream->data = reinterpret_cast<const png_byte *>(bytes.constData());
    m_stream->length = std::size_t(bytes.size());
    m_stream->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, &failPng, &ignorePngWarning);
    if (!m_stream->png)
        return;
    m_stream->info = png_create_info_struct(m_stream->png);
    if (!m_stream->info || !readPngHeader(m_stream.get()))
        return;
    m_size = QSize(int(png_get_image_width(m_stream->png, m_stream->info)),
                   int(png_get_image_height(m_stream->png, m_stream->info)));
}

PngPictureReader::~PngPictureReader() = default;

qint64 PngPictureReader::memoryFor(QSize target) const
{
    const qint64 width = m_size.width();
    return width * (2 * kPngWidestPixelBytes + 4) + BoxShrink::memoryFor(target) + kPngFixedBytes;
}

std::expected<QImage, PictureBytes::Refusal> PngPictureReader::read(QSize target)
{
    if (m_size.isEmpty())
        return std::unexpected(Refusal::NotAPicture);
    png_structp png = m_stream->png;
    png_infop info = m_stream->info;
    const bool alpha = (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) != 0
                       || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    const bool interlaced = png_get_interlace_type(png, info) == PNG_INTERLACE_ADAM7;
    if (!setUpPngRows(m_stream.get()))
        return std::unexpected(Refusal::NotAPicture);
    BoxShrink shrink(m_size, target, alpha);
    if (!shrink.isValid())
        return std::unexpected(Refusal::NotAPicture);
    // One row of the widest pass: libpng gives an interlaced picture's passes as small pictures of their
    // own (it is not asked to put them together), whose pixels have known places in the whole.
    std::vector<png_byte> row(std::size_t(m_size.width()) * 4);
    std::vector<PngPass> passes;
    if (!interlaced) {
        passes.push_back({{0, 0}, {1, 1}, m_size});
    } else {
        const png_uint_32 width = png_uint_32(m_size.width());
        const png_uint_32 height = png_uint_32(m_size.height());
        for (int pass = 0; pass < 7; ++pass) {
            const QSize count(int(PNG_PASS_COLS(width, pass)), int(PNG_PASS_ROWS(height, pass)));
            if (count.isEmpty())
                continue;
            passes.push_back({{int(PNG_PASS_START_COL(pass)), int(PNG_PASS_START_ROW(pass))},
                              {1 << PNG_PASS_COL_SHIFT(pass), 1 << PNG_PASS_ROW_SHIFT(pass)},
                              count});
        }
    }
    for (const PngPass &pass : passes) {
        shrink.beginPass(pass.start, pass.step, pass.count);
        if (!readPngPass(m_stream.get(), &shrink, row.data(), pass.count.height()))
            return std::unexpected(m_stream->endedEarly ? Refusal::Incomplete : Refusal::NotAPicture);
    }
    return shrink.take();
}
