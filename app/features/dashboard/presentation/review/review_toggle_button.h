#pragma once

#include <QToolButton>

// The button that opens and closes a review card: its icon alone, with no panel in any state, drawn by itself
// rather than by a style sheet (a tab holds thousands of closed cards, and a widget polished by a sheet keeps
// tens of kilobytes of rules of its own).
class ReviewToggleButton : public QToolButton
{
    Q_OBJECT
public:
    explicit ReviewToggleButton(QWidget *parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
