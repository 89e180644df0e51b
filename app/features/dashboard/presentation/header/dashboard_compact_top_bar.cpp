/*
 * Lays out the narrow top bar in two rows: the avatar, two tool buttons and the bell above, the
 * overview button, the account chips and the manage button below. Clicks leave as signals, and the
 * bar does not change the selection itself. The selection comes back through setAccountRow(),
 * which stores the new state in m_row and rebuilds the chips from it. AccountRowTabs decides which
 * accounts get a chip; the others are reached through the last chip, which opens a picker over the
 * full list.
 */
#include "features/dashboard/presentation/header/dashboard_compact_top_bar.h"

#include "core/utils/peer_text.h"
#include "core/utils/whole_characters.h"
#include "shared/theme/app_theme.h"
#include "features/dashboard/presentation/header/account_strip.h"
#include "features/dashboard/presentation/common/dashboard_icons.h"
#include "shared/widgets/account_picker.h"
#include "shared/widgets/button_text.h"
#include "shared/widgets/page_icons.h"
#include "shared/widgets/tool_tip_text.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kChipNameLength = 4;

QToolButton *iconButton(const QString &tooltip, const QString &name, const QIcon &icon, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(tooltip);
    button->setAutoRaise(true);
    button->setIcon(icon);
    return button;
}

// %4 stands twice, so a checked chip has border and background in the same accent colour, with %5
// as the text colour on it.
QString chipSheet()
{
    return QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 12px; padding: 3px 10px;"
                          " background: %2; color: %3; }"
                          " QPushButton:checked { border-color: %4; background: %4; color: %5; }")
        .arg(AppTheme::divider().name(), AppTheme::surface().name(),
             AppTheme::textColor(AppTheme::TextStyle::Body).name(), AppTheme::accent().name(),
             AppTheme::onAccent().name());
}

} // namespace

// Both widgets come from the caller and must not be null: they are moved into the first row, which
// owns them from then on.
DashboardCompactTopBar::DashboardCompactTopBar(QWidget *avatar, QWidget *bell, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("DashboardCompactTopBar"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 6, 8, 0);
    column->addWidget(buildFirstRow(avatar, bell));
    column->addWidget(buildSecondRow());
}

// A state equal to the one shown is dropped, so repeated updates do not delete and remake the
// chips, possibly under the user's pointer.
void DashboardCompactTopBar::setAccountRow(const AccountRowState &row)
{
    if (row == m_row)
        return;
    m_row = row;
    rebuildChips();
}

// Chips are cut short to let more of them fit; the tooltip set in rebuildChips() carries the
// longer name.
QString DashboardCompactTopBar::chipText(const QString &accountName)
{
    return WholeCharacters::first(accountName, kChipNameLength);
}

QWidget *DashboardCompactTopBar::buildFirstRow(QWidget *avatar, QWidget *bell)
{
    auto *rowWidget = new QWidget(this);
    auto *row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(0, 0, 0, 0);
    avatar->setParent(rowWidget);
    row->addWidget(avatar);
    // The stretch keeps the avatar at the left edge and pushes the buttons after it to the right.
    row->addStretch();
    auto *notebook = iconButton(QStringLiteral("悟道笔记"), QStringLiteral("notebookButton"),
                                PageIcons::icon(PageIcons::Shape::Edit, AppTheme::secondaryText()), rowWidget);
    connect(notebook, &QToolButton::clicked, this, &DashboardCompactTopBar::notebookClicked);
    row->addWidget(notebook);
    auto *conditions = iconButton(QStringLiteral("买卖条件"), QStringLiteral("conditionsButton"),
                                  PageIcons::icon(PageIcons::Shape::Checklist, AppTheme::secondaryText()), rowWidget);
    connect(conditions, &QToolButton::clicked, this, &DashboardCompactTopBar::conditionsClicked);
    row->addWidget(conditions);
    bell->setParent(rowWidget);
    row->addWidget(bell);
    return rowWidget;
}

