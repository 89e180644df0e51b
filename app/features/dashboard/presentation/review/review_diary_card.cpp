#include "features/dashboard/presentation/review/review_diary_card.h"

#include "shared/theme/app_theme.h"
#include "features/dashboard/presentation/review/review_batched_flow.h"
#include "features/dashboard/presentation/review/review_card_header.h"
#include "features/dashboard/presentation/review/review_card_shadow.h"
#include "features/dashboard/presentation/review/review_icons.h"
#include "features/dashboard/presentation/review/review_suggestion_chip.h"
#include "features/dashboard/presentation/review/review_tones.h"
#include "core/utils/peer_text.h"
#include "shared/widgets/text_label.h"
#include "shared/widgets/wrapped_label.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace {

constexpr int kRadius = 10;

QColor withAlpha(QColor colour, qreal share)
{
    colour.setAlphaF(share);
    return colour;
}

constexpr AppTheme::ReviewHue kHues[] = {AppTheme::ReviewHue::Red,   AppTheme::ReviewHue::Orange,
                                         AppTheme::ReviewHue::Blue,  AppTheme::ReviewHue::Grey,
                                         AppTheme::ReviewHue::Green, AppTheme::ReviewHue::BlueGrey};

QWidget *sectionLabel(ReviewIcons::Shape shape, const QString &text, QWidget *parent)
{
    auto *label = new QWidget(parent);
    auto *icon = TextLabel::plain(QString(), label);
    icon->setPixmap(ReviewIcons::pixmap(shape, AppTheme::secondaryText(), 14));
    QLabel *caption = TextLabel::coloured(text, AppTheme::TextStyle::Caption, AppTheme::secondaryText(), label);
    auto *layout = new QHBoxLayout(label);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(icon);
    layout->addWidget(caption);
    layout->addStretch();
    return label;
}

} // namespace

ReviewDiaryCard::ReviewDiaryCard(const ReviewDiary &review, bool open,
                                 const QMap<QString, QStringList> &indicators,
                                 const QMap<QString, bool> &impulse, QWidget *parent)
    : QFrame(parent),
      m_open(open),
      m_remark(review.reviewRemark),
      m_plans(review.stockSuggestions),
      m_indicators(indicators),
      m_impulse(impulse)
{
    // Every part is made with its parent: moved in afterwards, each would take up the list's style again.
    setObjectName(QStringLiteral("reviewCard"));
    setProperty("reviewId", review.id);
    setProperty("hue", int(ReviewTones::sentimentHue(review.marketSentiment)));
    setCursor(Qt::PointingHandCursor);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    auto *header = new ReviewCardHeader(review, this);
    m_toggle = header->toggle();
    connect(m_toggle, &QToolButton::clicked, this, &ReviewDiaryCard::toggleRequested);
    layout->addWidget(header);
    if (open) {
        buildBody();
        showBodyShare(1);
    }
    restyle();
}

QString ReviewDiaryCard::listStyleSheet()
{
    QString sheet = QStringLiteral("#reviewCard { background: %1; border: 1px solid transparent; border-radius: %2px; }"
                                   " #reviewHeader { background: %1; border-top-left-radius: %3px;"
                                   " border-top-right-radius: %3px; }"
                                   " QToolButton#reviewToggle { border: none; background: transparent; }"
                                   " #reviewRemark { background: %4; border: 1px solid %5; border-radius: 6px;"
                                   " padding: 8px 10px; }")
                        .arg(AppTheme::surface().name())
                        .arg(kRadius)
                        .arg(kRadius - 1)
                        .arg(AppTheme::subtleBackground().name(), AppTheme::divider().name());
    for (const AppTheme::ReviewHue hue : kHues) {
        const QColor colour = AppTheme::reviewHue(hue);
        const QColor ground = AppTheme::reviewHueBackground(hue);
        sheet += QStringLiteral(" #reviewCard[open=\"true\"][hue=\"%1\"] { border: 1px solid %2; }"
                                " #reviewHeader[hue=\"%1\"] { background: %3; }"
                                " #sentimentBadge[hue=\"%1\"] { color: %4; background: %3; border: 1px solid %5;"
                                " border-radius: 10px; padding: 1px 8px; }")
                     .arg(int(hue))
                     .arg(AppTheme::css(withAlpha(colour, 0.35)), ground.name(), colour.name(),
                          AppTheme::css(withAlpha(colour, 0.4)));
    }
    return sheet + ReviewSuggestionChip::listStyleSheet();
}

