/*
 * Encodes text with libqrencode into an image of one pixel per module and paints it enlarged.
 * setContent() encodes once and keeps the result, so a repaint only scales the stored image. Text
 * that cannot be encoded leaves a null image, and the view then shows just its background.
 */
#include "features/auth/presentation/widgets/qr_code_view.h"

#include "shared/theme/app_theme.h"

#include <QPainter>

#include <qrencode.h>

#include <memory>

QrCodeView::QrCodeView(int side, QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(side, side);
}

void QrCodeView::setContent(const QString &content)
{
    m_content = content;
    m_modules = encode(content);
    update();
}

QImage QrCodeView::encode(const QString &content)
{
    const QByteArray utf8 = content.toUtf8();
    // The library allocates the code, so QRcode_free must release it on every way out. Version 0
    // lets it choose the smallest symbol that fits the UTF-8 bytes.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(utf8.size()), reinterpret_cast<const unsigned char *>(utf8.constData()), 0,
                          QR_ECLEVEL_M),
        &QRcode_free);
    if (!code)
        return {};
    QImage image(code->width, code->width, QImage::Format_Mono);
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    for (int y = 0; y < code->width; ++y) {
        // Only the lowest bit of a module byte tells dark from light; the others describe its role
        // in the symbol. The bit serves as the index into the colour table, where 1 is black.
        for (int x = 0; x < code->width; ++x)
            image.setPixel(x, y, code->data[y * code->width + x] & 1);
    }
    return image;
}

void QrCodeView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), AppTheme::surface());
    if (m_modules.isNull())
        return;
    // Whole pixels per module keep the edges sharp for the phone's camera.
    const int module = qMax(1, width() / m_modules.width());
    // A view 200 wide with 29 modules gives 6 pixels per module and a side of 174, leaving 13 on
    // each side.
    const int side = module * m_modules.width();
    const QRect target((width() - side) / 2, (height() - side) / 2, side, side);
    painter.drawImage(target, m_modules);
}
