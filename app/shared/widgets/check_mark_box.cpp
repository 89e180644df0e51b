/*
 * Paints the check box in two passes: the style draws only the label, then the painter draws the
 * square and, when on, a check over it. The square's place still comes from the style, through
 * indicatorRect(), so it fits the label that the style lays out beside it.
 */
#include "shared/widgets/check_mark_box.h"

#include "shared/theme/app_theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

constexpr qreal kCheckMarkCorner = 3;

} // namespace

CheckMarkBox::CheckMarkBox(const QString &text, QWidget *parent)
    : QCheckBox(text, parent)
{
    setCursor(Qt::PointingHandCursor);
}

QRect CheckMarkBox::indicatorRect() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
}

void CheckMarkBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // A copy, so that the label gets the contents rectangle while option keeps the one
    // subElementRect() measures from.
    QStyleOptionButton label(option);
    label.rect = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
    painter.drawControl(QStyle::CE_CheckBoxLabel, label);

    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side: the 1-pixel pen, centred on the edge, then covers whole pixels
    // and stays inside the indicator.
    const QRectF square = QRectF(indicatorRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A partly checked box counts as on and gets the same check.
    const bool on = checkState() != Qt::Unchecked;
    QColor fill = on ? AppTheme::accent() : AppTheme::surface();
    QColor edge = on ? AppTheme::accent() : AppTheme::border();
    if (!isEnabled()) {
        fill = on ? AppTheme::inactive() : AppTheme::disabledBackground();
        edge = on ? AppTheme::inactive() : AppTheme::border();
    }
    painter.setPen(QPen(edge, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(square, kCheckMarkCorner, kCheckMarkCorner);
    if (!on)
        return;

    // The check, a little inside the square: down to the lower third, then up to the top right.
    const qreal w = square.width();
    const qreal h = square.height();
    QPainterPath check;
    check.moveTo(square.left() + w * 0.22, square.top() + h * 0.52);
    check.lineTo(square.left() + w * 0.42, square.top() + h * 0.72);
    check.lineTo(square.left() + w * 0.78, square.top() + h * 0.30);
    // The stroke grows with the square: 16 wide gives 2, and below 12 wide it stays at 1.5.
    painter.setPen(QPen(AppTheme::onAccent(), std::max<qreal>(1.5, w / 8), Qt::SolidLine, Qt::RoundCap,
                        Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(check);
}
