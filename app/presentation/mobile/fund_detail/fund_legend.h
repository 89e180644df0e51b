#pragma once

class QColor;
class QString;
class QWidget;

// A legend entry of the fund charts: a short bar of the chart's colour beside a small grey text.
class FundLegend
{
public:
    static QWidget *entry(const QColor &colour, const QString &text);
};
