#pragma once

#include "domain/entities/account.h"

#include <QJsonObject>

// An account as the account endpoints send it. Reading converts the Hong Kong, US and fund minimums,
// fees, available funds and debts from thousandths to currency units and formats `createTime`.
class AccountModel
{
public:
    // Raises DataFormatError for a member of the wrong type or a missing `id` or `accountName`.
    static AccountModel fromJson(const QJsonObject &json);

    Account toEntity() const { return m_account; }

private:
    Account m_account;
};
