#include "features/dashboard/presentation/review/review_suggestion_chip.h"

#include "shared/theme/app_theme.h"
#include "app_simple/models/review_marks.h"
#include "app_simple/widgets/flow_layout.h"
#include "app_simple/widgets/review_indicator_tag.h"
#include "features/dashboard/presentation/review/review_tones.h"
#include "core/utils/peer_text.h"
#include "features/dashboard/presentation/review/review_diary_card.h"
#include "features/dashboard/presentation/review/review_more_button.h"
#include "shared/widgets/text_label.h"
#include "shared/widgets/wrapped_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QLabel *planBadge(const QString &suggestion, QWidget *parent)
{
    auto *badge = TextLabel::plain(suggestion.isEmpty() ? QStringLiteral("—") : PeerText::bounded(suggestion),
                                   parent);
    badge->setObjectName(QStringLiteral("suggestionBadge"));
    badge->setProperty("tone", ReviewTones::suggestionColour(suggestion).name());
    QFont font = AppTheme::font(AppTheme::TextStyle::Caption);
    font.setBold(true);
    badge->setFont(font);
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
    auto *name = TextLabel::plain(PeerText::bounded(named ? suggestion.stockName : suggestion.stockCode), this);
    name->setObjectName(QStringLiteral("suggestionStock"));
    name->setFont(nameFont);
    auto *head = new QHBoxLayout;
    head->setSpacing(6);
    head->addWidget(planBadge(suggestion.suggestion, this));
    head->addWidget(name);
    if (named && !suggestion.stockCode.isEmpty()) {
        QLabel *code = TextLabel::coloured(PeerText::bounded(suggestion.stockCode),
                                           AppTheme::TextStyle::Caption, AppTheme::secondaryText());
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
    showMarks(indicators, impulse, std::max(tagBatch, m_tagsMade));
}

// The indicator row under the head, made anew with the first `tags` plain indicators; none when the stock
// has no marks.
void ReviewSuggestionChip::showMarks(const QStringList &indicators, bool impulse, qsizetype tags)
{
    delete m_marks;
    m_marks = nullptr;
    m_tagFlow = nullptr;
    m_moreTags = nullptr;
    m_tagsMade = 0;
    m_plain = ReviewMarks::plainIndicators(indicators);
    const bool showsImpulse = ReviewMarks::showsImpulse(indicators, impulse);
    if (m_plain.isEmpty() && !showsImpulse)
        return;
    m_marks = new QWidget(this);
    m_marks->setObjectName(QStringLiteral("indicatorRow"));
    m_tagFlow = new FlowLayout(m_marks, 4);
    m_tagFlow->setContentsMargins(0, 0, 0, 0);
    if (showsImpulse) {
        auto *mark = new ReviewIndicatorTag(ReviewMarks::impulseIndicator, ReviewIndicatorTag::Kind::Impulse, m_marks);
        // A tap goes to the card under it.
        mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_tagFlow->addWidget(mark);
    }
    addTags(tags);
    m_layout->insertWidget(1, m_marks);
}

// Makes the next `count` tags, with "加载更多" after them while some are left.
void ReviewSuggestionChip::addTags(qsizetype count)
{
    if (m_moreTags)
        m_tagFlow->removeWidget(m_moreTags);
    const qsizetype end = std::min(m_plain.size(), m_tagsMade + count);
    for (qsizetype index = m_tagsMade; index < end; ++index) {
        const QString &indicator = m_plain.at(index);
        auto *tag = new ReviewIndicatorTag(indicator, ReviewIndicatorTag::Kind::Indicator, m_marks);
        tag->setActive(!m_inactive.contains(indicator));
        tag->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_tagFlow->addWidget(tag);
    }
    m_tagsMade = end;
    if (m_tagsMade >= m_plain.size()) {
        // Later: the last press came from the button itself.
        if (m_moreTags) {
            m_moreTags->hide();
            m_moreTags->deleteLater();
        }
        m_moreTags = nullptr;
        return;
    }
    if (!m_moreTags) {
        m_moreTags = new ReviewMoreButton(m_marks);
        connect(m_moreTags, &QPushButton::clicked, this, [this] { addTags(tagBatch); });
    }
    m_tagFlow->addWidget(m_moreTags);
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
