/*
 * Paints a checkable button as a sliding switch of a fixed size. QAbstractButton keeps the state,
 * takes the clicks and repaints on a change; paintEvent() reads that state and works out the track
 * and knob from the constants.
 */
#include "shared/widgets/toggle_switch.h"

#include "shared/theme/app_theme.h"

#include <QPainter>

namespace {

constexpr int trackWidth = 40;
constexpr int trackHeight = 22;
constexpr int knobMargin = 3;

} // namespace

ToggleSwitch::ToggleSwitch(QWidget *parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ToggleSwitch::sizeHint() const
{
    return QSize(trackWidth, trackHeight);
}

void ToggleSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Centred in the height, in case the widget is made taller than its track.
    const QRectF track(0, (height() - trackHeight) / 2.0, trackWidth, trackHeight);
    QColor trackColor = isChecked() ? AppTheme::accent() : AppTheme::disabledBackground();
    if (!isEnabled())
        trackColor.setAlphaF(0.45);
    painter.setPen(Qt::NoPen);
    painter.setBrush(trackColor);
    painter.drawRoundedRect(track, trackHeight / 2.0, trackHeight / 2.0);

    // The knob is 22 - 2 * 3 = 16 wide. Its left edge is at 3 when off and at 40 - 3 - 16 = 21
    // when on.
    const qreal knob = trackHeight - 2 * knobMargin;
    const qreal x = isChecked() ? track.right() - knobMargin - knob : track.left() + knobMargin;
    painter.setBrush(AppTheme::surface());
    painter.drawEllipse(QRectF(x, track.top() + knobMargin, knob, knob));
}
