/*
 * Keeps the row widgets of a scroll area in step with a list of entries, doing as little as the
 * change allows. set() only moves the choice for equal entries, updates counts in place for the
 * same folders, and otherwise has rebuild() make rows through the feed. While the list is hidden
 * it empties the feed and sets m_stale instead, which shown() settles later.
 */
#include "features/notebook/presentation/widgets/note_folder_rows.h"

#include "shared/widgets/scroll_feed.h"

#include <QBoxLayout>
#include <QScrollArea>
#include <QStyle>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace {

// Whether `a` and `b` hold the same folders in the same order, whatever their counts.
bool sameFolders(const QList<NoteFolderEntry> &a, const QList<NoteFolderEntry> &b)
{
    // With both ends given, lists of different lengths compare unequal.
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(),
                      [](const NoteFolderEntry &left, const NoteFolderEntry &right) {
                          return left.id == right.id && left.icon == right.icon && left.name == right.name;
                      });
}

} // namespace

NoteFolderRows::NoteFolderRows(QScrollArea *scroll, Qt::Orientation orientation, MakeRow make,
                               ShowCount showCount)
    : m_content(new QWidget),
      m_feed(new ScrollFeed(orientation)),
      m_make(std::move(make)),
      m_showCount(std::move(showCount))
{
    auto *layout = new QBoxLayout(
        orientation == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, m_content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_feed);
    layout->addStretch();
    // The scroll area takes ownership of m_content, and with it the feed that the layout placed
    // there.
    scroll->setWidget(m_content);
}

void NoteFolderRows::setSpacing(int spacing)
{
    m_feed->setSpacing(spacing);
}

void NoteFolderRows::set(const QList<NoteFolderEntry> &entries, std::optional<qint64> selected, bool shown)
{
    if (entries == m_entries) {
        select(selected);
        return;
    }
    // Worked out before m_entries is replaced. While rows are owed the full path is taken, so that
    // a call with `shown` true makes them.
    const bool countsOnly = !m_stale && sameFolders(entries, m_entries);
    m_entries = entries;
    if (countsOnly) {
        // Rows made later read their count from m_entries, so only those already made need the new
        // one.
        for (int index = 0; index < m_feed->made(); ++index)
            m_showCount(m_feed->row(index), m_entries.at(index));
        select(selected);
        return;
    }
    m_selected = selected;
    m_stale = !shown;
    if (!m_stale) {
        rebuild();
        return;
    }
    // Nothing is made for entries that have gone; the rows come when the list is shown.
    m_feed->reset(0, {});
}

void NoteFolderRows::shown()
{
    if (std::exchange(m_stale, false))
        rebuild();
}

// The row clicked may be the one asking for the new rows: the feed lets the old ones go once its click is
// over.
void NoteFolderRows::rebuild()
{
    // Read before the reset, which starts the feed over.
    const int scrolledThrough = m_feed->made();
    // The feed may call this long after the reset, so it reads m_entries and the current
    // m_selected at that time; the entries' order must not change without another reset.
    m_feed->reset(int(m_entries.size()), [this](int index) {
        const NoteFolderEntry &entry = m_entries.at(index);
        return m_make(entry, entry.id == m_selected, m_feed);
    });
    // With 60 rows made, 500 entries and the choice at 200, this is max(59, 200) = 200; with only
    // 45 entries and the choice at 10, max(44, 10) = 44. An empty list gives -1.
    m_feed->reach(std::max(std::min(scrolledThrough, m_feed->total()) - 1, indexOf(m_selected)));
}

void NoteFolderRows::select(std::optional<qint64> selected)
{
    if (selected == m_selected)
        return;
    const int before = indexOf(m_selected);
    m_selected = selected;
    mark(before, false);
    mark(indexOf(selected), true);
}

// Rows not made yet take the look when they are made.
void NoteFolderRows::mark(int index, bool selected)
{
    // The index can be -1 from indexOf() or lie past the rows made; the feed has to answer null
    // for both.
    QWidget *row = m_feed->row(index);
    if (!row)
        return;
    setSelected(row, selected);
    setSelected(row->findChild<QWidget *>(QStringLiteral("folderName")), selected);
}

int NoteFolderRows::indexOf(std::optional<qint64> id) const
{
    const auto found = std::find_if(m_entries.cbegin(), m_entries.cend(),
                                    [id](const NoteFolderEntry &entry) { return entry.id == id; });
    return found == m_entries.cend() ? -1 : int(found - m_entries.cbegin());
}

void NoteFolderRows::setSelected(QWidget *widget, bool selected)
{
    if (!widget || widget->property("selected").toBool() == selected)
        return;
    // Qt doesn't match style sheet selectors again when a property changes, so the widget is
    // polished anew; the test above spares that cost when the look stays.
    widget->setProperty("selected", selected);
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}
