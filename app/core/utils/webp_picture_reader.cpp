#include "core/utils/webp_picture_reader.h"

#include <webp/decode.h>

WebpPictureReader::WebpPictureReader(const QByteArray &bytes)
    : m_bytes(bytes)
{
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(reinterpret_cast<const uint8_t *>(bytes.constData()), std::size_t(bytes.size()), &features)
        != VP8_STATUS_OK)
        return;
    m_size = QSize(features.width, features.height);
    m_alpha = features.has_alpha != 0;
    m_animated = features.has_animation != 0;
}

QImage WebpPictureReader::read(QSize target) const
{
    if (m_size.isEmpty() || m_animated)
        return {};
    QImage image(target, m_alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (image.isNull())
        return {};
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config))
        return {};
    if (target != m_size) {
        config.options.use_scaling = 1;
        config.options.scaled_width = target.width();
        config.options.scaled_height = target.height();
    }
    // Straight into the image: B, G, R, A in memory is a QRgb on a little-endian machine.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    config.output.colorspace = m_alpha ? MODE_bgrA : MODE_BGRA;
#else
    config.output.colorspace = m_alpha ? MODE_Argb : MODE_ARGB;
#endif
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = image.bits();
    config.output.u.RGBA.stride = int(image.bytesPerLine());
    config.output.u.RGBA.size = std::size_t(image.sizeInBytes());
    const VP8StatusCode status
        = WebPDecode(reinterpret_cast<const uint8_t *>(m_bytes.constData()), std::size_t(m_bytes.size()), &config);
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK)
        return {};
    return image;
}
