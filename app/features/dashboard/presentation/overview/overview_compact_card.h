#pragma once

#include "features/dashboard/presentation/overview/account_overview.h"

#include <QWidget>

class AccountOverviewModel;
class OverviewFoldArrow;
class QVBoxLayout;

// One account's card in the compact overview: its name with the fold arrow, and while open its key
// figures, its newest five days and "查看更多" when it has more.
class OverviewCompactCard : public QWidget
{
    Q_OBJECT
public:
    static constexpr int daysShown = 5;

    OverviewCompactCard(const AccountOverview &item, AccountOverviewModel *model, QWidget *parent = nullptr);

    qint64 accountId() const { return m_item.accountId; }
    void refreshFold();
    void refreshConfirmations() { rebuildDays(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *buildHead();
    QWidget *buildFigures();
    void rebuildDays();

    AccountOverview m_item;
    AccountOverviewModel *m_model;
    OverviewFoldArrow *m_arrow = nullptr;
    QWidget *m_body;
    QVBoxLayout *m_bodyLayout;
    QWidget *m_days = nullptr;
};
