#pragma once

#include "features/dashboard/presentation/overview/account_overview.h"

#include <QList>
#include <QWidget>

#include <optional>

class AccountOverviewModel;

// One day of an account in the compact overview: date, rate and profit on the first line, drawdown,
// its amount and the position ratio with the confirmation mark on the second. The box turns light
// green with a green edge when the rate or the drawdown fell by more than five points.
class OverviewDayBox : public QWidget
{
    Q_OBJECT
public:
    // `previous` is the row below this one in its list, or none.
    OverviewDayBox(const AccountOverview &item, const OverviewDailyRow &row, const OverviewDailyRow *previous,
                   AccountOverviewModel *model, QWidget *parent = nullptr);

    // The account's rows newest first (the reverse of the received order), at most `limit` of them
    // when given; each compared with the one below it in that cut list.
    static QList<OverviewDayBox *> listOf(const AccountOverview &item, std::optional<int> limit,
                                          AccountOverviewModel *model, QWidget *parent);
    // Boxes for the first `count` of the account's rows newest first, each compared with the one below
    // it in the whole list: the part shown of a list too long for a box per day.
    static QList<OverviewDayBox *> firstOf(const AccountOverview &item, qsizetype count,
                                           AccountOverviewModel *model, QWidget *parent);

    bool isAlarmed() const { return m_alarm; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Boxes for the first `count` rows newest first, of a list of the newest `listed` rows.
    static QList<OverviewDayBox *> newestOf(const AccountOverview &item, qsizetype count, qsizetype listed,
                                            AccountOverviewModel *model, QWidget *parent);
    QWidget *buildMark(qint64 accountId, qint64 dateKey);

    AccountOverviewModel *m_model;
    bool m_alarm = false;
};
