#pragma once

#include <QLabel>

// One line of text that is cut with an ellipsis when it does not fit; text() stays whole. Its width is
// the layout's to give; its hints measure only the text's start, as much as a line can show: a list of
// hundreds of rows, each measuring a long name whole, held the window.
//
// A text that reads from the right (Arabic, Hebrew) is laid out from the right, as a label lays it out,
// and cut at its logical end. A cut text shows whole in the tooltip the pointer raises, unless the label
// was given a tooltip of its own.
class ElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ElidedLabel(const QString &text, QWidget *parent = nullptr);

    // The characters measured for the hints: more than a label as wide as a screen shows.
    static constexpr qsizetype measuredCharacters = 64;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // The text as the label's width shows it: whole, or its start and "…".
    QString shownText() const;
};
