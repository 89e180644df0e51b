/*
 * Turns typed text into a list of funds and hands the clicked one back to an awaiting caller.
 * choose() opens the dialog and suspends until it closes; a clicked row pops its hit packed as a
 * map, which choose() unpacks. Each edit goes through onTextChanged, which starts a search unless
 * one is running, and a search that ends checks the field again before showHits redraws the list.
 * Two flags steer this: m_searching bars a second request, and m_searched picks between the
 * opening prompt and the no-match text.
 */
#include "features/fund/presentation/dip/fund_pick_dialog.h"

#include "shared/theme/app_theme.h"
#include "features/fund/domain/dip_plan_texts.h"
#include "features/fund/presentation/widgets/fund_dialog_parts.h"
#include "features/fund/presentation/widgets/fund_search_hits.h"
#include "shared/widgets/dialog_stop.h"
#include "shared/widgets/elided_label.h"
#include "shared/widgets/divider.h"
#include "shared/widgets/left_out_note.h"
#include "shared/widgets/load_state_view.h"
#include "shared/widgets/spinner.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Counted after trimming, so " 易 " is one character and searches nothing, while "易方" starts a
// search.
constexpr qsizetype kShortestPickSearch = 2;

// The dialog's result travels as a QVariant, so the hit is packed field by field. The keys must
// stay the same as in fromMap: a key it does not find reads back as 0 or an empty string, without
// an error.
QVariantMap toMap(const StockSearchResult &hit)
{
    return {{QStringLiteral("id"), hit.id},
            {QStringLiteral("stockCode"), hit.stockCode},
            {QStringLiteral("stockName"), hit.stockName},
            {QStringLiteral("stockNameCn"), hit.stockNameCn}};
}

StockSearchResult fromMap(const QVariantMap &map)
{
    return {map.value(QStringLiteral("id")).toLongLong(), map.value(QStringLiteral("stockCode")).toString(),
            map.value(QStringLiteral("stockName")).toString(), map.value(QStringLiteral("stockNameCn")).toString()};
}

} // namespace

QCoro::Task<std::optional<StockSearchResult>> FundPickDialog::choose(QWidget *context, ApiService api,
                                                                     qint64 accountId)
{
    auto *dialog = new FundPickDialog(context, std::move(api), accountId);
    const QVariant picked = co_await dialog->showForResult();
    // A click pops a map, which is a valid variant even when its fields are empty, so an invalid
    // one can only mean that no hit was chosen.
    if (!picked.isValid())
        co_return std::nullopt;
    co_return fromMap(picked.toMap());
}

FundPickDialog::FundPickDialog(QWidget *context, ApiService api, qint64 accountId)
    : OverlayDialog(context, {.maxWidth = dialogWidth, .maxHeight = dialogHeight, .fill = true}),
      m_api(api.stoppedBy(DialogStop::of(*this))),
      m_accountId(accountId)
{
    setObjectName(QStringLiteral("FundPickDialog"));
    QWidget *panel = FundDialogParts::roundedPanel(QStringLiteral("fundPickPanel"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(12);
    QLabel *title = TextLabel::create(QStringLiteral("选择基金"), AppTheme::TextStyle::Subtitle);
    title->setObjectName(QStringLiteral("dialogTitle"));
    layout->addWidget(FundDialogParts::titleBar(title, this));
    layout->addWidget(buildSearchField());

    // The search's spinner turns in the field, beside the hits it may replace: the area shows the hits,
    // the text that there are none, or why the search failed with a way to ask again.
    m_emptyText = TextLabel::coloured(QString(), AppTheme::TextStyle::Body, AppTheme::secondaryText());
    m_emptyText->setObjectName(QStringLiteral("emptyText"));
    m_emptyText->setAlignment(Qt::AlignCenter);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("hitList"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *hits = new QWidget;
    m_hitLayout = new QVBoxLayout(hits);
    m_hitLayout->setContentsMargins(0, 0, 0, 0);
    m_hitLayout->setSpacing(0);
    scroll->setWidget(hits);
    m_area = new LoadStateView(scroll);
    m_area->setEmptyView(m_emptyText);
    // The retry goes through searchAgain, which reads the field at the moment of the click instead
    // of repeating the text that failed.
    m_area->setRetry(QStringLiteral("重试"), [this] { searchAgain(); });
    layout->addWidget(m_area, 1);

    QLabel *footer = TextLabel::coloured(QStringLiteral("选择基金后开始创建定投计划"), AppTheme::TextStyle::Caption,
                                         AppTheme::secondaryText());
    footer->setAlignment(Qt::AlignCenter);
    layout->addWidget(footer);
    setPanel(panel);
    // Needs m_area, m_emptyText and m_hitLayout, so it comes after they are built. With no hits
    // and m_searched still false it puts the opening prompt in the area.
    showHits();
    m_field->setFocus();
}

QWidget *FundPickDialog::buildSearchField()
{
    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("searchBox"));
    box->setStyleSheet(QStringLiteral("#searchBox { border: 1px solid %1; border-radius: 8px; background: %2; }"
                                      " QLineEdit { border: none; background: transparent; }")
                           .arg(AppTheme::css(AppTheme::border()), AppTheme::css(AppTheme::subtleBackground())));
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(10, 2, 10, 2);
    layout->setSpacing(8);
    layout->addWidget(FundDialogParts::icon(FundScreenIcons::Shape::Search, AppTheme::secondaryText(), 18));
    m_field = new QLineEdit;
    m_field->setObjectName(QStringLiteral("searchField"));
    m_field->setPlaceholderText(QStringLiteral("输入基金代码或名称，自动搜索"));
    m_field->setMinimumHeight(36);
    connect(m_field, &QLineEdit::textChanged, this, &FundPickDialog::onTextChanged);
    layout->addWidget(m_field, 1);
    m_spinner = new Spinner(nullptr, 16);
    m_spinner->setObjectName(QStringLiteral("searchSpinner"));
    // Hidden until setSearching(true). A hidden widget takes no room in the layout, so the field
    // has the whole width meanwhile.
    m_spinner->hide();
    layout->addWidget(m_spinner);
    return box;
}

// One clickable row for a hit. The index serves only to give the row a distinct object name, such
// as "hitRow0".
QWidget *FundPickDialog::buildHitRow(const StockSearchResult &hit, int index)
{
    QPushButton *row = FundDialogParts::cardButton(QStringLiteral("hitRow%1").arg(index), AppTheme::surface(),
                                                   AppTheme::surface(), 0);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 10, 8, 10);
    layout->setSpacing(12);
    layout->addWidget(FundDialogParts::icon(FundScreenIcons::Shape::Bank, AppTheme::accent(), 22));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *name = new ElidedLabel(hit.stockName);
    name->setObjectName(QStringLiteral("hitName"));
    name->setFont(AppTheme::font(AppTheme::TextStyle::BodyStrong));
    texts->addWidget(name);
    QLabel *code = TextLabel::coloured(DipPlanTexts::listBareCode(hit.stockCode), AppTheme::TextStyle::Caption,
                                       AppTheme::secondaryText());
    code->setObjectName(QStringLiteral("hitCode"));
    texts->addWidget(code);
    layout->addLayout(texts, 1);
    layout->addWidget(FundDialogParts::icon(FundScreenIcons::Shape::ChevronRight, AppTheme::secondaryText(), 16));
    // The lambda keeps its own copy of the hit: the reference points into m_hits, which the next
    // search replaces.
    connect(row, &QPushButton::clicked, this, [this, hit] { pop(toMap(hit)); });
    return row;
}

void FundPickDialog::onTextChanged(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.size() < kShortestPickSearch) {
        // Text too short to search empties the list at once, even while a search is running. That
        // search then finds its text changed and drops its answer, so old hits do not come back
        // under the prompt.
        m_hits.clear();
        m_searched = false;
        showHits();
        return;
    }
    // The running search looks at the text again when it ends.
    if (m_searching)
        return;
    search(trimmed);
}

