#pragma once

#include "features/fund/presentation/fund_trade_options.h"

#include <QCoro/QCoroTask>

#include <optional>

class ApiService;
class QWidget;

// Opens the fund buy and redeem dialog over the context's window; a click beside it does not close it.
// `tradeType` is 1 for a subscription and 2 for a redemption. Completes with true after the trade was
// recorded, false when the user closed the dialog without recording, none when the dialog went away
// otherwise. Openers take anything but true to mean that nothing was recorded.
QCoro::Task<std::optional<bool>> showFundTrade(QWidget *context, qint64 accountId, const QString &accountName,
                                               const ApiService &api, int tradeType,
                                               FundTradeOptions options = {});
