/*
 * Serves the folder entries to a list view row by row and turns the view's key and mouse events
 * into signals. set() stores the entries, resets the model with a callback into data() and puts
 * the scroll bar back through keepPlace(), which runs again on a range change until the place is
 * reached. eventFilter() sends the view's keys to key() and its viewport's mouse events to
 * pointer().
 */
#include "features/notebook/presentation/widgets/note_folder_list.h"

#include "shared/widgets/computed_list_model.h"

#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>
#include <utility>

NoteFolderList::NoteFolderList(QListView *view, Describe describe)
    : QObject(view),
      m_view(view),
      m_viewport(view->viewport()),
      m_model(new ComputedListModel(this)),
      m_describe(std::move(describe))
{
    m_view->setModel(m_model);
    m_view->setFocusPolicy(Qt::TabFocus);
    m_view->installEventFilter(this);
    m_viewport->installEventFilter(this);
    // Both bars are watched, since bar() asks the view's flow anew at each call.
    for (QScrollBar *bar : {m_view->horizontalScrollBar(), m_view->verticalScrollBar()}) {
        connect(bar, &QScrollBar::rangeChanged, this, &NoteFolderList::keepPlace);
        // The user, or the keys, took the list elsewhere.
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            if (!m_keepingPlace)
                m_place.reset();
        });
    }
}

void NoteFolderList::set(const QList<NoteFolderEntry> &entries, std::optional<qint64> selected)
{
    const bool same = entries == m_entries;
    // Set before the early return, as data() compares ids with it for SelectedRole: a repaint is
    // then enough to move the choice.
    m_selected = selected;
    if (same) {
        m_view->viewport()->update();
        return;
    }
    m_entries = entries;
    // A reset puts the bar back at the start while the rows are away.
    const int place = bar()->value();
    m_model->reset(int(m_entries.size()), [this](int row, int role) { return data(row, role); });
    m_view->doItemsLayout();
    // Set only after the reset and the layout: the bar's moves during them reach the valueChanged
    // handler with m_keepingPlace false, which would clear it.
    m_place = place;
    keepPlace();
}

QScrollBar *NoteFolderList::bar() const
{
    return m_view->flow() == QListView::LeftToRight ? m_view->horizontalScrollBar()
                                                    : m_view->verticalScrollBar();
}

void NoteFolderList::keepPlace()
{
    if (!m_place)
        return;
    // setValue() stops at the bar's maximum. With a place of 900 and a maximum of 400 the bar goes
    // to 400 and m_place stays; once the range has grown to 1200, the next call reaches 900 and
    // clears it. The flag keeps these moves from being taken for the user's.
    m_keepingPlace = true;
    bar()->setValue(*m_place);
    m_keepingPlace = false;
    if (bar()->value() == *m_place)
        m_place.reset();
}

// The pointer leads into m_entries, so it holds only until set() replaces them.
const NoteFolderEntry *NoteFolderList::entry(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != m_model || index.row() >= m_entries.size())
        return nullptr;
    return &m_entries.at(index.row());
}

QModelIndex NoteFolderList::indexOf(std::optional<qint64> id) const
{
    const auto found = std::find_if(m_entries.cbegin(), m_entries.cend(),
                                    [id](const NoteFolderEntry &entry) { return entry.id == id; });
    return found == m_entries.cend() ? QModelIndex() : m_model->index(int(found - m_entries.cbegin()));
}

bool NoteFolderList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_viewport) {
        pointer(event);
        // False lets the view handle the event as well.
        return false;
    }
    if (watched != m_view)
        return false;
    if (event->type() == QEvent::KeyPress)
        return key(static_cast<QKeyEvent *>(event)->key());
    // The keys start from the folder chosen.
    if (event->type() == QEvent::FocusIn && !m_view->currentIndex().isValid())
        m_view->setCurrentIndex(indexOf(m_selected));
    return false;
}

bool NoteFolderList::key(int key)
{
    const NoteFolderEntry *current = entry(m_view->currentIndex());
    if (!current)
        return false;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Nothing reads `current` after a signal, since a slot may call set() and replace the
        // entries.
        emit chosen(current->id);
        return true;
    case Qt::Key_Delete:
        // The row for all notes has no id: Delete is consumed there but asks for nothing.
        if (current->id)
            emit deleteRequested(*current->id);
        return true;
    default:
        return false;
    }
}

QVariant NoteFolderList::data(int row, int role) const
{
    const NoteFolderEntry &entry = m_entries.at(row);
    switch (role) {
    case Qt::DisplayRole:
        return m_describe(entry);
    case IdRole:
        // An invalid value marks the row for all notes; the row delegate and the sidebar draw and
        // hit a cross only where it is valid.
        return entry.id ? QVariant(*entry.id) : QVariant();
    case IconRole:
        return entry.icon;
    case NameRole:
        return entry.name;
    case CountRole:
        return entry.count;
    case SelectedRole:
        return entry.id == m_selected;
    default:
        return {};
    }
}

void NoteFolderList::pointer(const QEvent *event)
{
    const QEvent::Type type = event->type();
    // A quick second click comes as a double click instead of a press, so it has to count as one
    // or its release would have no press before it.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick
        && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove)
        return;
    const auto *mouse = static_cast<const QMouseEvent *>(event);
    const QPoint at = mouse->position().toPoint();
    // Moves are handled before the button test, because a move event's button() is Qt::NoButton
    // and would be turned away there.
    if (type == QEvent::MouseMove)
        emit pointerMoved(at);
    else if (mouse->button() != Qt::LeftButton)
        return;
    else if (type == QEvent::MouseButtonRelease)
        emit released(at);
    else
        emit pressed(at);
}
