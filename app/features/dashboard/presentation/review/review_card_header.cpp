#include "features/dashboard/presentation/review/review_card_header.h"

#include "shared/theme/app_theme.h"
#include "features/dashboard/presentation/review/review_toggle_button.h"
#include "features/dashboard/presentation/review/review_tones.h"
#include "core/formatting/tolerant_values.h"
#include "core/utils/peer_text.h"
#include "shared/widgets/text_label.h"
#include "shared/widgets/tool_tip_text.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace {

// The header's margins and the gaps between its parts.
constexpr int kHeaderLeft = 8;
constexpr int kHeaderTop = 10;
constexpr int kHeaderRight = 14;
constexpr int kHeaderBottom = 10;
constexpr int kHeaderGap = 10;
constexpr int kHeaderBadgeGap = 8;
constexpr int kHeaderLineGap = 2;
constexpr QSize kHeaderBar(4, 34);
constexpr qreal kHeaderBarRadius = 2;
constexpr Qt::Alignment kHeaderTextAlignment = Qt::AlignLeft | Qt::AlignVCenter;
// The sentiment's badge: a pill edged in its colour around the text, and the card's corner above the ground.
constexpr int kBadgeEdge = 1;
constexpr QSize kBadgePadding(8, 1);
constexpr qreal kBadgeRadius = 10;
constexpr int kBadgeTextWidth = 120;
constexpr qreal kGroundRadius = 9;

// The size a label of `text` in `font` asks for.
QSize headerTextSize(const QFont &font, const QString &text)
{
    return QFontMetrics(font).boundingRect(QRect(0, 0, 2000, 2000), int(kHeaderTextAlignment), text).size();
}

} // namespace

ReviewCardHeader::ReviewCardHeader(const ReviewDiary &review, QWidget *parent)
    : QWidget(parent),
      m_day(TolerantValues::formatDayKey(review.reviewDate)),
      m_count(QString::number(review.stockSuggestions.size()) + QStringLiteral(" 只个股建议")),
      m_barColour(AppTheme::reviewHue(ReviewTones::sentimentHue(review.marketSentiment))),
      m_dayFont(AppTheme::font(AppTheme::TextStyle::BodyLarge)),
      m_countFont(AppTheme::font(AppTheme::TextStyle::Caption)),
      m_toggle(new ReviewToggleButton(this))
{
    m_dayFont.setBold(true);
    m_daySize = headerTextSize(m_dayFont, m_day);
    m_countSize = headerTextSize(m_countFont, m_count);
    // The day and the count are painted: a screen reader hears them through the header.
    setAccessibleName(m_day + QStringLiteral("，") + m_count);
    const QString &sentiment = review.marketSentiment;
    const AppTheme::ReviewHue hue = ReviewTones::sentimentHue(sentiment);
    setObjectName(QStringLiteral("reviewHeader"));
    // Without a sentiment, the plain ground.
    setProperty("ground", sentiment.isEmpty() ? AppTheme::surface() : AppTheme::reviewHueBackground(hue));
    if (sentiment.isEmpty())
        return;
    m_hue = hue;
    // A server's sentiment longer than a word is cut with "…", whole in the tooltip: the badge keeps the day
    // and the count in the header's room.
    const QString shown = QFontMetrics(AppTheme::font(AppTheme::TextStyle::Caption))
                              .elidedText(sentiment, Qt::ElideRight, kBadgeTextWidth);
    m_badge = TextLabel::coloured(shown, AppTheme::TextStyle::Caption, AppTheme::reviewHue(hue), this);
    m_badge->setObjectName(QStringLiteral("sentimentBadge"));
    if (shown != sentiment)
        m_badge->setToolTip(ToolTipText::plain(PeerText::bounded(sentiment, ToolTipText::maxLength)));
    // Inside its edge and padding, which the header paints.
    m_badge->setContentsMargins(kBadgeEdge + kBadgePadding.width(), kBadgeEdge + kBadgePadding.height(),
                                kBadgeEdge + kBadgePadding.width(), kBadgeEdge + kBadgePadding.height());
}

