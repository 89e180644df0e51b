/*
 * Parses the header in the constructor into a canvas size and one frame record, which points into
 * the caller's bytes and is what memoryFor() and read() work from. An animated file goes through
 * the demuxer to find that frame; a still one is its own frame. read() checks the record, then
 * decodes either straight into the result or into a buffer that BoxShrink turns into the result.
 * The constructor reports no failure itself: it shows later as an empty size or a Refusal.
 */
#include "core/utils/webp_picture_reader.h"

#include "core/utils/box_shrink.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <vector>

namespace {

using Refusal = PictureBytes::Refusal;

// libwebp's bitstream format numbers.
constexpr int kLossless = 2;
// What libwebp keeps beside a picture's whole buffers, in bytes a pixel of its width: the rows of
// colour (and their filtering) a lossy decoder works in, the rows a lossless one caches, the rows its
// scaling sums.
constexpr qint64 kWebpRowBytesPerColumn = 256;
constexpr qint64 kWebpFixedBytes = qint64(1) << 20;

const uint8_t *bytesOf(const QByteArray &bytes)
{
    return reinterpret_cast<const uint8_t *>(bytes.constData());
}

// For failures only: VP8_STATUS_OK would come out as NotAPicture too.
Refusal refusalOf(VP8StatusCode status)
{
    return status == VP8_STATUS_NOT_ENOUGH_DATA ? Refusal::Incomplete : Refusal::NotAPicture;
}

} // namespace

void WebpPictureReader::DemuxerDeleter::operator()(WebPDemuxer *demuxer) const
{
    WebPDemuxDelete(demuxer);
}

WebpPictureReader::WebpPictureReader(const QByteArray &bytes)
    : m_bytes(bytes)
{
    WebPBitstreamFeatures features;
    // On failure m_size stays empty, which read() answers with NotAPicture.
    if (WebPGetFeatures(bytesOf(bytes), std::size_t(bytes.size()), &features) != VP8_STATUS_OK)
        return;
    if (features.has_animation) {
        readAnimation();
        return;
    }
    // A still picture's frame is its canvas, so fillsTheCanvas() holds and read() takes the
    // readScaled() path.
    m_size = QSize(features.width, features.height);
    m_frame = {bytesOf(bytes), std::size_t(bytes.size()), QRect(QPoint(0, 0), m_size),
               features.has_alpha != 0, features.format == kLossless};
}

WebpPictureReader::~WebpPictureReader() = default;

// The canvas, and the first frame where it lies on it; a file that ends early still tells them.
void WebpPictureReader::readAnimation()
{
    const WebPData whole{bytesOf(m_bytes), std::size_t(m_bytes.size())};
    WebPDemuxState state = WEBP_DEMUX_PARSE_ERROR;
    m_demuxer.reset(WebPDemuxPartial(&whole, &state));
    // The states are ordered, so this covers a parse error as well as a header not yet complete.
    if (!m_demuxer || state < WEBP_DEMUX_PARSED_HEADER)
        return;
    m_size = QSize(int(WebPDemuxGetI(m_demuxer.get(), WEBP_FF_CANVAS_WIDTH)),
                   int(WebPDemuxGetI(m_demuxer.get(), WEBP_FF_CANVAS_HEIGHT)));
    m_whole = state == WEBP_DEMUX_DONE;
    WebPIterator first;
    // Frame numbers start at 1; 0 would ask for the last frame.
    if (!WebPDemuxGetFrame(m_demuxer.get(), 1, &first))
        return;
    WebPBitstreamFeatures features;
    // The iterator tells of alpha but not of the coding, so the fragment's own header is asked; if
    // that fails, the frame counts as lossy.
    const bool known = WebPGetFeatures(first.fragment.bytes, first.fragment.size, &features) == VP8_STATUS_OK;
    m_frame = {first.fragment.bytes, first.fragment.size,
               QRect(first.x_offset, first.y_offset, first.width, first.height), first.has_alpha != 0,
               known && features.format == kLossless};
    m_whole = m_whole && first.complete;
    // The fragment lies in the caller's bytes, not in the iterator, so m_frame.data stays valid
    // after this.
    WebPDemuxReleaseIterator(&first);
}

