#include "core/utils/gif_picture_reader.h"

#include "core/utils/box_shrink.h"

#include <QRect>

#include <gif_lib.h>

#include <array>
#include <cstring>
#include <vector>

struct GifPictureReader::Stream
{
    const uchar *data = nullptr;
    std::size_t length = 0;
    std::size_t at = 0;
    GifFileType *gif = nullptr;
    // The data ended before giflib had all it asked for.
    bool endedEarly = false;
};

namespace {

using Refusal = PictureBytes::Refusal;

constexpr int kGraphicControl = 0xf9;
// GIF stores a frame's width in 16 bits: a row of indexes and one of colours.
constexpr qint64 kGifRowBytes = 0xffff * (1 + 4);
// giflib's own: the decompressor's tables, the first frame's description.
constexpr qint64 kGifFixedBytes = qint64(1) << 20;

// The bytes that introduce a GIF's records after its header.
constexpr uchar kExtensionIntroducer = 0x21;
constexpr uchar kImageSeparator = 0x2c;
constexpr uchar kTrailer = 0x3b;

int readGifBytes(GifFileType *gif, GifByteType *out, int length)
{
    auto *stream = static_cast<GifPictureReader::Stream *>(gif->UserData);
    const std::size_t wanted = std::size_t(std::max(length, 0));
    const std::size_t available = std::min(wanted, stream->length - stream->at);
    if (available < wanted)
        stream->endedEarly = true;
    std::memcpy(out, stream->data + stream->at, available);
    stream->at += available;
    return int(available);
}

// The rows of an interlaced frame come in four passes: every eighth from the first, every eighth from
// the fifth, every fourth from the third, every second from the second.
struct GifRowPass
{
    int start;
    int step;
};
constexpr std::array<GifRowPass, 4> kInterlacedPasses{{{0, 8}, {4, 8}, {2, 4}, {1, 2}}};

// The colours of the frame's table as QRgb, the transparent index (if any) transparent.
std::array<QRgb, 256> gifColours(const ColorMapObject *map, int transparent)
{
    std::array<QRgb, 256> colours{};
    colours.fill(qRgb(0, 0, 0));
    if (map) {
        for (int i = 0; i < map->ColorCount && i < 256; ++i)
            colours[std::size_t(i)] = qRgb(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue);
    }
    if (transparent >= 0 && transparent < 256)
        colours[std::size_t(transparent)] = 0;
    return colours;
}

// Skips extensions up to the first frame's description, noting its transparent colour; false when the
// data ends or breaks before it.
bool gifFirstFrame(GifFileType *gif, int *transparent)
{
    for (;;) {
        GifRecordType record;
        if (DGifGetRecordType(gif, &record) != GIF_OK)
            return false;
        if (record == IMAGE_DESC_RECORD_TYPE)
            return DGifGetImageDesc(gif) == GIF_OK;
        if (record == TERMINATE_RECORD_TYPE)
            return false;
        if (record != EXTENSION_RECORD_TYPE)
            continue;
        int code = 0;
        GifByteType *extension = nullptr;
        if (DGifGetExtension(gif, &code, &extension) != GIF_OK)
            return false;
        if (code == kGraphicControl && extension) {
            GraphicsControlBlock control;
            if (DGifExtensionToGCB(extension[0], extension + 1, &control) == GIF_OK)
                *transparent = control.TransparentColor;
        }
        while (extension) {
            if (DGifGetExtensionNext(gif, &extension) != GIF_OK)
                return false;
        }
    }
}

// Steps over a run of sub-blocks (a length byte, that many bytes; a length of 0 ends the run); false
// when the data ends inside it.
bool skipSubBlocks(const GifPictureReader::Stream &stream, std::size_t *at)
{
    for (;;) {
        if (*at >= stream.length)
            return false;
        const std::size_t length = stream.data[(*at)++];
        if (length == 0)
            return true;
        *at += length;
    }
}

// Whether the data goes on whole after the first frame: its records (extensions, frames) are stepped
// over by their lengths, without decoding anything, up to the trailer. giflib has read the first
// frame's data to its end. A file that ends where a record would begin lacks only its trailer and is
// taken; bytes that start no record end what is read of it, as they end any reader's.
bool restIsWhole(const GifPictureReader::Stream &stream)
{
    std::size_t at = stream.at;
    while (at < stream.length) {
        const uchar introducer = stream.data[at++];
        if (introducer == kTrailer)
            return true;
        if (introducer == kExtensionIntroducer) {
            if (++at > stream.length || !skipSubBlocks(stream, &at))
                return false;
            continue;
        }
        if (introducer != kImageSeparator)
            return true;
        // Left, top, width and height (two bytes each), then the flags: bit 7 a table of its own of
        // 2^(n+1) colours of three bytes. The compressed data follows its code size.
        constexpr std::size_t kDescriptionLength = 9;
        if (at + kDescriptionLength > stream.length)
            return false;
        const uchar flags = stream.data[at + kDescriptionLength - 1];
        at += kDescriptionLength;
        if (flags & 0x80)
            at += 3 * (std::size_t(1) << ((flags & 0x07) + 1));
        if (++at > stream.length || !skipSubBlocks(stream, &at))
            return false;
    }
    return at == stream.length;
}

} // namespace

