#pragma once

#include "shared/theme/app_theme.h"
#include "features/dashboard/presentation/overview/overview_icons.h"

#include <QColor>
#include <QString>

class QLabel;
class QToolButton;
class QWidget;

// The small pieces the overview's views are made of.
class OverviewWidgets
{
public:
    static QLabel *text(const QString &text, const QFont &font, const QColor &color, QWidget *parent = nullptr);
    // One line, cut with an ellipsis when it does not fit.
    static QLabel *line(const QString &text, const QFont &font, const QColor &color, QWidget *parent = nullptr);
    static QLabel *icon(OverviewIcons::Shape shape, const QColor &color, int size, QWidget *parent = nullptr);
    static void setColor(QLabel *label, const QColor &color);

    // A flat control of an icon and a text.
    static QToolButton *action(OverviewIcons::Shape shape, const QString &text, const QColor &color,
                               QWidget *parent = nullptr);
    static QWidget *divider(QWidget *parent = nullptr);

    static QFont captionFont();
    static QFont valueFont();
};
