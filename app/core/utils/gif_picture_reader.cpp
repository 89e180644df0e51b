#include "core/utils/gif_picture_reader.h"

#include "core/utils/box_shrink.h"
#include "core/utils/picture_bytes.h"

#include <QRect>

#include <gif_lib.h>

#include <array>
#include <cstring>
#include <vector>

struct GifPictureReader::Stream
{
    const char *data = nullptr;
    std::size_t length = 0;
    std::size_t at = 0;
    GifFileType *gif = nullptr;
};

namespace {

constexpr int kGraphicControl = 0xf9;

int readGifBytes(GifFileType *gif, GifByteType *out, int length)
{
    auto *stream = static_cast<GifPictureReader::Stream *>(gif->UserData);
    const std::size_t available = std::min(std::size_t(std::max(length, 0)), stream->length - stream->at);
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

// Gives the rectangles of the screen outside `frame` as passes of transparent rows.
void coverOutside(BoxShrink &shrink, QSize screen, QRect frame)
{
    const std::vector<QRgb> clear(std::size_t(screen.width()), 0);
    if (frame.isEmpty())
        frame = QRect(0, 0, screen.width(), 0);
    const QRect parts[] = {
        QRect(0, 0, screen.width(), frame.top()),
        QRect(0, frame.bottom() + 1, screen.width(), screen.height() - frame.bottom() - 1),
        QRect(0, frame.top(), frame.left(), frame.height()),
        QRect(frame.right() + 1, frame.top(), screen.width() - frame.right() - 1, frame.height()),
    };
    for (const QRect &part : parts) {
        if (part.isEmpty())
            continue;
        shrink.beginPass(part.topLeft(), {1, 1}, part.size());
        while (shrink.wantsRows())
            shrink.addRow(clear.data());
    }
}

} // namespace

GifPictureReader::GifPictureReader(const QByteArray &bytes)
    : m_stream(new Stream)
{
    m_stream->data = bytes.constData();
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

QImage GifPictureReader::read(QSize target)
{
    if (m_size.isEmpty())
        return {};
    GifFileType *gif = m_stream->gif;
    int transparent = -1;
    if (!gifFirstFrame(gif, &transparent))
        return {};
    const GifImageDesc &description = gif->Image;
    const QRect stored(description.Left, description.Top, description.Width, description.Height);
    const QRect frame = stored.intersected(QRect(QPoint(0, 0), m_size));
    // A frame is read whole even where it lies off the screen: one far larger than any picture is broken.
    if (stored.isEmpty() || qint64(stored.width()) * stored.height() > PictureBytes::maxPixels)
        return {};
    const std::array<QRgb, 256> colours
        = gifColours(description.ColorMap ? description.ColorMap : gif->SColorMap, transparent);
    const bool alpha = transparent >= 0 || frame != QRect(QPoint(0, 0), m_size);
    BoxShrink shrink(m_size, target, alpha);
    if (!shrink.isValid())
        return {};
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
                return {};
            if (frame.isEmpty() || stored.top() + y > frame.bottom())
                continue;
            const int skipped = frame.left() - stored.left();
            for (int x = 0; x < frame.width(); ++x)
                row[std::size_t(x)] = colours[indexes[std::size_t(x + skipped)]];
            shrink.addRow(row.data());
        }
    }
    coverOutside(shrink, m_size, frame);
    return shrink.take();
}
