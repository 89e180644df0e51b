#include "features/dashboard/presentation/pages/dashboard_page.h"

#include <QVBoxLayout>

DashboardPage::DashboardPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("DashboardPage"));
    new QVBoxLayout(this);
}
