#include "features/dashboard/presentation/review/review_card_header.h"

#include "shared/theme/app_theme.h"
#include "features/dashboard/presentation/review/review_tones.h"
#include "core/formatting/tolerant_values.h"
#include "shared/widgets/text_label.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QToolButton>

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
      m_toggle(new QToolButton(this))
{
    m_dayFont.setBold(true);
    m_daySize = headerTextSize(m_dayFont, m_day);
    m_countSize = headerTextSize(m_countFont, m_count);
    // The day and the count are painted: a screen reader hears them through the header.
    setAccessibleName(m_day + QStringLiteral("，") + m_count);
    const QString &sentiment = review.marketSentiment;
    const AppTheme::ReviewHue hue = ReviewTones::sentimentHue(sentiment);
    setObjectName(QStringLiteral("reviewHeader"));
    setAttribute(Qt::WA_StyledBackground);
    const QColor ground = sentiment.isEmpty() ? AppTheme::surface() : AppTheme::reviewHueBackground(hue);
    setProperty("ground", ground);
    // Without a sentiment, the plain ground.
    if (!sentiment.isEmpty())
        setProperty("hue", int(hue));

    m_toggle->setObjectName(QStringLiteral("reviewToggle"));
    m_toggle->setAutoRaise(true);
    m_toggle->setIconSize(QSize(20, 20));
    if (sentiment.isEmpty())
        return;
    m_badge = TextLabel::plain(sentiment, this);
    m_badge->setObjectName(QStringLiteral("sentimentBadge"));
    m_badge->setProperty("hue", int(hue));
    m_badge->setFont(AppTheme::font(AppTheme::TextStyle::Caption));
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
    // The badge measures itself with the cards' sheet.
    if (m_badge)
        m_badge->ensurePolished();
    return places().size;
}

QSize ReviewCardHeader::minimumSizeHint() const
{
    return sizeHint();
}

// The badge's and the button's sizes come from the cards' sheet, applied when the header is polished.
bool ReviewCardHeader::event(QEvent *event)
{
    const bool done = QWidget::event(event);
    if (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange)
        placeChildren();
    return done;
}

void ReviewCardHeader::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeChildren();
}

void ReviewCardHeader::placeChildren()
{
    if (m_badge)
        m_badge->ensurePolished();
    m_toggle->ensurePolished();
    const Places at = places();
    m_toggle->setGeometry(at.toggle);
    if (m_badge)
        m_badge->setGeometry(at.badge);
}

void ReviewCardHeader::paintEvent(QPaintEvent *)
{
    const Places at = places();
    QPainter painter(this);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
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
