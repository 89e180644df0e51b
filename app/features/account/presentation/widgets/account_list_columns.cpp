/*
 * Describes the account table as a list of columns, each with a builder that makes one cell from
 * an Account. Plain values go through cellBuilder as text; the box, the badge and the buttons go
 * through cellWidgetBuilder as widgets. The callbacks in Actions are copied into the builders and
 * from there into the signal handlers, so they outlive the call to build(). No state is kept here.
 */
#include "features/account/presentation/widgets/account_list_columns.h"

#include "shared/theme/app_theme.h"
#include "core/utils/money_units.h"
#include "core/formatting/fixed_decimals.h"
#include "core/formatting/money_text.h"
#include "shared/widgets/table/row_action_buttons.h"
#include "shared/widgets/text_badge.h"

#include <QCheckBox>
#include <QHBoxLayout>

namespace {

FluentTableCell textCell(const QString &text)
{
    return FluentTableCell{.text = text};
}

// The box reads its state once, when the cell is built, and afterwards reports just the user's
// changes. isSelected and setSelected must both be set, as calling an empty std::function throws.
QWidget *rowBox(const Account &account, const AccountListColumns::Actions &actions)
{
    auto *cell = new QWidget;
    auto *box = new QCheckBox(cell);
    box->setObjectName(QStringLiteral("rowBox-%1").arg(account.id));
    box->setCursor(Qt::PointingHandCursor);
    // Set before the connection below, so that showing the current selection is not reported back
    // as a change.
    box->setChecked(actions.isSelected(account.id));
    // Copies the callback and the id, because both references end with this call while the box
    // lives on.
    QObject::connect(box, &QCheckBox::toggled, cell,
                     [setSelected = actions.setSelected, id = account.id](bool checked) { setSelected(id, checked); });
    auto *layout = new QHBoxLayout(cell);
    layout->setContentsMargins(12, 0, 0, 0);
    layout->addWidget(box, 0, Qt::AlignLeft | Qt::AlignVCenter);
    return cell;
}

} // namespace

QList<FluentTableColumn<Account>> AccountListColumns::build(Actions actions)
{
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const Qt::Alignment centre = Qt::AlignCenter;
    return {
        {.header = QString(), .width = 50,
         .cellWidgetBuilder = [actions](const Account &account, int) { return rowBox(account, actions); }},
        {.header = QStringLiteral("账户名称"), .width = 200,
         .cellBuilder = [](const Account &account, int) { return textCell(account.accountName); }},
        {.header = QStringLiteral("初始资金"), .width = 120, .alignment = right,
         .cellBuilder = [](const Account &account, int) {
             // The initial fund, like the minimum commission below, is converted to units first;
             // the market value and the total asset are already held in units and must not be
             // converted again.
             return textCell(MoneyText::fromUnits(MoneyUnits::toUnits(account.initialFund)));
         }},
        {.header = QStringLiteral("当前市值"), .width = 120, .alignment = right,
         .cellBuilder = [](const Account &account, int) {
             return textCell(MoneyText::fromUnits(account.currentMarketValue));
         }},
        {.header = QStringLiteral("总资产"), .width = 120, .alignment = right,
         .cellBuilder = [](const Account &account, int) { return textCell(MoneyText::fromUnits(account.totalAsset)); }},
        {.header = QStringLiteral("手续费率"), .width = 100, .alignment = centre,
         .cellBuilder = [](const Account &account, int) { return textCell(commissionText(account.commissionRate)); }},
        {.header = QStringLiteral("最低手续费"), .width = 100, .alignment = right,
         .cellBuilder = [](const Account &account, int) {
             return textCell(MoneyText::fromUnits(MoneyUnits::toUnits(account.minCommission)));
         }},
        {.header = QStringLiteral("状态"), .width = 80, .alignment = centre,
         .cellWidgetBuilder = [](const Account &account, int) -> QWidget * {
             // Any status other than 1 is shown as disabled.
             const bool enabled = account.status == 1;
             return new TextBadge(enabled ? QStringLiteral("启用") : QStringLiteral("禁用"),
                                  enabled ? AppTheme::success() : AppTheme::faintText());
         }},
        {.header = QStringLiteral("创建时间"), .width = 160, .alignment = centre,
         .cellBuilder = [](const Account &account, int) { return textCell(createDayText(account.createTime)); }},
        {.header = QStringLiteral("操作"), .width = 200, .alignment = centre,
         .cellWidgetBuilder = [actions](const Account &account, int) {
             // Each handler holds its own copy of the account, so a click hands over the row as it
             // was when the cell was built. The id in the name prefix keeps the buttons of
             // different rows apart.
             return RowActionButtons::editAndDelete(
                 QStringLiteral("account-%1-").arg(account.id), [onEdit = actions.edit, account] { onEdit(account); },
                 [onRemove = actions.remove, account] { onRemove(account); });
         }},
    };
}

QString AccountListColumns::commissionText(double perTenThousand)
{
    // The rate is shown as it is stored, with no scaling: 2.5 gives "万2.50", which is 0.025
    // percent.
    return QStringLiteral("万") + FixedDecimals::text(perTenThousand, 2);
}

QString AccountListColumns::createDayText(const std::optional<QString> &createTime)
{
    if (!createTime || createTime->isEmpty())
        return QStringLiteral("-");
    // "2024-03-05 09:30:00" gives "2024-03-05"; a text without a blank comes back whole, as the
    // date is not parsed.
    return createTime->section(QLatin1Char(' '), 0, 0);
}
