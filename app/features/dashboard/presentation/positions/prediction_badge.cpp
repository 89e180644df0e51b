#include "features/dashboard/presentation/positions/prediction_badge.h"

#include "shared/theme/app_theme.h"

#include <QLinearGradient>
#include <QPainter>

namespace {

QFont badgeFont()
{
    QFont font = AppTheme::font(AppTheme::TextStyle::Body);
    font.setPixelSize(12);
    font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace

PredictionBadge::PredictionBadge(QWidget *parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("predictionBadge"));
    setText(QStringLiteral("Ai推演"));
    setCursor(Qt::PointingHandCursor);
    setFont(badgeFont());
    setFixedSize(sizeHint());
}

QSize PredictionBadge::sizeHint() const
{
    const QFontMetrics metrics(badgeFont());
    return {metrics.horizontalAdvance(text()) + 16, metrics.height() + 6};
}

void PredictionBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(rect().topLeft(), rect().topRight());
    gradient.setColorAt(0, AppTheme::predictionBadgeStart());
    gradient.setColorAt(1, AppTheme::predictionBadgeEnd());
    painter.setPen(Qt::NoPen);
    painter.setBrush(isDown() ? QBrush(AppTheme::predictionBadgeStart().darker(115)) : QBrush(gradient));
    painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    painter.setPen(AppTheme::onAccent());
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}
