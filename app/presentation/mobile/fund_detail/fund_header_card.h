#pragma once

#include "presentation/mobile/fund_detail/fund_header_figures.h"

#include <QList>
#include <QWidget>

class QGridLayout;

// The white card of key figures at the top of the fund detail page: four rows of three cells, a grey
// label above a bold value shrunk to fit; the hold-days cell is underlined and asks for the first buy
// time on a click.
class FundHeaderCard : public QWidget
{
    Q_OBJECT
public:
    explicit FundHeaderCard(QWidget *parent = nullptr);

    void setCells(const QList<FundHeaderFigures::Cell> &cells);

signals:
    void buyTimeRequested();

private:
    QWidget *cell(const FundHeaderFigures::Cell &cell, int index);

    QGridLayout *m_grid;
};
