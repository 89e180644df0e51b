#include "features/dashboard/presentation/positions/dividend_markers.h"

#include "app_simple/services/api_service.h"

#include <algorithm>

namespace {

// Of every holdings tab of the run.
int g_dividendLookUpsInFlight = 0;

QList<DividendMarkers *> &livingDividendMarkers()
{
    static QList<DividendMarkers *> living;
    return living;
}

} // namespace

DividendMarkers::DividendMarkers(QObject *parent) : QObject(parent)
{
    livingDividendMarkers().append(this);
}

DividendMarkers::~DividendMarkers()
{
    livingDividendMarkers().removeOne(this);
}

void DividendMarkers::lookUp(const QList<qint64> &ids)
{
    ++m_list;
    m_waiting.assign(ids.cbegin(), ids.cend());
    m_marked.clear();
    m_unanswered = ids.size();
    if (ids.isEmpty()) {
        emit found(m_marked);
        return;
    }
    startLookUps();
}

// Fills the free places. A look-up that is answered goes on with the next id waiting, of any tab, so the
// places stay taken until nothing waits.
void DividendMarkers::startLookUps()
{
    const auto waiting = [] {
        const QList<DividendMarkers *> &living = livingDividendMarkers();
        return std::any_of(living.cbegin(), living.cend(),
                           [](const DividendMarkers *markers) { return !markers->m_waiting.empty(); });
    };
    while (g_dividendLookUpsInFlight < maxInFlight && waiting())
        lookUpInTurn();
}

QCoro::Task<> DividendMarkers::lookUpInTurn()
{
    ++g_dividendLookUpsInFlight;
    for (;;) {
        const std::optional<Next> next = takeNext();
        if (!next)
            break;
        // A tab that goes stops its look-up under way.
        const ApiService api = ApiService().readingFor(*next->markers);
        const ApiResult<QList<QJsonObject>> dividends = co_await api.getDividendList(next->positionId);
        // The tab may have gone meanwhile, or asked for another list.
        if (next->markers)
            next->markers->take(*next, !dividends, dividends && !dividends->isEmpty());
    }
    --g_dividendLookUpsInFlight;
}

std::optional<DividendMarkers::Next> DividendMarkers::takeNext()
{
    for (DividendMarkers *markers : livingDividendMarkers()) {
        if (markers->m_waiting.empty())
            continue;
        const qint64 positionId = markers->m_waiting.front();
        markers->m_waiting.pop_front();
        return Next{markers, positionId, markers->m_list};
    }
    return std::nullopt;
}

void DividendMarkers::take(const Next &done, bool failed, bool hasDividends)
{
    if (done.list != m_list)
        return;
    if (failed) {
        // The rest of the list is not asked for, and the answers still coming are dropped.
        ++m_list;
        m_waiting.clear();
        return;
    }
    if (hasDividends)
        m_marked.insert(done.positionId);
    if (--m_unanswered == 0)
        emit found(m_marked);
}
