#include "features/fund/domain/dip_plan_body.h"

#include "core/formatting/decimal_text.h"
#include "core/validation/money_input.h"
#include "core/validation/typed_number.h"
#include "domain/entities/market_code.h"

#include <cmath>

const QString DipPlanBody::invalidAmount = QStringLiteral("请输入有效的定投金额");
const QString DipPlanBody::missingPayDate = QStringLiteral("请选择下次定投时间");
const QString DipPlanBody::noFund = QStringLiteral("基金代码无效，请重新选择基金");

std::expected<OrderedJsonObject, QString> DipPlanBody::build(const DipPlanDraft &draft)
{
    if (MarketCode::isNone(draft.fundCode))
        return std::unexpected(noFund);
    // The amount is rounded to the thousandth the journal keeps.
    if (TypedNumber::faultOf(draft.amountText, TypedNumber::anyDecimals))
        return std::unexpected(invalidAmount);
    // A number that reads but does not fit is told as such, not as a mistyped amount.
    const std::optional<qint64> planAmount = DecimalText::toThousandths(draft.amountText);
    if (!planAmount)
        return std::unexpected(MoneyInput::tooLarge(QStringLiteral("定投金额")));
    // An amount that rounds to no thousandth would record a plan of nothing.
    if (*planAmount <= 0)
        return std::unexpected(invalidAmount);
    if (!draft.nextPayDate)
        return std::unexpected(missingPayDate);
    OrderedJsonObject body;
    if (draft.planId)
        body.add(QStringLiteral("id"), *draft.planId);
    body.add(QStringLiteral("accountId"), draft.accountId)
        .add(QStringLiteral("fundCode"), draft.fundCode)
        .add(QStringLiteral("fundName"), draft.fundName)
        .add(QStringLiteral("planAmount"), *planAmount)
        .add(QStringLiteral("buyFeeRate"), draft.feeRate)
        .add(QStringLiteral("cycleType"), draft.cycleType)
        .add(QStringLiteral("executeDay"), QString::number(draft.executeDay))
        .add(QStringLiteral("nextPayDate"), *draft.nextPayDate);
    return body;
}
