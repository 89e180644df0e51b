#pragma once

#include <QStringList>
#include <QWidget>

#include <array>

class FundTradeRules;
class QLabel;

// The grey summary at the left of the action bar: amount, shares and fee of a subscription, or shares,
// proceeds and fee of a redemption; "--" (and a fee of "¥0.00") while the input holds no number above 0.
class FundTradeSummary : public QWidget
{
    Q_OBJECT
public:
    explicit FundTradeSummary(bool isBuy, QWidget *parent = nullptr);

    void present(const FundTradeRules &rules);

    // The three values in their order.
    static QStringList values(const FundTradeRules &rules);

private:
    std::array<QLabel *, 3> m_values{};
};
