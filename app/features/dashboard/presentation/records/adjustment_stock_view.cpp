/*
 * Shows the trades of one stock account in a searchable table and lets the user correct a trade's
 * fee. The view keeps two lists: m_rows as the bloc delivered them, and m_shown, the part that
 * passes the search, which the table displays and row indexes refer to. load() posts a request,
 * and onState() turns the answering state into rows, a loading display or an error. A search
 * change only runs showRows() again over the rows held. A corrected fee goes straight to the
 * server; the account's cache is then cleared before load() asks again.
 */
#include "features/dashboard/presentation/records/adjustment_stock_view.h"

#include "core/formatting/fixed_decimals.h"
#include "shared/theme/app_theme.h"
#include "app_simple/services/api_service.h"
#include "domain/entities/trade_type.h"
#include "shared/widgets/floating_note.h"
#include "core/utils/date_utils.h"
#include "features/dashboard/bloc/dashboard_bloc.h"
#include "features/dashboard/presentation/common/dashboard_bloc_link.h"
#include "features/dashboard/presentation/records/fee_edit_dialog.h"
#include "features/dashboard/presentation/common/dashboard_icons.h"
#include "features/dashboard/presentation/common/search_box.h"
#include "core/formatting/money_text.h"
#include "core/validation/money_input.h"
#include "shared/widgets/load_state_view.h"
#include "shared/widgets/table/adaptive_table.h"
#include "shared/widgets/table/fluent_table_view.h"
#include "shared/widgets/table/table_cell_gestures.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr int kAdjustmentRowHeight = 48;
constexpr std::chrono::seconds kFeeNoticeTime{4};

// Every trade type other than Buy counts as a sale here, in the badge as well as in the profit and
// rate columns.
bool isBuy(const PositionAdjustment &row)
{
    return row.tradeType == TradeType::Buy;
}

QWidget *directionBadge(const PositionAdjustment &row)
{
    auto *badge = TextLabel::plain(AdjustmentStockView::directionText(row));
    // Badge and cell both let the mouse through, so that a right click on them still reaches the
    // table, whose gestures open the fee menu.
    badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    badge->setAlignment(Qt::AlignCenter);
    badge->setFont(AppTheme::font(AppTheme::TextStyle::Caption));
    badge->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 4px; padding: 2px 10px; }")
                             .arg((isBuy(row) ? AppTheme::fall() : AppTheme::rise()).name(),
                                  AppTheme::onAccent().name()));
    // The centred layout keeps the badge at its own size instead of stretching it over the cell.
    auto *cell = new QWidget;
    cell->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(badge, 0, Qt::AlignCenter);
    return cell;
}

QList<AdaptiveTableColumn<PositionAdjustment>> adjustmentColumns()
{
    using Cell = FluentTableCell;
    const Qt::Alignment centre = Qt::AlignCenter;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    return {
        {.header = QStringLiteral("序号"), .width = 60, .alignment = centre,
         .cellBuilder = [](const PositionAdjustment &, int row) { return Cell{.text = QString::number(row + 1)}; }},
        {.header = QStringLiteral("股票代码"), .width = 100, .alignment = centre,
         .cellBuilder = [](const PositionAdjustment &row, int) { return Cell{.text = row.stockCode}; }},
        {.header = QStringLiteral("股票名称"), .width = 120, .alignment = left,
         .cellBuilder = [](const PositionAdjustment &row, int) { return Cell{.text = row.stockName}; }},
        {.header = QStringLiteral("操作方向"), .width = 100, .alignment = centre,
         .cellWidgetBuilder = [](const PositionAdjustment &row, int) { return directionBadge(row); }},
        {.header = QStringLiteral("价格"), .width = 100, .alignment = right,
         .cellBuilder = [](const PositionAdjustment &row, int) {
             // The price is passed on as units, while fee and profit are held in thousandths and
             // need the other formatter.
             return Cell{.text = MoneyText::fromUnits(row.tradePrice)};
         }},
        {.header = QStringLiteral("数量"), .width = 100, .alignment = right,
         .cellBuilder = [](const PositionAdjustment &row, int) {
             return Cell{.text = QString::number(row.tradeQuantity)};
         }},
        {.header = QStringLiteral("费用"), .width = 100, .alignment = right,
         .cellBuilder = [](const PositionAdjustment &row, int) {
             return Cell{.text = MoneyText::fromThousandths(row.totalFee)};
         }},
        {.header = QStringLiteral("盈亏"), .width = 100, .alignment = right,
         .cellBuilder = [](const PositionAdjustment &row, int) {
             // Only a sale is coloured by its profit; a buy passes an invalid QColor, which names
             // no colour.
             return Cell{.text = AdjustmentStockView::profitText(row),
                         .color = isBuy(row) ? QColor() : AppTheme::changeColour(double(row.tradeProfit))};
         }},
        {.header = QStringLiteral("盈亏比例"), .width = 100, .alignment = right,
         .cellBuilder = [](const PositionAdjustment &row, int) {
             // The same condition as in rateText(), so that the empty text gets no colour. The
             // colour follows the profit itself, not the rounded rate.
             const bool rated = !isBuy(row) && row.tradeAmount != 0;
             return Cell{.text = AdjustmentStockView::rateText(row),
                         .color = rated ? AppTheme::changeColour(double(row.tradeProfit)) : QColor()};
         }},
        {.header = QStringLiteral("调仓日期"), .width = 160, .alignment = left,
         .cellBuilder = [](const PositionAdjustment &row, int) {
             return Cell{.text = DateUtils::formatUnixTimestamp(row.tradeDate)};
         }},
        {.header = QStringLiteral("调仓原因"), .width = 200, .alignment = left,
         .cellBuilder = [](const PositionAdjustment &row, int) {
             // The remark is optional, and a missing one gives an empty cell. The tooltip carries
             // the text in full for remarks wider than the column.
             return Cell{.text = row.tradeRemark.value_or(QString()), .toolTip = row.tradeRemark.value_or(QString())};
         }},
    };
}

} // namespace

