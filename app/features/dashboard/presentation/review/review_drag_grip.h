#pragma once

#include <QWidget>

// The small corner grip of a resizable box: dragging it up or down reports how far the pointer moved
// since the last report.
class ReviewDragGrip : public QWidget
{
    Q_OBJECT
public:
    explicit ReviewDragGrip(QWidget *parent = nullptr);

signals:
    void dragged(int dy);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    int m_lastY = 0;
};
