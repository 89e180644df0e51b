/*
 * Shows either a search pane or a box with the chosen fund, and present() switches between them.
 * It runs no search itself: typing, picking a hit, choosing again and retrying leave as signals,
 * and results come back through setHits() or showFailure(). Clicks are matched to hits by row
 * number, so the list and m_hits must be filled together and in the same order. A failure view and
 * hits never stand side by side, since setHits() removes the view first.
 */
#include "features/fund/presentation/widgets/fund_search_field.h"

#include "core/utils/peer_text.h"
#include "shared/theme/app_theme.h"
#include "features/fund/presentation/widgets/fund_search_hits.h"
#include "features/fund/presentation/widgets/fund_trade_icons.h"
#include "features/fund/presentation/widgets/fund_trade_style.h"
#include "shared/widgets/load_state_view.h"
#include "shared/widgets/spinner.h"
#include "shared/widgets/text_label.h"
#include "shared/widgets/tool_tip_text.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using Shape = FundTradeIcons::Shape;

// Shared by the hit rows and the line after them; setHits() works out the height of the list from
// it.
constexpr int kHitRowHeight = 52;

// `width` is the width of the list at the time of the call. The name is cut once to fit it and
// does not follow a later resize; the tooltip keeps the full name.
QWidget *hitRow(const StockSearchResult &hit, int width)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 6, 12, 6);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel *name = TextLabel::create(QString(), AppTheme::TextStyle::Body);
    // The 60 px cover the 24 px of side margins, the chevron and some air. A width of 600 leaves
    // 540 px for the name; a width of 130 would leave 70 and is raised to 80.
    name->setText(name->fontMetrics().elidedText(hit.stockName, Qt::ElideRight, std::max(80, width - 60)));
    name->setToolTip(ToolTipText::plain(hit.stockName));
    QLabel *code = TextLabel::coloured(hit.stockCode, AppTheme::TextStyle::Caption, AppTheme::secondaryText());
    texts->addWidget(name);
    texts->addWidget(code);
    layout->addLayout(texts, 1);
    layout->addWidget(FundTradeStyle::icon(FundTradeIcons::pixmap(Shape::Chevron, AppTheme::inactive(), 16)));
    return row;
}

} // namespace

FundSearchField::FundSearchField(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildSearchPane());
    layout->addWidget(buildChosenBox());
    // Nothing is chosen yet, so the field starts with the search pane.
    m_chosenBox->hide();
}

QWidget *FundSearchField::buildSearchPane()
{
    m_searchPane = new QWidget;
    auto *layout = new QVBoxLayout(m_searchPane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *fieldRow = new QHBoxLayout;
    m_edit = new QLineEdit;
    m_edit->setObjectName(QStringLiteral("fundSearchEdit"));
    m_edit->setPlaceholderText(QStringLiteral("搜索基金名称或代码，例如：华夏成长"));
    m_edit->setMinimumHeight(38);
    m_edit->addAction(QIcon(FundTradeIcons::pixmap(Shape::Search, AppTheme::secondaryText(), 16)),
                      QLineEdit::LeadingPosition);
    m_spinner = new Spinner(nullptr, 18);
    m_spinner->setObjectName(QStringLiteral("fundSearchSpinner"));
    m_spinner->hide();
    fieldRow->addWidget(m_edit, 1);
    fieldRow->addWidget(m_spinner);
    layout->addLayout(fieldRow);
    m_hitList = new QListWidget;
    m_hitList->setObjectName(QStringLiteral("fundHitList"));
    m_hitList->setMaximumHeight(hitListHeight);
    m_hitList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The line after the hits shown, which tells how to narrow them, wraps rather than being cut.
    m_hitList->setWordWrap(true);
    m_hitList->hide();
    layout->addWidget(m_hitList);
    // textChanged also fires when the text is set or cleared by code through edit(), not just when
    // the user types.
    connect(m_edit, &QLineEdit::textChanged, this, &FundSearchField::searchTextChanged);
    connect(m_hitList, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        const int row = m_hitList->row(item);
        // Rules out the line after the hits. With 500 hits, rows 0 to 199 pass and row 200, the
        // line about the other 300, does not.
        if (row >= 0 && row < std::min(m_hits.size(), FundSearchHits::maxShown))
            emit hitChosen(m_hits.at(row));
    });
    return m_searchPane;
}

