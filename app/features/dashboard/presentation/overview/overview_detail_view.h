#pragma once

#include <QWidget>

#include "features/dashboard/presentation/overview/account_overview.h"

class AccountOverviewModel;
class OverviewDayBox;
class WidgetWindow;

// All days of one account, opened from a compact card's "查看更多": the account strip to switch
// accounts, a line back to the overview, the account's figures and its day list, newest first. The server
// may send tens of thousands of days: a day's box is made only while it is in view (`WidgetWindow`), so
// every day is reached and a step costs the boxes on screen.
class OverviewDetailView : public QWidget
{
    Q_OBJECT
public:
    // `item` is the account of the model's detail choice.
    OverviewDetailView(const AccountOverview &item, AccountOverviewModel *model, QWidget *parent = nullptr);

    qint64 accountId() const { return m_accountId; }
    // The marks of the days made so far as the model has them now.
    void refreshConfirmations();
    // The day boxes made so far, newest first.
    QList<OverviewDayBox *> dayBoxes() const;

private:
    QWidget *buildSelector(qint64 accountId);
    QWidget *buildBackLine(const AccountOverview &item);
    QWidget *buildFigures(const AccountOverview &item);
    QWidget *buildDays(const AccountOverview &item);
    QWidget *makeDay(int place, QWidget *parent);
    int dayHeight(int place) const;
    bool isConfirmed(int place) const;

    AccountOverviewModel *m_model;
    qint64 m_accountId;
    AccountOverview m_item;
    WidgetWindow *m_days = nullptr;
    // The height of a day's box without its mark and with it, learnt from the boxes made (0 while none
    // was): a confirmed day's mark is smaller than the button that confirms one.
    int m_heights[2] = {0, 0};
};
