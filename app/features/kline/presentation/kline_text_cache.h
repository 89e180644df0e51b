#pragma once

#include "shared/theme/app_theme.h"

#include <QFont>
#include <QStaticText>
#include <QString>

// Axis labels and marker letters laid out once and kept: the charts draw the same few texts again at
// every frame of a gesture, and laying text out costs more than drawing it. GUI thread only.
class KLineTextCache
{
public:
    // The font of `style` at this weight.
    static QFont font(AppTheme::TextStyle style, QFont::Weight weight = QFont::Normal);
    // `text` laid out in font(style, weight); draw it with the painter's font set to that font.
    static const QStaticText &text(const QString &text, AppTheme::TextStyle style,
                                   QFont::Weight weight = QFont::Normal);
};
