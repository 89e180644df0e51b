/*
 * Draws one review as a card that opens and closes, and makes its body only when first needed. A
 * tap or the button just emits toggleRequested; after construction m_open changes only in setOpen.
 * That method builds the body if there is none, has restyle renew the icon and the shadow, and
 * then has showBodyShare reveal or hide the body, at once or step by step. The shadow and the
 * body's fade are both graphics effects, so showBodyShare switches them together, and in a fade it
 * must come after restyle.
 */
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
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace {

// Shared by the painted ground and the shadow's outline, which have to round alike to meet at the
// corners.
constexpr int kRadius = 10;

// The looks of an open card's body, set on the body as it is made: a closed card holds no widget drawn by a
// sheet.
QString bodyStyleSheet()
{
    return QStringLiteral("#reviewRemark { background: %1; border: 1px solid %2; border-radius: 6px; padding: 8px 10px; }")
               .arg(AppTheme::subtleBackground().name(), AppTheme::divider().name())
        + ReviewSuggestionChip::listStyleSheet();
}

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
      m_hue(ReviewTones::sentimentHue(review.marketSentiment)),
      m_remark(review.reviewRemark),
      m_plans(review.stockSuggestions),
      m_indicators(indicators),
      m_impulse(impulse)
{
    setObjectName(QStringLiteral("reviewCard"));
    setProperty("reviewId", review.id);
    setProperty("hue", int(m_hue));
    setCursor(Qt::PointingHandCursor);
    auto *layout = new QVBoxLayout(this);
    // One pixel on each side stays free of child widgets, so that the header and the body do not
    // cover the edge paintEvent draws there.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    auto *header = new ReviewCardHeader(review, this);
    m_toggle = header->toggle();
    connect(m_toggle, &QToolButton::clicked, this, &ReviewDiaryCard::toggleRequested);
    layout->addWidget(header);
    // A card made open shows its body without a fade. No shadow is installed yet at this point,
    // which is why showBodyShare accepts a missing one.
    if (open) {
        buildBody();
        showBodyShare(1);
    }
    restyle();
}

// The remark and the plans, made when the card is first open: a tab holds many cards that are never opened.
void ReviewDiaryCard::buildBody()
{
    // Built once and then kept through every closing. The remark and the plans do not change
    // afterwards, and new marks reach the finished chips through setMarks.
    if (m_body)
        return;
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("reviewBody"));
    // Before its parts are made, so that each is polished once.
    m_body->setStyleSheet(bodyStyleSheet());
    // Hidden explicitly, so that showing the card does not show the body too; showBodyShare alone
    // decides when it appears.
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
    // The local `layout` is the body's own, so the card's has to be asked for through `this`.
    static_cast<QVBoxLayout *>(this->layout())->addWidget(m_body);
}

// The plans in batches of planBatch, "加载更多" under them making the next.
void ReviewDiaryCard::buildSuggestions()
{
    // The function runs again for each later batch and reads the marks from the members at that
    // time, so chips made after a setMarks call carry the new marks.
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
    // Null while the body is not built or the review has no plans; the marks stored above are then
    // enough.
    if (!m_suggestions)
        return;
    for (qsizetype index = 0; index < m_suggestions->made(); ++index) {
        // The cast holds because the function given in buildSuggestions makes nothing but
        // ReviewSuggestionChip.
        auto *chip = static_cast<ReviewSuggestionChip *>(m_suggestions->item(index));
        chip->setMarks(m_indicators.value(chip->stockCode()), m_impulse.value(chip->stockCode(), false));
    }
}

void ReviewDiaryCard::setOpen(bool open, bool animated)
{
    // A fade still running would go on setting its own shares against the new state. Once it has
    // ended and deleted itself the QPointer is null, so there is nothing to stop.
    if (m_fade)
        m_fade->stop();
    m_open = open;
    if (open)
        buildBody();
    // Before any share is shown, because restyle replaces the shadow and the new one starts with
    // painting apart switched off.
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
    // Settles the body on exactly all or nothing at the end, which also removes the opacity effect
    // and the height limit.
    connect(fade, &QVariantAnimation::finished, this, [this] { showBodyShare(m_open ? 1 : 0); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

// Part of the body, faded and cut to that share of its height; all of it without an effect, or none.
void ReviewDiaryCard::showBodyShare(qreal share)
{
    if (!m_body)
        return;
    auto *shadow = qobject_cast<ReviewCardShadow *>(graphicsEffect());
    // Strictly between the ends: 0 and 1 need no effect, so a card at rest is painted directly.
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
    // The height follows the opacity: a body that asks for 400 pixels is held to 100 at a share of
    // 0.25, so the cards below move along smoothly.
    m_body->setMaximumHeight(int(m_body->sizeHint().height() * share));
    m_body->setVisible(true);
}

// An open card stands higher, edged in the sentiment's colour; a closed one lies flat without an edge.
void ReviewDiaryCard::restyle()
{
    m_toggle->setToolTip(m_open ? QStringLiteral("收起") : QStringLiteral("展开"));
    m_toggle->setIcon(QIcon(m_open ? ReviewIcons::pixmap(ReviewIcons::Shape::Collapse, AppTheme::errorRed(), 20)
                                   : ReviewIcons::pixmap(ReviewIcons::Shape::Expand, AppTheme::success(), 20)));
    update();
    // The widget owns its effect and deletes the former one here, so no pointer to a shadow may be
    // kept across this call; showBodyShare fetches it anew each time.
    setGraphicsEffect(new ReviewCardShadow(m_open ? 18 : 6, QPointF(0, m_open ? 3 : 1),
                                           AppTheme::shadow(m_open ? 46 : 26), kRadius, this));
}

// The card's ground with its round corners, edged in the sentiment's colour while open.
void ReviewDiaryCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor edge = Qt::transparent;
    if (m_open) {
        edge = AppTheme::reviewHue(m_hue);
        edge.setAlphaF(0.35);
    }
    painter.setPen(m_open ? QPen(edge, 1) : QPen(Qt::NoPen));
    painter.setBrush(AppTheme::surface());
    // A one-pixel pen is centred on its path, so half a pixel inwards puts the edge wholly inside
    // the widget, and the radius shrinks by the same half, from 10 to 9.5.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius - 0.5, kRadius - 0.5);
}

void ReviewDiaryCard::mouseReleaseEvent(QMouseEvent *event)
{
    // The widget that got the press also gets the release, wherever the pointer is by then, so
    // moving off the card before letting go cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit toggleRequested();
}
