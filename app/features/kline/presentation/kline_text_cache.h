#pragma once

#include <QFont>
#include <QStaticText>
#include <QString>

// Axis labels and marker letters laid out once and kept: the charts draw the same few texts again at
// every frame of a gesture, and laying text out costs more than drawing it. GUI thread only.
class KLineTextCache
{
public:
    // The chart's caption font at this pixel size and weight.
    static QFont font(int pixelSize, QFont::Weight weight = QFont::Normal);
    // `text` laid out in font(pixelSize, weight); draw it with the painter's font set to that font.
    static const QStaticText &text(const QString &text, int pixelSize, QFont::Weight weight = QFont::Normal);
};
