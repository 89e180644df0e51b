#include "core/utils/jpeg_picture_reader.h"

#include "core/utils/box_shrink.h"
#include "core/utils/exif_orientation.h"

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

// libjpeg reports an error through its error manager, which here jumps back to the setjmp of the
// function that called it. Every function below that calls libjpeg sets its own, and holds nothing
// that a jump would have to destroy: what lives across a call (the rows, the shrink) belongs to the
// caller.
struct JpegPictureReader::Stream
{
    struct Errors
    {
        jpeg_error_mgr manager;
        std::jmp_buf jump;
    };

    Errors errors{};
    jpeg_decompress_struct decoder{};
    bool created = false;

    ~Stream()
    {
        if (created)
            jpeg_destroy_decompress(&decoder);
    }
};

namespace {

[[noreturn]] void failJpeg(j_common_ptr decoder)
{
    std::longjmp(reinterpret_cast<JpegPictureReader::Stream::Errors *>(decoder->err)->jump, 1);
}

// Warnings (data that ends early, which libjpeg fills in grey) and traces are not printed.
void quietJpeg(j_common_ptr, int) {}

bool readJpegHeader(JpegPictureReader::Stream *stream, const QByteArray &bytes)
{
    if (setjmp(stream->errors.jump))
        return false;
    jpeg_create_decompress(&stream->decoder);
    stream->created = true;
    jpeg_mem_src(&stream->decoder, reinterpret_cast<const unsigned char *>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_save_markers(&stream->decoder, JPEG_APP0 + 1, 0xffff);
    return jpeg_read_header(&stream->decoder, TRUE) == JPEG_HEADER_OK;
}

int orientationOf(const jpeg_decompress_struct &decoder)
{
    for (jpeg_saved_marker_ptr marker = decoder.marker_list; marker; marker = marker->next) {
        if (marker->marker != JPEG_APP0 + 1)
            continue;
        const int orientation = ExifOrientation::fromJpegSegment(
            QByteArray::fromRawData(reinterpret_cast<const char *>(marker->data), int(marker->data_length)));
        if (orientation != 1)
            return orientation;
    }
    return 1;
}

// The smallest of the decoder's scales (n / 8) at which the picture is at least `target`.
unsigned int scaleNumerator(QSize stored, QSize target)
{
    for (unsigned int numerator = 1; numerator < 8; ++numerator) {
        const qint64 width = (qint64(stored.width()) * numerator + 7) / 8;
        const qint64 height = (qint64(stored.height()) * numerator + 7) / 8;
        if (width >= target.width() && height >= target.height())
            return numerator;
    }
    return 8;
}

bool startJpeg(JpegPictureReader::Stream *stream, unsigned int numerator)
{
    if (setjmp(stream->errors.jump))
        return false;
    jpeg_decompress_struct &decoder = stream->decoder;
    decoder.scale_num = numerator;
    decoder.scale_denom = 8;
    const bool cmyk = decoder.jpeg_color_space == JCS_CMYK || decoder.jpeg_color_space == JCS_YCCK;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    decoder.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
#else
    decoder.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_ARGB;
#endif
    return jpeg_start_decompress(&decoder) == TRUE;
}

// A CMYK row as stored by the programs that write it (Adobe's, inverted) to QRgb, in place.
void cmykToRgb(unsigned char *row, int width)
{
    auto *pixels = reinterpret_cast<QRgb *>(row);
    for (int x = 0; x < width; ++x) {
        const unsigned char *cmyk = row + qsizetype(x) * 4;
        const int k = cmyk[3];
        pixels[x] = qRgb(cmyk[0] * k / 255, cmyk[1] * k / 255, cmyk[2] * k / 255);
    }
}

bool readJpegRows(JpegPictureReader::Stream *stream, BoxShrink *shrink, unsigned char *row, bool cmyk)
{
    if (setjmp(stream->errors.jump))
        return false;
    jpeg_decompress_struct &decoder = stream->decoder;
    JSAMPROW rows[1] = {row};
    while (decoder.output_scanline < decoder.output_height) {
        if (jpeg_read_scanlines(&decoder, rows, 1) != 1)
            return false;
        if (cmyk)
            cmykToRgb(row, int(decoder.output_width));
        shrink->addRow(reinterpret_cast<const QRgb *>(row));
    }
    return true;
}

} // namespace

JpegPictureReader::JpegPictureReader(const QByteArray &bytes)
    : m_stream(std::make_unique<Stream>())
{
    m_stream->decoder.err = jpeg_std_error(&m_stream->errors.manager);
    m_stream->errors.manager.error_exit = &failJpeg;
    m_stream->errors.manager.emit_message = &quietJpeg;
    if (!readJpegHeader(m_stream.get(), bytes))
        return;
    m_size = QSize(int(m_stream->decoder.image_width), int(m_stream->decoder.image_height));
    m_orientation = orientationOf(m_stream->decoder);
}

JpegPictureReader::~JpegPictureReader() = default;

QImage JpegPictureReader::read(QSize target)
{
    if (m_size.isEmpty())
        return {};
    if (!startJpeg(m_stream.get(), scaleNumerator(m_size, target)))
        return {};
    const jpeg_decompress_struct &decoder = m_stream->decoder;
    const QSize decoded(int(decoder.output_width), int(decoder.output_height));
    BoxShrink shrink(decoded, target, false);
    if (!shrink.isValid() || decoded.width() < target.width() || decoded.height() < target.height())
        return {};
    std::vector<unsigned char> row(std::size_t(decoded.width()) * 4);
    shrink.beginWholePass();
    if (!readJpegRows(m_stream.get(), &shrink, row.data(), decoder.out_color_space == JCS_CMYK))
        return {};
    return shrink.take();
}
