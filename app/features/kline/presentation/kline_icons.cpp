/*
 * Renders the dialog's built-in outlines to pixmaps once for each combination of shape, colour and
 * size, then serves repeats from a cache. A request runs from icon() to pixmap(), which hands the
 * SVG elements to IconPixmap only on a miss. The cache is a plain function static, so calls belong
 * on the GUI thread, like QPixmap itself.
 */
#include "features/kline/presentation/kline_icons.h"

#include "shared/widgets/icon_pixmap.h"

#include <QHash>

namespace {

// 24 x 24 outlines; "C" stands for the colour.
const char *shapeSvg(KLineIcons::Shape shape)
{
    using Shape = KLineIcons::Shape;
    switch (shape) {
    case Shape::Refresh:
        return R"(<path d="M19.5 12a7.5 7.5 0 1 1-2.2-5.3M19.5 4v4.5H15" fill="none" stroke="C" stroke-width="2"
                  stroke-linecap="round" stroke-linejoin="round"/>)";
    case Shape::Close:
        return R"(<path d="M6 6l12 12M18 6L6 18" stroke="C" stroke-width="2" stroke-linecap="round"/>)";
    case Shape::Upload:
        return R"(<path d="M12 16V4M7 9l5-5 5 5M5 15v4h14v-4" fill="none" stroke="C" stroke-width="2"
                  stroke-linecap="round" stroke-linejoin="round"/>)";
    case Shape::Error:
        return R"(<circle cx="12" cy="12" r="9" fill="none" stroke="C" stroke-width="2"/>
                  <path d="M12 7v6" stroke="C" stroke-width="2.2" stroke-linecap="round"/>
                  <circle cx="12" cy="16.5" r="1.3" fill="C"/>)";
    }
    // Reached only by a value outside the enum; without a default case the compiler can warn when
    // a new shape has no outline.
    return "";
}

} // namespace

QPixmap KLineIcons::pixmap(Shape shape, const QColor &color, int size)
{
    static QHash<QString, QPixmap> made;
    // HexArgb keeps the alpha, so colours differing only in opacity get separate entries: Close in
    // opaque red at 16 gives "1/#ffff0000/16".
    const QString key = QStringLiteral("%1/%2/%3").arg(static_cast<int>(shape)).arg(color.name(QColor::HexArgb)).arg(size);
    const auto found = made.constFind(key);
    if (found != made.constEnd())
        return *found;
    const QPixmap result = IconPixmap::fromSvg(QString::fromLatin1(shapeSvg(shape)), color, size);
    made.insert(key, result);
    return result;
}

QIcon KLineIcons::icon(Shape shape, const QColor &color, int size)
{
    return QIcon(pixmap(shape, color, size));
}
