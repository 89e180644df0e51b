#include "features/notebook/presentation/widgets/note_folder_rows.h"

#include "shared/widgets/left_out_note.h"

#include <QScrollArea>
#include <QStyle>
#include <QVariant>
#include <QWidget>

#include <utility>

namespace {

// Whether `a` and `b` make the same rows: the same first entries, as many entries in all.
bool sameRows(const QList<NoteFolderEntry> &a, const QList<NoteFolderEntry> &b)
{
    const qsizetype shown = 1 + LeftOutNote::maxItems;
    return a.size() == b.size() && a.mid(0, shown) == b.mid(0, shown);
}

} // namespace

NoteFolderRows::NoteFolderRows(QScrollArea *scroll, QString rowName, Make make)
    : m_scroll(scroll), m_rowName(std::move(rowName)), m_make(std::move(make))
{
    m_scroll->setWidget(m_make({}, std::nullopt));
}

void NoteFolderRows::set(const QList<NoteFolderEntry> &entries, std::optional<qint64> selected, bool shown)
{
    if (sameRows(entries, m_entries)) {
        select(selected);
        return;
    }
    m_entries = entries;
    m_selected = selected;
    m_stale = !shown;
    if (!m_stale)
        rebuild();
}

void NoteFolderRows::shown()
{
    if (std::exchange(m_stale, false))
        rebuild();
}

std::optional<qint64> NoteFolderRows::folderOf(const QWidget *row)
{
    const QVariant id = row->property("folderId");
    return id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt;
}

// The row clicked may be the one asking for the new rows: the old ones go once its click is over. The
// new rows are made in a widget of their own, put in place once they are all there.
void NoteFolderRows::rebuild()
{
    if (QWidget *old = m_scroll->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    m_scroll->setWidget(m_make(m_entries, m_selected));
}

void NoteFolderRows::select(std::optional<qint64> selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    for (QWidget *row : m_scroll->widget()->findChildren<QWidget *>(m_rowName)) {
        const bool chosen = folderOf(row) == selected;
        setSelected(row, chosen);
        setSelected(row->findChild<QWidget *>(QStringLiteral("folderName")), chosen);
    }
}

void NoteFolderRows::setSelected(QWidget *widget, bool selected)
{
    if (!widget || widget->property("selected").toBool() == selected)
        return;
    widget->setProperty("selected", selected);
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}
