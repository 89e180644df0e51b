#pragma once

#include "features/fund/presentation/widgets/fund_screen_icons.h"

#include <QColor>
#include <QString>

class QDialog;
class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

// Pieces the fund plan and snapshot dialogs share.
class FundDialogParts
{
public:
    // The white ground of a dialog with rounded corners; lay its content out on it.
    static QWidget *roundedPanel(const QString &objectName, int radius = 12);
    // The title at the left and a cross at the right (tooltip "关闭") that rejects `dialog`.
    static QWidget *titleBar(QLabel *title, QDialog *dialog);
    static QToolButton *closeButton(int iconSize);
    static QLabel *icon(FundScreenIcons::Shape shape, const QColor &color, int size);
    // A card button (FundCardButton): `ground` with a rounded edge of `edge`, a light ground under the
    // pointer. Its children are laid out by the caller.
    static QPushButton *cardButton(const QString &objectName, const QColor &ground, const QColor &edge,
                                   int radius);
    // A red box with a warning sign for an error text; `text` is its label.
    static QWidget *errorBox(QLabel *text, QToolButton *dismiss = nullptr);
    // Writes `text` in `color` through a style sheet, which holds inside a parent's style sheet.
    static void setTextColor(QLabel *label, const QColor &color);
};
