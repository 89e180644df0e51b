/*
 * Shows the user's accounts as a list that can be reordered, with buttons to add or edit one.
 * Account data enters through attach(), which subscribes to the bloc; each state change reaches
 * onAccountState(), and redraw() then picks the error, the spinner, the empty text or the rows.
 * The order drawn comes from two parts that arrive separately, the bloc's list in m_known and the
 * saved ids in m_order, so either may come first. A drag replaces m_order and stores it, while a
 * saved edit asks the bloc for the list again.
 */
#include "presentation/mobile/pages/mobile_account_manage_page.h"

#include "core/formatting/chinese_units.h"
#include "core/formatting/fixed_decimals.h"
#include "shared/theme/app_theme.h"
#include "shared/bloc/bloc_registry.h"
#include "shared/bloc/root_link.h"
#include "core/utils/storage_utils.h"
#include "features/account/bloc/account_bloc.h"
#include "features/account/presentation/account_edit_page.h"
#include "shared/widgets/elided_label.h"
#include "shared/widgets/load_state_view.h"
#include "shared/compact/mobile_icons.h"
#include "shared/navigation/navigator.h"
#include "shared/widgets/divider.h"
#include "shared/widgets/platform_button.h"
#include "shared/widgets/push_page_or_dialog.h"
#include "shared/widgets/text_label.h"

#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Goes by the sign alone: zero, and a NaN, which fails both comparisons, get the neutral colour.
QColor assetColor(double value)
{
    if (value > 0)
        return AppTheme::rise();
    if (value < 0)
        return AppTheme::fall();
    return AppTheme::secondaryText();
}

QLabel *dragHandle()
{
    auto *handle = TextLabel::plain();
    handle->setObjectName(QStringLiteral("dragHandle"));
    handle->setPixmap(MobileIcons::pixmap(MobileIcons::Shape::DragHandle, AppTheme::secondaryText(), 22));
    handle->setFixedSize(32, 40);
    handle->setAlignment(Qt::AlignCenter);
    return handle;
}

// The layout comes back without a parent widget; the labels get theirs once the caller adds it to
// a row's layout, as buildRow() does.
QVBoxLayout *nameAndAsset(const Account &account)
{
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *name = new ElidedLabel(account.accountName);
    name->setObjectName(QStringLiteral("accountName"));
    name->setFont(AppTheme::font(AppTheme::TextStyle::BodyStrong));
    texts->addWidget(name);
    auto *asset = TextLabel::coloured(QStringLiteral("总资产 ")
                                          + MobileAccountManagePage::formatAsset(account.totalAsset),
                                      AppTheme::TextStyle::Caption, assetColor(account.totalAsset));
    asset->setObjectName(QStringLiteral("totalAsset"));
    texts->addWidget(asset);
    return texts;
}

} // namespace

MobileAccountManagePage::MobileAccountManagePage(AccountBloc *bloc, QWidget *parent)
    : QWidget(parent),
      m_body(new LoadStateView),
      m_list(new MobileReorderList)
{
    setObjectName(QStringLiteral("MobileAccountManagePage"));
    // The fill takes its colour from the palette's Window role, so this call and the palette set
    // below work only together.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, AppTheme::surface());
    setPalette(palette);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildTitleBar());
    layout->addWidget(Divider::horizontal());
    // Only the body stretches, which keeps the add button at the bottom edge.
    layout->addWidget(buildContent(), 1);
    layout->addWidget(buildAddButton());

    connect(m_list, &MobileReorderList::reordered, this, &MobileAccountManagePage::onReordered);
    if (bloc)
        attach(*bloc);
    // Without a bloc this is the first drawing and shows the spinner; after attach() it repeats a
    // drawing, and equal rows are left alone.
    redraw();
    // Not awaited: the page may draw in the bloc's order first, and is sorted once the stored ids
    // arrive.
    loadOrder();
    // The check inside keeps a page that already has a bloc from connecting to stateChanged a
    // second time.
    RootLink::onShow(this, [this](BlocRegistry &blocs) {
        if (!m_bloc)
            attach(blocs.get<AccountBloc>());
    });
}

QWidget *MobileAccountManagePage::buildContent()
{
    auto *empty = TextLabel::plain(QStringLiteral("暂无账户"));
    empty->setObjectName(QStringLiteral("emptyAccounts"));
    empty->setFont(AppTheme::font(AppTheme::TextStyle::Body));
    m_body->setContent(m_list);
    m_body->setEmptyView(LoadStateView::centred(empty));
    m_body->setRetry(QStringLiteral("重试"), [this] { refreshAccounts(); });
    return m_body;
}

QWidget *MobileAccountManagePage::buildAddButton()
{
    auto *footer = new QWidget;
    auto *layout = new QVBoxLayout(footer);
    layout->setContentsMargins(16, 12, 16, 16);
    auto *add = new PlatformButton(
        QStringLiteral("添加账户"), [this] { openEditor(std::nullopt); }, true, ButtonSize::large);
    add->setObjectName(QStringLiteral("addAccountButton"));
    add->setIcon(MobileIcons::icon(MobileIcons::Shape::Add, AppTheme::onAccent(), 18));
    add->setFixedHeight(46);
    layout->addWidget(add);
    return footer;
}

