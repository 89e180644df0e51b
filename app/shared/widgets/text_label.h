#pragma once

#include "app/app_theme.h"

#include <QtGlobal>

class QColor;
class QLabel;
class QString;
class QWidget;

// The labels the screens build over and over, in the theme's fonts.
class TextLabel
{
public:
    // In the font of `style`, in the colour around it.
    static QLabel *create(const QString &text, AppTheme::TextStyle style, QWidget *parent = nullptr);
    // In the font of `style` and `color`.
    static QLabel *coloured(const QString &text, AppTheme::TextStyle style, const QColor &color,
                            QWidget *parent = nullptr);
    // In the body font at `pixelSize` and `color`; the colour is also given by a style sheet, so that it
    // holds inside the style sheet of a parent.
    static QLabel *sized(const QString &text, int pixelSize, const QColor &color, QWidget *parent = nullptr,
                         bool bold = false);
    // Drawn by `styleSheet` alone.
    static QLabel *styled(const QString &text, const QString &styleSheet, QWidget *parent = nullptr,
                          Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
};
