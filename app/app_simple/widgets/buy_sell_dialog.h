#pragma once

#include "app_simple/models/stock_search_result.h"
#include "app_simple/models/trade_transaction.h"
#include "app_simple/services/api_service.h"
#include "app_simple/widgets/buy_sell_dialog_inputs.h"

#include <QDialog>

#include <expected>
#include <optional>

class BuyConditionSection;
class QLabel;
class QPushButton;
class StockChoiceField;
class TradeDateField;
class TradeFeeField;
class TradeFormField;
class TradeRemarkField;

// Records one buy or sell in an account's journal; accepted (result true) after the trade was saved.
//
// Answers that arrive for an earlier choice (the latest price of a stock no longer chosen, the fee
// of an earlier amount) are dropped, and a submission waits for the fee of the amount it sends.
class BuySellDialog : public QDialog
{
    Q_OBJECT
public:
    BuySellDialog(ApiService api, BuySellDialogInputs inputs, QWidget *parent = nullptr);

public slots:
    void done(int result) override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildBody();
    QWidget *buildLeftColumn();
    QWidget *buildRightColumn();
    QWidget *buildToggle();
    QWidget *buildAmountCard();
    QWidget *buildFooter();
    void fitToWindow();

    void presetStock();
    void chooseHit(const StockSearchResult &hit);
    void pickHolding(int row);
    void applyEtfDetection(const QString &code, const QString &name);
    QCoro::Task<> fetchLatestPrice(QString code);
    void updateMaxBuyQuantity();
    int holdingRowOf(const QString &code) const;
    void followSelectionInHoldings();
    // The stock a submission now would record: on a sell only one of the holdings when there are any.
    std::optional<StockSearchResult> stockToTrade() const;
    // Why the chosen stock cannot be traded (none chosen, no holding on a sell, a code of no security).
    std::optional<QString> stockProblem() const;

    void setTradeType(int tradeType);
    void refresh();
    QString capacityNote() const;

    std::expected<qint64, QString> tradeAmount() const;
    void calculateAmount();
    void fetchCalculatedFee();
    void estimateFeeAgain();

    void requestSave(bool isImpulse);
    QCoro::Task<> saveTrade(bool isImpulse);
    bool validateForm();
    std::optional<QString> uncheckedGroups() const;
    std::optional<QString> cashShortage() const;
    TradeTransaction buildTransaction(const StockSearchResult &stock, bool isImpulse) const;
    void showMessage(const QString &title, const QString &text);

    // The trade is sent with the service given; the search, the price, the fee and the conditions are read
    // with its reads, which stop when the dialog closes.
    ApiService m_api;
    ApiService m_reads;
    BuySellDialogInputs m_inputs;
    int m_tradeType;
    std::optional<StockSearchResult> m_selected;
    bool m_selectedFromSearch = false;
    std::optional<qint64> m_sellLimit;
    std::optional<qint64> m_referencePrice; // thousandths
    qint64 m_maxBuyQuantity = 0;
    bool m_isEtf = false;
    quint64 m_newestPriceRequest = 0;
    bool m_submitting = false;
    std::optional<bool> m_saveAfterFee; // a submission waiting for the fee; true for an impulse buy

    QWidget *m_headerMark = nullptr;
    QLabel *m_headerIcon = nullptr;
    QLabel *m_title = nullptr;
    QPushButton *m_buyOption = nullptr;
    QPushButton *m_sellOption = nullptr;
    StockChoiceField *m_stock = nullptr;
    TradeFormField *m_price = nullptr;
    TradeFormField *m_quantity = nullptr;
    QLabel *m_amount = nullptr;
    QLabel *m_amountError = nullptr;
    QWidget *m_riskSection = nullptr;
    TradeFormField *m_stopLoss = nullptr;
    TradeFormField *m_stopProfit = nullptr;
    TradeFeeField *m_fee = nullptr;
    TradeRemarkField *m_remark = nullptr;
    TradeDateField *m_date = nullptr;
    BuyConditionSection *m_conditions = nullptr;
    QPushButton *m_impulse = nullptr;
    QPushButton *m_confirm = nullptr;
};
