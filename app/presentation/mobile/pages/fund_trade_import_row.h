#pragma once

#include "core/network/ordered_json_object.h"
#include "domain/entities/trade_type.h"

#include <QCoro/QCoroTask>
#include <QFrame>
#include <QString>

#include <optional>

class QComboBox;
class QJsonObject;
class QLabel;
class QLineEdit;
class QPushButton;

// One editable trade of the single-fund import page: a subscription, redemption or dividend
// reinvestment (unit NAV and amount, with the shares they make) or a cash dividend (its amount).
class FundTradeImportRow : public QFrame
{
    Q_OBJECT
public:
    // The server's trade type codes, in the order of the choice.
    static constexpr int subscription = TradeType::Buy;
    static constexpr int redemption = TradeType::Sell;
    static constexpr int cashDividend = TradeType::CashDividend;
    static constexpr int reinvestment = TradeType::DividendReinvestment;

    struct Draft
    {
        int tradeType = subscription;
        QString date{};
        QString nav{};
        QString amount{};

        bool operator==(const Draft &) const = default;
    };

    explicit FundTradeImportRow(const Draft &draft, QWidget *parent = nullptr);

    // A record of the recognition's reply as a row; none when its type or day cannot be read.
    static std::optional<Draft> fromRecognised(const QJsonObject &record);

    int tradeType() const { return m_tradeType; }
    void setTradeType(int tradeType);
    QString date() const { return m_date; }
    double nav() const;
    double amount() const;
    QString navText() const;
    void setNavText(const QString &text);

    std::optional<QString> problem() const;
    OrderedJsonObject importItem() const;

signals:
    void changed();
    void removeRequested();
    // The user picked a day; it is the row's date now.
    void dayPicked(const QDate &day);

private:
    QCoro::Task<> pickDate();
    void showType();
    void showShares();

    int m_tradeType;
    QString m_date;
    QComboBox *m_typeChoice;
    QPushButton *m_day;
    QLineEdit *m_nav;
    QLineEdit *m_amount;
    QWidget *m_navField;
    QLabel *m_amountLabel;
    QLabel *m_shares;
};
