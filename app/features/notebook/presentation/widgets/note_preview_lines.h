#pragma once

#include "features/notebook/presentation/widgets/note_preview_measure.h"

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QString>

#include <optional>

// How many lines a note list row's preview takes in its text column: one when the whole preview fits the
// column's width on one line, else two (the rest is cut). A list works this out for every row before it first
// paints (thousands of notes), so it is worked out cheaply: from the characters' own advances, summed, where
// the sum lies clearly beyond or within the width, and by shaping the line, as the paint lays it out, only
// near the width. What it finds is kept with the row for other widths.
class NotePreviewLines
{
public:
    explicit NotePreviewLines(const QFont &font);

    int of(const QString &preview, int width, NotePreviewMeasure &known) const;

private:
    std::optional<int> estimated(const QString &preview, int width, NotePreviewMeasure &known) const;
    int shaped(const QString &preview, int width, NotePreviewMeasure &known) const;
    qreal advance(QChar character) const;

    QFontMetrics m_metrics;
    QFontMetricsF m_metricsF;
    // The width of a CJK character.
    qreal m_em;
    mutable QHash<char16_t, qreal> m_advances;
};
