/*
 * Paints a chevron that turns between 0 and 180 degrees and reports left clicks. A click changes
 * nothing here: whoever receives the signal calls setOpen, which flips the state at once and lets
 * the animation carry the drawn angle after it.
 */
#include "features/dashboard/presentation/overview/overview_fold_arrow.h"

#include "shared/theme/app_theme.h"
#include "features/dashboard/presentation/overview/overview_icons.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace {

constexpr int kSize = 20;

} // namespace

OverviewFoldArrow::OverviewFoldArrow(bool open, QWidget *parent)
    : QWidget(parent), m_open(open), m_angle(open ? 180 : 0), m_turn(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("overviewFoldArrow"));
    setFixedSize(kSize + 8, kSize + 8);
    setCursor(Qt::PointingHandCursor);
    m_turn->setDuration(200);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant &angle) {
        m_angle = angle.toReal();
        update();
    });
}

void OverviewFoldArrow::setOpen(bool open)
{
    if (open == m_open)
        return;
    m_open = open;
    m_turn->stop();
    // Starting from the angle now on screen lets a reversal halfway, say at 90 degrees, go back
    // without a jump.
    m_turn->setStartValue(m_angle);
    m_turn->setEndValue(open ? 180.0 : 0.0);
    m_turn->start();
}

void OverviewFoldArrow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // With the origin at the centre, the rotation turns the icon in place.
    painter.translate(width() / 2.0, height() / 2.0);
    painter.rotate(m_angle);
    painter.drawPixmap(QPointF(-kSize / 2.0, -kSize / 2.0),
                       OverviewIcons::pixmap(OverviewIcons::Shape::ChevronDown, AppTheme::secondaryText(), kSize));
}

void OverviewFoldArrow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit clicked();
}
