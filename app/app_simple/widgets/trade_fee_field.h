#pragma once

#include "app_simple/services/api_service.h"
#include "domain/entities/trade_type.h"

#include <QString>
#include <QWidget>

#include <optional>

class QTimer;
class Spinner;
class TradeFormField;

// The fee of a trade in currency units: estimated by the server for each new amount and open to
// the user's own figure. An estimate is asked once typing pauses, not at every keystroke, and only
// the newest is ever written; the field stays busy from the change until it arrives, so a fee of an
// earlier amount is never left looking current.
class TradeFeeField : public QWidget
{
    Q_OBJECT
public:
    // What the server needs to price one trade; the amount in thousandths.
    struct Query
    {
        qint64 accountId = 0;
        qint64 tradeAmount = 0;
        int tradeType = TradeType::Buy;
        std::optional<QString> stockCode;
        std::optional<QString> stockName;
        std::optional<int> etfFlag;
        qint64 quantity = 0;
    };

    // How long typing must pause before the fee of what it left is asked.
    static constexpr int typingPauseMsecs = 400;

    TradeFeeField(ApiService api, QWidget *parent = nullptr);

    QString text() const;
    bool isBusy() const { return m_busy; }
    // Checks a figure the user typed and shows why it cannot be taken; true when it can.
    bool validate();

    // Asks for the fee of `query` once typing pauses; an estimate waiting or running for an earlier
    // query is dropped.
    void fetchCalculatedFee(Query query);
    // Empties the field and drops any waiting or running estimate.
    void clear();

signals:
    void busyChanged(bool busy);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void askPendingQuery();
    QCoro::Task<> runEstimate(Query query, quint64 request);
    void setBusy(bool busy);
    void placeSpinner();

    ApiService m_api;
    TradeFormField *m_field;
    Spinner *m_spinner;
    QTimer *m_typingPause;
    std::optional<Query> m_pendingQuery;
    quint64 m_newestRequest = 0;
    bool m_busy = false;
};
