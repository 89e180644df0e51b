#pragma once

#include "features/dashboard/presentation/common/dashboard_icons.h"

#include <QPoint>
#include <QPointer>

#include <functional>

class QColor;
class QMenu;
class QString;
class QWidget;

// The context menu of a holdings row: entries 48 px high with an icon each, on a white ground. A
// choice acts only while `owner` is still shown; closing the menu without one does nothing.
class RowMenu
{
public:
    // `labelWidth` keeps short labels from making a narrow menu; 0 leaves the width to the labels.
    RowMenu(QWidget *owner, const QString &objectName, int labelWidth = 0);

    void add(DashboardIcons::Shape shape, const QColor &colour, const QString &text, std::function<void()> act);
    void addSeparator();
    // Opens at the pointer, inside the screen, without waiting for a choice.
    QMenu *popup(QPoint globalPosition);

private:
    QMenu *m_menu;
    QPointer<QWidget> m_owner;
};
