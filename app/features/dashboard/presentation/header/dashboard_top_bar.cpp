/*
 * Builds the wide dashboard header out of two rows and turns clicks in it into signals, leaving
 * the choice of account to whoever listens. Data comes in through setAccountRow(), which stores
 * the row and then either re-marks the existing tabs or makes them afresh. A click does not move
 * the selection by itself: the mark moves when a later setAccountRow() brings a row with the new
 * selection. The tab code and the click handlers read the stored row, so it has to be in place
 * before tabs are built or marked.
 */
#include "features/dashboard/presentation/header/dashboard_top_bar.h"

#include "shared/theme/app_theme.h"
#include "features/dashboard/presentation/header/account_strip.h"
#include "features/dashboard/presentation/common/dashboard_icons.h"
#include "core/utils/peer_text.h"
#include "shared/widgets/account_picker.h"
#include "shared/widgets/button_text.h"
#include "shared/widgets/icon_pixmap.h"
#include "shared/widgets/platform_button.h"
#include "shared/widgets/text_label.h"
#include "shared/widgets/tool_tip_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The corner radius and the glyph scale with the size: at 28 the corners have a radius of 7 and
// the font is 28 * 3 / 5 = 16 pixels high, by integer division.
QPixmap logoMark(int size)
{
    QPixmap pixmap = IconPixmap::blank(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppTheme::accent());
    painter.drawRoundedRect(QRectF(0, 0, size, size), size / 4.0, size / 4.0);
    painter.setPen(AppTheme::onAccent());
    QFont font = AppTheme::font(AppTheme::TextStyle::BodyStrong);
    font.setPixelSize(size * 3 / 5);
    painter.setFont(font);
    painter.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, QStringLiteral("沃"));
    return pixmap;
}

// The unchecked tab carries a transparent border of the same 2px as the checked one, so that
// checking a tab colours the line without changing its height. %2, the accent, is used for both
// the line and the text.
QString tabSheet()
{
    return QStringLiteral("QPushButton { border: none; border-bottom: 2px solid transparent;"
                          " padding: 6px 12px; color: %1; background: transparent; }"
                          " QPushButton:checked { border-bottom-color: %2; color: %2; font-weight: 600; }")
        .arg(AppTheme::textColor(AppTheme::TextStyle::Body).name(), AppTheme::accent().name());
}

QPushButton *tabButton(const QString &text, const QString &name, bool checked, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setCheckable(true);
    button->setChecked(checked);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(AppTheme::font(AppTheme::TextStyle::Body));
    button->setStyleSheet(tabSheet());
    return button;
}

} // namespace

// Both rows are built here once; later updates touch the tabs and the second row's visibility. The
// avatar and the bell are handed over: they become children of the first row and are destroyed
// with it.
DashboardTopBar::DashboardTopBar(QWidget *avatar, QWidget *bell, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("DashboardTopBar"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 0);
    column->addWidget(buildFirstRow(avatar, bell));
    m_secondRow = buildSecondRow();
    // The row keeps its place while the account list loads, so that the list's arrival fills it instead
    // of moving everything beneath down.
    QSizePolicy keepPlace = m_secondRow->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    m_secondRow->setSizePolicy(keepPlace);
    m_secondRow->hide();
    column->addWidget(m_secondRow);
}

void DashboardTopBar::setAccountRow(const AccountRowState &row)
{
    if (row == m_row)
        return;
    AccountRowTabs tabbed = AccountRowTabs::of(row);
    // Compared before m_row and m_tabbed are overwritten below. Both rows must have an account
    // list: without one the strip was emptied, so there are no tabs to re-mark even if the two tab
    // sets are equal.
    const bool sameTabs = row.accounts && m_row.accounts && tabbed == m_tabbed;
    m_row = row;
    m_tabbed = std::move(tabbed);
    m_secondRow->setVisible(m_row.accounts.has_value());
    if (sameTabs)
        markSelection();
    else
        rebuildTabs();
}

