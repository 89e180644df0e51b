/*
 * Measures a label through QLabel once for each distinct set of inputs and answers both hints from
 * one table shared by all instances. A change of text, font, margins or alignment makes another
 * key, so nothing has to be invalidated.
 */
#include "features/notebook/presentation/widgets/note_folder_icon.h"

#include <QHash>

namespace {

// The icons told apart: few, but a server could give each folder another, so the kept measures stay few.
constexpr qsizetype kKeptMeasures = 64;

} // namespace

NoteFolderIcon::NoteFolderIcon(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
}

QSize NoteFolderIcon::sizeHint() const
{
    return hints().size;
}

QSize NoteFolderIcon::minimumSizeHint() const
{
    return hints().minimum;
}

NoteFolderIcon::Hints NoteFolderIcon::hints() const
{
    static QHash<QString, Hints> measured;
    // The font may come from a style sheet, which is applied at polishing; the key must not be
    // built from the font before it.
    ensurePolished();
    const QMargins margins = contentsMargins();
    const QString key = text() + QChar(0) + font().key()
                        + QStringLiteral("|%1,%2,%3,%4|%5|%6")
                              .arg(margins.left())
                              .arg(margins.top())
                              .arg(margins.right())
                              .arg(margins.bottom())
                              .arg(margin())
                              .arg(int(alignment()));
    if (const auto kept = measured.constFind(key); kept != measured.cend())
        return *kept;
    // The table is emptied whole: with 64 kept, a 65th key leaves only itself, and the others are
    // measured again when asked.
    if (measured.size() >= kKeptMeasures)
        measured.clear();
    const Hints fresh{QLabel::sizeHint(), QLabel::minimumSizeHint()};
    measured.insert(key, fresh);
    return fresh;
}
