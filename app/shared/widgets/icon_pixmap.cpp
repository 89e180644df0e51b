#include "shared/widgets/icon_pixmap.h"

#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

namespace {

constexpr qreal kRatio = 2.0;

} // namespace

QString IconPixmap::stroked(const char *path)
{
    return QStringLiteral(R"(<path d="%1" %2/>)").arg(QLatin1String(path), QLatin1String(lineStyle));
}

QPixmap IconPixmap::blank(int size)
{
    QPixmap pixmap(QSize(size, size) * kRatio);
    pixmap.setDevicePixelRatio(kRatio);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// Each shape, colour and size is drawn once and kept for the run: the shapes are the program's own, so
// the kept icons are few, and a screen made again gets the very pixmaps it had. That matters beyond the
// drawing: Qt keeps the scaled copies of an icon's pixmap under the pixmap's identity, so icons drawn
// anew for every screen would add copies to its pixmap cache at every opening.
QPixmap IconPixmap::fromSvg(const QString &shapes, const QColor &color, int size)
{
    static QHash<QString, QPixmap> made;
    const QString key = color.name(QColor::HexArgb) + QLatin1Char('/') + QString::number(size) + QLatin1Char('/')
                        + shapes;
    const auto found = made.constFind(key);
    if (found != made.constEnd())
        return *found;
    QString svg = QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">%1</svg>)")
                      .arg(shapes);
    svg.replace(QStringLiteral("\"C\""), QLatin1Char('"') + color.name() + QLatin1Char('"'));
    QPixmap pixmap = blank(size);
    QPainter painter(&pixmap);
    QSvgRenderer(svg.toUtf8()).render(&painter, QRectF(0, 0, size, size));
    painter.end();
    made.insert(key, pixmap);
    return pixmap;
}

// Found by the literal's address first: table cells ask for their icons on every paint.
QPixmap IconPixmap::cached(const char *shapes, const QColor &color, int size)
{
    static QHash<QString, QPixmap> made;
    const QString key = QStringLiteral("%1/%2/%3")
                            .arg(reinterpret_cast<quintptr>(shapes))
                            .arg(color.name(QColor::HexArgb))
                            .arg(size);
    const auto found = made.constFind(key);
    if (found != made.constEnd())
        return *found;
    const QPixmap result = fromSvg(QString::fromLatin1(shapes), color, size);
    made.insert(key, result);
    return result;
}
