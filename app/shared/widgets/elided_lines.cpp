/*
 * Lets QTextLayout break the flattened text line by line, and cuts the last permitted line when
 * text remains.
 */
#include "shared/widgets/elided_lines.h"

#include <QFontMetrics>
#include <QStringList>
#include <QTextLayout>

ElidedLines::Fitted ElidedLines::fit(const QString &text, const QFont &font, int width, int maxLines)
{
    QString flat = text;
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // With no width or no line to fill, the flattened text comes back whole, marked as not cut.
    if (width <= 0 || maxLines < 1)
        return {flat};
    bool cut = false;
    QTextLayout layout(flat, font);
    QStringList lines;
    layout.beginLayout();
    for (int index = 0; index < maxLines; ++index) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        const bool last = index == maxLines - 1;
        // If the last line covers characters 40 to 59 of 100, then 60 < 100: everything from 40 on
        // is elided as one string.
        if (last && line.textStart() + line.textLength() < flat.size()) {
            lines.append(QFontMetrics(font).elidedText(flat.mid(line.textStart()), Qt::ElideRight, width));
            cut = true;
            break;
        }
        lines.append(flat.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return {lines.join(QLatin1Char('\n')), cut};
}
