#pragma once

#include "domain/entities/account.h"

#include <QDate>
#include <QList>
#include <QWidget>

#include <optional>

class AccountListModel;
class QAction;
class ChoiceBox;
class QComboBox;
class QLineEdit;
class PlatformButton;

// The two filter rows of the trade record page: "所属账户", "股票代码" and "交易类型" above, the
// read-only "开始日期" and "结束日期" with their calendar buttons and "筛选" below. It only shows values
// and reports choices; the page decides what loads.
class TradeRecordFilters : public QWidget
{
    Q_OBJECT
public:
    explicit TradeRecordFilters(QWidget *parent = nullptr);

    // Lists the accounts by name and shows `selected` (none: no account shown).
    void setAccounts(const QList<Account> &accounts, std::optional<qint64> selected);
    QString stockCode() const;
    // "全部" when the user chose nothing yet.
    QString tradeType() const;
    QString startDate() const;
    QString endDate() const;
    void setStartDate(const QDate &day);
    void setEndDate(const QDate &day);
    // While trades load the code and the dates cannot change; the lists stay usable.
    void setBusy(bool busy);

    QComboBox *accountList() const;
    QComboBox *tradeTypeList() const { return m_types; }
    QLineEdit *stockCodeEdit() const { return m_code; }
    QAction *startDateAction() const { return m_startAction; }
    QAction *endDateAction() const { return m_endAction; }

signals:
    void accountChosen(qint64 accountId);
    void tradeTypeChosen(const QString &tradeType);
    void startDateRequested();
    void endDateRequested();
    void filterRequested();

private:
    QWidget *buildFirstRow();
    QWidget *buildSecondRow();
    QLineEdit *dateEdit(const QString &name, QAction **action);

    ChoiceBox *m_accounts;
    // The box lists a model: a server may send tens of thousands of accounts.
    AccountListModel *m_accountModel;
    QLineEdit *m_code;
    QComboBox *m_types;
    QLineEdit *m_start = nullptr;
    QLineEdit *m_end = nullptr;
    QAction *m_startAction = nullptr;
    QAction *m_endAction = nullptr;
    PlatformButton *m_filter = nullptr;
    bool m_filling = false;
};
