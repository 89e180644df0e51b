#pragma once

#include <QJsonObject>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

// Where the NAV line chart puts everything in an area of a given size, without painting: the plot
// from x = 46 to W − 12 and y = 14 to H − 22, five grid lines labelled from the highest value down,
// one point per value spread evenly across, and the last value marked. A flat series is widened by
// 0.01 each way so that it runs through the middle.
struct FundNavChartGeometry
{
    struct GridLine
    {
        qreal y = 0;
        QString label;
    };

    // Nothing is drawn: no values, or an area too small for the plot.
    bool empty = true;
    QRectF plot;
    double low = 0;
    double high = 0;
    QList<GridLine> grid;
    QList<QPointF> points;
    QString lastLabel;

    static FundNavChartGeometry of(const QList<double> &values, QSizeF area);
    // The numeric closes of the k-line rows, in their order; rows without one are skipped.
    static QList<double> navValues(const QList<QJsonObject> &rows);
};
