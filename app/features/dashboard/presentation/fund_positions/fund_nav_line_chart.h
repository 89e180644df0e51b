#pragma once

#include <QList>
#include <QWidget>

// The NAV history of a fund as one blue line over a fading blue area, with five labelled grid lines
// and the last value marked at its point. Purely for reading: no hover, zoom or dates.
class FundNavLineChart : public QWidget
{
    Q_OBJECT
public:
    explicit FundNavLineChart(QList<double> values, QWidget *parent = nullptr);

    const QList<double> &values() const { return m_values; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<double> m_values;
};
