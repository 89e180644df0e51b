#pragma once

#include "app_simple/services/api_service.h"

#include <QDialog>

// Records one cash transfer into or out of a stock account; accepted after it was saved.
class TransferInOutDialog : public QDialog
{
    Q_OBJECT
public:
    TransferInOutDialog(ApiService api, qint64 accountId, double availableBalance, bool fullPage = false,
                        QWidget *parent = nullptr);

private:
    ApiService m_api;
    qint64 m_accountId;
    double m_availableBalance;
};
