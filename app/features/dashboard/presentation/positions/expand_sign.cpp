/*
 * Draws a plus or minus in the middle of a cell's box and tells whether a point hits it. Both
 * centre a square in the same box, 18 pixels for drawing and 26 for the pointer, which gives 4
 * extra pixels on each side.
 */
#include "features/dashboard/presentation/positions/expand_sign.h"

#include "features/dashboard/presentation/common/dashboard_icons.h"
#include "shared/theme/app_theme.h"

#include <QPainter>
#include <QStyle>

namespace {

constexpr int kExpandSignSize = 18;
constexpr int kExpandSignHitSize = 26;

QRect centredIn(const QRect &box, int size)
{
    return QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, QSize(size, size), box);
}

} // namespace

// The sign is drawn at twice its size; scaled down smoothly, as an icon on a button is.
void ExpandSign::paint(QPainter &painter, const QRect &box, bool expanded)
{
    const QPixmap sign = DashboardIcons::pixmap(expanded ? DashboardIcons::Shape::Minus : DashboardIcons::Shape::Plus,
                                               AppTheme::accent(), kExpandSignSize);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(centredIn(box, kExpandSignSize), sign);
    painter.restore();
}

bool ExpandSign::answers(const QRect &box, QPoint at)
{
    // The square is not clipped: in a box narrower than 26 pixels it reaches past the edges.
    return centredIn(box, kExpandSignHitSize).contains(at);
}
