#include "features/dashboard/presentation/review/review_suggestion_chip.h"

#include "shared/theme/app_theme.h"
#include "app_simple/models/review_marks.h"
#include "app_simple/widgets/flow_layout.h"
#include "app_simple/widgets/review_indicator_tag.h"
#include "features/dashboard/presentation/review/review_tones.h"
#include "core/utils/peer_text.h"
#include "features/dashboard/presentation/review/review_diary_card.h"
#include "shared/widgets/left_out_note.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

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

QWidget *indicatorRow(const StockSuggestion &suggestion, const QStringList &indicators, bool impulse,
                      QWidget *parent)
{
    const QStringList plain = ReviewMarks::plainIndicators(indicators);
    const bool showsImpulse = ReviewMarks::showsImpulse(indicators, impulse);
    if (plain.isEmpty() && !showsImpulse)
        return nullptr;
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("indicatorRow"));
    auto *flow = new FlowLayout(row, 4);
    flow->setContentsMargins(0, 0, 0, 0);
    QList<ReviewIndicatorTag *> tags;
    if (showsImpulse)
        tags.append(new ReviewIndicatorTag(ReviewMarks::impulseIndicator, ReviewIndicatorTag::Kind::Impulse, row));
    for (const QString &indicator : plain.mid(0, ReviewSuggestionChip::maxTags)) {
        auto *tag = new ReviewIndicatorTag(indicator, ReviewIndicatorTag::Kind::Indicator, row);
        tag->setActive(!suggestion.inactiveIndicators.contains(indicator));
        tags.append(tag);
    }
    for (ReviewIndicatorTag *tag : tags) {
        // A tap goes to the card under it.
        tag->setAttribute(Qt::WA_TransparentForMouseEvents);
        flow->addWidget(tag);
    }
    if (QLabel *leftOut
        = LeftOutNote::create(plain.size() - ReviewSuggestionChip::maxTags, QStringLiteral("项指标"))) {
        leftOut->setAttribute(Qt::WA_TransparentForMouseEvents);
        flow->addWidget(leftOut);
    }
    return row;
}

} // namespace

ReviewSuggestionChip::ReviewSuggestionChip(const StockSuggestion &suggestion, const QStringList &indicators,
                                           bool impulse, QWidget *parent)
    : QWidget(parent)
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

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(5);
    layout->addLayout(head);
    if (QWidget *marks = indicatorRow(suggestion, indicators, impulse, this))
        layout->addWidget(marks);
    if (!suggestion.addDescription.isEmpty()) {
        QLabel *description = TextLabel::coloured(
            PeerText::bounded(suggestion.addDescription, ReviewDiaryCard::maxRemarkLength),
            AppTheme::TextStyle::Caption, AppTheme::secondaryText(), this);
        description->setObjectName(QStringLiteral("suggestionDescription"));
        description->setWordWrap(true);
        layout->addWidget(description);
    }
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
    return sheet;
}