// The remark and the plans, made when the card is first open: a tab holds many cards that are never opened.
void ReviewDiaryCard::buildBody()
{
    if (m_body)
        return;
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("reviewBody"));
    m_body->hide();
    auto *layout = new QVBoxLayout(m_body);
    layout->setContentsMargins(16, 12, 16, 14);
    layout->setSpacing(8);
    if (!m_remark.isEmpty()) {
        layout->addWidget(sectionLabel(ReviewIcons::Shape::Note, QStringLiteral("复盘备注"), m_body));
        auto *remark = new WrappedLabel(PeerText::bounded(m_remark, maxRemarkLength), m_body);
        remark->setObjectName(QStringLiteral("reviewRemark"));
        remark->setFont(AppTheme::font(AppTheme::TextStyle::Body));
        layout->addWidget(remark);
    }
    layout->addWidget(sectionLabel(ReviewIcons::Shape::Chart, QStringLiteral("个股建议"), m_body));
    if (m_plans.isEmpty()) {
        QLabel *none = TextLabel::coloured(QStringLiteral("无个股建议"), AppTheme::TextStyle::Caption,
                                           AppTheme::secondaryText(), m_body);
        none->setObjectName(QStringLiteral("noSuggestions"));
        layout->addWidget(none);
    } else {
        m_suggestions = new ReviewBatchedFlow(8, planBatch, m_body);
        m_suggestions->setObjectName(QStringLiteral("reviewSuggestions"));
        layout->addWidget(m_suggestions);
        buildSuggestions();
    }
    static_cast<QVBoxLayout *>(this->layout())->addWidget(m_body);
}

// The plans in batches of planBatch, "加载更多" under them making the next.
void ReviewDiaryCard::buildSuggestions()
{
    m_suggestions->start(m_plans.size(), planBatch, [this](qsizetype index, QWidget *block) {
        const StockSuggestion &plan = m_plans.at(index);
        return new ReviewSuggestionChip(plan, m_indicators.value(plan.stockCode),
                                        m_impulse.value(plan.stockCode, false), block);
    });
}

void ReviewDiaryCard::setMarks(const QMap<QString, QStringList> &indicators, const QMap<QString, bool> &impulse)
{
    m_indicators = indicators;
    m_impulse = impulse;
    if (!m_suggestions)
        return;
    for (qsizetype index = 0; index < m_suggestions->made(); ++index) {
        auto *chip = static_cast<ReviewSuggestionChip *>(m_suggestions->item(index));
        chip->setMarks(m_indicators.value(chip->stockCode()), m_impulse.value(chip->stockCode(), false));
    }
}

void ReviewDiaryCard::setOpen(bool open, bool animated)
{
    if (m_fade)
        m_fade->stop();
    m_open = open;
    if (open)
        buildBody();
    restyle();
    if (!animated) {
        showBodyShare(open ? 1 : 0);
        return;
    }
    auto *fade = new QVariantAnimation(this);
    m_fade = fade;
    fade->setDuration(fadeMsecs);
    fade->setStartValue(open ? 0.0 : 1.0);
    fade->setEndValue(open ? 1.0 : 0.0);
    fade->setEasingCurve(QEasingCurve::InOutQuad);
    connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &share) {
        showBodyShare(share.toReal());
    });
    connect(fade, &QVariantAnimation::finished, this, [this] { showBodyShare(m_open ? 1 : 0); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

// Part of the body, faded and cut to that share of its height; all of it without an effect, or none.
void ReviewDiaryCard::showBodyShare(qreal share)
{
    if (!m_body)
        return;
    auto *shadow = qobject_cast<ReviewCardShadow *>(graphicsEffect());
    const bool fading = share > 0 && share < 1;
    if (shadow)
        shadow->setPaintedApart(fading);
    if (!fading) {
        m_body->setGraphicsEffect(nullptr);
        m_body->setMaximumHeight(QWIDGETSIZE_MAX);
        m_body->setVisible(share >= 1);
        return;
    }
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(m_body->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(m_body);
        m_body->setGraphicsEffect(effect);
    }
    effect->setOpacity(share);
    m_body->setMaximumHeight(int(m_body->sizeHint().height() * share));
    m_body->setVisible(true);
}

// An open card stands higher, edged in the sentiment's colour; a closed one lies flat without an edge.
void ReviewDiaryCard::restyle()
{
    setProperty("open", m_open);
    m_toggle->setToolTip(m_open ? QStringLiteral("收起") : QStringLiteral("展开"));
    m_toggle->setIcon(QIcon(m_open ? ReviewIcons::pixmap(ReviewIcons::Shape::Collapse, AppTheme::errorRed(), 20)
                                   : ReviewIcons::pixmap(ReviewIcons::Shape::Expand, AppTheme::success(), 20)));
    // The list's sheet edges an open card; a card not yet shown takes it when it is first polished.
    if (testAttribute(Qt::WA_WState_Polished)) {
        style()->unpolish(this);
        style()->polish(this);
        update();
    }
    setGraphicsEffect(new ReviewCardShadow(m_open ? 18 : 6, QPointF(0, m_open ? 3 : 1),
                                           AppTheme::shadow(m_open ? 46 : 26), kRadius, this));
}

void ReviewDiaryCard::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit toggleRequested();
}
