#include "shared/widgets/icon_pixmap.h"

#include <QPainter>
#include <QSvgRenderer>

namespace {

constexpr qreal kRatio = 2.0;

} // namespace

QPixmap IconPixmap::blank(int size)
{
    QPixmap pixmap(QSize(size, size) * kRatio);
    pixmap.setDevicePixelRatio(kRatio);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QPixmap IconPixmap::fromSvg(const QString &shapes, const QColor &color, int size)
{
    QString svg = QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">%1</svg>)")
                      .arg(shapes);
    svg.replace(QStringLiteral("\"C\""), QLatin1Char('"') + color.name() + QLatin1Char('"'));
    QPixmap pixmap = blank(size);
    QPainter painter(&pixmap);
    QSvgRenderer(svg.toUtf8()).render(&painter, QRectF(0, 0, size, size));
    return pixmap;
}