// The text is taken by value because the coroutine needs it after the wait, when the caller's
// string may be gone.
QCoro::Task<> FundPickDialog::search(QString text)
{
    // The dialog can be destroyed while the request is out, so no member may be touched after the
    // wait until this guard has been checked.
    QPointer guard(this);
    setSearching(true);
    const ApiResult<QList<StockSearchResult>> found = co_await m_api.searchFund(m_accountId, text);
    if (!guard)
        co_return;
    setSearching(false);
    const QString now = m_field->text().trimmed();
    // The answer is for text no longer in the field. If "易方" was sent and the field now holds
    // "易方达", the answer is dropped and "易方达" is searched; if it now holds "易", nothing more is
    // asked and the prompt set by onTextChanged stays.
    if (now != text) {
        if (now.size() >= kShortestPickSearch)
            search(now);
        co_return;
    }
    m_searched = true;
    if (!found) {
        // A search that failed found nothing out: it is not told as a search without a match.
        m_hits.clear();
        m_area->showError(QStringLiteral("搜索失败: ") + found.error().printed());
        co_return;
    }
    m_hits = *found;
    showHits();
}

void FundPickDialog::searchAgain()
{
    const QString text = m_field->text().trimmed();
    // A retry does not pass through onTextChanged, so it repeats both of its conditions: no second
    // search beside a running one, and none for text that is too short.
    if (m_searching || text.size() < kShortestPickSearch)
        return;
    search(text);
}

void FundPickDialog::setSearching(bool searching)
{
    m_searching = searching;
    m_spinner->setVisible(searching);
}

void FundPickDialog::showHits()
{
    // takeAt hands over the layout item, and deleting an item does not delete its widget, so the
    // widget goes first. The stretch at the end has no widget, and deleting a null pointer does
    // nothing.
    while (QLayoutItem *item = m_hitLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (m_hits.isEmpty()) {
        m_emptyText->setText(m_searched ? QStringLiteral("未找到匹配的基金") : QStringLiteral("搜索基金代码或名称"));
        m_area->showEmpty();
        return;
    }
    // A row for each of the first hits: the server may answer a search with tens of thousands.
    const int shown = int(std::min(m_hits.size(), FundSearchHits::maxShown));
    for (int index = 0; index < shown; ++index) {
        if (index > 0)
            m_hitLayout->addWidget(Divider::horizontal());
        m_hitLayout->addWidget(buildHitRow(m_hits.at(index), index));
    }
    // No note is added when create returns null. Otherwise the text passed to create is replaced
    // by the fund wording for the same count: were 50 of 120 hits shown, it would be told 70.
    if (QLabel *leftOut = LeftOutNote::create(m_hits.size() - shown, QStringLiteral("只基金"))) {
        leftOut->setText(FundSearchHits::leftOutText(m_hits.size() - shown));
        leftOut->setWordWrap(true);
        m_hitLayout->addWidget(leftOut);
    }
    // The scroll area stretches its widget to the viewport, so this takes the spare height and
    // keeps a few rows together at the top.
    m_hitLayout->addStretch(1);
    m_area->showContent();
}
