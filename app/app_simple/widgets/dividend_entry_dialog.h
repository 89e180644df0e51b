#pragma once

#include "app_simple/services/api_service.h"
#include "shared/widgets/overlay_dialog.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QPointer>

#include <optional>

class PlatformButton;
class QLabel;
class QLineEdit;
class QPushButton;
class TradeDatePicker;

// Records one ex-rights event of a held stock: a cash dividend (money received) or bonus shares
// (shares received, whole), with its ex-date and time and an optional remark, previewing the holding's
// cost per share after it. Closes with true once the server recorded it; input errors and refusals are told
// in red at the bottom of the window and keep everything typed.
class DividendEntryDialog : public OverlayDialog
{
    Q_OBJECT
public:
    static constexpr int cashDividend = 1;
    static constexpr int bonusShares = 2;

    struct Holding
    {
        qint64 positionId = 0;
        qint64 accountId = 0;
        // Named under the header, so that the user sees which account's holding the event goes to.
        QString accountName;
        QString stockCode;
        QString stockName;
        qint64 holdQuantity = 0;
        // Average cost per share in currency units.
        double costPrice = 0;
    };

    // Every opener shows the one layout of the dialog (`fullPage` false).
    DividendEntryDialog(ApiService api, Holding holding, bool fullPage = false, QWidget *parent = nullptr);

    int dividendType() const { return m_type; }
    QDateTime exDate() const { return m_exDate; }

    // The cost per share after the event, for an amount as typed (text that is no number counts as 0).
    static double estimatedNewCost(const Holding &holding, int dividendType, const QString &amountText);

    void showCalendar();
    void hideCalendar();

private:
    QWidget *buildForm();
    QWidget *buildHeader();
    QWidget *buildTypeChips();
    QWidget *buildDateRow();
    QWidget *buildAmountField();
    QWidget *buildButtons();

    void selectType(int type);
    void setExDate(const QDateTime &exDate);
    void refreshAmountTexts();
    void refreshPreview();
    QCoro::Task<> save();
    void showError(const QString &message);
    void setSaving(bool saving);

    ApiService m_api;
    Holding m_holding;
    int m_type = cashDividend;
    QDateTime m_exDate;

    QList<QPushButton *> m_chips;
    QWidget *m_dateRow = nullptr;
    QLabel *m_dateText = nullptr;
    QLabel *m_amountLabel = nullptr;
    QLineEdit *m_amount = nullptr;
    QLabel *m_amountSuffix = nullptr;
    QLineEdit *m_remark = nullptr;
    QLabel *m_preview = nullptr;
    QPushButton *m_cancel = nullptr;
    PlatformButton *m_confirm = nullptr;
    QPointer<TradeDatePicker> m_calendar;
};