QWidget *MobileAccountManagePage::buildTitleBar()
{
    auto *bar = new QWidget;
    bar->setFixedHeight(52);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(8, 0, 8, 0);
    auto *back = new QToolButton;
    back->setObjectName(QStringLiteral("backButton"));
    back->setAutoRaise(true);
    const QColor ink = AppTheme::textColor(AppTheme::TextStyle::Body);
    back->setIcon(MobileIcons::icon(MobileIcons::Shape::ArrowBack, ink, 22));
    back->setIconSize(QSize(22, 22));
    back->setCursor(Qt::PointingHandCursor);
    connect(back, &QToolButton::clicked, this, [this] {
        if (Navigator *navigator = Navigator::of(this))
            navigator->pop();
    });
    auto *title = TextLabel::coloured(QStringLiteral("账户管理"), AppTheme::TextStyle::Subtitle,
                                      AppTheme::textColor(AppTheme::TextStyle::Subtitle));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(back);
    layout->addWidget(title, 1);
    // Balances the back button so that the title sits in the middle.
    layout->addSpacing(back->sizeHint().width());
    return bar;
}

// A page opened while the bloc holds no list (none asked for yet, or the bloc's last answer was to
// another request) asks for one; one opened while the list loads or after it failed shows so.
void MobileAccountManagePage::attach(AccountBloc &bloc)
{
    // Must be set before onAccountState(), which reads the state through m_bloc without a check.
    // That call is made by hand because the signal tells nothing of a state reached before the
    // connection.
    m_bloc = &bloc;
    connect(&bloc, &AccountBloc::stateChanged, this, &MobileAccountManagePage::onAccountState);
    onAccountState();
    const AccountState &state = bloc.state();
    const auto *failure = std::get_if<AccountFailure>(&state);
    const bool listFailed = failure && failure->ofList;
    // m_known is already filled here if the bloc held a list. A failure of some other request does
    // not stop the page from asking.
    if (!m_known && !listFailed && !std::holds_alternative<AccountLoading>(state))
        refreshAccounts();
}

// Only a list answer replaces m_known; other states leave it as it was. The redraw runs for those
// too, since one of them may be a list failure.
void MobileAccountManagePage::onAccountState()
{
    const AccountState &state = m_bloc->state();
    if (const auto *list = std::get_if<AccountListSuccess>(&state))
        m_known = list->accounts;
    redraw();
}

QCoro::Task<> MobileAccountManagePage::loadOrder()
{
    // The page may be deleted while the read is pending, so after the wait the guard is tested
    // before any member is touched.
    QPointer guard(this);
    std::optional<QList<qint64>> order = co_await StorageUtils::getAccountSortOrder();
    // A row dragged before the stored order arrived is newer than it.
    if (!guard || m_order)
        co_return;
    m_order = std::move(order);
    redraw();
}

// Follows the saved order first, then appends what it did not name. With accounts 7, 8, 9 and
// order 9, 5, 7, 9 the result is 9, 7, 8: the unknown 5 and the second 9 are skipped, and 8
// follows at the end. A missing or empty order returns the accounts as given.
QList<Account> MobileAccountManagePage::sortAccounts(const QList<Account> &accounts,
                                                     const std::optional<QList<qint64>> &order)
{
    if (!order || order->isEmpty())
        return accounts;
    QHash<qint64, qsizetype> placeOf;
    placeOf.reserve(accounts.size());
    // Runs backwards so that, should two accounts share an id, the earlier place is inserted last
    // and wins; the later one is then appended with the unnamed accounts and not lost.
    for (qsizetype place = accounts.size() - 1; place >= 0; --place)
        placeOf.insert(accounts.at(place).id, place);
    // Marks by place, not by id, so each account lands in the result exactly once.
    QList<bool> taken(accounts.size(), false);
    QList<Account> sorted;
    sorted.reserve(accounts.size());
    for (const qint64 id : *order) {
        const auto found = placeOf.constFind(id);
        if (found == placeOf.cend() || taken.at(*found))
            continue;
        sorted.append(accounts.at(*found));
        taken[*found] = true;
    }
    for (qsizetype place = 0; place < accounts.size(); ++place) {
        if (!taken.at(place))
            sorted.append(accounts.at(place));
    }
    return sorted;
}

QList<Account> MobileAccountManagePage::accounts() const
{
    return m_known ? sortAccounts(*m_known, m_order) : QList<Account>();
}

