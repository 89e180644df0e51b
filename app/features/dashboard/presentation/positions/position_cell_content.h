#pragma once

#include "shared/theme/app_theme.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

// What one cell of the positions table shows: a first line, optionally followed by markers, over an
// optional second line. Everything is centred in the cell.
struct PositionCellContent
{
    struct Line
    {
        QString text;
        AppTheme::TextStyle style = AppTheme::TextStyle::Body;
        // Invalid: the body text colour.
        QColor color{};
        bool underline = false;
        // Scaled down until it fits; otherwise a line too long is cut with an ellipsis.
        bool shrinkToFit = false;
        // Framed in its colour on the light ground of that colour (the impulse-buy mark).
        bool badge = false;
    };

    struct Marker
    {
        enum class Kind { Dividend, StopLoss };
        Kind kind = Kind::Dividend;
        QString toolTip;
    };

    Line first;
    std::optional<Line> second;
    // After the first line, in this order.
    QList<Marker> markers;
    // Shown over the cell, except over a marker, which shows its own.
    QString toolTip;
};
