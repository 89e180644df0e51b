#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

class QToolButton;
class QWidget;

// The icons of the analysis tab and its profit calendar, drawn from vector outlines in any colour.
class AnalysisIcons
{
public:
    enum class Shape { TrendingUp, TrendingDown, BarChart, Calendar, ChevronLeft, ChevronRight };

    static QPixmap pixmap(Shape shape, const QColor &color, int size);
    static QIcon icon(Shape shape, const QColor &color, int size);
    // A flat round button showing one of the chevrons, for paging months and years.
    static QToolButton *navButton(Shape shape, QWidget *parent);
};
