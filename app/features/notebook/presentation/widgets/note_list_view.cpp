#include "features/notebook/presentation/widgets/note_list_view.h"

#include "features/notebook/presentation/widgets/note_list_model.h"
#include "features/notebook/presentation/widgets/note_row_delegate.h"

#include <QMouseEvent>
#include <QScrollBar>

namespace {

// As far as the scroll area the lists were before moves with one step of the wheel's three.
constexpr int kScrollStep = 20;

} // namespace

NoteListView::NoteListView(QWidget *parent)
    : QListView(parent), m_model(new NoteListModel(this)), m_delegate(new NoteRowDelegate(this))
{
    setObjectName(QStringLiteral("noteList"));
    setModel(m_model);
    setItemDelegate(m_delegate);
    setFrameShape(QFrame::NoFrame);
    // The ground of the window behind the rows, as a scroll area's.
    viewport()->setBackgroundRole(QPalette::Window);
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeMode(QListView::Adjust);
    setMouseTracking(true);
    verticalScrollBar()->setSingleStep(kScrollStep);
    connect(m_model, &NoteListModel::heightsChanged, this, [this] { scheduleDelayedItemsLayout(); });
}

void NoteListView::setRows(QList<NoteListRow> rows)
{
    m_model->setRows(std::move(rows));
}

QModelIndex NoteListView::cardAt(const QPoint &point) const
{
    const QModelIndex index = indexAt(point);
    if (!index.isValid() || !m_delegate->clickArea(visualRect(index), index).contains(point))
        return {};
    return index;
}

void NoteListView::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton ? cardAt(event->position().toPoint()) : QModelIndex();
}

void NoteListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    mousePressEvent(event);
}

void NoteListView::mouseReleaseEvent(QMouseEvent *event)
{
    const QModelIndex pressed = m_pressed;
    m_pressed = QPersistentModelIndex();
    const QPoint point = event->position().toPoint();
    if (event->button() != Qt::LeftButton || !pressed.isValid() || cardAt(point) != pressed)
        return;
    const NoteListRow &row = m_model->row(pressed.row());
    if (row.kind == NoteListRow::Kind::StockHeader) {
        emit groupToggled(row.key);
        return;
    }
    if (row.kind == NoteListRow::Kind::StockPick) {
        emit stockPicked(row.key);
        return;
    }
    if (!row.noteId)
        return;
    if (m_delegate->pinArea(visualRect(pressed), pressed).contains(point))
        emit pinToggled(*row.noteId);
    else
        emit noteChosen(*row.noteId);
}

void NoteListView::doItemsLayout()
{
    m_laidOutWidth = viewport()->width();
    QListView::doItemsLayout();
}

// The rows' heights follow the width (previews and tags wrap), but a list view lays its rows out again
// only when its height changes: a scroll bar that comes or goes, or a narrower panel, changes the
// viewport's width alone, and the rows would keep the heights of the width before.
void NoteListView::updateGeometries()
{
    QListView::updateGeometries();
    if (viewport()->width() != m_laidOutWidth)
        doItemsLayout();
}

// The pointing hand over what takes a click, as over a button.
void NoteListView::mouseMoveEvent(QMouseEvent *event)
{
    if (cardAt(event->position().toPoint()).isValid())
        viewport()->setCursor(Qt::PointingHandCursor);
    else
        viewport()->unsetCursor();
    QListView::mouseMoveEvent(event);
}