// The list the page knows, or the spinner while it knows none; a list that failed to load shows its
// failure with "重试" even over a list known before, since the accounts shown may be gone.
void MobileAccountManagePage::redraw()
{
    const AccountState state = m_bloc ? m_bloc->state() : AccountState{};
    const auto *failure = std::get_if<AccountFailure>(&state);
    if (failure && failure->ofList) {
        m_body->showError(failure->failure.msg());
        return;
    }
    if (!m_known) {
        m_body->showLoading();
        return;
    }
    // The rows are brought up to date before the view is switched, for an empty list too, so
    // m_drawn matches what the list widget was given.
    redrawRows();
    if (m_known->isEmpty())
        m_body->showEmpty();
    else
        m_body->showContent();
}

// The bloc tells of every request it answers: a list equal to the one drawn keeps its rows, and where the
// user had scrolled to.
void MobileAccountManagePage::redrawRows()
{
    const QList<Account> shown = accounts();
    // Before the first drawing m_drawn holds no value and equals no list, so even an empty first
    // list passes this test.
    if (shown == m_drawn)
        return;
    m_drawn = shown;
    // The lambda keeps its own copy of the accounts, because rows are built later, as they come
    // into view.
    m_list->setRows(int(shown.size()),
                    [this, shown](int index, QWidget *parent) { return buildRow(shown.at(index), parent); });
}

// Returns the handle along with the row, so that the list can tell the part that starts a drag
// from the rest of the row.
MobileReorderList::Row MobileAccountManagePage::buildRow(const Account &account, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("accountRow_%1").arg(account.id));
    auto *outer = new QVBoxLayout(row);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *line = new QHBoxLayout;
    line->setContentsMargins(12, 10, 8, 10);
    line->setSpacing(10);
    QLabel *handle = dragHandle();
    line->addWidget(handle);
    line->addLayout(nameAndAsset(account), 1);
    line->addWidget(editButton(account));
    outer->addLayout(line);
    outer->addWidget(Divider::horizontal());
    return {row, handle};
}

QToolButton *MobileAccountManagePage::editButton(const Account &account)
{
    auto *edit = new QToolButton;
    edit->setObjectName(QStringLiteral("editAccountButton"));
    edit->setToolTip(QStringLiteral("修改账户"));
    edit->setAutoRaise(true);
    edit->setIcon(MobileIcons::icon(MobileIcons::Shape::Edit, AppTheme::accent(), 20));
    edit->setIconSize(QSize(20, 20));
    edit->setCursor(Qt::PointingHandCursor);
    // The account is captured by value: the reference passed in need not live until the click.
    connect(edit, &QToolButton::clicked, this, [this, account] { openEditor(account); });
    return edit;
}

// Takes both places in the order shown. Moving 0 to 2 in A, B, C gives B, C, A, and the ids of all
// three are saved, so accounts the old order did not name now have a fixed place. Ids of accounts
// no longer listed drop out. A place outside the list is ignored and nothing is saved.
void MobileAccountManagePage::onReordered(int from, int to)
{
    QList<Account> ordered = accounts();
    if (from < 0 || from >= ordered.size() || to < 0 || to >= ordered.size())
        return;
    ordered.move(from, to);
    // The rows stand in the new order already.
    if (m_drawn)
        m_drawn->move(from, to);
    QList<qint64> ids;
    for (const Account &account : std::as_const(ordered))
        ids.append(account.id);
    // Having a value here also makes loadOrder() drop a stored order that arrives later. The
    // redraw that follows finds the sorted list equal to m_drawn, moved above, and so keeps the
    // rows.
    m_order = ids;
    redraw();
    StorageUtils::saveAccountSortOrder(ids);
}

// Opens the editor as a page of the navigator the page sits on, or in a dialog when there is none.
QCoro::Task<> MobileAccountManagePage::openEditor(std::optional<Account> account)
{
    QPointer guard(this);
    QWidget *editor = new AccountEditPage(m_bloc, std::move(account));
    QVariant saved;
    if (Navigator *navigator = Navigator::of(this))
        saved = co_await navigator->push(editor, QStringLiteral("/account/edit"));
    else
        saved = co_await pushPageOrDialog(this, editor);
    // A result that is not true, such as the empty QVariant, leaves the list as it is. The guard
    // comes first, as the page may have gone while the editor was open.
    if (guard && saved.toBool())
        refreshAccounts();
}

// Without a bloc this does nothing. The answer comes back through stateChanged, not from this
// call.
void MobileAccountManagePage::refreshAccounts()
{
    if (m_bloc)
        m_bloc->add(AccountGetListEvent{1, std::nullopt});
}

// The size picks the unit, but the signed value is what gets formatted: -56,800 has magnitude
// 56,800, goes to the ten-thousands branch and keeps its minus. Both limits are inclusive, so
// exactly 10,000 is already in that branch.
QString MobileAccountManagePage::formatAsset(double value)
{
    const double magnitude = std::abs(value);
    if (magnitude >= 100000000)
        return ChineseUnits::hundredMillions(value, 2);
    if (magnitude >= 10000)
        return ChineseUnits::tenThousands(value, 2);
    return FixedDecimals::text(value, 2);
}
