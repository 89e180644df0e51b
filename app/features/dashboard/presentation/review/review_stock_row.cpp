/*
 * Builds one stock's line of the review table: name, indicator tags, a resizable remark box and a
 * plan list. The constructor fills the parts from the given content, and after that each user
 * change leaves as a signal. Of the content, the row itself keeps only the remark's height; the
 * rest lives on in the widgets. Colours of the plan list come from tableStyleSheet, which selects
 * by the "plan" property that the row keeps equal to the list's current index.
 */
#include "features/dashboard/presentation/review/review_stock_row.h"

#include "shared/theme/app_theme.h"
#include "app_simple/models/review_marks.h"
#include "app_simple/widgets/flow_layout.h"
#include "app_simple/widgets/review_indicator_tag.h"
#include "features/dashboard/presentation/review/review_choices.h"
#include "features/dashboard/presentation/review/review_drag_grip.h"
#include "shared/widgets/choice_box.h"
#include "shared/widgets/remark_counter.h"
#include "shared/widgets/text_label.h"
#include "core/utils/peer_text.h"
#include "shared/widgets/tool_tip_text.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>

namespace {

constexpr int kReviewNameWidth = 100;
constexpr int kIndicatorWidth = 240;
constexpr int kRemarkWidth = 180;
constexpr int kSuggestionWidth = 130;

} // namespace

// A height outside the allowed range is pulled to the nearer bound here, so dragRemark starts from
// a valid one.
ReviewStockRow::ReviewStockRow(const Content &content, QWidget *parent)
    : QWidget(parent), m_remarkHeight(std::clamp(content.remarkHeight, minRemarkHeight, maxRemarkHeight))
{
    // Every part is made with its parent: moved in afterwards, each would take up the table's style
    // again, and the plan list would make its popup at that change of style.
    setObjectName(QStringLiteral("reviewStockRow"));
    QLabel *name = TextLabel::create(QString(), AppTheme::TextStyle::Body, this);
    name->setObjectName(QStringLiteral("rowStockName"));
    name->setFixedWidth(kReviewNameWidth);
    // The label's text is cut to the column's width, so the tooltip is where a longer name can be
    // read.
    name->setText(name->fontMetrics().elidedText(content.stockName, Qt::ElideRight, kReviewNameWidth));
    name->setToolTip(ToolTipText::plain(PeerText::bounded(content.stockName, ToolTipText::maxLength)));
    QWidget *indicators = buildIndicators(content);
    QWidget *remark = buildRemark(content);
    // Sets m_suggestion instead of returning a widget, so it has to run before the layout below
    // takes that member.
    buildSuggestion(content.suggestion);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(12);
    layout->addWidget(name, 0, Qt::AlignTop);
    layout->addWidget(indicators, 0, Qt::AlignTop);
    layout->addWidget(remark, 0, Qt::AlignTop);
    layout->addWidget(m_suggestion, 0, Qt::AlignTop);
    layout->addStretch();
}

QString ReviewStockRow::tableStyleSheet()
{
    auto tinted = [](const QString &selector, const AppTheme::ReviewPlanTint &tint) {
        return QStringLiteral("%1 { color: %2; background: %3; border: 1px solid %4; border-radius: 4px;"
                              " padding: 0 8px; }")
            .arg(selector, tint.text.name(), tint.background.name(), tint.border.name());
    };
    QString sheet = QStringLiteral("#remarkBox { border: 1px solid %1; border-radius: 4px; }")
                        .arg(AppTheme::border().name());
    // The rule without a plan is the base. The rules with a property selector are more specific
    // and override it: the third plan matches plan="2", while -1, nothing chosen, matches none and
    // keeps the base tint.
    sheet += tinted(QStringLiteral("#suggestionBox"), ReviewChoices::suggestionTint(QString()));
    const QStringList &plans = ReviewChoices::suggestions();
    for (int place = 0; place < plans.size(); ++place)
        sheet += tinted(QStringLiteral("#suggestionBox[plan=\"%1\"]").arg(place),
                        ReviewChoices::suggestionTint(plans.at(place)));
    return sheet;
}

