/*
 * Sends the trade operations to the remote datasource and converts each reply with a small
 * function for its payload: a page, a single trade, an exported text, or nothing for a deletion.
 * Every method copies the shared pointer before it suspends and uses no member after that, so
 * destroying the repository does not take the datasource away from a running request.
 */
#include "data/repositories/trade_repository_impl.h"

#include "data/models/envelope_conversion.h"

namespace {

// Built for each call because the prefix differs by operation while the kind stays Business. A new
// operation should pass its own prefix, or its unreadable replies could not be told from the
// others.
EnvelopeConversion::CatchAll tradeCatchAll(const QString &prefix)
{
    return {Failure::Kind::Business, prefix};
}

// Keeps the list's received value beside the items, so the two can be compared by whoever reads
// the page; returning the items alone would lose it.
TradePage pageOf(const TolerantList<Trade> &list)
{
    return TradePage{list.items, list.received};
}

Trade tradeItself(const Trade &trade)
{
    return trade;
}

QString exportedText(const QString &text)
{
    return text;
}

} // namespace

TradeRepositoryImpl::TradeRepositoryImpl()
    : m_remote(std::make_shared<TradeRemoteDatasource>())
{
}

QCoro::Task<Result<TradePage>> TradeRepositoryImpl::getTradeRecords(TradeQuery query)
{
    const auto remote = m_remote;
    const auto reply = co_await remote->getTradeRecords(query);
    co_return EnvelopeConversion::toValue(reply, &pageOf, tradeCatchAll(QStringLiteral("获取交易记录失败：")));
}

QCoro::Task<Result<Trade>> TradeRepositoryImpl::createTradeRecord(TradeDraft draft)
{
    const auto remote = m_remote;
    const auto reply = co_await remote->createTradeRecord(draft);
    co_return EnvelopeConversion::toValue(reply, &tradeItself, tradeCatchAll(QStringLiteral("创建交易记录失败：")));
}

QCoro::Task<Result<Trade>> TradeRepositoryImpl::editTradeRecord(qint64 id, double price, qint64 quantity,
                                                                QString tradeDate,
                                                                std::optional<QString> remark)
{
    const auto remote = m_remote;
    const auto reply = co_await remote->editTradeRecord(id, price, quantity, tradeDate, remark);
    co_return EnvelopeConversion::toValue(reply, &tradeItself, tradeCatchAll(QStringLiteral("编辑交易记录失败：")));
}

QCoro::Task<Result<Unit>> TradeRepositoryImpl::deleteTradeRecord(qint64 id)
{
    const auto remote = m_remote;
    const auto reply = co_await remote->deleteTradeRecord(id);
    co_return EnvelopeConversion::toUnit(reply, tradeCatchAll(QStringLiteral("删除交易记录失败：")));
}

QCoro::Task<Result<QString>> TradeRepositoryImpl::exportTradeRecords(qint64 accountId, QString startDate,
                                                                     QString endDate)
{
    const auto remote = m_remote;
    const auto reply = co_await remote->exportTradeRecords(accountId, startDate, endDate);
    // The text is passed on exactly as the reply carried it; nothing is parsed or written to a
    // file here.
    co_return EnvelopeConversion::toValue(reply, &exportedText, tradeCatchAll(QStringLiteral("导出交易记录失败：")));
}