// Builds the widgets only; the first request waits for start(), which the link is given to call
// with the bloc.
AdjustmentStockView::AdjustmentStockView(qint64 accountId, QWidget *parent)
    : QWidget(parent),
      m_accountId(accountId),
      m_link(new DashboardBlocLink(this, [this](DashboardBloc &bloc) { start(bloc); })),
      m_search(new SearchBox(QStringLiteral("搜索股票名称 / 代码"), SearchBox::Clear::TextButton,
                             QStringLiteral("输入名称或代码搜索调仓记录"))),
      m_count(TextLabel::plain()),
      m_body(new LoadStateView),
      m_table(new AdaptiveTable<PositionAdjustment>(adjustmentColumns(), kAdjustmentRowHeight))
{
    setObjectName(QStringLiteral("AdjustmentStockView"));
    m_count->setObjectName(QStringLiteral("countLine"));
    m_count->setFont(AppTheme::font(AppTheme::TextStyle::Caption));
    m_count->hide();

    m_body->setRetry(QStringLiteral("重试"), [this] { load(); });
    QLabel *empty = TextLabel::coloured(QStringLiteral("暂无调仓记录"), AppTheme::TextStyle::Body,
                                        AppTheme::secondaryText());
    empty->setAlignment(Qt::AlignCenter);
    empty->setObjectName(QStringLiteral("emptyText"));
    // showRows() hands over an empty list both for an account without trades and for a search that
    // matches nothing, so this text has to serve both.
    m_table->setEmptyWidget(empty);
    m_body->setContent(m_table);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(8);
    layout->addWidget(m_search);
    layout->addWidget(m_count);
    layout->addWidget(m_body, 1);

    connect(m_search, &SearchBox::searchChanged, this, [this] { showRows(); });
    auto *gestures = new TableCellGestures(m_table->view(), this);
    connect(gestures, &TableCellGestures::contextMenuRequested, this,
            [this](int row, int, QPoint, QPoint globalPosition) { showContextMenu(row, globalPosition); });
}

QString AdjustmentStockView::search() const
{
    return m_search->search();
}

QString AdjustmentStockView::directionText(const PositionAdjustment &row)
{
    return isBuy(row) ? QStringLiteral("买入") : QStringLiteral("卖出");
}

QString AdjustmentStockView::profitText(const PositionAdjustment &row)
{
    return isBuy(row) ? FluentTableCell::emptyText() : MoneyText::fromThousandths(row.tradeProfit);
}

QString AdjustmentStockView::rateText(const PositionAdjustment &row)
{
    // A buy has no realised profit to rate, and a zero amount would divide by zero.
    if (isBuy(row) || row.tradeAmount == 0)
        return FluentTableCell::emptyText();
    // The raw values are divided, which holds only while profit and amount share one unit: 12500
    // over 1000000 gives 1.25 and the text "+1.25%". The sign is chosen after the rounding, so
    // that it agrees with the digits; zero also gets a plus.
    const double rate = FixedDecimals::shown(double(row.tradeProfit) / double(row.tradeAmount) * 100, 2);
    return (rate >= 0 ? QStringLiteral("+") : QString()) + FixedDecimals::text(rate, 2) + QLatin1Char('%');
}

// Subscribes before requesting, so that no answer is missed. onState() runs once by hand because
// the bloc may already hold a state for this account, for which no signal would come.
void AdjustmentStockView::start(DashboardBloc &bloc)
{
    connect(&bloc, &BlocBase::stateChanged, this, &AdjustmentStockView::onState);
    onState();
    load();
}

