#pragma once

#include "core/network/ordered_json_object.h"

#include <QCoro/QCoroTask>
#include <QFrame>
#include <QString>

#include <optional>

class QComboBox;
class QJsonObject;
class QLabel;
class QLineEdit;
class QPushButton;

// One editable trade of the stock trade import page: a buy, a sell (price and quantity, with their
// product as the amount) or a cash dividend (its amount).
class StockTradeImportRow : public QFrame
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

    int type() const { return m_type; }
    void setType(int type);
    QString date() const { return m_date; }
    double price() const;
    double quantity() const;
    double amount() const;

    // The ending of the message for the first rule the row breaks ("行成交价格必须大于 0"), none
    // when it may be sent.
    std::optional<QString> problem() const;
    // What is sent for the row, in yuan and shares.
    OrderedJsonObject importItem() const;

signals:
    // A value of the row changed.
    void changed();
    void removeRequested();

private:
    QCoro::Task<> pickDate();
    void showType();
    void showAmount();

    int m_type;
    QString m_date;
    QComboBox *m_typeChoice;
    QPushButton *m_day;
    QLineEdit *m_price;
    QLineEdit *m_quantity;
    QLineEdit *m_amount;
    QWidget *m_tradeFields;
    QWidget *m_dividendField;
    QLabel *m_product;
};
