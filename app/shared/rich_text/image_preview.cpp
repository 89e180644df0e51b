/*
 * Shows one picture over the whole window and lets the mouse zoom, move and close it.
 * showImagePreview() puts the widget in an overlay dialog and starts the load, whose result fills
 * m_image or brings up the error. The view is described by m_zoom and m_offset, the shift of the
 * picture's centre from the window's; wheel, drag and resize change it and then call keepInside(),
 * and painting derives the rectangle from it.
 */
#include "shared/rich_text/image_preview.h"

#include "shared/rich_text/diary_image_loader.h"
#include "shared/widgets/load_state_view.h"
#include "shared/widgets/overlay_dialog.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace {

constexpr qreal kDragThreshold = 4;
constexpr qreal kWheelStep = 1.15;

} // namespace

void ImagePreview::showImagePreview(QWidget *context, const QString &address, DiaryImageLoader *loader)
{
    auto *dialog = new OverlayDialog(context, {.maxWidth = QWIDGETSIZE_MAX,
                                               .maxHeight = QWIDGETSIZE_MAX,
                                               .inset = 0,
                                               .fill = true,
                                               .barrierDismissible = true});
    auto *preview = new ImagePreview(loader);
    connect(preview, &ImagePreview::closeRequested, dialog, [dialog] { dialog->pop(); });
    dialog->setPanel(preview);
    dialog->showForResult();
    preview->load(address);
}

ImagePreview::ImagePreview(DiaryImageLoader *loader)
    : m_loader(loader),
      m_state(new LoadStateView(nullptr, this))
{
    setObjectName(QStringLiteral("imagePreview"));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::black);
    colours.setColor(QPalette::Highlight, Qt::white);
    setPalette(colours);
    QColor faint = Qt::white;
    faint.setAlphaF(0.7);
    m_state->setErrorInk(faint);
    // The preview paints the picture itself, under the state's empty content; the spinner and the
    // failure stand over it in white, and every click, drag and turn of the wheel is the preview's.
    m_state->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *layers = new QVBoxLayout(this);
    layers->setContentsMargins(0, 0, 0, 0);
    layers->addWidget(m_state);
}

void ImagePreview::load(const QString &address)
{
    // The picture may arrive after the preview was closed and destroyed, so the continuation tests
    // a guarded pointer instead of using `this`.
    QPointer guard(this);
    auto loaded = [guard](DiaryImageLoader::FullPicture picture) {
        if (!guard)
            return;
        guard->m_image = picture.image;
        if (picture.image.isNull())
            guard->m_state->showError(QStringLiteral("图片加载失败"));
        else
            guard->m_state->showContent();
        guard->update();
    };
    // A loader that is gone counts as a failed load: the empty picture takes the same path to the
    // error text.
    if (!m_loader) {
        loaded({});
        return;
    }
    m_loader->loadFull(address, PictureMemory::Stop::whenGone(this)).then(loaded);
}

QRectF ImagePreview::pictureRect() const
{
    // At zoom 1 the picture just fits: 400 by 200 in a window of 800 by 600 becomes 800 by 400,
    // and at zoom 2 it is 1600 by 800.
    const QSizeF fitted = QSizeF(m_image.size()).scaled(size(), Qt::KeepAspectRatio) * m_zoom;
    const QPointF centre = QRectF(rect()).center() + m_offset;
    return {centre - QPointF(fitted.width() / 2, fitted.height() / 2), fitted};
}

// The zoomed picture never leaves a gap on a side where it is larger than the window.
void ImagePreview::keepInside()
{
    const QSizeF fitted = QSizeF(m_image.size()).scaled(size(), Qt::KeepAspectRatio) * m_zoom;
    // Half of what sticks out is the farthest the centre may move. 1600 by 800 in 800 by 600
    // allows 400 sideways and 100 up or down; a side that fits allows 0 and stays centred.
    const qreal spareX = std::max<qreal>(0, (fitted.width() - width()) / 2);
    const qreal spareY = std::max<qreal>(0, (fitted.height() - height()) / 2);
    m_offset = {std::clamp(m_offset.x(), -spareX, spareX), std::clamp(m_offset.y(), -spareY, spareY)};
}

void ImagePreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_image.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(pictureRect(), m_image);
}

void ImagePreview::wheelEvent(QWheelEvent *event)
{
    if (m_image.isNull())
        return;
    // A usual wheel notch is 120 units, and finer devices give fractions of a step. Two notches
    // from zoom 1 make 1.15 squared, about 1.32.
    const qreal steps = event->angleDelta().y() / 120.0;
    const qreal zoom = std::clamp(m_zoom * std::pow(kWheelStep, steps), 1.0, maxZoom);
    // The point under the pointer stays where it is.
    const QPointF towards = event->position() - QRectF(rect()).center() - m_offset;
    // Needs the old zoom, so it comes before the assignment. With the pointer 100 right of the
    // picture's centre and a growth of 1.15, the centre moves 15 left and the point, now 115 from
    // it, stays under the pointer.
    m_offset -= towards * (zoom / m_zoom - 1);
    m_zoom = zoom;
    keepInside();
    update();
}

void ImagePreview::mousePressEvent(QMouseEvent *event)
{
    m_pressedAt = event->position();
    m_offsetAtPress = m_offset;
    m_dragged = false;
}

void ImagePreview::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF moved = event->position() - m_pressedAt;
    // A shaky click that moves less than 4 pixels still closes the preview. Once the threshold is
    // passed, m_dragged stays set, so dragging back to the start is no click.
    if (!m_dragged && std::hypot(moved.x(), moved.y()) < kDragThreshold)
        return;
    m_dragged = true;
    // Counted from the offset at the press rather than from the last move, so what keepInside()
    // cut off does not add up.
    m_offset = m_offsetAtPress + moved;
    keepInside();
    update();
}

void ImagePreview::mouseReleaseEvent(QMouseEvent *)
{
    if (!m_dragged)
        emit closeRequested();
}

void ImagePreview::resizeEvent(QResizeEvent *)
{
    // A new window size changes how far the picture may be shifted.
    keepInside();
}
