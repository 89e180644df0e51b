#pragma once

#include <QColor>
#include <QString>

// What a painted table cell shows: one line of text, cut with an ellipsis when too long. An invalid
// colour means the table's default near-black.
struct FluentTableCell
{
    QString text{};
    QColor color{};
    bool bold = false;
    QString toolTip{};

    // What a cell shows where it has no value.
    static QString emptyText() { return QStringLiteral("-"); }
};
