#pragma once

#include "presentation/mobile/pages/trade_import_row.h"

#include <QString>

#include <optional>

class QJsonObject;
class QLabel;
class QLineEdit;

// One editable trade of the stock trade import page: a buy, a sell (price and quantity, with their
// product as the amount) or a cash dividend (its amount).
class StockTradeImportRow : public TradeImportRow
{
    Q_OBJECT
public:
    enum Type { Buy = 0, Sell = 1, Dividend = 2 };

    // What a row starts with; the inputs' texts as they are to be shown.
    struct Draft
    {
        int type = Buy;
        QString date{};
        QString price{};
        QString quantity{};
        QString amount{};

        bool operator==(const Draft &) const = default;
    };

    explicit StockTradeImportRow(const Draft &draft, QWidget *parent = nullptr);

    // A record of the recognition's reply as a row; none when its type text or day cannot be read.
    static std::optional<Draft> fromRecognised(const QJsonObject &record);

    // What the row's inputs read now.
    Draft draft() const;
    double price() const;
    double quantity() const;
    double amount() const;

    // In yuan and shares.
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
    QLineEdit *m_price;
    QLineEdit *m_quantity;
    QLineEdit *m_amount;
    QWidget *m_tradeFields;
    QWidget *m_dividendField;
    QLabel *m_product;
};