QPushButton *FundSearchField::buildChosenBox()
{
    QHBoxLayout *row = nullptr;
    m_chosenBox = FundTradeStyle::pressableRow(&row);
    m_chosenBox->setObjectName(QStringLiteral("fundChosenBox"));
    // Most styles leave the ground of a flat button unpainted until it is pressed; the box should
    // show its tint all the time.
    m_chosenBox->setFlat(false);
    m_chosenBox->setStyleSheet(QStringLiteral("#fundChosenBox { background: %1; border: 1px solid %2;"
                                              " border-radius: 8px; }")
                                   .arg(AppTheme::css(AppTheme::accentTint()), AppTheme::css(AppTheme::accent())));
    m_chosenBox->setMinimumHeight(44);
    QLabel *check = FundTradeStyle::icon(FundTradeIcons::pixmap(Shape::CheckCircle, AppTheme::accent(), 18));
    m_chosenText = TextLabel::elided(QString(), AppTheme::TextStyle::BodyStrong, AppTheme::deepBlue());
    m_chosenText->setObjectName(QStringLiteral("fundChosenText"));
    QLabel *again = TextLabel::coloured(QStringLiteral("重新选择"), AppTheme::TextStyle::Body, AppTheme::accent());
    QLabel *refresh = FundTradeStyle::icon(FundTradeIcons::pixmap(Shape::Refresh, AppTheme::accent(), 14));
    // The labels cover most of the box; without this a click on them could stop there instead of
    // pressing the button.
    for (QWidget *child : {static_cast<QWidget *>(check), static_cast<QWidget *>(m_chosenText),
                           static_cast<QWidget *>(again), static_cast<QWidget *>(refresh)})
        FundTradeStyle::passClicks(child);
    row->addWidget(check);
    row->addWidget(m_chosenText, 1);
    row->addWidget(refresh);
    row->addWidget(again);
    connect(m_chosenBox, &QPushButton::clicked, this, &FundSearchField::reselectRequested);
    return m_chosenBox;
}

// Exactly one of the two panes is visible afterwards. The search text and the hits are left as
// they are, so emptying them for a new search is up to the caller. The spinner sits in the search
// pane and therefore stays unseen while a fund is chosen, even if `searching` is true.
void FundSearchField::present(const std::optional<StockSearchResult> &chosen, bool searching)
{
    m_searchPane->setVisible(!chosen);
    m_chosenBox->setVisible(chosen.has_value());
    if (chosen) {
        // The line takes what the row leaves it; the row, which takes the pointer, names the fund whole.
        const QString named = PeerText::bounded(chosen->stockName + QStringLiteral("（") + chosen->stockCode
                                                    + QStringLiteral("）"),
                                                ToolTipText::maxLength);
        m_chosenText->setText(named);
        m_chosenBox->setToolTip(ToolTipText::plain(named));
    }
    m_spinner->setVisible(searching);
}

void FundSearchField::setHits(const QList<StockSearchResult> &hits)
{
    // The QPointer turns null when the view is deleted, so a further call finds nothing to delete.
    delete m_failure;
    // Keeps all hits, also those without a row, because the click handler reads from this list.
    m_hits = hits;
    m_hitList->clear();
    // Before its first layout the list has no real width yet. A viewport of 100 px or less is
    // taken as that case, and 600 px is assumed for cutting the names.
    const int width = m_hitList->viewport()->width() > 100 ? m_hitList->viewport()->width() : 600;
    // A row for each of the first hits: the server may answer a search with tens of thousands. A last line
    // that cannot be chosen says how many more there are, and that a longer text narrows them.
    for (const StockSearchResult &hit : hits.mid(0, FundSearchHits::maxShown)) {
        auto *item = new QListWidgetItem(m_hitList);
        item->setSizeHint(QSize(0, kHitRowHeight));
        item->setData(Qt::UserRole, hit.stockCode);
        m_hitList->setItemWidget(item, hitRow(hit, width));
    }
    if (hits.size() > FundSearchHits::maxShown) {
        auto *leftOut = new QListWidgetItem(FundSearchHits::leftOutText(hits.size() - FundSearchHits::maxShown),
                                            m_hitList);
        // Without flags the line can be neither selected nor used; the row limit in the click
        // handler leaves it out as well.
        leftOut->setFlags(Qt::NoItemFlags);
        leftOut->setTextAlignment(Qt::AlignCenter);
        leftOut->setSizeHint(QSize(0, kHitRowHeight));
    }
    // Three hits give 3 * 52 + 4 = 160 px. Five would give 264 and are held at 240, from where the
    // list scrolls.
    m_hitList->setFixedHeight(std::min(hitListHeight, m_hitList->count() * kHitRowHeight + 4));
    m_hitList->setVisible(!hits.isEmpty());
}

void FundSearchField::showFailure(const QString &message)
{
    // Must come before the new view is stored: setHits() deletes whatever m_failure points to. It
    // also empties and hides the list, so the message takes its place.
    setHits({});
    m_failure = LoadStateView::onlyError(message, QStringLiteral("重试"), [this] { emit retryRequested(); });
    m_failure->setObjectName(QStringLiteral("fundSearchFailure"));
    // The pane becomes the owner of the view, which stays until the next setHits() or
    // showFailure().
    m_searchPane->layout()->addWidget(m_failure);
}
