#include "features/dashboard/presentation/overview/overview_reorder_dialog.h"

#include "shared/theme/app_theme.h"
#include "features/dashboard/presentation/overview/overview_format.h"
#include "features/dashboard/presentation/overview/overview_widgets.h"
#include "presentation/mobile/widgets/mobile_reorder_list.h"
#include "shared/widgets/adaptive_dialog.h"
#include "shared/widgets/left_out_note.h"
#include "shared/widgets/overlay_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

#include <memory>

namespace {

MobileReorderList::Row reorderRow(const AccountOverview &item)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("overviewReorderRow"));
    row->setProperty("accountId", item.accountId);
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
    QList<MobileReorderList::Row> rows;
    for (const AccountOverview &item : order->first(std::min(order->size(), maxRows)))
        rows.append(reorderRow(item));
    list->setRows(rows);
    QObject::connect(list, &MobileReorderList::reordered, list, [order](int from, int to) { order->move(from, to); });
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(list);
    if (const qsizetype leftOut = order->size() - rows.size(); leftOut > 0) {
        QLabel *note = LeftOutNote::create(leftOut, QStringLiteral("个账户"));
        note->setText(QStringLiteral("另有 %1 个账户未列出，排在以上账户之后，顺序不变").arg(leftOut));
        note->setWordWrap(true);
        column->addWidget(note);
    }
    column->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("overviewReorderDialog"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFixedHeight(listHeight);
    scroll->setWidget(content);
    QPalette palette = scroll->viewport()->palette();
    palette.setColor(QPalette::Window, AppTheme::surface());
    scroll->viewport()->setPalette(palette);
    content->setAutoFillBackground(true);
    content->setPalette(palette);
    return scroll;
}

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
    if (!done.toBool())
        co_return std::nullopt;
    QList<AccountOverview> chosen = *order;
    co_return chosen;
}
