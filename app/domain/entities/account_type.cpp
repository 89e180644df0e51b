/*
 * Answers questions about an account type by comparing codes, with no state. Unknown codes fall
 * through: 7 fails every predicate and gets "¥".
 */
#include "domain/entities/account_type.h"

qint64 AccountType::of(std::optional<qint64> code)
{
    return code.value_or(AShares);
}

bool AccountType::isMarginCapable(qint64 code)
{
    return code == Margin || code == HongKong || code == Us;
}

bool AccountType::isFund(qint64 code)
{
    return code == Fund;
}

// Builds on paysAShareFees, so a code added there trades on an exchange too; OtherAShares is in
// neither.
bool AccountType::tradesOnExchange(qint64 code)
{
    return paysAShareFees(code) || code == HongKong || code == Us;
}

bool AccountType::paysAShareFees(qint64 code)
{
    return code == AShares || code == Margin;
}

QString AccountType::currencySymbol(qint64 code)
{
    if (code == HongKong)
        return QStringLiteral("HK$");
    if (code == Us)
        return QStringLiteral("US$");
    return QStringLiteral("¥");
}
