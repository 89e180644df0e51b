#include "features/dashboard/presentation/review/review_suggestion_chip.h"

#include "shared/theme/app_theme.h"
#include "app_simple/models/review_marks.h"
#include "app_simple/widgets/review_indicator_tag.h"
#include "features/dashboard/presentation/review/review_batched_flow.h"
#include "features/dashboard/presentation/review/review_more_button.h"
#include "features/dashboard/presentation/review/review_tones.h"
#include "core/utils/peer_text.h"
#include "features/dashboard/presentation/review/review_diary_card.h"
#include "shared/widgets/elided_label.h"
#include "shared/widgets/text_label.h"
#include "shared/widgets/tool_tip_text.h"
#include "shared/widgets/wrapped_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The most a stock's code takes before it is cut: a code is six digits, but a server's may be any text.
constexpr int kReviewCodeWidth = 120;

// A plan's word ("加仓", "持有"): a server's longer text is cut with "…" at this width, whole in the tooltip,
// so that the stock's name beside it keeps its room.
constexpr int kPlanBadgeTextWidth = 96;

QLabel *planBadge(const QString &suggestion, QWidget *parent)
{
    QFont font = AppTheme::font(AppTheme::TextStyle::Caption);
    font.setBold(true);
    const QString whole = suggestion.isEmpty() ? QStringLiteral("—") : PeerText::bounded(suggestion);
    const QString shown = QFontMetrics(font).elidedText(whole, Qt::ElideRight, kPlanBadgeTextWidth);
    auto *badge = TextLabel::plain(shown, parent);
    badge->setObjectName(QStringLiteral("suggestionBadge"));
    badge->setProperty("tone", ReviewTones::suggestionColour(suggestion).name());
    badge->setFont(font);
    if (shown != whole)
        badge->setToolTip(ToolTipText::plain(PeerText::bounded(suggestion, ToolTipText::maxLength)));
    return badge;
}

} // namespace

ReviewSuggestionChip::ReviewSuggestionChip(const StockSuggestion &suggestion, const QStringList &indicators,
                                           bool impulse, QWidget *parent)
    : QWidget(parent), m_code(suggestion.stockCode), m_inactive(suggestion.inactiveIndicators)
{
    setObjectName(QStringLiteral("suggestionChip"));
    setProperty("stockCode", suggestion.stockCode);
    setAttribute(Qt::WA_StyledBackground);

    const bool named = !suggestion.stockName.isEmpty();
    QFont nameFont = AppTheme::font(AppTheme::TextStyle::Body);
    nameFont.setWeight(QFont::DemiBold);
    const QString &shownName = named ? suggestion.stockName : suggestion.stockCode;
    // Cut with "…" at the card's edge, whole in its tooltip: a long name ran past the card.
    auto *name = new ElidedLabel(PeerText::bounded(shownName), this);
    name->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    name->setToolTip(ToolTipText::plain(PeerText::bounded(shownName, ToolTipText::maxLength)));
    name->setObjectName(QStringLiteral("suggestionStock"));
    name->setFont(nameFont);
    auto *head = new QHBoxLayout;
    head->setSpacing(6);
    head->addWidget(planBadge(suggestion.suggestion, this));
    head->addWidget(name);
    if (named && !suggestion.stockCode.isEmpty()) {
        auto *code = new ElidedLabel(PeerText::bounded(suggestion.stockCode), this);
        code->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        code->setFont(AppTheme::font(AppTheme::TextStyle::Caption));
        // A layout short of room takes it from every part alike: the code keeps its few digits whole.
        code->setMinimumWidth(std::min(code->sizeHint().width(), kReviewCodeWidth));
        TextLabel::setColour(code, AppTheme::secondaryText());
        code->setObjectName(QStringLiteral("suggestionCode"));
        head->addWidget(code);
    }
    head->addStretch();

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(10, 8, 10, 8);
    m_layout->setSpacing(5);
    m_layout->addLayout(head);
    showMarks(indicators, impulse, tagBatch);
    if (!suggestion.addDescription.isEmpty()) {
        auto *description =
            new WrappedLabel(PeerText::bounded(suggestion.addDescription, ReviewDiaryCard::maxRemarkLength), this);
        description->setObjectName(QStringLiteral("suggestionDescription"));
        description->setFont(AppTheme::font(AppTheme::TextStyle::Caption));
        TextLabel::setColour(description, AppTheme::secondaryText());
        m_layout->addWidget(description);
    }
}

void ReviewSuggestionChip::setMarks(const QStringList &indicators, bool impulse)
{
    const qsizetype made = m_marks ? m_marks->made() - m_lead : 0;
    showMarks(indicators, impulse, std::max(tagBatch, made));
}

// The indicator row under the head, made anew with its first `tags` plain indicators after the impulse mark;
// none when the stock has no marks.
void ReviewSuggestionChip::showMarks(const QStringList &indicators, bool impulse, qsizetype tags)
{
    delete m_marks;
    m_marks = nullptr;
    const QStringList plain = ReviewMarks::plainIndicators(indicators);
    const qsizetype lead = ReviewMarks::showsImpulse(indicators, impulse) ? 1 : 0;
    if (plain.isEmpty() && lead == 0)
        return;
    m_marks = new ReviewBatchedFlow(4, tagBatch, this);
    m_marks->setObjectName(QStringLiteral("indicatorRow"));
    m_marks->start(lead + plain.size(), lead + tags, [this, plain, lead](qsizetype index, QWidget *block) {
        // A tap on a tag goes to the card under it.
        if (index < lead) {
            auto *mark = new ReviewIndicatorTag(ReviewMarks::impulseIndicator, ReviewIndicatorTag::Kind::Impulse, block);
            mark->setAttribute(Qt::WA_TransparentForMouseEvents);
            return mark;
        }
        const QString &indicator = plain.at(index - lead);
        auto *tag = new ReviewIndicatorTag(indicator, ReviewIndicatorTag::Kind::Indicator, block);
        tag->setActive(!m_inactive.contains(indicator));
        tag->setAttribute(Qt::WA_TransparentForMouseEvents);
        return tag;
    });
    m_lead = lead;
    m_layout->insertWidget(1, m_marks);
}

QString ReviewSuggestionChip::listStyleSheet()
{
    QString sheet = QStringLiteral(" #suggestionChip { background: %1; border: 1px solid %2; border-radius: 8px; }")
                        .arg(AppTheme::surface().name(), AppTheme::divider().name());
    // The plans' colours, as ReviewTones gives them.
    for (const QColor &colour : {AppTheme::fall(), AppTheme::rise(), AppTheme::reviewHue(AppTheme::ReviewHue::BlueGrey)}) {
        QColor ground = colour;
        ground.setAlpha(26);
        sheet += QStringLiteral(" #suggestionBadge[tone=\"%1\"] { color: %1; background: %2; border-radius: 4px;"
                                " padding: 1px 6px; }")
                     .arg(colour.name(), AppTheme::css(ground));
    }
    return sheet + ReviewMoreButton::styleRules();
}