QWidget *DashboardCompactTopBar::buildSecondRow()
{
    auto *rowWidget = new QWidget(this);
    auto *row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(0, 4, 0, 4);
    auto *overview = new QPushButton(QStringLiteral("账户总览"), rowWidget);
    overview->setObjectName(QStringLiteral("overviewAction"));
    overview->setFlat(true);
    overview->setCursor(Qt::PointingHandCursor);
    connect(overview, &QPushButton::clicked, this, &DashboardCompactTopBar::overviewClicked);
    row->addWidget(overview);
    auto *separator = new QFrame(rowWidget);
    separator->setFrameShape(QFrame::VLine);
    row->addWidget(separator);

    m_chips = new AccountStrip(6, rowWidget);
    // The stretch factor gives the strip the width the other widgets leave, so the manage button
    // stays at the right end while the chips scroll.
    row->addWidget(m_chips, 1);

    auto *manage = iconButton(QStringLiteral("账户管理"), QStringLiteral("manageAccountsButton"),
                              DashboardIcons::pixmap(DashboardIcons::Shape::Reorder, AppTheme::secondaryText(), 20), rowWidget);
    connect(manage, &QToolButton::clicked, this, &DashboardCompactTopBar::manageClicked);
    row->addWidget(manage);
    return rowWidget;
}

// Makes the chips anew from m_row and hands them to the strip, which removes the old ones. Without
// a known account list there are no chips, and the strip ends up empty.
void DashboardCompactTopBar::rebuildChips()
{
    QList<QWidget *> chips;
    const AccountRowTabs tabbed = AccountRowTabs::of(m_row);
    for (const Account &account : tabbed.tabbed) {
        // A push button reads "&" as a shortcut mark and a tooltip may take its text for rich
        // text, so the account name goes through a plain() in both places.
        auto *chip = new QPushButton(ButtonText::plain(chipText(account.accountName)), m_chips->row());
        chip->setToolTip(ToolTipText::plain(PeerText::bounded(account.accountName, ToolTipText::maxLength)));
        chip->setObjectName(QStringLiteral("accountChip"));
        chip->setProperty("accountId", account.id);
        chip->setCheckable(true);
        // An empty selectedId equals no id, so without a selection every chip is unchecked.
        chip->setChecked(m_row.selectedId == account.id);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setStyleSheet(chipSheet());
        connect(chip, &QPushButton::clicked, this, [this, chip, id = account.id] {
            // Qt has already toggled the checkable chip when clicked arrives. This puts it back to
            // what m_row says, so the highlight moves only when setAccountRow() brings the new
            // selection, and a click on the selected chip does not uncheck it. It comes before the
            // signal, whose listener may replace the chips.
            chip->setChecked(m_row.selectedId == id);
            emit accountClicked(id);
        });
        chips.append(chip);
    }
    // With 45 accounts and one of the first 30 selected, this chip says "另有 15 个账户". It is not
    // checkable, since it stands for no single account.
    if (tabbed.leftOut > 0) {
        auto *more = new QPushButton(AccountRowTabs::moreText(tabbed.leftOut), m_chips->row());
        more->setObjectName(QStringLiteral("moreAccountsChip"));
        more->setToolTip(QStringLiteral("选择其他账户"));
        more->setCursor(Qt::PointingHandCursor);
        more->setStyleSheet(chipSheet());
        connect(more, &QPushButton::clicked, this, [this, more] { openAllAccounts(more); });
        chips.append(more);
    }
    m_chips->setButtons(chips);
}

// The picker gets every account, including those that have a chip, and a choice there leaves by
// the same signal as a click on a chip. The test is needed because the list is optional in the
// row's state.
void DashboardCompactTopBar::openAllAccounts(QWidget *anchor)
{
    if (m_row.accounts)
        AccountPicker::open(anchor, *m_row.accounts, m_row.selectedId,
                            [this](qint64 id) { emit accountClicked(id); });
}
