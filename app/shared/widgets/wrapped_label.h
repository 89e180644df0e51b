#pragma once

#include <QFont>
#include <QLabel>
#include <QList>
#include <QTextLayout>

#include <memory>

// A word-wrapped label of plain text that shapes its text once. A QLabel measures a wrapped text by laying
// it out afresh at every measure (its hint tries up to three widths, its least size two more, each height
// asked at a width one more), shaping every character again each time: a card of fifty plans with a
// description each spent most of a batch's time there. This one keeps the text shaped and lays it out at a
// width as the label would, keeping the sizes of the last widths asked; it draws as a QLabel draws.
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
    QTextLayout &shaped() const;

    struct Kept
    {
        int width;
        QSize size;
    };

    mutable std::unique_ptr<QTextLayout> m_shaped;
    mutable QString m_shapedText;
    mutable QFont m_shapedFont;
    mutable QList<Kept> m_kept;
};
