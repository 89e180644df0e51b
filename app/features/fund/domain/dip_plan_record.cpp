/*
 * Reads single fields out of a plan's JSON object without keeping any state. The field readers
 * build on wholeNumber, decimal and text, which absorb missing and loosely typed values, and the
 * money readers then convert through MoneyUnits::toUnits. nextPayDate and amountText are stricter
 * and first insist on a JSON number.
 */
#include "features/fund/domain/dip_plan_record.h"

#include "core/utils/json_values.h"
#include "core/utils/money_units.h"
#include "core/formatting/filled_figure.h"
#include "core/formatting/tolerant_values.h"

#include <cmath>

namespace {

bool isMissing(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

} // namespace

qint64 DipPlanRecord::wholeNumber(const QJsonValue &value)
{
    return TolerantValues::toInt(value.toVariant());
}

double DipPlanRecord::decimal(const QJsonValue &value)
{
    return TolerantValues::toDouble(value.toVariant());
}

QString DipPlanRecord::text(const QJsonValue &value)
{
    return isMissing(value) ? QString() : JsonValues::textForm(value);
}

qint64 DipPlanRecord::id(const QJsonObject &plan)
{
    return wholeNumber(plan.value(QLatin1String("id")));
}

QString DipPlanRecord::cycleType(const QJsonObject &plan)
{
    const QJsonValue value = plan.value(QLatin1String("cycleType"));
    return isMissing(value) ? QStringLiteral("week") : text(value);
}

int DipPlanRecord::executeDay(const QJsonObject &plan)
{
    const QJsonValue value = plan.value(QLatin1String("executeDay"));
    // Going through text lets 15 and "15" read alike. An empty or non-numeric text gives 1, but
    // the range is not checked: "40" comes back as 40.
    const QString written = isMissing(value) ? QStringLiteral("1") : text(value);
    bool ok = false;
    const int day = written.toInt(&ok);
    return ok ? day : 1;
}

std::optional<qint64> DipPlanRecord::nextPayDate(const QJsonObject &plan)
{
    const QJsonValue value = plan.value(QLatin1String("nextPayDate"));
    // A date written as text counts as none here, although wholeNumber alone would read it.
    if (!value.isDouble())
        return std::nullopt;
    const qint64 day = wholeNumber(value);
    return day > 0 ? std::optional<qint64>(day) : std::nullopt;
}

QString DipPlanRecord::amountText(const QJsonObject &plan)
{
    const QJsonValue value = plan.value(QLatin1String("planAmount"));
    // planAmount accepts an amount sent as text; this one leaves it empty.
    if (!value.isDouble() || value.toDouble() <= 0)
        return QString();
    return FilledFigure::text(MoneyUnits::toUnits(value.toDouble()), 2, FilledFigure::Zeros::Kept);
}

double DipPlanRecord::feeRate(const std::optional<QJsonObject> &plan)
{
    if (!plan)
        return defaultFeeRate;
    const double own = decimal(plan->value(QLatin1String("buyFeeRate")));
    // A rate of 0 or below also falls back to the default, so a plan stored with 0 reads as 0.12.
    return std::isfinite(own) && own > 0 ? own : defaultFeeRate;
}

bool DipPlanRecord::isPaused(const QJsonObject &plan)
{
    // A state other than 0 and 1 is neither paused nor running, so the two are not opposites.
    return wholeNumber(plan.value(QLatin1String("status"))) == 1;
}

bool DipPlanRecord::isRunning(const QJsonObject &plan)
{
    return wholeNumber(plan.value(QLatin1String("status"))) == 0;
}

double DipPlanRecord::planAmount(const QJsonObject &plan)
{
    return MoneyUnits::toUnits(decimal(plan.value(QLatin1String("planAmount"))));
}

double DipPlanRecord::totalAmount(const QJsonObject &plan)
{
    return MoneyUnits::toUnits(decimal(plan.value(QLatin1String("totalAmount"))));
}
