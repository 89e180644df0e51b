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
#include "shared/compact/mobile_icons.h"
#include "shared/navigation/navigator.h"
#include "shared/widgets/divider.h"
#include "shared/widgets/platform_button.h"
#include "shared/widgets/push_page_or_dialog.h"
#include "shared/widgets/text_label.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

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
    : QWidget(parent), m_list(new MobileReorderList), m_empty(TextLabel::plain(QStringLiteral("暂无账户")))
{
    setObjectName(QStringLiteral("MobileAccountManagePage"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, AppTheme::surface());
    setPalette(palette);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildTitleBar());
    layout->addWidget(Divider::horizontal());
    layout->addWidget(buildContent(), 1);
    layout->addWidget(buildAddButton());

    connect(m_list, &MobileReorderList::reordered, this, &MobileAccountManagePage::onReordered);
    if (bloc)
        attach(*bloc);
    redraw();
    loadOrder();
    RootLink::onShow(this, [this](BlocRegistry &blocs) {
        if (!m_bloc)
            attach(blocs.get<AccountBloc>());
    });
}

QWidget *MobileAccountManagePage::buildContent()
{
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(m_list);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setFont(AppTheme::font(AppTheme::TextStyle::Body));
    auto *content = new QWidget;
    m_content = new QStackedLayout(content);
    m_content->addWidget(scroll);
    m_content->addWidget(m_empty);
    return content;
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

void MobileAccountManagePage::attach(AccountBloc &bloc)
{
    m_bloc = &bloc;
    connect(&bloc, &AccountBloc::stateChanged, this, &MobileAccountManagePage::redraw);
    redraw();
}

QCoro::Task<> MobileAccountManagePage::loadOrder()
{
    QPointer guard(this);
    std::optional<QList<qint64>> order = co_await StorageUtils::getAccountSortOrder();
    // A row dragged before the stored order arrived is newer than it.
    if (!guard || m_order)
        co_return;
    m_order = std::move(order);
    redraw();
}

QList<Account> MobileAccountManagePage::sortAccounts(const QList<Account> &accounts,
                                                     const std::optional<QList<qint64>> &order)
{
    if (!order || order->isEmpty())
        return accounts;
    QList<Account> remaining = accounts;
    QList<Account> sorted;
    for (const qint64 id : *order) {
        const auto found = std::find_if(remaining.begin(), remaining.end(),
                                        [id](const Account &account) { return account.id == id; });
        if (found == remaining.end())
            continue;
        sorted.append(*found);
        remaining.erase(found);
    }
    return sorted + remaining;
}

QList<Account> MobileAccountManagePage::accounts() const
{
    if (!m_bloc)
        return {};
    const auto *list = std::get_if<AccountListSuccess>(&m_bloc->state());
    return list ? sortAccounts(list->accounts, m_order) : QList<Account>();
}

void MobileAccountManagePage::redraw()
{
    const QList<Account> shown = accounts();
    QList<MobileReorderList::Row> rows;
    for (const Account &account : shown)
        rows.append(buildRow(account));
    m_list->setRows(rows);
    m_content->setCurrentWidget(shown.isEmpty() ? static_cast<QWidget *>(m_empty) : m_content->widget(0));
}

MobileReorderList::Row MobileAccountManagePage::buildRow(const Account &account)
{
    auto *row = new QWidget;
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
    connect(edit, &QToolButton::clicked, this, [this, account] { openEditor(account); });
    return edit;
}

void MobileAccountManagePage::onReordered(int from, int to)
{
    QList<Account> ordered = accounts();
    if (from < 0 || from >= ordered.size() || to < 0 || to >= ordered.size())
        return;
    ordered.move(from, to);
    QList<qint64> ids;
    for (const Account &account : std::as_const(ordered))
        ids.append(account.id);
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
    if (guard && saved.toBool())
        refreshAccounts();
}

void MobileAccountManagePage::refreshAccounts()
{
    if (m_bloc)
        m_bloc->add(AccountGetListEvent{1, std::nullopt});
}

QString MobileAccountManagePage::formatAsset(double value)
{
    const double magnitude = std::abs(value);
    if (magnitude >= 100000000)
        return ChineseUnits::hundredMillions(value, 2);
    if (magnitude >= 10000)
        return ChineseUnits::tenThousands(value, 2);
    return FixedDecimals::text(value, 2);
}
