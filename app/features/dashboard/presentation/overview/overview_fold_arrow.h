#pragma once

#include <QWidget>

class QVariantAnimation;

// The fold control of a compact account card: a down-pointing arrow, turned by half a turn while the
// card is open, turning over 200 ms.
class OverviewFoldArrow : public QWidget
{
    Q_OBJECT
public:
    explicit OverviewFoldArrow(bool open, QWidget *parent = nullptr);

    bool isOpen() const { return m_open; }
    void setOpen(bool open);
    qreal angle() const { return m_angle; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    bool m_open;
    qreal m_angle;
    QVariantAnimation *m_turn;
};
