#pragma once

#include <QColor>
#include <QString>

class QHBoxLayout;
class QLabel;
class QPixmap;
class QPushButton;
class QWidget;

// The building blocks the parts of the fund trade dialog share: titled cards, grey boxes, chips and
// rows that react to a click as a whole.
class FundTradeStyle
{
public:
    // A white card with a bold title over `content`; takes ownership of it.
    static QWidget *card(const QString &title, QWidget *content);
    // A rounded box on `background`, named `objectName` so that its style reaches no child.
    static QWidget *box(const QString &objectName, const QColor &background, const QColor &border = {});
    // A flat button that holds a row of its own children (icons, labels); they pass clicks to it.
    static QPushButton *pressableRow(QHBoxLayout **row);
    // Children added to a pressable row after it was made let the clicks through with this.
    static void passClicks(QWidget *child);
    // A small rounded chip: `text` in `color` on `background`.
    static QLabel *chip(const QString &text, const QColor &color, const QColor &background);
    static void setChip(QLabel *chip, const QString &text, const QColor &color, const QColor &background);
    // A label that shows an icon pixmap.
    static QLabel *icon(const QPixmap &pixmap);
    // A style sheet that gives `button` the filled look in `color`, paler when disabled.
    static QString filledButton(const QColor &color);
    static QString outlinedButton(const QColor &color);
};
