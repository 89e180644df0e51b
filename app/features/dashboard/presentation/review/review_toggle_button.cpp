#include "features/dashboard/presentation/review/review_toggle_button.h"

#include <QPainter>

namespace {

// Around the icon, as the button stood when a sheet drew it without a border.
constexpr int kIconRoom = 3;

} // namespace

ReviewToggleButton::ReviewToggleButton(QWidget *parent) : QToolButton(parent)
{
    setObjectName(QStringLiteral("reviewToggle"));
    setIconSize(QSize(20, 20));
}

QSize ReviewToggleButton::sizeHint() const
{
    return iconSize() + QSize(kIconRoom, kIconRoom);
}

QSize ReviewToggleButton::minimumSizeHint() const
{
    return sizeHint();
}

void ReviewToggleButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    QRect place(QPoint(0, 0), iconSize());
    place.moveCenter(rect().center());
    icon().paint(&painter, place, Qt::AlignCenter, mode);
}
