#include "features/notebook/presentation/widgets/note_folder_rows.h"

#include "shared/widgets/left_out_note.h"

#include <QStyle>
#include <QVariant>
#include <QWidget>

bool NoteFolderRows::same(const QList<NoteFolderEntry> &a, const QList<NoteFolderEntry> &b)
{
    const qsizetype shown = 1 + LeftOutNote::maxItems;
    return a.size() == b.size() && a.mid(0, shown) == b.mid(0, shown);
}

std::optional<qint64> NoteFolderRows::folderOf(const QWidget *row)
{
    const QVariant id = row->property("folderId");
    return id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt;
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
