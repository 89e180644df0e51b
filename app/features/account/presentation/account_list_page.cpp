/*
 * Shows the bloc's account list in a table and sends enabling, disabling and deletion back to the
 * bloc as events. Data runs in a circle: a request changes the bloc's state, onAccountState
 * reports the result and redraw fills the body from that state, while a successful change queues a
 * new load. The page itself keeps only the ticked ids, the last list error and two flags. The
 * table must be built before the bloc is attached, because attaching redraws at once.
 */
#include "features/account/presentation/account_list_page.h"

#include "shared/theme/app_theme.h"
#include "shared/bloc/root_link.h"
#include "shared/widgets/floating_note.h"
#include "shared/bloc/bloc_registry.h"
#include "core/errors/error_handler.h"
#include "features/account/bloc/account_bloc.h"
#include "features/account/presentation/widgets/account_list_columns.h"
#include "shared/navigation/navigator.h"
#include "shared/widgets/adaptive_dialog.h"
#include "shared/widgets/load_state_view.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/page_app_bar.h"
#include "shared/widgets/platform_button.h"
#include "shared/widgets/table/fluent_table.h"
#include "shared/widgets/text_label.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr int kRowHeight = 60;

QLabel *emptyText()
{
    auto *label = TextLabel::coloured(QStringLiteral("暂无账户数据，点击“新增账户”创建"), AppTheme::TextStyle::Body,
                                      AppTheme::secondaryText());
    label->setObjectName(QStringLiteral("emptyAccounts"));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QLabel *messageOf(const QString &text)
{
    auto *label = TextLabel::plain(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

AccountListPage::AccountListPage(AccountBloc *bloc, QWidget *parent)
    : QWidget(parent), m_body(new LoadStateView)
{
    setObjectName(QStringLiteral("AccountListPage"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, AppTheme::subtleBackground());
    setPalette(palette);

    auto *bar = new PageAppBar(QStringLiteral("账户管理"));
    auto *add = new PlatformButton(QStringLiteral("新增账户"), [this] { openEditor(std::nullopt); });
    add->setObjectName(QStringLiteral("addAccountButton"));
    bar->addAction(add);

    // Builds the table and the header box, which redraw uses unchecked, so it has to come before
    // attach.
    m_body->setContent(buildListView());
    m_body->setRetry(QStringLiteral("重试"), [this] { loadAccounts(); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_body, 1);

    // A bloc passed in is used and loaded at once. Otherwise the callback below attaches the
    // registry's bloc on show, and it does nothing when one is already there.
    if (bloc)
        attach(*bloc);
    RootLink::onShow(this, [this](BlocRegistry &blocs) {
        if (!m_bloc)
            attach(blocs.get<AccountBloc>());
    });
}

QWidget *AccountListPage::buildListView()
{
    AccountListColumns::Actions actions;
    // The columns ask for the selection through these callbacks instead of holding a copy, so rows
    // made anew by setItems show the ticks of that moment.
    actions.isSelected = [this](qint64 id) { return m_selectedIds.contains(id); };
    actions.setSelected = [this](qint64 id, bool selected) { setRowSelected(id, selected); };
    actions.edit = [this](const Account &account) { openEditor(account); };
    actions.remove = [this](const Account &account) { confirmRowDelete(account); };
    m_table = new FluentTable<Account>(AccountListColumns::build(std::move(actions)), kRowHeight);
    m_table->setObjectName(QStringLiteral("accountTable"));
    m_table->setEmptyWidget(emptyText());

    auto *boxCell = new QWidget;
    m_headerBox = new QCheckBox(boxCell);
    m_headerBox->setObjectName(QStringLiteral("selectAllBox"));
    m_headerBox->setCursor(Qt::PointingHandCursor);
    // Connected to clicked, which only the user causes. With toggled, the setChecked call in
    // updateHeaderBox would come back into setAllSelected and clear a partial selection as soon as
    // one row was unticked.
    connect(m_headerBox, &QCheckBox::clicked, this, &AccountListPage::setAllSelected);
    auto *boxLayout = new QHBoxLayout(boxCell);
    boxLayout->setContentsMargins(12, 0, 0, 2);
    boxLayout->addWidget(m_headerBox, 0, Qt::AlignLeft | Qt::AlignVCenter);
    m_table->setHeaderWidget(0, boxCell);

    auto *view = new QWidget;
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    layout->addWidget(buildBatchButtons());
    layout->addWidget(m_table, 1);
    return view;
}

QWidget *AccountListPage::buildBatchButtons()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    const QList<std::pair<QString, Operation>> buttons{{QStringLiteral("批量启用"), Operation::Enable},
                                                       {QStringLiteral("批量禁用"), Operation::Disable},
                                                       {QStringLiteral("批量删除"), Operation::Delete}};
    // Matched to the buttons above by position: both lists must keep the same order and length.
    const QStringList names{QStringLiteral("batchEnable"), QStringLiteral("batchDisable"),
                            QStringLiteral("batchDelete")};
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        const Operation operation = buttons.at(i).second;
        auto *button = new PlatformButton(buttons.at(i).first, [this, operation] { batchOperate(operation); });
        button->setObjectName(names.at(i));
        layout->addWidget(button);
    }
    layout->addStretch(1);
    return row;
}

void AccountListPage::attach(AccountBloc &bloc)
{
    // Keeps one connection and one first load. If the bloc is destroyed, the QPointer becomes null
    // and a later show can attach again.
    if (m_bloc)
        return;
    m_bloc = &bloc;
    connect(m_bloc, &BlocBase::stateChanged, this, &AccountListPage::onAccountState);
    // Draws what the bloc already holds, such as a list loaded earlier, before the new request
    // goes out.
    redraw();
    loadAccounts();
}

void AccountListPage::loadAccounts()
{
    if (m_bloc)
        m_bloc->add(AccountGetListEvent{std::nullopt, std::nullopt});
}

// Every listener of the bloc must see the state it was told about: what this page asks of the bloc
// in answer goes out after the other listeners had their turn.
void AccountListPage::onAccountState()
{
    // A copy: the pointers below must stay valid even if showing a note or a dialog lets the bloc
    // move on to another state.
    const AccountState state = m_bloc->state();
    // Does not ask for m_changing, so a success caused by the editor also shows its message here,
    // reloads the list and empties the selection.
    if (const auto *success = std::get_if<AccountOperationSuccess>(&state)) {
        m_changing = false;
        FloatingNote::show(this, success->message);
        reloadKeeping({});
    } else if (const auto *deleted = std::get_if<AccountBatchDeleted>(&state)) {
        m_changing = false;
        // A partly failed batch needs a dialog rather than a passing note. If 3, 5 and 8 were to
        // be deleted and 5 failed, the selection after the reload is 5 alone.
        if (deleted->failedIds.isEmpty())
            FloatingNote::show(this, deleted->message);
        else
            ErrorHandler::showErrorDialog(this, Failure::business(deleted->message));
        reloadKeeping(deleted->failedIds);
    } else if (const auto *failure = std::get_if<AccountFailure>(&state)) {
        // A list that did not load says so in its place alone; a failed change is told by the screen that
        // asked for it (the editor its own).
        if (!failure->ofList && std::exchange(m_changing, false))
            ErrorHandler::showErrorDialog(this, failure->failure);
    }
    // Runs for every state, also for loading and for those that no branch above handles.
    redraw();
}

// After a change the list is read again; `stillSelected` stay ticked (the accounts a batch could not
// delete, so that the user can try them again).
void AccountListPage::reloadKeeping(QList<qint64> stillSelected)
{
    // The page is the timer's context, so the call is dropped if the page is destroyed first. The
    // ticks are replaced in the same turn as the request; when the new list arrives, its rows are
    // built from them.
    QTimer::singleShot(0, this, [this, stillSelected = std::move(stillSelected)] {
        loadAccounts();
        m_selectedIds = stillSelected;
        redraw();
    });
}

// The result points into the bloc's current state. It is valid only until that state changes, so
// it must not be stored or used after a wait. Null means that the state holds no list, not that
// the list is empty.
const QList<Account> *AccountListPage::listedAccounts() const
{
    if (!m_bloc)
        return nullptr;
    const auto *list = std::get_if<AccountListSuccess>(&m_bloc->state());
    return list ? &list->accounts : nullptr;
}

// The answer to a change leaves the table as the last list filled it, or that list's failure.
void AccountListPage::redraw()
{
    if (!m_bloc)
        return;
    const AccountState &state = m_bloc->state();
    // Only a failure of the list is remembered. That of a change leaves m_listError as it was, so
    // the body falls through to what it showed before.
    const auto *failure = std::get_if<AccountFailure>(&state);
    if (failure && failure->ofList)
        m_listError = failure->failure.msg();
    // The order of the branches decides what wins: loading, then a list, then a remembered list
    // error, then the table as last filled. An error thus hides older rows until a list loads and
    // resets it.
    if (std::holds_alternative<AccountLoading>(state)) {
        m_body->showLoading();
    } else if (const QList<Account> *accounts = listedAccounts()) {
        m_listError.reset();
        m_listed = true;
        m_table->setItems(*accounts);
        updateHeaderBox();
        m_body->showContent();
    } else if (m_listError) {
        m_body->showError(*m_listError);
    } else if (m_listed) {
        m_body->showContent();
    } else {
        // Reached when no list has loaded or failed so far, for instance by the first redraw in
        // attach, just before the first load is requested.
        m_body->showError(QStringLiteral("未加载到账户数据"));
    }
}

void AccountListPage::updateHeaderBox()
{
    const QList<Account> *accounts = listedAccounts();
    // Comparing counts is enough because setRowSelected adds no id twice: 2 ticked of 3 leaves the
    // box empty, 3 of 3 ticks it. The test for an empty selection keeps a list without accounts,
    // where 0 equals 0, from ticking it.
    const bool all = accounts && !m_selectedIds.isEmpty() && m_selectedIds.size() == accounts->size();
    m_headerBox->setChecked(all);
}

void AccountListPage::setAllSelected(bool selected)
{
    // Cleared in both cases, so ticking all starts from nothing and cannot add an id twice.
    // Without a list in the bloc's state the selection stays empty.
    m_selectedIds.clear();
    const QList<Account> *accounts = listedAccounts();
    if (selected && accounts) {
        for (const Account &account : *accounts)
            m_selectedIds.append(account.id);
    }
    // The rows' boxes are made from the selection: they are made again.
    if (accounts)
        m_table->setItems(*accounts);
    updateHeaderBox();
}

void AccountListPage::setRowSelected(qint64 id, bool selected)
{
    // Ticking an id that is already there changes nothing, which keeps the count in
    // updateHeaderBox right.
    if (selected && !m_selectedIds.contains(id))
        m_selectedIds.append(id);
    else if (!selected)
        m_selectedIds.removeAll(id);
    updateHeaderBox();
}

void AccountListPage::batchOperate(Operation operation)
{
    if (!m_bloc)
        return;
    if (m_selectedIds.isEmpty()) {
        ErrorHandler::showErrorDialog(this, Failure::business(QStringLiteral("请先选择要操作的账户")));
        return;
    }
    // Leaves before m_changing is raised: the user may still cancel, and then no answer would come
    // to lower the flag.
    if (operation == Operation::Delete) {
        confirmBatchDelete();
        return;
    }
    // Raised before the event is added, so that a failure answered at once is still recognised as
    // this page's and shown.
    m_changing = true;
    m_bloc->add(AccountBatchUpdateStatusEvent{m_selectedIds, operation == Operation::Enable ? 1 : 0});
}

QCoro::Task<> AccountListPage::confirmBatchDelete()
{
    QPointer guard(this);
    const bool confirmed = co_await confirmDelete();
    // The selection is read after the dialog, not before, so the event carries the ids ticked at
    // that moment. A reload may have emptied it meanwhile, and then nothing is sent.
    if (!guard || !confirmed || !m_bloc || m_selectedIds.isEmpty())
        co_return;
    m_changing = true;
    m_bloc->add(AccountBatchDeleteEvent{m_selectedIds});
}

QCoro::Task<> AccountListPage::confirmRowDelete(Account account)
{
    // The account is a parameter by value: the row it came from can be rebuilt while the dialog is
    // open. Its id is sent whatever is ticked.
    QPointer guard(this);
    const bool confirmed = co_await confirmDelete();
    if (!guard || !confirmed || !m_bloc)
        co_return;
    m_changing = true;
    m_bloc->add(AccountDeleteEvent{account.id});
}

QCoro::Task<bool> AccountListPage::confirmDelete()
{
    const QList<AdaptiveDialogAction> actions{
        {QStringLiteral("取消"), [](OverlayDialog &dialog) { dialog.pop(); }},
        {QStringLiteral("确认删除"), [](OverlayDialog &dialog) { dialog.pop(true); }, true}};
    const QVariant confirmed = co_await AdaptiveDialog::show(
        this, QStringLiteral("确认删除"),
        messageOf(QStringLiteral("删除后账户所有交易记录、持仓数据将永久删除，且无法恢复，是否继续？")), actions);
    // Only the confirming button pops true; an invalid result converts to false and so counts as a
    // refusal.
    co_return confirmed.toBool();
}

QCoro::Task<> AccountListPage::openEditor(std::optional<Account> account)
{
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        co_return;
    QVariant argument;
    // Without an account the argument stays an invalid QVariant, which stands for a new account.
    if (account)
        argument = QVariant::fromValue(*account);
    // The editor's result is not used: its successful changes reach this page through the bloc.
    // Nothing of the page is touched after the wait, so no guard is needed.
    co_await navigator->pushNamed(QStringLiteral("/account/edit"), argument);
}
