/*
 * Keeps the trades of one account's funds by fund code and fills them through a small queue of
 * server reads. load() puts a code in m_asked and want() refills m_wanted; startReads() moves
 * codes from either line into read(), which stores the reply in m_rows and calls startReads()
 * again for the next. m_generation marks which replies still count: dropReads() raises it, so a
 * read begun earlier finds a different number on its return and leaves m_rows alone.
 */
#include "features/dashboard/presentation/fund_positions/fund_trade_rows.h"

#include "features/fund/domain/fund_hold_days.h"

FundTradeRows::FundTradeRows(qint64 accountId, ApiService api, QObject *parent)
    : QObject(parent), m_accountId(accountId), m_api(std::move(api)), m_reader(new QObject(this))
{
}

void FundTradeRows::setAccount(qint64 accountId)
{
    m_accountId = accountId;
    clear();
}

void FundTradeRows::clear()
{
    dropReads();
    m_rows.clear();
}

// m_running is not reset here: a dropped read gives back its own slot when it resumes in read(),
// so resetting it would count that slot twice.
void FundTradeRows::dropReads()
{
    ++m_generation;
    delete m_reader;
    m_reader = new QObject(this);
    m_reading.clear();
    m_asked.clear();
    m_wanted.clear();
}

void FundTradeRows::keepOnly(const QSet<QString> &codes)
{
    const auto gone = [&codes](const QString &code) { return !codes.contains(code); };
    m_rows.removeIf([&codes](const auto &entry) { return !codes.contains(entry.key()); });
    m_reading.removeIf(gone);
    m_asked.removeIf(gone);
    m_wanted.removeIf(gone);
}

void FundTradeRows::forget(const QSet<QString> &codes)
{
    for (const QString &code : codes)
        m_rows.remove(code);
}

void FundTradeRows::readAgain(const QSet<QString> &codes)
{
    dropReads();
    for (const QString &code : codes)
        load(code);
}

bool FundTradeRows::isLoading(const QString &code) const
{
    return m_reading.contains(code) || m_asked.contains(code) || m_wanted.contains(code);
}

// The pointer leads into m_rows, so it must not be kept across a call that inserts or removes
// rows.
const FundTradeRows::Rows *FundTradeRows::rows(const QString &code) const
{
    const auto found = m_rows.constFind(code);
    return found == m_rows.cend() ? nullptr : &*found;
}

void FundTradeRows::load(const QString &code)
{
    if (m_reading.contains(code) || m_asked.contains(code))
        return;
    m_wanted.removeOne(code);
    m_asked.append(code);
    emit changed(code);
    startReads();
}

// A fund whose read failed has an entry in m_rows too, so it is not read again from here; load()
// does that.
void FundTradeRows::want(const QStringList &codes)
{
    m_wanted.clear();
    for (const QString &code : codes) {
        if (!m_rows.contains(code) && !m_reading.contains(code) && !m_asked.contains(code)
            && !m_wanted.contains(code))
            m_wanted.append(code);
    }
    startReads();
}

void FundTradeRows::startReads()
{
    // read() runs at once up to its first suspension, so m_running has already grown when the loop
    // tests it again.
    while (m_running < mostInFlight && !(m_asked.isEmpty() && m_wanted.isEmpty())) {
        const QString code = m_asked.isEmpty() ? m_wanted.takeFirst() : m_asked.takeFirst();
        read(code);
    }
}

// The code is taken by value because the coroutine outlives the caller's variable.
QCoro::Task<> FundTradeRows::read(QString code)
{
    m_reading.insert(code);
    ++m_running;
    QPointer guard(this);
    const quint64 generation = m_generation;
    QCoro::Task<ApiResult<QList<QJsonObject>>> asking
        = m_api.getTradeRecords(*m_reader, m_accountId, code, pageSize, 1);
    const ApiResult<QList<QJsonObject>> reply = co_await std::move(asking);
    if (!guard)
        co_return;
    --m_running;
    // A fund no longer held took its read with it; an account switch, a clear or a change of the trades
    // dropped everything asked before it.
    if (generation == m_generation && m_reading.remove(code)) {
        Rows rows;
        if (reply)
            rows = fromReply(*reply);
        else
            rows.failure = reply.error().printed();
        m_rows.insert(code, rows);
        emit changed(code);
    }
    startReads();
}

FundTradeRows::Rows FundTradeRows::fromReply(const QList<QJsonObject> &replyRows)
{
    Rows rows;
    // Counts the rows as they came, before any are left out: 50 rows that yield 47 trades are
    // still a full page.
    rows.mayMissFirst = replyRows.size() >= pageSize;
    rows.trades = FundHoldDays::tradesOf(replyRows);
    return rows;
}
