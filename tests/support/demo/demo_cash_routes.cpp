/*
 * Answers requests for cash transfers, dividends and delivery notes. Transfers and dividends go as
 * JSON to the ledger, which returns either nothing or a refusal text that becomes the reply. The
 * delivery-note handlers check the account in the store and then reply with figures, changing
 * neither store nor ledger.
 */
#include "demo_cash_routes.h"

#include "demo_ledger.h"
#include "demo_multipart.h"
#include "demo_store.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

const QString dividendListPrefix = QStringLiteral("/stock/dividend/list/");

// Rows of a text export after its header line.
int dataRowsOf(const QByteArray &text)
{
    int rows = 0;
    for (const QByteArray &line : text.split('\n')) {
        if (!line.trimmed().isEmpty())
            ++rows;
    }
    // The header is one of the counted lines, so a header and two records ending in a newline
    // count as 3 and return 2. The floor of zero covers a file with no text, where the subtraction
    // would give -1.
    return std::max(0, rows - 1);
}

} // namespace

DemoCashRoutes::DemoCashRoutes(DemoStore &store, DemoLedger &ledger)
    : m_store(store)
    , m_ledger(ledger)
{
}

void DemoCashRoutes::install(DemoRouter &router)
{
    const auto bind = DemoRouter::binder(this);
    router.route("POST", "/stock/fund/transferInOut", bind(&DemoCashRoutes::transferInOut));
    router.route("POST", "/stock/dividend/add", bind(&DemoCashRoutes::addDividend));
    router.routePrefix("GET", dividendListPrefix, bind(&DemoCashRoutes::dividendList));
    router.route("POST", "/delivery-order/import/new", bind(&DemoCashRoutes::importDeliveryNote));
    router.route("DELETE", "/delivery-order/clear", bind(&DemoCashRoutes::clearDeliveryNotes));
}

FakeReply DemoCashRoutes::transferInOut(const RecordedRequest &request)
{
    // A body that is not a JSON object arrives as an empty object, so it is the ledger that
    // decides on missing fields.
    const auto refusal = m_ledger.transfer(request.jsonBody().toObject());
    return refusal ? DemoRouter::refused(*refusal) : DemoRouter::ok(true);
}

FakeReply DemoCashRoutes::addDividend(const RecordedRequest &request)
{
    const auto refusal = m_ledger.addDividend(request.jsonBody().toObject());
    return refusal ? DemoRouter::refused(*refusal) : DemoRouter::ok(true);
}

FakeReply DemoCashRoutes::dividendList(const RecordedRequest &request) const
{
    const auto positionId = DemoRouter::idAfter(request, dividendListPrefix);
    if (!positionId)
        return DemoRouter::refused(QStringLiteral("持仓不存在"));
    return DemoRouter::ok(m_ledger.dividends(*positionId));
}

FakeReply DemoCashRoutes::importDeliveryNote(const RecordedRequest &request) const
{
    const auto file = DemoMultipart::file(request);
    if (!file || file->bytes.isEmpty())
        return DemoRouter::refused(QStringLiteral("请上传交割单文件"));
    if (!m_store.account(DemoMultipart::field(request, "accountId").toLongLong()))
        return DemoRouter::refused(QStringLiteral("账户不存在"));
    const bool text = file->fileName.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive);
    // Other file types are accepted too, but their rows are not counted and the totals stay 0.
    const int rows = text ? dataRowsOf(file->bytes) : 0;
    // Total and skipped carry the same count, so the figures add up with nothing imported: a file
    // of 12 records reports 12 total, 12 skipped, 0 successful.
    return DemoRouter::ok(QJsonObject{
        {"detectedBroker", DemoMultipart::field(request, "useAI") == QLatin1String("true")
                               ? QStringLiteral("华泰证券") : QStringLiteral("未知")},
        {"totalCount", rows},
        {"successCount", 0},
        {"skippedCount", rows},
        {"failCount", 0},
        {"warnings", QJsonArray{QStringLiteral("演示服务器只读取交割单，不导入其中的记录")}},
    });
}

FakeReply DemoCashRoutes::clearDeliveryNotes(const RecordedRequest &request) const
{
    // A request without a usable account id looks up -1 and takes the same refusal path as an
    // unknown account.
    if (!m_store.account(DemoRouter::integer(request, "accountId").value_or(-1)))
        return DemoRouter::refused(QStringLiteral("账户不存在"));
    // Nothing of the demo came from a delivery note.
    return DemoRouter::ok(QJsonObject{{"total", 0}, {"deletedTrades", 0}, {"deletedFundRecords", 0}});
}
