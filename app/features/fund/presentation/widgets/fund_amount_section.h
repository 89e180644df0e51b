#pragma once

#include <QWidget>

class FundTradeRules;
class QLabel;
class QLineEdit;
class QPushButton;

// The input of a subscription: the amount in yuan (at most two decimals) and, under it, the estimated
// shares, the fee and the buy rate, which opens its editor when clicked. The amount is kept as typed:
// the form names text that is no amount rather than turning it into another number.
class FundAmountSection : public QWidget
{
    Q_OBJECT
public:
    explicit FundAmountSection(QWidget *parent = nullptr);

    QLineEdit *edit() const { return m_edit; }
    void present(const FundTradeRules &rules);

    // "7988.02 份", or "--" unless the estimate is above 0.
    static QString sharesText(const FundTradeRules &rules);
    // "¥15.0000", or "¥0.00" unless the fee is above 0.
    static QString feeText(const FundTradeRules &rules);
    // The buy rate in force in percent: "0.1500%".
    static QString rateText(const FundTradeRules &rules);

signals:
    void amountChanged(const QString &text);
    void buyRateClicked();

private:
    QWidget *buildEstimates();

    QLineEdit *m_edit;
    QLabel *m_shares = nullptr;
    QLabel *m_fee = nullptr;
    QPushButton *m_rate = nullptr;
    QLabel *m_rateText = nullptr;
};
