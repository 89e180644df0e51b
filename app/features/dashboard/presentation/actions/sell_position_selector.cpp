#include "features/dashboard/presentation/actions/sell_position_selector.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/left_out_note.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kPadding = 24;

QWidget *rowOf(const StockPosition &position)
{
    auto *row = new QWidget;
    auto *layout = new QVBoxLayout(row);
    layout->setContentsMargins(16, 10, 16, 10);
    layout->setSpacing(2);
    auto *name = TextLabel::plain(position.stockName + QStringLiteral(" (") + position.stockCode
                            + QLatin1Char(')'));
    name->setFont(AppTheme::font(AppTheme::TextStyle::BodyStrong));
    auto *quantity = TextLabel::plain(QStringLiteral("持仓: ") + QString::number(position.holdQuantity)
                                + QStringLiteral(" 股"));
    quantity->setFont(AppTheme::font(AppTheme::TextStyle::Caption));
    quantity->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::css(AppTheme::secondaryText())));
    layout->addWidget(name);
    layout->addWidget(quantity);
    return row;
}

} // namespace

SellPositionSelector::SellPositionSelector(QList<StockPosition> positions, QWidget *context)
    : OverlayDialog(context, {.maxWidth = listWidth + 2 * kPadding, .maxHeight = 756}),
      m_positions(std::move(positions))
{
    setObjectName(QStringLiteral("SellPositionSelector"));
    setPanel(buildPanel());
}

QCoro::Task<std::optional<StockPosition>> SellPositionSelector::choose(QWidget *context,
                                                                      QList<StockPosition> positions)
{
    auto *selector = new SellPositionSelector(std::move(positions), context);
    const QList<StockPosition> shown = selector->m_positions;
    const QVariant chosen = co_await selector->showForResult();
    if (!chosen.isValid())
        co_return std::nullopt;
    co_return shown.value(chosen.toInt());
}

QWidget *SellPositionSelector::buildPanel()
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("sellSelectorPanel"));
    panel->setStyleSheet(
        QStringLiteral("#sellSelectorPanel { background: %1; }").arg(AppTheme::css(AppTheme::surface())));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(kPadding, kPadding, kPadding, 16);
    layout->setSpacing(12);
    auto *title = TextLabel::plain(QStringLiteral("请选择要卖出的股票"));
    title->setFont(AppTheme::font(AppTheme::TextStyle::Title));
    layout->addWidget(title);
    layout->addWidget(buildList(), 1);
    const qsizetype leftOut = m_positions.size() - LeftOutNote::maxItems;
    if (QLabel *note = LeftOutNote::create(leftOut, QStringLiteral("只股票")))
        layout->addWidget(note);

    auto *cancel = new QPushButton(QStringLiteral("取消"));
    cancel->setAutoDefault(false);
    cancel->setCursor(Qt::PointingHandCursor);
    connect(cancel, &QPushButton::clicked, this, [this] { pop(); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    return panel;
}

QListWidget *SellPositionSelector::buildList()
{
    auto *list = new QListWidget;
    list->setObjectName(QStringLiteral("sellPositionList"));
    list->setFixedWidth(listWidth);
    list->setFrameShape(QFrame::NoFrame);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setCursor(Qt::PointingHandCursor);
    list->setStyleSheet(
        QStringLiteral("QListWidget::item { border-bottom: 1px solid %1; }"
                       " QListWidget::item:hover { background: %2; }")
            .arg(AppTheme::css(AppTheme::divider()), AppTheme::css(AppTheme::hoverBackground())));
    // As tall as its rows, until the panel runs out of room and the list scrolls.
    list->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (const StockPosition &position : m_positions.mid(0, LeftOutNote::maxItems)) {
        auto *item = new QListWidgetItem(list);
        QWidget *row = rowOf(position);
        item->setSizeHint(row->sizeHint());
        list->setItemWidget(item, row);
    }
    connect(list, &QListWidget::itemClicked, this,
            [this, list](QListWidgetItem *item) { pop(list->row(item)); });
    return list;
}
