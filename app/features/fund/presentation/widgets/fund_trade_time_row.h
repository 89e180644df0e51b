#pragma once

#include <QPushButton>

class FundTradeRules;
class QLabel;

// The row naming the day and the half of the day the trade was placed on its platform, and the NAV
// confirmation day when that is a later day for an order after 3 pm. Clicked as a whole, it opens the
// trade-day picker.
class FundTradeTimeRow : public QPushButton
{
    Q_OBJECT
public:
    explicit FundTradeTimeRow(bool isBuy, QWidget *parent = nullptr);

    void present(const FundTradeRules &rules);

    // "03月05日".
    static QString dayText(const QDateTime &day);

private:
    QLabel *m_day;
    QLabel *m_period;
    QLabel *m_confirmDay;
};
