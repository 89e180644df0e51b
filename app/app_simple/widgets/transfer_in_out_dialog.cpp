#include "app_simple/widgets/transfer_in_out_dialog.h"

TransferInOutDialog::TransferInOutDialog(ApiService api, qint64 accountId, double availableBalance, bool,
                                         QWidget *parent)
    : QDialog(parent), m_api(std::move(api)), m_accountId(accountId), m_availableBalance(availableBalance)
{
    setObjectName(QStringLiteral("TransferInOutDialog"));
}
