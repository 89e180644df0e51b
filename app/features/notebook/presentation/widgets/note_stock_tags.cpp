#include "features/notebook/presentation/widgets/note_stock_tags.h"

#include "features/notebook/presentation/widgets/note_stock_tag_delegate.h"
#include "features/notebook/presentation/widgets/note_stock_tag_model.h"
#include "shared/widgets/platform_button.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>

namespace {

// Items laid out per turn of the event loop: a few milliseconds of measuring keys.
constexpr int kStockTagBatch = 500;

} // namespace

NoteStockTags::NoteStockTags(bool removable, QWidget *parent)
    : QListView(parent),
      m_model(new NoteStockTagModel(removable, this)),
      m_delegate(new NoteStockTagDelegate(removable, this)),
      m_removable(removable)
{
    setObjectName(removable ? QStringLiteral("noteStockChips") : QStringLiteral("noteStockTags"));
    setModel(m_model);
    setItemDelegate(m_delegate);
    setViewMode(QListView::ListMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setLayoutMode(QListView::Batched);
    setBatchSize(kStockTagBatch);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    viewport()->setAutoFillBackground(false);
    // Each item keeps its gap to its right and below it: the last ones' gaps lie past the view, so the items
    // wrap and stand as chips spaced by a layout do.
    setViewportMargins(0, 0, -NoteStockTagDelegate::gap, -NoteStockTagDelegate::gap);
    if (!removable) {
        setFocusPolicy(Qt::NoFocus);
        return;
    }
    viewport()->setMouseTracking(true);
    connect(m_delegate, &NoteStockTagDelegate::removeClicked, this, &NoteStockTags::remove);
    // A reset lets every widget over the items go, the button with them.
    connect(m_model, &QAbstractItemModel::modelReset, this, &NoteStockTags::placeAddButton);
    placeAddButton();
}

void NoteStockTags::setKeys(const QStringList &keys)
{
    m_model->setKeys(keys);
}

const QStringList &NoteStockTags::keys() const
{
    return m_model->keys();
}

void NoteStockTags::addKeys(const QStringList &keys)
{
    m_model->addKeys(keys);
}

QSize NoteStockTags::sizeHint() const
{
    return {QListView::sizeHint().width(), shownHeight()};
}

QSize NoteStockTags::minimumSizeHint() const
{
    return {0, shownHeight()};
}

// After each layout of the items: the view follows their height, and shows its bar only when they pass
// the lines it shows (the bar's room is then taken from the lines, which only makes them more).
void NoteStockTags::updateGeometries()
{
    QListView::updateGeometries();
    const int content = contentsSize().height();
    if (content != m_contentHeight) {
        m_contentHeight = content;
        updateGeometry();
    }
    const Qt::ScrollBarPolicy bar
        = content > maxLines * m_delegate->lineHeight() ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    if (verticalScrollBarPolicy() != bar) {
        setVerticalScrollBarPolicy(bar);
        scheduleDelayedItemsLayout();
    }
}

void NoteStockTags::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    if (m_removable && (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace)
        && current.isValid() && !current.data(NoteStockTagModel::AddRole).toBool()) {
        remove(current);
        return;
    }
    QListView::keyPressEvent(event);
}

// The pointing hand over a cross, as over a button.
void NoteStockTags::mouseMoveEvent(QMouseEvent *event)
{
    QListView::mouseMoveEvent(event);
    if (!m_removable)
        return;
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    bool onCross = false;
    if (index.isValid() && !index.data(NoteStockTagModel::AddRole).toBool()) {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        option.rect = visualRect(index);
        onCross = m_delegate->crossRect(option, index.data().toString()).contains(at);
    }
    if (onCross)
        viewport()->setCursor(Qt::PointingHandCursor);
    else
        viewport()->unsetCursor();
}

void NoteStockTags::placeAddButton()
{
    auto *add = new PlatformButton(
        QStringLiteral("+ 添加股票"), [this] { emit addRequested(); }, false, ButtonSize::small);
    add->setObjectName(QStringLiteral("addStockButton"));
    m_delegate->setAddSize(add->sizeHint());
    setIndexWidget(m_model->addIndex(), add);
}

void NoteStockTags::remove(const QModelIndex &index)
{
    m_model->removeKey(index.row());
}

int NoteStockTags::shownHeight() const
{
    return std::max(0, std::min(m_contentHeight, maxLines * m_delegate->lineHeight()) - NoteStockTagDelegate::gap);
}