GifPictureReader::GifPictureReader(const QByteArray &bytes)
    : m_stream(new Stream)
{
    m_stream->data = reinterpret_cast<const uchar *>(bytes.constData());
    m_stream->length = std::size_t(bytes.size());
    int error = 0;
    m_stream->gif = DGifOpen(m_stream, &readGifBytes, &error);
    if (!m_stream->gif)
        return;
    m_size = QSize(m_stream->gif->SWidth, m_stream->gif->SHeight);
}

GifPictureReader::~GifPictureReader()
{
    if (m_stream->gif) {
        int error = 0;
        DGifCloseFile(m_stream->gif, &error);
    }
    delete m_stream;
}

qint64 GifPictureReader::memoryFor(QSize target) const
{
    return kGifRowBytes + BoxShrink::memoryFor(target) + kGifFixedBytes;
}

std::expected<QImage, PictureBytes::Refusal> GifPictureReader::read(QSize target)
{
    if (m_size.isEmpty())
        return std::unexpected(Refusal::NotAPicture);
    const auto refusal = [this] {
        return std::unexpected(m_stream->endedEarly ? Refusal::Incomplete : Refusal::NotAPicture);
    };
    GifFileType *gif = m_stream->gif;
    int transparent = -1;
    if (!gifFirstFrame(gif, &transparent))
        return refusal();
    const GifImageDesc &description = gif->Image;
    const QRect stored(description.Left, description.Top, description.Width, description.Height);
    const QRect frame = stored.intersected(QRect(QPoint(0, 0), m_size));
    // A frame is read whole even where it lies off the screen: one far larger than any picture is broken.
    if (stored.isEmpty() || qint64(stored.width()) * stored.height() > PictureBytes::maxPixels)
        return std::unexpected(Refusal::NotAPicture);
    const std::array<QRgb, 256> colours
        = gifColours(description.ColorMap ? description.ColorMap : gif->SColorMap, transparent);
    const bool alpha = transparent >= 0 || frame != QRect(QPoint(0, 0), m_size);
    BoxShrink shrink(m_size, target, alpha);
    if (!shrink.isValid())
        return std::unexpected(Refusal::NotAPicture);
    std::vector<GifPixelType> indexes(std::size_t(stored.width()));
    std::vector<QRgb> row(std::size_t(stored.width()));
    const std::vector<GifRowPass> passes = description.Interlace
                                               ? std::vector<GifRowPass>(kInterlacedPasses.begin(),
                                                                         kInterlacedPasses.end())
                                               : std::vector<GifRowPass>{{0, 1}};
    for (const GifRowPass &pass : passes) {
        // The rows of the pass that lie on the screen; the frame's columns off it are left out.
        const int firstRow = pass.start;
        int rowsOnScreen = 0;
        for (int y = firstRow; y < stored.height(); y += pass.step) {
            if (stored.top() + y <= frame.bottom())
                ++rowsOnScreen;
        }
        if (!frame.isEmpty())
            shrink.beginPass({frame.left(), stored.top() + firstRow}, {1, pass.step},
                             {frame.width(), rowsOnScreen});
        for (int y = firstRow; y < stored.height(); y += pass.step) {
            if (DGifGetLine(gif, indexes.data(), stored.width()) != GIF_OK)
                return refusal();
            if (frame.isEmpty() || stored.top() + y > frame.bottom())
                continue;
            const int skipped = frame.left() - stored.left();
            for (int x = 0; x < frame.width(); ++x)
                row[std::size_t(x)] = colours[indexes[std::size_t(x + skipped)]];
            shrink.addRow(row.data());
        }
    }
    if (!restIsWhole(*m_stream))
        return std::unexpected(Refusal::Incomplete);
    shrink.fillOutside(frame, 0);
    return shrink.take();
}
