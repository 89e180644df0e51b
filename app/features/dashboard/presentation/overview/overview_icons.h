#pragma once

#include <QColor>
#include <QPixmap>

// The icons of the account overview, drawn from vector outlines in any colour.
class OverviewIcons
{
public:
    enum class Shape {
        ChevronLeft,
        ChevronRight,
        ChevronUp,
        ChevronDown,
        UnfoldMore,
        UnfoldLess,
        DragIndicator,
        Refresh,
        Table,
        Star,
        CheckCircle,
        CheckCircleOutline,
        Wallet,
        Error,
        TrendUp,
        TrendDown,
        ArrowBack,
        Reorder,
        Dot,
        Percent,
    };

    // Made once per shape, colour and size: the day table asks for them on every paint.
    static QPixmap pixmap(Shape shape, const QColor &color, int size);
};
