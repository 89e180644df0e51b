/*
 * Chooses what an expanded row shows from the state held in TradeRecordsByStock, and carries the
 * scroll position over when that detail is built again. The position lives in the shared trades
 * object under the stock's code, because the list widget itself does not survive a rebuild.
 */
#include "features/dashboard/presentation/positions/position_trades_detail.h"

#include "features/dashboard/presentation/positions/trade_records_by_stock.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/load_state_view.h"
#include "shared/widgets/spinner.h"
#include "shared/widgets/text_label.h"

#include <QAbstractScrollArea>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr int kTradesDetailSpinnerSize = 24;

// Inset as the trades are under the row.
QWidget *insetTradesDetail(QWidget *content)
{
    auto *area = new QWidget;
    auto *layout = new QVBoxLayout(area);
    layout->setContentsMargins(40, 8, 0, 16);
    layout->addWidget(content, 0, Qt::AlignLeft);
    return area;
}

} // namespace

QWidget *PositionTradesDetail::build(const TradeRecordsByStock &trades, const QString &stockCode,
                                     const TableOf &tableOf, std::function<void()> retry)
{
    // The order of the checks decides: loading hides an earlier failure, and a failure hides
    // trades still held.
    if (trades.isLoading(stockCode))
        return LoadStateView::onlyLoading(insetTradesDetail(new Spinner(nullptr, kTradesDetailSpinnerSize)));
    if (const std::optional<QString> failure = trades.failure(stockCode)) {
        return LoadStateView::onlyError(QStringLiteral("加载交易记录失败: ") + *failure, QStringLiteral("重试"),
                                        std::move(retry));
    }
    const std::optional<QList<TradeRecord>> held = trades.trades(stockCode);
    if (!held || held->isEmpty()) {
        QLabel *none = TextLabel::coloured(QStringLiteral("无交易记录"), AppTheme::TextStyle::Body,
                                           AppTheme::secondaryText());
        none->setObjectName(QStringLiteral("noTradesText"));
        return LoadStateView::onlyEmpty(insetTradesDetail(none));
    }
    // The table maker is called only here, after the empty case has returned, so it can count on
    // at least one trade.
    return LoadStateView::onlyContent(insetTradesDetail(tableOf(*held)));
}

void PositionTradesDetail::keepScrolledPlace(QAbstractScrollArea *list, TradeRecordsByStock &trades,
                                             const QString &stockCode)
{
    QScrollBar *bar = list->verticalScrollBar();
    const int place = trades.scrolledTo(stockCode);
    // A list not laid out yet has no room to scroll: the place is taken once its range holds it.
    if (place > 0) {
        // The handler must disconnect itself, but its connection exists only after connect()
        // returns; the shared pointer lets the lambda reach it then.
        auto restoring = std::make_shared<QMetaObject::Connection>();
        const auto restore = [bar, place, restoring](int, int maximum) {
            if (maximum < place)
                return;
            QObject::disconnect(*restoring);
            bar->setValue(place);
        };
        *restoring = QObject::connect(bar, &QScrollBar::rangeChanged, bar, restore);
        // Covers a bar whose range is already large enough. With a place of 540 and a maximum of 0
        // this does nothing, and a later range change restores it.
        restore(bar->minimum(), bar->maximum());
    }
    // Connected after the attempt above. The list as context ends the connection with the list.
    QObject::connect(bar, &QScrollBar::valueChanged, list,
                     [&trades, stockCode](int value) { trades.setScrolledTo(stockCode, value); });
}
