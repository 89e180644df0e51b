#pragma once

#include <QWidget>

class AccountOverviewModel;
class QScrollArea;
struct AccountOverview;

// All days of one account, opened from a compact card's "查看更多": the account strip to switch
// accounts, a line back to the overview, the account's figures and its day list (a box for each of the
// newest LeftOutNote::maxItems days, and how many more there are).
class OverviewDetailView : public QWidget
{
    Q_OBJECT
public:
    // `item` is the account of the model's detail choice.
    OverviewDetailView(const AccountOverview &item, AccountOverviewModel *model, QWidget *parent = nullptr);

    qint64 accountId() const { return m_accountId; }
    // The day list anew, where it was scrolled to.
    void refreshConfirmations();

private:
    QWidget *buildSelector(qint64 accountId);
    QWidget *buildBackLine(const AccountOverview &item);
    QWidget *buildFigures(const AccountOverview &item);
    QWidget *buildDays(const AccountOverview &item);
    QWidget *buildDayList() const;

    AccountOverviewModel *m_model;
    qint64 m_accountId;
    QScrollArea *m_scroll = nullptr;
};
