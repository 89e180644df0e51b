#include "features/dashboard/presentation/pages/position_page.h"

#include <QVBoxLayout>

PositionPage::PositionPage(qint64 accountId, double, bool, const QString &, bool, bool, QWidget *parent)
    : QWidget(parent), m_accountId(accountId)
{
    setObjectName(QStringLiteral("PositionPage"));
    new QVBoxLayout(this);
}
