#pragma once

#include "domain/entities/account_form_values.h"

#include <QJsonObject>

// The JSON body that creates or edits an account. Which members go depends on the account type; amounts
// marked for thousandths are sent as integers. Raises DataFormatError when such an amount is not finite.
class AccountBody
{
public:
    static QJsonObject forCreate(const AccountFormValues &values);
    static QJsonObject forEdit(const AccountFormValues &values);

private:
    static QJsonObject build(const AccountFormValues &values, bool creating);
};