// The button, the bar and the block of two lines side by side, each centred in the header's height; the
// first line holds the day and the badge, the second the number of plans.
ReviewCardHeader::Places ReviewCardHeader::places() const
{
    const QSize toggle = m_toggle->sizeHint();
    const QSize day = m_daySize;
    const QSize count = m_countSize;
    const QSize badge = m_badge ? m_badge->sizeHint() : QSize();
    const int lineHeight = std::max(day.height(), badge.height());
    const int textsHeight = lineHeight + kHeaderLineGap + count.height();
    const int textsWidth = std::max(day.width() + (m_badge ? kHeaderBadgeGap + badge.width() : 0), count.width());
    const int inner = std::max({toggle.height(), kHeaderBar.height(), textsHeight});

    Places places;
    places.size = QSize(kHeaderLeft + toggle.width() + kHeaderGap + kHeaderBar.width() + kHeaderGap + textsWidth
                            + kHeaderRight,
                        kHeaderTop + inner + kHeaderBottom);
    places.toggle = QRect(QPoint(kHeaderLeft, kHeaderTop + (inner - toggle.height()) / 2), toggle);
    places.bar = QRect(QPoint(places.toggle.right() + 1 + kHeaderGap, kHeaderTop + (inner - kHeaderBar.height()) / 2),
                       kHeaderBar);
    const int textsLeft = places.bar.right() + 1 + kHeaderGap;
    const int textsTop = kHeaderTop + (inner - textsHeight) / 2;
    const int textsRoom = std::max(0, width() - textsLeft - kHeaderRight);
    places.day = QRect(textsLeft, textsTop, day.width(), lineHeight);
    if (m_badge)
        places.badge = QRect(places.day.right() + 1 + kHeaderBadgeGap, textsTop, badge.width(), lineHeight);
    places.count = QRect(textsLeft, textsTop + lineHeight + kHeaderLineGap, textsRoom, count.height());
    return places;
}

QSize ReviewCardHeader::sizeHint() const
{
    return places().size;
}

QSize ReviewCardHeader::minimumSizeHint() const
{
    return sizeHint();
}

void ReviewCardHeader::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeChildren();
}

void ReviewCardHeader::placeChildren()
{
    const Places at = places();
    m_toggle->setGeometry(at.toggle);
    if (m_badge)
        m_badge->setGeometry(at.badge);
}

// The ground with the card's upper corners, the badge's pill, the bar, the day and the number of plans.
void ReviewCardHeader::paintEvent(QPaintEvent *)
{
    const Places at = places();
    QPainter painter(this);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setClipRect(rect());
    painter.setBrush(property("ground").value<QColor>());
    painter.drawRoundedRect(QRectF(rect()).adjusted(0, 0, 0, kGroundRadius), kGroundRadius, kGroundRadius);
    painter.setClipping(false);
    if (m_badge) {
        QColor edge = AppTheme::reviewHue(m_hue);
        edge.setAlphaF(0.4);
        painter.setPen(QPen(edge, kBadgeEdge));
        painter.setBrush(AppTheme::reviewHueBackground(m_hue));
        const QRectF pill = QRectF(m_badge->geometry()).adjusted(0.5, 0.5, -0.5, -0.5);
        const qreal radius = std::min(kBadgeRadius, pill.height() / 2);
        painter.drawRoundedRect(pill, radius, radius);
        painter.setPen(Qt::NoPen);
    }
    painter.setBrush(m_barColour);
    painter.drawRoundedRect(QRectF(at.bar), kHeaderBarRadius, kHeaderBarRadius);
    painter.restore();

    QPalette ink = palette();
    painter.setFont(m_dayFont);
    style()->drawItemText(&painter, at.day, int(kHeaderTextAlignment), ink, isEnabled(), m_day, QPalette::WindowText);
    ink.setColor(QPalette::WindowText, AppTheme::secondaryText());
    painter.setFont(m_countFont);
    style()->drawItemText(&painter, at.count, int(kHeaderTextAlignment), ink, isEnabled(), m_count,
                          QPalette::WindowText);
}
