#pragma once

#include "app_simple/services/api_service.h"
#include "app_simple/widgets/buy_sell_dialog_inputs.h"

#include <QDialog>

// Records one buy or sell in an account's journal; accepted (result true) after the trade was saved.
class BuySellDialog : public QDialog
{
    Q_OBJECT
public:
    BuySellDialog(ApiService api, BuySellDialogInputs inputs, QWidget *parent = nullptr);

private:
    ApiService m_api;
    BuySellDialogInputs m_inputs;
};
