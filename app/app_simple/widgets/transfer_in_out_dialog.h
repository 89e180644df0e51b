#pragma once

#include "app_simple/services/api_service.h"
#include "domain/entities/fund_flow_type.h"
#include "shared/widgets/overlay_dialog.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QTime>

#include <optional>

class BusyButton;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class TransferTypeButton;

// Records one cash transfer into or out of a stock account; accepted (popped with true) after it was
// saved, closed without a result any other way.
class TransferInOutDialog : public OverlayDialog
{
    Q_OBJECT
public:
    static constexpr int transferIn = FundFlowType::TransferIn;
    static constexpr int transferOut = FundFlowType::TransferOut;
    static constexpr int noticeMsecs = 2000;

    // `availableBalance` is the account's cash in currency units, as the statistics header shows it; the
    // title names the account by `accountName`.
    TransferInOutDialog(ApiService api, qint64 accountId, const QString &accountName, double availableBalance,
                        bool fullPage = false, QWidget *parent = nullptr);

    // The chosen local date and time of day, to the minute.
    QDateTime fullDateTime() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildPanel();
    QWidget *buildTitleRow();
    QWidget *buildTypeSelector();
    QWidget *buildAmountCard();
    QWidget *buildDateTimeCard();
    QWidget *buildRemarkCard();
    void fitFormHeight(int maxPanelHeight);

    void selectType(int fundType);
    void fillAmount(int amount);
    QCoro::Task<> selectDateThenTime();
    QCoro::Task<> saveTransfer();
    void showAmountCheck();
    void showAmountError(const std::optional<QString> &error);
    std::optional<QString> amountError() const;
    void setSaving(bool saving);
    void showFailure(const QString &message);
    void applyAccent();
    void showDateTime();

    ApiService m_api;
    qint64 m_accountId;
    QString m_accountName;
    double m_availableBalance;
    int m_fundType = transferIn;
    QDate m_date;
    QTime m_time;
    bool m_saving = false;

    QWidget *m_titleRow = nullptr;
    QWidget *m_form = nullptr;
    QScrollArea *m_scroll = nullptr;
    TransferTypeButton *m_inButton = nullptr;
    TransferTypeButton *m_outButton = nullptr;
    QLabel *m_amountMark = nullptr;
    QLabel *m_amountTitle = nullptr;
    QLabel *m_currencySign = nullptr;
    QLineEdit *m_amount = nullptr;
    QLabel *m_amountError = nullptr;
    QList<QPushButton *> m_chips;
    QWidget *m_balanceLine = nullptr;
    QPushButton *m_dateTimeRow = nullptr;
    QLabel *m_dateTimeText = nullptr;
    QPlainTextEdit *m_remark = nullptr;
    BusyButton *m_confirm = nullptr;
};
