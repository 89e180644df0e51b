#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class ApiService;

// Where the NAV of a fund trade comes from: the server's NAV of the confirmation day, else the redeemed
// position's price, else the latest quote under the code or the code without ".OF". A failed request
// ends the search without a NAV.
class FundNavLookup
{
public:
    struct Found
    {
        qint64 nav = 0; // thousandths of a yuan
        std::optional<qint64> date; // yyyymmdd, when the server dated it
    };

    // `day` is yyyymmdd; `positionPrice` (yuan) is the redeemed position's price, none for a subscription.
    static QCoro::Task<std::optional<Found>> find(ApiService api, QString code, qint64 day,
                                                  std::optional<double> positionPrice);
};
