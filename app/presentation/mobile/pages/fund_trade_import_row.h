#pragma once

#include "domain/entities/trade_type.h"
#include "presentation/mobile/pages/trade_import_row.h"

#include <QString>

#include <optional>

class QJsonObject;
class QLabel;
class QLineEdit;

// One editable trade of the single-fund import page: a subscription, redemption or dividend
// reinvestment (unit NAV and amount, with the shares they make) or a cash dividend (its amount). Its
// type is the server's trade type code.
class FundTradeImportRow : public TradeImportRow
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

    // What the row's inputs read now.
    Draft draft() const;
    double nav() const;
    double amount() const;
    QString navText() const;
    void setNavText(const QString &text);

    std::optional<QString> problem() const override;
    OrderedJsonObject importItem() const override;
    // The same of a trade read from its texts alone: a recognised trade whose row is still to be made is
    // checked and sent as its row would be.
    static std::optional<QString> problemOf(const Draft &draft);
    static OrderedJsonObject itemOf(const Draft &draft);

protected:
    void showType() override;
    void showFigures() override;

private:
    QLineEdit *m_nav;
    QLineEdit *m_amount;
    QWidget *m_navField;
    QLabel *m_amountLabel;
    QLabel *m_shares;
};