// Only the selection moved: the tabs stay and change their marks, rather than being made again.
void DashboardTopBar::markSelection()
{
    // The "more accounts" tab is found here too and takes the else branch, but it is not
    // checkable, so setChecked() leaves it unmarked.
    for (QPushButton *tab : m_tabs->row()->findChildren<QPushButton *>()) {
        if (tab->objectName() == QLatin1String("overviewTab"))
            tab->setChecked(m_row.showOverview);
        else
            tab->setChecked(!m_row.showOverview && m_row.selectedId == tab->property("accountId").toLongLong());
    }
}

QWidget *DashboardTopBar::buildFirstRow(QWidget *avatar, QWidget *bell)
{
    auto *rowWidget = new QWidget(this);
    auto *row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(0, 0, 0, 0);
    auto *logo = TextLabel::plain({}, rowWidget);
    logo->setPixmap(logoMark(28));
    row->addWidget(logo);
    auto *name = TextLabel::plain(QStringLiteral("沃尼手账"), rowWidget);
    name->setFont(AppTheme::font(AppTheme::TextStyle::Title));
    row->addWidget(name);
    row->addStretch();
    // Takes the signal as a member pointer, so that one helper can create, name, place and wire
    // each button of this row. It returns the button for the import case, which is kept for
    // importButton().
    const auto button = [this, rowWidget, row](const QString &text, const QString &name,
                                               void (DashboardTopBar::*clicked)()) {
        auto *added = new PlatformButton(text, [this, clicked] { emit(this->*clicked)(); }, false,
                                         ButtonSize::small, rowWidget);
        added->setObjectName(name);
        row->addWidget(added);
        return added;
    };
    button(QStringLiteral("买卖条件设定"), QStringLiteral("conditionsButton"), &DashboardTopBar::conditionsClicked);
    button(QStringLiteral("悟道笔记"), QStringLiteral("notebookButton"), &DashboardTopBar::notebookClicked);
    m_import = button(QStringLiteral("导入数据"), QStringLiteral("importButton"), &DashboardTopBar::importClicked);
    // Together with the stretch after the name, this shares the spare width out on both sides of
    // the three middle buttons.
    row->addStretch();
    avatar->setParent(rowWidget);
    row->addWidget(avatar);
    bell->setParent(rowWidget);
    row->addWidget(bell);
    button(QStringLiteral("设置"), QStringLiteral("settingsButton"), &DashboardTopBar::settingsClicked);
    button(QStringLiteral("关于我们"), QStringLiteral("aboutButton"), &DashboardTopBar::aboutClicked);
    return rowWidget;
}

QWidget *DashboardTopBar::buildSecondRow()
{
    auto *rowWidget = new QWidget(this);
    rowWidget->setObjectName(QStringLiteral("accountRow"));
    auto *row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(0, 4, 0, 0);

    m_tabs = new AccountStrip(4, rowWidget);
    // The strip alone has a stretch factor, so it takes the spare width and the buttons after it
    // stay at the right edge.
    row->addWidget(m_tabs, 1);

    auto *order = new QToolButton(rowWidget);
    order->setObjectName(QStringLiteral("accountOrderButton"));
    order->setToolTip(QStringLiteral("账户排列"));
    order->setAutoRaise(true);
    order->setIcon(DashboardIcons::pixmap(DashboardIcons::Shape::Reorder, AppTheme::secondaryText(), 16));
    connect(order, &QToolButton::clicked, this, &DashboardTopBar::sortOrderClicked);
    row->addWidget(order);
    auto *settings = new PlatformButton(QStringLiteral("账户设置"), [this] { emit accountSettingsClicked(); },
                                        false, ButtonSize::small, rowWidget);
    settings->setObjectName(QStringLiteral("accountSettingsButton"));
    row->addWidget(settings);
    auto *manage = new PlatformButton(QStringLiteral("账户管理"), [this] { emit accountListClicked(); }, false,
                                      ButtonSize::small, rowWidget);
    manage->setObjectName(QStringLiteral("accountListButton"));
    row->addWidget(manage);
    auto *trades = new PlatformButton(QStringLiteral("交易记录"), [this] { emit tradeRecordsClicked(); }, false,
                                      ButtonSize::small, rowWidget);
    trades->setObjectName(QStringLiteral("tradeRecordsButton"));
    row->addWidget(trades);
    auto *add = new PlatformButton(QStringLiteral("添加账户"), [this] { emit addAccountClicked(); }, true,
                                   ButtonSize::small, rowWidget);
    add->setObjectName(QStringLiteral("addAccountButton"));
    row->addWidget(add);
    return rowWidget;
}

