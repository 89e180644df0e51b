#pragma once

#include "domain/entities/account.h"
#include "presentation/mobile/widgets/mobile_reorder_list.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class AccountBloc;
class LoadStateView;
class QToolButton;

// The compact account management page "账户管理": the accounts of the application-wide AccountBloc in
// the user's saved order, reordered by dragging a row's handle (the order is saved at once), with a
// button per row to edit the account and "添加账户" below the list. It shows the list the bloc holds, and
// asks the bloc for the enabled accounts when it holds none, after a saved edit and on "重试"; while the
// list loads it shows so, a list that failed shows its message with "重试", and "暂无账户" only when the
// server listed none. A row is made only while it is in view (a server may list forty thousand accounts,
// and a row each would hold the window for minutes), so every account is reached, to be moved or edited.
// The user leaves it with the title bar's back button.
class MobileAccountManagePage : public QWidget
{
    Q_OBJECT
public:
    // Without a bloc the page finds the application's one when it is first shown.
    explicit MobileAccountManagePage(AccountBloc *bloc = nullptr, QWidget *parent = nullptr);

    // "1.23亿" from 100,000,000 on, "5.68万" from 10,000 on, else two decimals; by the absolute value.
    static QString formatAsset(double value);
    // The accounts named by the saved order first, in that order, then the others as given; in time
    // proportional to both lists.
    static QList<Account> sortAccounts(const QList<Account> &accounts,
                                       const std::optional<QList<qint64>> &order);


private:
    QWidget *buildTitleBar();
    QWidget *buildContent();
    QWidget *buildAddButton();
    void attach(AccountBloc &bloc);
    void onAccountState();
    QCoro::Task<> loadOrder();
    QList<Account> accounts() const;
    void redraw();
    void redrawRows();
    MobileReorderList::Row buildRow(const Account &account, QWidget *parent);
    QToolButton *editButton(const Account &account);
    void onReordered(int from, int to);
    QCoro::Task<> openEditor(std::optional<Account> account);
    void refreshAccounts();

    QPointer<AccountBloc> m_bloc;
    // The last list the bloc delivered: kept while the bloc answers other requests, and shown while a
    // list loads again.
    std::optional<QList<Account>> m_known;
    std::optional<QList<qint64>> m_order;
    LoadStateView *m_body;
    MobileReorderList *m_list;
    // The accounts the rows were made for, in their order: a list equal to it keeps its rows.
    std::optional<QList<Account>> m_drawn;
};