QWidget *ReviewStockRow::buildIndicators(const Content &content)
{
    auto *cell = new QWidget(this);
    cell->setObjectName(QStringLiteral("rowIndicators"));
    cell->setFixedWidth(kIndicatorWidth);
    auto *flow = new FlowLayout(cell, 4);
    flow->setContentsMargins(0, 0, 0, 0);
    const QStringList plain = ReviewMarks::plainIndicators(content.indicators);
    if (ReviewMarks::showsImpulse(content.indicators, content.impulse))
        flow->addWidget(
            new ReviewIndicatorTag(ReviewMarks::impulseIndicator, ReviewIndicatorTag::Kind::Impulse, cell));
    for (const QString &indicator : plain) {
        auto *tag = new ReviewIndicatorTag(indicator, ReviewIndicatorTag::Kind::Indicator, cell);
        tag->setCursor(Qt::PointingHandCursor);
        tag->setActive(!content.switchedOff.contains(indicator));
        // The tag flips its own look and the signal carries only the indicator's name, not the new
        // state, so a listener that keeps a record has to flip it in step.
        connect(tag, &QAbstractButton::clicked, this, [this, tag] {
            tag->setActive(!tag->isActive());
            emit indicatorToggled(tag->indicator());
        });
        flow->addWidget(tag);
    }
    // Counts the impulse tag too, so a row with that tag alone shows no hint.
    if (flow->count() == 0) {
        QLabel *none = TextLabel::coloured(QStringLiteral("暂无买入指标"), AppTheme::TextStyle::Caption,
                                           AppTheme::secondaryText(), cell);
        none->setObjectName(QStringLiteral("noIndicators"));
        QFont italic = none->font();
        italic.setItalic(true);
        none->setFont(italic);
        flow->addWidget(none);
    }
    return cell;
}

QWidget *ReviewStockRow::buildRemark(const Content &content)
{
    auto *cell = new QWidget(this);
    m_remark = new QPlainTextEdit(content.addDescription, cell);
    m_remark->setObjectName(QStringLiteral("remarkBox"));
    m_remark->setPlaceholderText(QStringLiteral("备注"));
    m_remark->setFixedSize(kRemarkWidth, m_remarkHeight);
    // Connected after the constructor has put in the stored text, so filling the box is not
    // reported as an edit.
    connect(m_remark, &QPlainTextEdit::textChanged, this, [this] { emit descriptionEdited(m_remark->toPlainText()); });

    auto *grip = new ReviewDragGrip(cell);
    connect(grip, &ReviewDragGrip::dragged, this, &ReviewStockRow::dragRemark);
    auto *stack = new QGridLayout(cell);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setVerticalSpacing(2);
    stack->addWidget(m_remark, 0, 0);
    // Shares the grid cell with the box and lies over its bottom right corner. Being created after
    // the box, it is stacked above it and gets the presses there.
    stack->addWidget(grip, 0, 0, Qt::AlignRight | Qt::AlignBottom);
    stack->addWidget(new RemarkCounter(m_remark, cell), 1, 0);
    return cell;
}

void ReviewStockRow::dragRemark(int dy)
{
    // Movement past a bound is dropped, not saved up: with the box at its maximum, 30 further down
    // changes nothing, and the first step back up shrinks it at once. The early return also keeps
    // remarkHeightChanged to real changes.
    const int height = std::clamp(m_remarkHeight + dy, minRemarkHeight, maxRemarkHeight);
    if (height == m_remarkHeight)
        return;
    m_remarkHeight = height;
    m_remark->setFixedHeight(height);
    emit remarkHeightChanged(height);
}

void ReviewStockRow::buildSuggestion(const QString &suggestion)
{
    m_suggestion = new ChoiceBox(this);
    m_suggestion->setObjectName(QStringLiteral("suggestionBox"));
    m_suggestion->setFixedSize(kSuggestionWidth, 32);
    m_suggestion->setPlaceholderText(QStringLiteral("请选择"));
    for (const QString &label : ReviewChoices::suggestions()) {
        m_suggestion->addItem(label);
        m_suggestion->setItemData(m_suggestion->count() - 1, ReviewChoices::suggestionTint(label).text,
                                  Qt::ForegroundRole);
    }
    // A suggestion not among the choices gives -1, which selects nothing and lets the placeholder
    // show. This runs before the connection below, so restoring the stored plan emits no
    // suggestionChosen; for the same reason the property has to be set by hand here.
    m_suggestion->setCurrentIndex(int(ReviewChoices::suggestions().indexOf(suggestion)));
    m_suggestion->setProperty("plan", m_suggestion->currentIndex());
    connect(m_suggestion, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Tints first, so the list has its new colours before listeners react. A cleared choice,
        // index -1, is reported as an empty string.
        tintSuggestion();
        emit suggestionChosen(index < 0 ? QString() : m_suggestion->itemText(index));
    });
}

// The table's sheet tints the list by the plan chosen.
void ReviewStockRow::tintSuggestion()
{
    // Qt does not apply property selectors again when a property changes, so the style is taken
    // off and put back. The property must be set before that, or the list would be tinted for the
    // previous plan.
    m_suggestion->setProperty("plan", m_suggestion->currentIndex());
    m_suggestion->style()->unpolish(m_suggestion);
    m_suggestion->style()->polish(m_suggestion);
    m_suggestion->update();
}
