#pragma once

#include "domain/entities/account.h"
#include "presentation/mobile/widgets/mobile_reorder_list.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class AccountBloc;
class QLabel;
class QStackedLayout;
class QToolButton;

// The compact account management page "账户管理": the accounts of the application-wide AccountBloc in
// the user's saved order, reordered by dragging a row's handle (the order is saved at once), with a
// button per row to edit the account and "添加账户" below the list. It loads no list of its own: it
// shows whatever the bloc holds, and asks it for the enabled accounts again after a saved edit. The
// user leaves it with the title bar's back button.
class MobileAccountManagePage : public QWidget
{
    Q_OBJECT
public:
    // Without a bloc the page finds the application's one when it is first shown.
    explicit MobileAccountManagePage(AccountBloc *bloc = nullptr, QWidget *parent = nullptr);

    // "1.23亿" from 100,000,000 on, "5.68万" from 10,000 on, else two decimals; by the absolute value.
    static QString formatAsset(double value);
    // The accounts named by the saved order first, in that order, then the others as given.
    static QList<Account> sortAccounts(const QList<Account> &accounts,
                                       const std::optional<QList<qint64>> &order);


private:
    QWidget *buildTitleBar();
    QWidget *buildContent();
    QWidget *buildAddButton();
    void attach(AccountBloc &bloc);
    QCoro::Task<> loadOrder();
    QList<Account> accounts() const;
    void redraw();
    MobileReorderList::Row buildRow(const Account &account);
    QToolButton *editButton(const Account &account);
    void onReordered(int from, int to);
    QCoro::Task<> openEditor(std::optional<Account> account);
    void refreshAccounts();

    QPointer<AccountBloc> m_bloc;
    std::optional<QList<qint64>> m_order;
    QStackedLayout *m_content;
    MobileReorderList *m_list;
    QLabel *m_empty;
};