// Returns at once; the result arrives through onState().
void AdjustmentStockView::load()
{
    if (DashboardBloc *bloc = m_link->bloc())
        bloc->add(FetchAdjustments{m_accountId});
}

// Only this account's adjustment states change the view; others leave it as it is.
void AdjustmentStockView::onState()
{
    const DashboardState &state = m_link->bloc()->state();
    if (const auto *loaded = std::get_if<AdjustmentsLoaded>(&state); loaded && loaded->accountId == m_accountId) {
        m_rows = loaded->adjustments;
        // Kept apart from m_rows because a loaded list may itself be empty.
        m_hasRows = true;
        showRows();
        return;
    }
    if (const auto *error = std::get_if<AdjustmentsError>(&state); error && error->accountId == m_accountId) {
        // The old rows stay in m_rows, but clearing the flag stops a search typed now from
        // bringing them back over the error.
        m_hasRows = false;
        m_count->hide();
        m_body->showError(QStringLiteral("加载失败: ") + error->message);
        return;
    }
    if (const auto *loading = std::get_if<AdjustmentsLoading>(&state); loading && loading->accountId == m_accountId) {
        m_hasRows = false;
        m_count->hide();
        m_body->showLoading();
    }
}

void AdjustmentStockView::showRows()
{
    // A search change during loading or after an error must not replace that display. The query is
    // not lost: onState() calls this method when rows arrive, and it is read afresh then.
    if (!m_hasRows)
        return;
    const QString query = search().toLower();
    m_shown.clear();
    for (const PositionAdjustment &row : std::as_const(m_rows)) {
        // Case is ignored on both sides, an empty query passes every row, and the order of m_rows
        // is kept.
        if (query.isEmpty() || row.stockCode.toLower().contains(query) || row.stockName.toLower().contains(query))
            m_shown.append(row);
    }
    m_count->setText(QStringLiteral("共 ") + QString::number(m_shown.size()) + QStringLiteral(" 条"));
    // The number of matches is shown only during a search, though its text is set each time.
    m_count->setVisible(!query.isEmpty());
    m_table->setItems(m_shown);
    m_body->showContent();
}

void AdjustmentStockView::showContextMenu(int row, QPoint globalPosition)
{
    // The index is checked against m_shown, the list the table was given, not against m_rows.
    if (row < 0 || row >= m_shown.size())
        return;
    // A copy, because popup() returns at once: while the menu is open a new state may refill
    // m_shown, and the same index could then mean another trade.
    const PositionAdjustment adjustment = m_shown.at(row);
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("feeMenu"));
    // Each right click makes a new menu; without this they would pile up as children of the view.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *edit = menu->addAction(DashboardIcons::pixmap(DashboardIcons::Shape::Edit, AppTheme::accent(), 18),
                                    QStringLiteral("修改手续费"));
    edit->setData(QStringLiteral("edit_fee"));
    const QPointer<AdjustmentStockView> guard(this);
    connect(edit, &QAction::triggered, this, [guard, adjustment] {
        if (guard)
            guard->editFee(adjustment);
    });
    menu->popup(globalPosition);
}

// The row is taken by value, as a reference could dangle once the caller has gone on at the first
// co_await. The view may be destroyed during each wait, so the guard is tested after each one,
// before any member is used.
QCoro::Task<> AdjustmentStockView::editFee(PositionAdjustment row)
{
    QPointer guard(this);
    const std::optional<double> fee = co_await FeeEditDialog::ask(this, row.stockName, row.totalFee);
    // No fee means the dialog was cancelled, which ends the edit without a note.
    if (!guard || !fee)
        co_return;
    // The dialog gives yuan, the server call takes integer thousandths: 5.125 becomes 5125. An
    // amount that cannot be converted is reported and nothing is sent.
    const std::expected<qint64, QString> feeThousandths = MoneyInput::thousandths(*fee, QStringLiteral("手续费"));
    if (!feeThousandths) {
        FloatingNote::show(this, feeThousandths.error(), kFeeNoticeTime);
        co_return;
    }
    const ApiService api;
    const ApiResult<bool> saved = co_await api.editTradeRecordFee(row.id, *feeThousandths);
    if (!guard)
        co_return;
    if (!saved) {
        FloatingNote::show(this, QStringLiteral("修改失败：") + saved.error().printed(), kFeeNoticeTime);
        co_return;
    }
    FloatingNote::show(this, QStringLiteral("手续费修改成功"), kFeeNoticeTime);
    if (DashboardBloc *bloc = m_link->bloc()) {
        // Cleared before the change is announced and before load(), so that neither is answered
        // from lists holding the old fee.
        bloc->clearAccountCache(m_accountId);
        bloc->changeSaved(m_accountId);
    }
    // Tested again in case the reactions to changeSaved() have destroyed the view.
    if (guard)
        load();
}
