#include "features/notebook/presentation/widgets/note_preview_lines.h"

#include <QStringView>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMostPreviewLines = 2;
// How far a preview's advance summed by character may lie from its shaped advance, as a share of the width
// (and at least one character's width): kerning moved a sum by under 3 % in the fonts used here.
constexpr qreal kSumSlack = 0.1;
// The first head of a long preview that is shaped: wider than any list's text column in CJK characters.
constexpr qsizetype kFirstShapedHead = 32;

} // namespace

NotePreviewLines::NotePreviewLines(const QFont &font)
    : m_metrics(font),
      m_metricsF(font),
      m_em(m_metricsF.horizontalAdvance(QChar(0x4E00)))
{
}

int NotePreviewLines::of(const QString &preview, int width, NotePreviewMeasure &known) const
{
    if (known.atLeast > width)
        return kMostPreviewLines;
    if (known.atMost >= 0 && known.atMost <= width)
        return 1;
    if (const std::optional<int> lines = estimated(preview, width, known))
        return *lines;
    return shaped(preview, width, known);
}

// From the characters' own advances, summed: shaping the line changes that sum by its kerning, a few per
// cent. None near the width, or for text whose characters do not stand alone (surrogates, marks, controls).
std::optional<int> NotePreviewLines::estimated(const QString &preview, int width,
                                               NotePreviewMeasure &known) const
{
    const qreal slack = std::max(m_em, width * kSumSlack);
    qreal sum = 0;
    for (const QChar character : preview) {
        if (character.isSurrogate() || character.isMark() || character.category() == QChar::Other_Control
            || character.category() == QChar::Other_Format)
            return std::nullopt;
        sum += advance(character);
        if (sum > width + slack) {
            known.atLeast = int(sum - slack);
            return kMostPreviewLines;
        }
    }
    if (sum >= width - slack)
        return std::nullopt;
    known.atLeast = int(std::max<qreal>(sum - slack, 0));
    known.atMost = int(std::ceil(sum + slack));
    return 1;
}

// On a head of the text that is just wide enough to tell, so that a long preview costs no more than a short
// one.
int NotePreviewLines::shaped(const QString &preview, int width, NotePreviewMeasure &known) const
{
    for (qsizetype head = kFirstShapedHead;; head *= 2) {
        const QStringView measured = QStringView(preview).left(head);
        const bool whole = measured.size() == preview.size();
        const int advance = m_metrics.horizontalAdvance(measured.toString());
        known.atLeast = advance;
        if (whole)
            known.atMost = advance;
        if (advance > width)
            return kMostPreviewLines;
        if (whole)
            return 1;
    }
}

// Each character's advance is measured once.
qreal NotePreviewLines::advance(QChar character) const
{
    auto known = m_advances.constFind(character.unicode());
    if (known != m_advances.cend())
        return *known;
    const qreal measured = m_metricsF.horizontalAdvance(character);
    m_advances.insert(character.unicode(), measured);
    return measured;
}
