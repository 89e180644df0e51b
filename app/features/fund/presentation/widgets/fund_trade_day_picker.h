#pragma once

#include "features/fund/presentation/rules/fund_trade_rules.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QWidget>

#include <optional>

class QCalendarWidget;
class QPushButton;

// The trade-day picker: a calendar of the last 365 days up to the moment it opened, and whether the
// order went in before or after 3 pm. Nothing changes until "确认"; "取消" or a click beside it leaves
// everything as it was.
class FundTradeDayPicker : public QWidget
{
    Q_OBJECT
public:
    struct Choice
    {
        QDate day;
        FundTradeRules::Period period = FundTradeRules::Period::BeforeThree;
    };

    FundTradeDayPicker(bool isBuy, const QDate &day, FundTradeRules::Period period, const QDateTime &now,
                       QWidget *parent = nullptr);

    static QCoro::Task<std::optional<Choice>> pick(QWidget *context, bool isBuy, QDate day,
                                                   FundTradeRules::Period period, QDateTime now);

    QCalendarWidget *calendar() const { return m_calendar; }
    Choice choice() const;

signals:
    void confirmed();
    void cancelled();

private:
    QWidget *buildPeriodChips();
    void choosePeriod(FundTradeRules::Period period);

    QCalendarWidget *m_calendar;
    QPushButton *m_before = nullptr;
    QPushButton *m_after = nullptr;
    FundTradeRules::Period m_period;
};
