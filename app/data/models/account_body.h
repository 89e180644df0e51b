#pragma once

#include "core/network/ordered_json_object.h"
#include "domain/entities/account_form_values.h"

// The JSON body that creates or edits an account, its members in the server's order. Which members go
// depends on the account type; amounts marked for thousandths are sent as integers. Raises
// DataFormatError when such an amount is not finite.
class AccountBody
{
public:
    static OrderedJsonObject forCreate(const AccountFormValues &values);
    static OrderedJsonObject forEdit(const AccountFormValues &values);

private:
    static OrderedJsonObject build(const AccountFormValues &values, bool creating);
};
