/*
 * Decides by a fund search whether a recognised code belongs to a different fund, and words the
 * note on rows left out. Codes are compared in their bare form, so "161725.OF" equals "161725".
 */
#include "presentation/mobile/rules/fund_code_check.h"

#include <QList>

namespace {

const QString kFundSuffix = QStringLiteral(".OF");
// The codes a message names; more are summed up with "等".
constexpr qsizetype kNamedCodes = 3;

} // namespace

QString FundCodeCheck::bare(QString code)
{
    return code.remove(kFundSuffix).trimmed();
}

QString FundCodeCheck::text(const QJsonValue &value)
{
    if (value.isString())
        return value.toString().trimmed();
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 17);
    return {};
}

QCoro::Task<bool> FundCodeCheck::isAnotherFund(ApiService api, qint64 accountId, QString ownCode, QString code)
{
    const QString asked = bare(code);
    // An empty code or the fund's own is answered without a request.
    if (asked.isEmpty() || asked == bare(ownCode))
        co_return false;
    QCoro::Task<ApiResult<QList<StockSearchResult>>> searching = api.searchFund(accountId, asked);
    const ApiResult<QList<StockSearchResult>> hits = co_await std::move(searching);
    if (!hits)
        co_return false;
    for (const StockSearchResult &hit : *hits) {
        // A hit counts only when its whole code matches, not because the search returned
        // something.
        if (bare(hit.stockCode) == asked)
            co_return true;
    }
    co_return false;
}

QString FundCodeCheck::leftOutText(int rows, const QStringList &codes)
{
    if (rows <= 0)
        return {};
    // Four codes show the first three followed by "等", while `rows` still counts the records.
    QString named = codes.mid(0, kNamedCodes).join(QStringLiteral("、"));
    if (codes.size() > kNamedCodes)
        named += QStringLiteral(" 等");
    return QStringLiteral("另有 %1 条非该基金（识别到代码 %2）的记录，未回填").arg(rows).arg(named);
}
