#include "app_simple/widgets/buy_sell_dialog.h"

BuySellDialog::BuySellDialog(ApiService api, BuySellDialogInputs inputs, QWidget *parent)
    : QDialog(parent), m_api(std::move(api)), m_inputs(std::move(inputs))
{
    setObjectName(QStringLiteral("BuySellDialog"));
}
