#pragma once

#include <QAbstractButton>

// The "Ai推演" badge of a position row: white semi-bold text on a violet gradient pill.
class PredictionBadge : public QAbstractButton
{
    Q_OBJECT
public:
    explicit PredictionBadge(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
