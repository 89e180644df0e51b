#pragma once

#include <QFont>
#include <QLabel>
#include <QList>

// A word-wrapped label of plain text that lays its text out once per width. A QLabel measures a wrapped text
// by laying it out afresh at every measure (its hint tries up to three widths, its least size two more, and
// each height asked at a width one more, asked again at every layout around it), shaping every character
// each time: a card of fifty plans with a description each spent most of a batch's time there. This one
// measures as the label does and keeps the sizes of the last widths asked until its text or its font
// changes; it draws as a QLabel draws.
class WrappedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit WrappedLabel(const QString &text, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

private:
    // The text's size laid out in lines of `width` pixels, as the label's painting lays it out.
    QSize textSize(int width) const;
    // The label's size for a width of its own (-1: the width it would choose), as a QLabel gives it.
    QSize sizeForWidth(int width) const;
    QSize extras() const;
    // Forgets the sizes kept when the text or the font is no longer the one they were measured in.
    void checkKept() const;

    struct Kept
    {
        int width;
        QSize size;
    };

    mutable QString m_keptText;
    mutable QFont m_keptFont;
    mutable QList<Kept> m_kept;
    // The widest piece of the text that no line breaks, found by the last layout; -1 before one.
    mutable int m_leastTextWidth = -1;
};
