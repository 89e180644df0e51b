#include "window_picture.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

QImage WindowPicture::take(QWidget *window)
{
    QImage picture = window->grab().toImage();
    QPainter painter(&picture);
    const QRect frame = window->geometry();
    for (QWidget *other : QApplication::topLevelWidgets()) {
        // A tool tip belongs to where the pointer happens to rest, not to the screen being shown.
        if (other == window || !other->isVisible() || other->windowType() == Qt::ToolTip
            || !frame.intersects(other->geometry()))
            continue;
        painter.drawPixmap(other->geometry().topLeft() - frame.topLeft(), other->grab());
    }
    return picture;
}
