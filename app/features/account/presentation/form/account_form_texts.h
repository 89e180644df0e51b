#pragma once

#include "features/account/data/fee_tier_row.h"
#include "features/account/presentation/form/account_field.h"
#include "domain/entities/account_type.h"

#include <QList>
#include <QString>

#include <array>

// Everything the account editor holds, as the user typed it: the field texts, the choices, the
// tier rows and the creation time. It converts only when the form is submitted (AccountForm).
struct AccountFormTexts
{
    std::array<QString, accountFieldCount> texts{};
    int accountType = AccountType::AShares;
    // Epoch milliseconds, local time.
    qint64 createTimeMs = 0;
    bool etfFeeEnabled = false;
    // 1 class A front-end fee, 2 class B back-end fee, 3 class C without subscription fee.
    int fundFeeMode = 1;
    bool fundFeesExpanded = false;
    bool importLater = false;
    QList<FeeTierRow> backendTiers;
    QList<FeeTierRow> redeemTiers;
    int fundSharePrecision = 2;

    QString &operator[](AccountField field) { return texts[std::size_t(field)]; }
    const QString &operator[](AccountField field) const { return texts[std::size_t(field)]; }

    bool operator==(const AccountFormTexts &) const = default;
};
