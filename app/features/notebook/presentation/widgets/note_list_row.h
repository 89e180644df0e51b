#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// One row of the notebook's note lists, with the texts it shows worked out once (a preview from a
// bounded head of the note, never from all of it).
struct NoteListRow
{
    enum class Kind {
        // "最近更新": the day over its month, title, preview, tags and the pin.
        RecentCard,
        // The calendar's day or month: the date line, title, preview and tags.
        DayCard,
        // A stock's group in "按股票分类": badge, name, code, "n 篇" and the chevron.
        StockHeader,
        // A note under its stock: the short date, title and a one-line preview.
        StockNote,
        // The line between two stock groups.
        Divider,
        // A centred grey line in place of rows ("暂无笔记").
        Hint,
        // A stock of the picker: its tick, the code over the name.
        StockPick,
    };

    Kind kind = Kind::Hint;
    std::optional<qint64> noteId;
    // The note's title ("无标题" when empty), the group's name, the hint, or the picked stock's code.
    QString title;
    QString preview;
    // The day of the month, the calendar's date line, the short date or the group's code.
    QString date;
    // "12月" under the day of a recent card; "n 篇" of a group; the picked stock's name line.
    QString caption;
    QStringList stocks;
    // A group's or a picked stock's key.
    QString key;
    bool pinned = false;
    // The open note, or a ticked stock.
    bool selected = false;
    // A stock the note already has: shown ticked and faded, and takes no click.
    bool disabled = false;
    // A group's state; a stock note that ends its group's notes.
    bool open = false;
    bool endsGroup = false;

    bool operator==(const NoteListRow &) const = default;
};
