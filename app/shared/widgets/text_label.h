#pragma once

#include "shared/theme/app_theme.h"

#include <QtGlobal>

class QColor;
class QLabel;
class QString;
class QWidget;

// The labels the screens build over and over, in the theme's fonts. Every one of them shows its text
// as plain text: a QLabel guesses rich text, and a server's or user's "<b>x</b>" would be drawn as
// markup. Only rich() takes markup, which the program builds itself.
class TextLabel
{
public:
    // A label of plain text in the font around it; in place of a bare QLabel.
    static QLabel *plain(const QString &text = {}, QWidget *parent = nullptr);
    // The program's own markup (a link, a bold mark); every server or user value in it goes through
    // QString::toHtmlEscaped.
    static QLabel *rich(const QString &markup, QWidget *parent = nullptr);
    // In the font of `style`, in the colour around it.
    static QLabel *create(const QString &text, AppTheme::TextStyle style, QWidget *parent = nullptr);
    // Draws the label's text in `color` from now on.
    static void setColour(QLabel *label, const QColor &color);
    // In the font of `style` and `color`.
    static QLabel *coloured(const QString &text, AppTheme::TextStyle style, const QColor &color,
                            QWidget *parent = nullptr);
    // In the size of `style`, bold or regular, and `color`; the colour is also given by a style sheet, so
    // that it holds inside the style sheet of a parent.
    static QLabel *sized(const QString &text, AppTheme::TextStyle style, const QColor &color,
                         QWidget *parent = nullptr, bool bold = false);
    // One line of a name from a server or a user, as sized() makes it, in the width its layout gives it:
    // a long one ends in "…" and shows whole in its tooltip (ElidedLabel), instead of widening its card,
    // row or dialog.
    static QLabel *elided(const QString &text, AppTheme::TextStyle style, const QColor &color,
                          QWidget *parent = nullptr, bool bold = false);
    // Drawn by `styleSheet` alone.
    static QLabel *styled(const QString &text, const QString &styleSheet, QWidget *parent = nullptr,
                          Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
};
