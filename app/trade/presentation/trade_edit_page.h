#pragma once

#include "trade/presentation/trade_edit_arguments.h"
#include "trade/presentation/trade_fee_preview.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class PlatformButton;
class QAction;
class QLabel;
class QRadioButton;
class TradeBloc;
class TradeFormField;

// The manual trade form (route "/stock/trade/buyOrSell"): "手动录入交易" enters a new trade of the
// given account, "编辑交易记录" changes the price, quantity, time and remark of a recorded one (its
// code, name and type stay as they are). A fee estimate at fixed rates follows the price, quantity
// and type. It saves through the application's TradeBloc; without an account it saves nothing, and a
// form saved once is not sent again until something in it changes.
class TradeEditPage : public QWidget
{
    Q_OBJECT
public:
    // None when the route was given no arguments of the form's kind: the page starts empty.
    // Without a bloc the page finds the application's one when it is first shown.
    explicit TradeEditPage(std::optional<TradeEditArguments> arguments, TradeBloc *bloc = nullptr,
                           QWidget *parent = nullptr);

    bool isEditing() const { return m_trade.has_value(); }
    QString tradeType() const;
    // The four figures of the fee card as shown.
    QStringList previewTexts() const;
    PlatformButton *saveButton() const { return m_save; }


private:
    QWidget *buildAppBar();
    QWidget *buildForm();
    QWidget *buildTypeRow();
    QWidget *buildPreviewCard();
    void fillFromTrade(const Trade &trade);
    void attach(TradeBloc &bloc);
    void onTradeState();
    void applyBusy(bool busy);

    void setTradeType(const QString &type);
    QStringList typedForm() const;
    void refreshSave();
    void recomputePreview();
    void showPreview();
    void submit();
    void resetForNextTrade();
    void backToList(bool keepForm);
    QCoro::Task<> pickDateTime();
    QCoro::Task<> showSaved(QString message);

    std::optional<qint64> m_accountId;
    std::optional<Trade> m_trade;
    QPointer<TradeBloc> m_bloc;
    // Fee and stamp duty as last computed; none until the first computation.
    std::optional<TradeFeePreview> m_preview;
    // A save of this page waits for its answer: its result is this page's to show.
    bool m_saving = false;
    // The form as the running save sent it, and as the last successful one did.
    QStringList m_sent;
    std::optional<QStringList> m_saved;

    QRadioButton *m_buy = nullptr;
    QRadioButton *m_sell = nullptr;
    TradeFormField *m_code = nullptr;
    TradeFormField *m_name = nullptr;
    TradeFormField *m_price = nullptr;
    TradeFormField *m_quantity = nullptr;
    TradeFormField *m_dateTime = nullptr;
    TradeFormField *m_remark = nullptr;
    QAction *m_calendar = nullptr;
    QLabel *m_amountText = nullptr;
    QLabel *m_feeText = nullptr;
    QLabel *m_stampDutyText = nullptr;
    QLabel *m_totalText = nullptr;
    PlatformButton *m_save = nullptr;
};
