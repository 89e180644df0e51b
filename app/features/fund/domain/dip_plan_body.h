#pragma once

#include "core/network/ordered_json_object.h"

#include <QString>

#include <expected>
#include <optional>

// What the plan editor holds when the user saves, and the body it sends for it.
struct DipPlanDraft
{
    // Only when an existing plan is changed.
    std::optional<qint64> planId;
    qint64 accountId = 0;
    QString fundCode;
    QString fundName;
    QString amountText;
    double feeRate = 0;
    QString cycleType;
    int executeDay = 1;
    std::optional<qint64> nextPayDate;
};

class DipPlanBody
{
public:
    static const QString invalidAmount;
    static const QString missingPayDate;
    static const QString noFund;

    // The members in the server's order: id (when changing), accountId, fundCode, fundName, planAmount
    // (thousandths of a yuan, rounded half away from zero from the typed digits), buyFeeRate, cycleType,
    // executeDay (as text), nextPayDate. The refusal to show instead when the fund's code names no fund
    // (MarketCode::isNone), the amount is not above 0 (or rounds to nothing) or no pay date is chosen.
    static std::expected<OrderedJsonObject, QString> build(const DipPlanDraft &draft);
};
