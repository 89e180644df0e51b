#pragma once

#include "domain/entities/account.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class AccountBloc;
class LoadStateView;
class QCheckBox;
template<typename T>
class FluentTable;

// The account management page "账户管理" (route "/account/list"): every account of the user, enabled
// or not, in a table with per-row "编辑" and "删除", ticked rows for "批量启用", "批量禁用" and
// "批量删除", and "新增账户". It keeps no accounts of its own: the body follows the application's
// AccountBloc, and every successful change (its own or the editor's) shows its message, reloads the
// list and empties the selection. A list that did not load shows its message with "重试" in the table's
// place, and nothing else; a change of its own that failed says so in a dialog and leaves the table as
// it was. A batch delete ends in one summary and keeps the accounts it could not delete ticked.
class AccountListPage : public QWidget
{
    Q_OBJECT
public:
    enum class Operation { Enable, Disable, Delete };

    // Without a bloc the page finds the application's one when it is first shown.
    explicit AccountListPage(AccountBloc *bloc = nullptr, QWidget *parent = nullptr);

    const QList<qint64> &selectedIds() const { return m_selectedIds; }


private:
    QWidget *buildListView();
    QWidget *buildBatchButtons();
    void attach(AccountBloc &bloc);
    void onAccountState();
    void reloadKeeping(QList<qint64> stillSelected);
    void redraw();
    const QList<Account> *listedAccounts() const;

    void loadAccounts();
    void setAllSelected(bool selected);
    void setRowSelected(qint64 id, bool selected);
    void updateHeaderBox();
    void batchOperate(Operation operation);
    QCoro::Task<> confirmBatchDelete();
    QCoro::Task<> confirmRowDelete(Account account);
    QCoro::Task<bool> confirmDelete();
    QCoro::Task<> openEditor(std::optional<Account> account);

    QPointer<AccountBloc> m_bloc;
    QList<qint64> m_selectedIds;
    // The message of a list that did not load, shown until a list loads.
    std::optional<QString> m_listError;
    // The table holds a list the server gave.
    bool m_listed = false;
    // A change of this page's waits for its answer.
    bool m_changing = false;
    LoadStateView *m_body;
    FluentTable<Account> *m_table = nullptr;
    QCheckBox *m_headerBox = nullptr;
};
