#pragma once

#include "app_simple/models/stock_search_result.h"
#include "app_simple/services/api_service.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <optional>

class ChoiceBox;
class QLabel;
class QStackedWidget;
class StockSearchBox;

// The stock of a trade: on a buy a search of the server's stock (or fund) list by code or name
// with its suggestions (StockSearchBox); on a sell a list of the account's holdings. It only reports
// what the user chose; the dialog keeps the chosen stock.
class StockChoiceField : public QWidget
{
    Q_OBJECT
public:
    StockChoiceField(ApiService api, qint64 accountId, bool isFund, QList<QVariantMap> positions,
                     QWidget *parent = nullptr);

    void setTradeType(int tradeType);

    // Shows the label of a stock chosen before the user could type, without searching for it.
    void presetSearchText(const QString &text);
    // Replaces the search text; a change like a typed one.
    void setSearchText(const QString &text);

    // The holding shown as current in the sell list; -1 for none.
    void setCurrentHolding(int row);
    // A stock must be chosen: on a sell one of the holdings when there are any. `problem` is the
    // message of the choice there is, none when it may be traded; it stands under the field until the
    // user chooses, types or switches between buy and sell.
    bool validateStock(const std::optional<QString> &problem);

signals:
    void hitChosen(const StockSearchResult &hit);
    void holdingPicked(int row);

private:
    QWidget *buildHoldingList();
    void clearError();

    QList<QVariantMap> m_positions;
    QLabel *m_caption;
    QStackedWidget *m_modes;
    StockSearchBox *m_search = nullptr;
    ChoiceBox *m_holdings = nullptr;
    QLabel *m_stockError;
    int m_tradeType = 0;
};
