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
class QLabel;
class QToolButton;

// The compact account management page "账户管理": the accounts of the application-wide AccountBloc in
// the user's saved order, reordered by dragging a row's handle (the order is saved at once), with a
// button per row to edit the account and "添加账户" below the list. It shows the list the bloc holds, and
// asks the bloc for the enabled accounts when it holds none, after a saved edit and on "重试"; while the
// list loads it shows so, a list that failed shows its message with "重试", and "暂无账户" only when the
// server listed none. The first `maxRows` accounts are rows (a user has a handful, a few dozen at most; a
// row each for forty thousand would hold the window for minutes): a line under them says how many more
// there are, and a row dragged among them keeps the others after them in their order. The user leaves
// it with the title bar's back button.
class MobileAccountManagePage : public QWidget
{
    Q_OBJECT
public:
    static constexpr qsizetype maxRows = 100;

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
    MobileReorderList::Row buildRow(const Account &account);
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
    QLabel *m_leftOut;
};
