#pragma once

#include "app_simple/services/api_service.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>

class AccountBloc;
class ComputedListModel;
class LoadStateView;
class QButtonGroup;
class QLabel;
class QWidget;

// The recorded trades of one fund holding, newest first, filtered by kind; more are added through
// the single-fund trade import. The whole trade history of the fund is read, page after page, and a list
// view paints its cards, the ones in view only.
class MobileFundTradeListPage : public QWidget
{
    Q_OBJECT
public:
    // Without a bloc the page looks up the application's own when it is first shown. The title names
    // the account by `accountName` ("默认" when it has none).
    MobileFundTradeListPage(qint64 accountId, const QString &accountName, const QString &fundCode,
                            const QString &fundName, QWidget *parent = nullptr,
                            AccountBloc *accountBloc = nullptr);

    // The records a kind filter shows ("全部", "加仓", "减仓", "定投", "转换" by index), newest first.
    static QList<QJsonObject> filtered(const QList<QJsonObject> &records, int chip);

    QCoro::Task<> load();
    QCoro::Task<> openAdd();


private:
    QWidget *buildFundLine();
    QWidget *buildTabs();
    QWidget *buildChips();
    QWidget *buildAddButton();
    void selectTab(int tab);
    void selectChip(int chip);
    void redraw();
    // What a card shows of a record, by the card delegate's roles.
    QVariant cardData(const QJsonObject &record, int role) const;
    void ensureAccounts(AccountBloc &bloc);
    // Opens the single-fund trade import; true after an import.
    QCoro::Task<bool> openFundTradeImport();

    qint64 m_accountId;
    QString m_fundCode;
    QString m_fundName;
    ApiService m_api;
    QPointer<AccountBloc> m_accountBloc;
    bool m_accountsAsked = false;
    bool m_loading = true;
    // Why the last load failed; none after one that came.
    std::optional<QString> m_loadError;
    int m_topTab = 0;
    int m_chip = 0;
    QList<QJsonObject> m_records;
    quint64 m_newestLoad = 0;

    QButtonGroup *m_tabs = nullptr;
    QButtonGroup *m_chips = nullptr;
    QWidget *m_chipRow = nullptr;
    LoadStateView *m_body = nullptr;
    QLabel *m_emptyText = nullptr;
    ComputedListModel *m_cards = nullptr;
};
