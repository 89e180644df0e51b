#pragma once

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

class AccountBloc;
class FundTradeListBody;
class QButtonGroup;
class QWidget;

// The recorded trades of one fund holding, newest first, filtered by kind; more are added through
// the single-fund trade import. The whole trade history of the fund is read, page after page
// (FundTradeListBody), and a list view paints its cards, the ones in view only.
class MobileFundTradeListPage : public QWidget
{
    Q_OBJECT
public:
    // Without a bloc the page looks up the application's own when it is first shown. The title names
    // the account by `accountName` ("默认" when it has none).
    MobileFundTradeListPage(qint64 accountId, const QString &accountName, const QString &fundCode,
                            const QString &fundName, QWidget *parent = nullptr,
                            AccountBloc *accountBloc = nullptr);

    QCoro::Task<> load();
    QCoro::Task<> openAdd();

private:
    QWidget *buildFundLine();
    QWidget *buildTabs();
    QWidget *buildChips();
    QWidget *buildAddButton();
    void selectTab(int tab);
    // What a card shows of a record, by the card delegate's roles.
    QVariant cardData(const QJsonObject &record, int role) const;
    void ensureAccounts(AccountBloc &bloc);
    // Opens the single-fund trade import; true after an import.
    QCoro::Task<bool> openFundTradeImport();

    qint64 m_accountId;
    QString m_fundCode;
    QString m_fundName;
    QPointer<AccountBloc> m_accountBloc;
    bool m_accountsAsked = false;

    QButtonGroup *m_tabs = nullptr;
    QButtonGroup *m_chips = nullptr;
    QWidget *m_chipRow = nullptr;
    FundTradeListBody *m_body = nullptr;
};