// A lossless 4000 by 3000 frame that fills its canvas counts 48,000,000 bytes for pixels,
// 1,024,000 for rows and 1,048,576 fixed, plus BoxShrink's share for the target.
qint64 WebpPictureReader::memoryFor(QSize target) const
{
    const qint64 pixels = qint64(m_frame.place.width()) * m_frame.place.height();
    // A lossless frame is held whole at four bytes a pixel; a lossy one's alpha plane at one, and
    // again while it is decoded.
    qint64 held = m_frame.lossless ? 4 * pixels : (m_frame.alpha ? 2 * pixels : 0);
    if (!fillsTheCanvas())
        held += 4 * pixels; // the frame at its own size
    return held + m_frame.place.width() * kWebpRowBytesPerColumn + BoxShrink::memoryFor(target)
           + kWebpFixedBytes;
}

std::expected<QImage, PictureBytes::Refusal> WebpPictureReader::read(QSize target) const
{
    if (m_size.isEmpty())
        return std::unexpected(Refusal::NotAPicture);
    // Asked before the frame is looked at: a file cut short may have no frame yet, and that is
    // Incomplete, not NotAPicture.
    if (!m_whole)
        return std::unexpected(Refusal::Incomplete);
    if (!m_frame.data || m_frame.place.isEmpty() || !QRect(QPoint(0, 0), m_size).contains(m_frame.place))
        return std::unexpected(Refusal::NotAPicture);
    return fillsTheCanvas() ? readScaled(target) : readOnCanvas(target);
}

std::expected<QImage, PictureBytes::Refusal> WebpPictureReader::readScaled(QSize target) const
{
    // The format must agree with the colour mode chosen below: bgrA and Argb give premultiplied
    // colour, BGRA and ARGB plain colour.
    QImage image(target, m_frame.alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (image.isNull())
        return std::unexpected(Refusal::NotAPicture);
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config))
        return std::unexpected(Refusal::NotAPicture);
    if (target != m_size) {
        config.options.use_scaling = 1;
        config.options.scaled_width = target.width();
        config.options.scaled_height = target.height();
    }
    // Straight into the image: B, G, R, A in memory is a QRgb on a little-endian machine.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    config.output.colorspace = m_frame.alpha ? MODE_bgrA : MODE_BGRA;
#else
    config.output.colorspace = m_frame.alpha ? MODE_Argb : MODE_ARGB;
#endif
    // libwebp writes into the image's own memory, so the stride and size given must be those of
    // the image.
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = image.bits();
    config.output.u.RGBA.stride = int(image.bytesPerLine());
    config.output.u.RGBA.size = std::size_t(image.sizeInBytes());
    const VP8StatusCode status = WebPDecode(m_frame.data, m_frame.length, &config);
    // Frees only what libwebp allocated; the external pixels stay with the image, on success and
    // failure alike.
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK)
        return std::unexpected(refusalOf(status));
    return image;
}

std::expected<QImage, PictureBytes::Refusal> WebpPictureReader::readOnCanvas(QSize target) const
{
    const QSize frameSize = m_frame.place.size();
    std::vector<QRgb> pixels(std::size_t(frameSize.width()) * std::size_t(frameSize.height()));
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config))
        return std::unexpected(Refusal::NotAPicture);
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    config.output.colorspace = MODE_BGRA;
#else
    config.output.colorspace = MODE_ARGB;
#endif
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = reinterpret_cast<uint8_t *>(pixels.data());
    // Rows lie without gaps, so row y starts at pixel y times the width, as the loop below
    // reckons: in a frame 300 wide, row 2 starts at pixel 600.
    config.output.u.RGBA.stride = frameSize.width() * int(sizeof(QRgb));
    config.output.u.RGBA.size = pixels.size() * sizeof(QRgb);
    const VP8StatusCode status = WebPDecode(m_frame.data, m_frame.length, &config);
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK)
        return std::unexpected(refusalOf(status));
    // Set up for the whole canvas, not the frame, so the frame's offset is passed on in canvas
    // pixels.
    BoxShrink shrink(m_size, target, true);
    if (!shrink.isValid())
        return std::unexpected(Refusal::NotAPicture);
    shrink.beginPass(m_frame.place.topLeft(), {1, 1}, frameSize);
    for (int y = 0; y < frameSize.height(); ++y)
        shrink.addRow(pixels.data() + std::size_t(y) * std::size_t(frameSize.width()));
    shrink.fillOutside(m_frame.place, 0);
    return shrink.take();
}
