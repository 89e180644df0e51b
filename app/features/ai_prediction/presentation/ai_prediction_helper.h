#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariant>

class QWidget;

// The entry of the AI forecast from a stock's row: asks once for the user's consent to the feature's
// terms ("ai_terms_agreed", one answer for every account on the machine), then opens the prediction
// dialog. Nothing opens once the calling widget is no longer shown.
class AiPredictionHelper
{
public:
    // `market` as the AI service names it ("a", "us", "hk", "etf", "fund").
    static QCoro::Task<> checkAndOpen(QWidget *context, QString market, QString stockCode, QString stockName);

    // The "提示" dialog: true for "同意，进入", false for "不同意", invalid when closed otherwise.
    static QCoro::Task<QVariant> showTermsConsentDialog(QWidget *context);
};
