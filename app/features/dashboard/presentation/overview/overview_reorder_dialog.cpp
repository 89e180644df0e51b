/*
 * Shows a dialog in which accounts are dragged into a new order and returns that order to the
 * awaiting caller. One shared list is the working copy: rows are made from it, each drop
 * rearranges it, and show reads it once the dialog closes. Sharing it by pointer keeps it alive
 * for the list's callbacks and for the coroutine, whichever ends last.
 */
#include "features/dashboard/presentation/overview/overview_reorder_dialog.h"

#include "shared/theme/app_theme.h"
#include "features/dashboard/presentation/overview/overview_format.h"
#include "features/dashboard/presentation/overview/overview_widgets.h"
#include "presentation/mobile/widgets/mobile_reorder_list.h"
#include "shared/widgets/adaptive_dialog.h"
#include "shared/widgets/overlay_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QAbstractScrollArea>

#include <memory>

namespace {

MobileReorderList::Row reorderRow(const AccountOverview &item, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("overviewReorderRow"));
    row->setProperty("accountId", item.accountId);
    // Without a filled background, whatever lies behind the row would show through.
    row->setAutoFillBackground(true);
    QPalette palette = row->palette();
    palette.setColor(QPalette::Window, AppTheme::surface());
    row->setPalette(palette);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(4, 10, 8, 10);
    line->setSpacing(8);
    QLabel *handle = OverviewWidgets::icon(OverviewIcons::Shape::DragIndicator, AppTheme::secondaryText(), 20, row);
    handle->setObjectName(QStringLiteral("overviewReorderHandle"));
    line->addWidget(handle);
    // The stretch of 1 gives the name the spare width, so a long name is cut while the amount
    // keeps its room.
    line->addWidget(OverviewWidgets::line(item.accountName, AppTheme::font(AppTheme::TextStyle::Body),
                                          AppTheme::textColor(AppTheme::TextStyle::Body), row),
                    1);
    line->addWidget(OverviewWidgets::text(OverviewFormat::money(item.netAsset, item.currencySymbol()),
                                          AppTheme::font(AppTheme::TextStyle::Caption), AppTheme::secondaryText(),
                                          row));
    return {row, handle};
}

} // namespace

QWidget *OverviewReorderDialog::buildList(std::shared_ptr<QList<AccountOverview>> order)
{
    auto *list = new MobileReorderList;
    list->setObjectName(QStringLiteral("overviewReorderList"));
    list->setFixedHeight(listHeight);
    // A row is made from the order as it stands when the row comes into view, after the drops before it.
    list->setRows(int(order->size()),
                  [order](int index, QWidget *parent) { return reorderRow(order->at(index), parent); });
    // QList::move takes the final index: with A, B, C, D, a move from 0 to 2 gives B, C, A, D.
    // Were a drop not applied here, rows built later would show the wrong accounts.
    QObject::connect(list, &MobileReorderList::reordered, list, [order](int from, int to) { order->move(from, to); });
    QWidget *view = list->scrollArea()->viewport();
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, AppTheme::surface());
    view->setPalette(palette);
    view->setBackgroundRole(QPalette::Window);
    view->setAutoFillBackground(true);
    return list;
}

// The accounts come by value because a reference could dangle while the coroutine is suspended.
QCoro::Task<std::optional<QList<AccountOverview>>> OverviewReorderDialog::show(QWidget *context,
                                                                              QList<AccountOverview> items)
{
    auto order = std::make_shared<QList<AccountOverview>>(std::move(items));
    const QList<AdaptiveDialogAction> actions{
        {QStringLiteral("取消"), [](OverlayDialog &dialog) { dialog.pop(); }},
        {QStringLiteral("完成"), [](OverlayDialog &dialog) { dialog.pop(true); }},
    };
    const QVariant done =
        co_await AdaptiveDialog::show(context, QStringLiteral("拖动排列账户"), buildList(order), actions);
    // Drops change the working copy at once, so a dialog left without 完成 must return nothing
    // rather than that copy.
    if (!done.toBool())
        co_return std::nullopt;
    QList<AccountOverview> chosen = *order;
    co_return chosen;
}
