#include "core/utils/jpeg_picture_reader.h"

#include "core/utils/box_shrink.h"
#include "core/utils/exif_orientation.h"
#include "core/utils/picture_memory.h"

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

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
        // The data ended before the picture did.
        bool endedEarly = false;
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

using Refusal = PictureBytes::Refusal;

// libjpeg's buffers beside the coefficients (tables, the entropy decoder's state).
constexpr qint64 kJpegFixedBytes = qint64(1) << 20;
// Its bands of rows, in bytes a decoded pixel of the width: for each component a few rows of blocks
// (with the rows around them that smooth upsampling reads), and the row of colour handed over.
constexpr qint64 kJpegBandBytesPerColumn = 64;

JpegPictureReader::Stream::Errors *errorsOf(j_common_ptr decoder)
{
    return reinterpret_cast<JpegPictureReader::Stream::Errors *>(decoder->err);
}

[[noreturn]] void failJpeg(j_common_ptr decoder)
{
    std::longjmp(errorsOf(decoder)->jump, 1);
}

// Where the data ends early libjpeg only warns (at the file's end, or at a marker inside a scan's data)
// and goes on as if the rest were grey: that ends the read. Other warnings and traces are not printed.
void noteJpegMessage(j_common_ptr decoder, int level)
{
    if (level >= 0)
        return;
    const int code = decoder->err->msg_code;
    if (code != JWRN_JPEG_EOF && code != JWRN_HIT_MARKER)
        return;
    errorsOf(decoder)->endedEarly = true;
    failJpeg(decoder);
}

bool readJpegHeader(JpegPictureReader::Stream *stream, const QByteArray &bytes)
{
    if (setjmp(stream->errors.jump))
        return false;
    jpeg_create_decompress(&stream->decoder);
    stream->created = true;
    // Past what one read may hold libjpeg stops with an error rather than take more.
    stream->decoder.mem->max_memory_to_use = long(PictureMemory::budget);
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

qint64 roundedUp(qint64 value, qint64 multiple)
{
    return (value + multiple - 1) / multiple * multiple;
}

// The coefficients libjpeg keeps for the whole picture when its scans must all be read before any row
// comes out (progressive, or components in scans of their own): 64 of two bytes a block of each
// component, its blocks counted to whole units of its sampling.
qint64 wholeCoefficientBytes(const jpeg_decompress_struct &decoder)
{
    if (!decoder.progressive_mode && decoder.comps_in_scan >= decoder.num_components)
        return 0;
    qint64 bytes = 0;
    for (int i = 0; i < decoder.num_components; ++i) {
        const jpeg_component_info &component = decoder.comp_info[i];
        bytes += roundedUp(component.width_in_blocks, component.h_samp_factor)
                 * roundedUp(component.height_in_blocks, component.v_samp_factor) * qint64(sizeof(JBLOCK));
    }
    return bytes;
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
    m_stream->errors.manager.emit_message = &noteJpegMessage;
    if (!readJpegHeader(m_stream.get(), bytes))
        return;
    m_size = QSize(int(m_stream->decoder.image_width), int(m_stream->decoder.image_height));
    m_orientation = orientationOf(m_stream->decoder);
}

JpegPictureReader::~JpegPictureReader() = default;

qint64 JpegPictureReader::memoryFor(QSize target) const
{
    const jpeg_decompress_struct &decoder = m_stream->decoder;
    const qint64 decodedWidth = (qint64(m_size.width()) * scaleNumerator(m_size, target) + 7) / 8;
    const qint64 band = roundedUp(decodedWidth, 8 * decoder.max_h_samp_factor) * decoder.num_components
                        * kJpegBandBytesPerColumn;
    return wholeCoefficientBytes(decoder) + band + BoxShrink::memoryFor(target) + kJpegFixedBytes;
}

std::expected<QImage, PictureBytes::Refusal> JpegPictureReader::read(QSize target)
{
    if (m_size.isEmpty())
        return std::unexpected(Refusal::NotAPicture);
    const auto refusal = [this] {
        return std::unexpected(m_stream->errors.endedEarly ? Refusal::Incomplete : Refusal::NotAPicture);
    };
    if (!startJpeg(m_stream.get(), scaleNumerator(m_size, target)))
        return refusal();
    const jpeg_decompress_struct &decoder = m_stream->decoder;
    const QSize decoded(int(decoder.output_width), int(decoder.output_height));
    BoxShrink shrink(decoded, target, false);
    if (!shrink.isValid() || decoded.width() < target.width() || decoded.height() < target.height())
        return std::unexpected(Refusal::NotAPicture);
    std::vector<unsigned char> row(std::size_t(decoded.width()) * 4);
    shrink.beginWholePass();
    if (!readJpegRows(m_stream.get(), &shrink, row.data(), decoder.out_color_space == JCS_CMYK))
        return refusal();
    return shrink.take();
}
