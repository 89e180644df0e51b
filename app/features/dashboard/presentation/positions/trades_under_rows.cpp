/*
 * Connects a tab's expanded rows with the bloc that reads trades. Expanding a row, retrying and a
 * change of the account's trades all go through load, which sends a request only when m_records
 * hands out an echo. The bloc's states come back through take, which updates m_records but leaves
 * the redraw to the caller.
 */
#include "features/dashboard/presentation/positions/trades_under_rows.h"

#include "features/dashboard/bloc/dashboard_bloc.h"

TradesUnderRows::TradesUnderRows(qint64 accountId, std::function<void()> redraw, QObject *parent)
    : QObject(parent),
      m_accountId(accountId),
      m_redraw(std::move(redraw))
{
}

void TradesUnderRows::setBloc(DashboardBloc &bloc)
{
    m_bloc = &bloc;
    connect(&bloc, &DashboardBloc::tradesChanged, this, &TradesUnderRows::onTradesChanged);
}

void TradesUnderRows::toggle(const QString &stockCode)
{
    // The load comes before the redraw, so that the row is drawn with its request already pending.
    if (m_records.toggle(stockCode))
        load(stockCode);
    m_redraw();
}

bool TradesUnderRows::take(const DashboardState &state)
{
    if (const auto *loaded = std::get_if<TradeRecordsLoaded>(&state)) {
        m_records.take(*loaded);
        return true;
    }
    if (const auto *error = std::get_if<TradeRecordsError>(&state)) {
        m_records.take(*error);
        return true;
    }
    // A loading state has nothing to store, but is still reported as a trades state.
    return std::holds_alternative<TradeRecordsLoading>(state);
}

QWidget *TradesUnderRows::detail(const QString &stockCode, const PositionTradesDetail::TableOf &tableOf)
{
    // After the click: the rows drawn again replace the detail and the button that was clicked.
    const auto retry = [this, stockCode] {
        // Queued on this object, so the call is dropped if the object is gone by then.
        QMetaObject::invokeMethod(
            this,
            [this, stockCode] {
                load(stockCode);
                m_redraw();
            },
            Qt::QueuedConnection);
    };
    return PositionTradesDetail::build(m_records, stockCode, tableOf, retry);
}

void TradesUnderRows::keepScrolledPlace(QAbstractScrollArea *list, const QString &stockCode)
{
    PositionTradesDetail::keepScrolledPlace(list, m_records, stockCode);
}

void TradesUnderRows::load(const QString &stockCode)
{
    // Null before setBloc and again once the bloc is destroyed. No echo is taken then, so the
    // stock does not stay pending without a request.
    if (!m_bloc)
        return;
    if (const std::optional<qint64> echo = m_records.startLoading(stockCode))
        m_bloc->add(FetchTradeRecords{m_accountId, stockCode, *echo});
}

// What was read, or is on its way, may be from before the change.
void TradesUnderRows::onTradesChanged(qint64 accountId)
{
    if (accountId != m_accountId || m_records.isEmpty())
        return;
    // Has to come before the loads: startLoading refuses a stock whose trades are held or pending.
    m_records.forgetRead();
    // A copy, so the loop does not depend on m_expanded staying unchanged while requests go out.
    const QSet<QString> expanded = m_records.expanded();
    if (expanded.isEmpty())
        return;
    for (const QString &stockCode : expanded)
        load(stockCode);
    m_redraw();
}
