#pragma once

#include <QColor>
#include <QPointF>

// One shadow under a card: colour, offset and blur radius in logical pixels.
struct BoxShadow
{
    QColor color{};
    QPointF offset{};
    qreal blurRadius = 0;

    bool operator==(const BoxShadow &) const = default;
};
