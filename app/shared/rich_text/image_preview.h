#pragma once

#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QWidget>

class DiaryImageLoader;
class LoadStateView;

// The full-window preview of a note's picture: black all over, the picture loaded again from its
// address and fitted in the middle, zoomed with the wheel up to 5 times and moved by dragging. A
// white spinner shows while it loads, "图片加载失败" when it cannot be loaded; a click anywhere (one
// that does not drag) closes it, as does Escape.
class ImagePreview : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal maxZoom = 5.0;

    // Opens the preview over the window of `context` and returns at once.
    static void showImagePreview(QWidget *context, const QString &address, DiaryImageLoader *loader);

    qreal zoom() const { return m_zoom; }
    bool isLoaded() const { return !m_image.isNull(); }

signals:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    explicit ImagePreview(DiaryImageLoader *loader);
    void load(const QString &address);
    QRectF pictureRect() const;
    void keepInside();

    QPointer<DiaryImageLoader> m_loader;
    QImage m_image;
    LoadStateView *m_state;
    qreal m_zoom = 1.0;
    QPointF m_offset;
    QPointF m_pressedAt;
    QPointF m_offsetAtPress;
    bool m_dragged = false;
};
