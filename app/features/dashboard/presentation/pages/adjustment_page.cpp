/*
 * Holds one of two record views, chosen once from isFund at construction, so an account of the
 * other kind needs a new page.
 */
#include "features/dashboard/presentation/pages/adjustment_page.h"

#include "features/dashboard/presentation/records/adjustment_fund_view.h"
#include "features/dashboard/presentation/records/adjustment_stock_view.h"

#include <QVBoxLayout>

AdjustmentPage::AdjustmentPage(qint64 accountId, bool isFund, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("AdjustmentPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (isFund) {
        m_fundView = new AdjustmentFundView(accountId);
        layout->addWidget(m_fundView);
        return;
    }
    m_stockView = new AdjustmentStockView(accountId);
    layout->addWidget(m_stockView);
}

void AdjustmentPage::refresh()
{
    // The fund view is null in a stock account, where this call does nothing.
    if (m_fundView)
        m_fundView->reload();
}
