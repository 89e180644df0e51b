#include "features/dashboard/presentation/fund_positions/fund_trade_rows.h"

#include "data/models/data_format_error.h"
#include "data/models/trade_record_model.h"

#include <QPointer>

#include <algorithm>

FundTradeRows::FundTradeRows(qint64 accountId, ApiService api, QObject *parent)
    : QObject(parent), m_accountId(accountId), m_api(std::move(api))
{
}

void FundTradeRows::setAccount(qint64 accountId)
{
    m_accountId = accountId;
    clear();
}

void FundTradeRows::clear()
{
    ++m_generation;
    m_rows.clear();
    m_loading.clear();
}

void FundTradeRows::keepOnly(const QSet<QString> &codes)
{
    m_rows.removeIf([&codes](const auto &entry) { return !codes.contains(entry.key()); });
    m_loading.removeIf([&codes](const auto &entry) { return !codes.contains(entry.key()); });
}

void FundTradeRows::readAgain(const QSet<QString> &codes)
{
    ++m_generation;
    m_loading.clear();
    m_rows.removeIf([&codes](const auto &entry) { return !codes.contains(entry.key()); });
    for (const QString &code : codes)
        load(code);
}

const FundTradeRows::Rows *FundTradeRows::rows(const QString &code) const
{
    const auto found = m_rows.constFind(code);
    return found == m_rows.cend() ? nullptr : &*found;
}

QCoro::Task<> FundTradeRows::load(QString code)
{
    if (m_loading.value(code))
        co_return;
    m_loading.insert(code, true);
    emit changed(code);
    QPointer guard(this);
    const quint64 generation = m_generation;
    QCoro::Task<ApiResult<QList<QJsonObject>>> asking
        = m_api.getTradeRecords(m_accountId, code, std::nullopt, std::nullopt, pageSize, 1);
    const ApiResult<QList<QJsonObject>> reply = co_await std::move(asking);
    // A fund no longer held took its flag with it; an account switch or a clear dropped everything.
    if (!guard || generation != m_generation || !m_loading.contains(code))
        co_return;
    Rows rows;
    if (reply)
        rows = fromReply(*reply);
    else
        rows.failure = reply.error().printed();
    m_rows.insert(code, rows);
    m_loading.insert(code, false);
    emit changed(code);
}

FundTradeRows::Rows FundTradeRows::fromReply(const QList<QJsonObject> &replyRows)
{
    Rows rows;
    rows.mayMissFirst = replyRows.size() >= pageSize;
    for (const QJsonObject &row : replyRows) {
        try {
            TradeRecord trade = TradeRecordModel::fromJson(row);
            if (trade.isDeleted == 0)
                rows.trades.append(std::move(trade));
        } catch (const DataFormatError &) {
            continue;
        }
    }
    std::stable_sort(rows.trades.begin(), rows.trades.end(), [](const TradeRecord &a, const TradeRecord &b) {
        return a.tradeDate < b.tradeDate;
    });
    return rows;
}