// Makes the strip's buttons from m_row and m_tabbed, in the order overview, accounts, "more". An
// unknown list clears the strip, so no tab of an earlier list is left for when the row is shown
// again.
void DashboardTopBar::rebuildTabs()
{
    if (!m_row.accounts) {
        m_tabs->setButtons({});
        return;
    }
    QWidget *strip = m_tabs->row();
    auto *overview =
        tabButton(QStringLiteral("账户总览"), QStringLiteral("overviewTab"), m_row.showOverview, strip);
    connect(overview, &QPushButton::clicked, this, [this, overview] {
        // Qt toggles a checkable button before it emits clicked. This puts the mark back to what
        // m_row says, so a click that leads to no new selection leaves the tabs right. m_row is
        // read at click time because tabs outlive a mere change of selection.
        overview->setChecked(m_row.showOverview);
        emit overviewClicked();
    });
    QList<QWidget *> tabs{overview};
    for (const Account &account : std::as_const(m_tabbed.tabbed)) {
        // The overview wins over selectedId: while it is shown no account tab is marked, even if
        // an account is still selected. markSelection() uses the same rule, and the two must
        // agree.
        const bool selected = !m_row.showOverview && m_row.selectedId == account.id;
        auto *tab = tabButton(QString(), QStringLiteral("accountTab"), selected, strip);
        // The name as plain text: a button reads "&" as its shortcut's mark.
        tab->setText(ButtonText::plain(
            tab->fontMetrics().elidedText(PeerText::bounded(account.accountName), Qt::ElideRight, maxTabTextWidth)));
        // The tab's text may end in an ellipsis, so the tooltip gives the name with the tooltip's
        // own, separate length bound.
        tab->setToolTip(ToolTipText::plain(PeerText::bounded(account.accountName, ToolTipText::maxLength)));
        // markSelection() finds the tab's account again through this property.
        tab->setProperty("accountId", account.id);
        // The id is captured by value, since the handler runs long after the loop's reference to
        // the account is gone.
        connect(tab, &QPushButton::clicked, this, [this, tab, id = account.id] {
            tab->setChecked(!m_row.showOverview && m_row.selectedId == id);
            emit accountClicked(id);
        });
        tabs.append(tab);
    }
    if (m_tabbed.leftOut > 0) {
        auto *more = tabButton(AccountRowTabs::moreText(m_tabbed.leftOut), QStringLiteral("moreAccountsTab"),
                               false, strip);
        // It opens a picker and stands for no account, so it must not take a checked mark when
        // clicked.
        more->setCheckable(false);
        more->setToolTip(QStringLiteral("选择其他账户"));
        connect(more, &QPushButton::clicked, this, [this, more] { openAllAccounts(more); });
        tabs.append(more);
    }
    m_tabs->setButtons(tabs);
}

// Offers the complete list, not just the accounts that have tabs. A pick goes out through
// accountClicked, so listeners handle it like a click on a tab.
void DashboardTopBar::openAllAccounts(QWidget *anchor)
{
    if (!m_row.accounts)
        return;
    // While the overview is shown the picker gets no selection, in line with the unmarked account
    // tabs.
    const std::optional<qint64> selected = m_row.showOverview ? std::nullopt : m_row.selectedId;
    AccountPicker::open(anchor, *m_row.accounts, selected, [this](qint64 id) { emit accountClicked(id); });
}
