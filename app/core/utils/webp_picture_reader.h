#pragma once

#include "core/utils/picture_bytes.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>

#include <expected>
#include <memory>

struct WebPDemuxer;

// Reads a WebP picture through libwebp: a still one, or the first frame of a moving one on its canvas
// (what the frame leaves uncovered is transparent). A picture that fills its canvas is decoded
// straight into the size wanted (libwebp's own scaling as the rows come): a lossy one a few rows at a
// time (its alpha plane, where it has one, whole at a byte a pixel), a lossless one held whole by
// libwebp (four bytes a pixel), since its pixels may copy any earlier ones. A first frame smaller than
// its canvas is decoded at its own size and brought to the size wanted with its surroundings
// (BoxShrink). A moving picture whose data ends before its last frame does was cut short.
class WebpPictureReader
{
public:
    // Reads the header at once; the bytes must outlive the reader.
    explicit WebpPictureReader(const QByteArray &bytes);
    ~WebpPictureReader();
    WebpPictureReader(const WebpPictureReader &) = delete;
    WebpPictureReader &operator=(const WebpPictureReader &) = delete;

    // The picture's size (a moving one's canvas); empty when the bytes are no readable WebP.
    QSize size() const { return m_size; }
    // What read(target) holds at most, the result included, in bytes.
    qint64 memoryFor(QSize target) const;
    // The picture brought to `target` (at most its size), or why it gives none.
    std::expected<QImage, PictureBytes::Refusal> read(QSize target) const;

private:
    // The picture's one frame, or a moving picture's first.
    struct Frame
    {
        const uint8_t *data = nullptr;
        std::size_t length = 0;
        QRect place;
        bool alpha = false;
        bool lossless = false;
    };

    struct DemuxerDeleter
    {
        void operator()(WebPDemuxer *demuxer) const;
    };

    void readAnimation();
    bool fillsTheCanvas() const { return m_frame.place == QRect(QPoint(0, 0), m_size); }
    std::expected<QImage, PictureBytes::Refusal> readScaled(QSize target) const;
    std::expected<QImage, PictureBytes::Refusal> readOnCanvas(QSize target) const;

    const QByteArray &m_bytes;
    std::unique_ptr<WebPDemuxer, DemuxerDeleter> m_demuxer;
    QSize m_size;
    Frame m_frame;
    // Whether the bytes hold all the picture's container announces.
    bool m_whole = true;
};
