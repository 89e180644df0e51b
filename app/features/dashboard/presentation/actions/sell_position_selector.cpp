/*
 * Asks the user to pick one holding from a searchable list and hands the pick back to a coroutine.
 * The constructor keeps the positions, lays a computed model and then a filter over them, and
 * builds the panel. Typing runs through filter(); a click or Enter runs through pick(), which
 * closes the dialog with a row number of the unfiltered list. choose() waits for that number and
 * looks the position up, so the model's rows must keep the order of m_positions.
 */
#include "features/dashboard/presentation/actions/sell_position_selector.h"

#include "features/dashboard/presentation/actions/sell_position_delegate.h"
#include "features/dashboard/presentation/common/search_box.h"
#include "core/utils/peer_text.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/account_name_line.h"
#include "shared/widgets/computed_list_model.h"
#include "shared/widgets/painted_list_view.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QVBoxLayout>

namespace {

// Counted twice in the dialog's greatest width: 400 + 2 * 24 = 448 leaves the list exactly its
// fixed 400.
constexpr int kPadding = 24;

} // namespace

SellPositionSelector::SellPositionSelector(QList<StockPosition> positions, const QString &accountName,
                                           QWidget *context)
    : OverlayDialog(context, {.maxWidth = listWidth + 2 * kPadding, .maxHeight = 756}),
      m_positions(std::move(positions)),
      m_model(new ComputedListModel(this)),
      m_filtered(new QSortFilterProxyModel(this))
{
    setObjectName(QStringLiteral("SellPositionSelector"));
    // "name (code)" to show and to search by; a view over the model makes nothing per holding, so a
    // server's tens of thousands cost what the rows on screen cost.
    m_model->reset(int(m_positions.size()), [positions = m_positions](int row, int role) -> QVariant {
        // The lambda holds its own QList, sharing data with m_positions, and reset() was given
        // that list's size, so each row below that count is in range for at().
        const StockPosition &position = positions.at(row);
        if (role == Qt::DisplayRole) {
            return PeerText::bounded(position.stockName) + QStringLiteral(" (") + PeerText::bounded(position.stockCode)
                + QLatin1Char(')');
        }
        if (role == SellPositionDelegate::quantityRole)
            return QStringLiteral("持仓: ") + QString::number(position.holdQuantity) + QStringLiteral(" 股");
        return {};
    });
    m_filtered->setSourceModel(m_model);
    m_filtered->setFilterCaseSensitivity(Qt::CaseInsensitive);
    setPanel(buildPanel(accountName));
}

// The list and the name come by value, so the coroutine owns them and a caller's temporaries may
// end before the dialog closes.
QCoro::Task<std::optional<StockPosition>> SellPositionSelector::choose(QWidget *context,
                                                                      QList<StockPosition> positions,
                                                                      QString accountName)
{
    auto *selector = new SellPositionSelector(std::move(positions), accountName, context);
    // Taken before the wait, so the answer can be read without touching the selector once it has
    // closed. QList shares its data, which keeps the copy cheap.
    const QList<StockPosition> shown = selector->m_positions;
    const QVariant chosen = co_await selector->showForResult();
    // Row 0 is a valid QVariant holding 0, so validity, not the number, tells a choice from a
    // cancel.
    if (!chosen.isValid())
        co_return std::nullopt;
    co_return shown.value(chosen.toInt());
}

QWidget *SellPositionSelector::buildPanel(const QString &accountName)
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
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(title);
    titles->addWidget(new AccountNameLine(accountName));
    layout->addLayout(titles);
    m_search = new SearchBox(QStringLiteral("搜索股票名称 / 代码"), SearchBox::Clear::Cross);
    m_search->setObjectName(QStringLiteral("sellPositionSearch"));
    connect(m_search, &SearchBox::searchChanged, this, &SellPositionSelector::filter);
    // m_list is still null at this point; the lambda reads it only when Enter is pressed, after
    // buildList() has set it.
    connect(m_search->field(), &QLineEdit::returnPressed, this, [this] { pick(m_list->currentIndex()); });
    layout->addWidget(m_search);
    layout->addWidget(buildList(), 1);

    auto *cancel = new QPushButton(QStringLiteral("取消"));
    // Keeps a dialog from treating this as the default button, which Enter in the search would
    // then press.
    cancel->setAutoDefault(false);
    cancel->setCursor(Qt::PointingHandCursor);
    connect(cancel, &QPushButton::clicked, this, [this] { pop(); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    return panel;
}

QListView *SellPositionSelector::buildList()
{
    m_list = new PaintedListView;
    m_list->setObjectName(QStringLiteral("sellPositionList"));
    m_list->setModel(m_filtered);
    // setItemDelegate() takes no ownership, so the list is made the delegate's parent and deletes
    // it.
    m_list->setItemDelegate(new SellPositionDelegate(m_list));
    m_list->setFixedWidth(listWidth);
    m_list->setCursor(Qt::PointingHandCursor);
    // Hover events on the viewport let the view mark the row under the pointer with
    // State_MouseOver, which the delegate's paint() looks for.
    m_list->viewport()->setAttribute(Qt::WA_Hover);
    // As tall as its rows when it opens, until the panel runs out of room and the list scrolls; a search
    // leaves it as tall, so the search box stays where the user types.
    m_list->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContentsOnFirstShow);
    connect(m_list, &QListView::clicked, this, &SellPositionSelector::pick);
    return m_list;
}

// The first holding found is the current one, which Enter chooses.
void SellPositionSelector::filter(const QString &text)
{
    // The text is matched literally, anywhere in "name (code)", so a dot or a bracket has no
    // special meaning. An empty text lets all rows through again, and the first of them becomes
    // current.
    m_filtered->setFilterFixedString(text);
    if (m_filtered->rowCount() > 0)
        m_list->setCurrentIndex(m_filtered->index(0, 0));
}

void SellPositionSelector::pick(const QModelIndex &index)
{
    // Enter with no current row, as after a search that finds nothing, arrives here with an
    // invalid index and leaves the dialog open.
    if (!index.isValid())
        return;
    // A filtered row is not a row of the full list: if a search leaves only the fourth holding,
    // its row 0 maps back to 3, the index choose() needs.
    pop(m_filtered->mapToSource(index).row());
}
