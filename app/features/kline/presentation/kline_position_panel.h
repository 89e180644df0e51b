#pragma once

#include "features/kline/domain/position_figures.h"

#include <QList>
#include <QWidget>

#include <optional>

class QGridLayout;
class QLabel;

// The position panel of the chart dialog: "持仓信息" with the latest price, then two rows of four
// figures, each a small grey label above its value. The holding days can be tapped.
class KLinePositionPanel : public QWidget
{
    Q_OBJECT
public:
    explicit KLinePositionPanel(QWidget *parent = nullptr);

    // `latestPrice` none hides the price at the header's right.
    void setFigures(const QList<PositionFigures::Item> &items, std::optional<double> latestPrice);

signals:
    void holdingDaysClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *m_latestPrice;
    QGridLayout *m_grid;
    QList<QLabel *> m_labels;
    QList<QLabel *> m_values;
};
