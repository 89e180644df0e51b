#pragma once

#include "features/dashboard/presentation/header/statistics_figures.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;

// The selected account's figures above its tabs: in the wide layout a card with the net asset, the
// total profit and the drawdown beside a grid of ten figures; in the compact layout two rows of
// figures and the drawdown line. Money figures follow the application-wide hide-amounts switch, whose
// only control is the eye of the wide card.
class StatisticsHeader : public QWidget
{
    Q_OBJECT
public:
    struct Display
    {
        StatisticsFigures figures;
        bool loaded = false;  // figures applied since the last reset
        bool loading = false; // a visible load of the selected account runs
        bool isFund = false;
        QString currencySymbol = QStringLiteral("¥");

        bool operator==(const Display &) const = default;
    };

    explicit StatisticsHeader(QWidget *parent = nullptr);

    void setDisplay(const Display &display);
    const Display &display() const { return m_display; }
    void setCompact(bool compact);
    bool isCompact() const { return m_compact; }

private:
    struct Cell
    {
        QString caption;
        QString value;
        bool isMoney = false;
        bool isProfit = false;
    };

    void rebuild();
    // What the header's make-up depends on: the layout, the captions and the compact drawdown line. New
    // figures of the same make-up change the texts of the labels there are instead of making them again.
    QStringList makeUp(const QList<Cell> &shown) const;
    void showFigures(const QList<Cell> &shown);
    void showCell(QLabel *value, const Cell &cell) const;
    void showCardFigures();
    void showDrawdownLine();
    // The grid's cells in the order they are made: the first row, then the second.
    QList<Cell> cells() const;
    QList<Cell> firstRow() const;
    QList<Cell> secondRow() const;
    QWidget *buildWide();
    QWidget *buildWideCard();
    QWidget *buildCompact();
    QWidget *buildDrawdownLine();
    QWidget *buildUpdateNote();
    QWidget *buildRows(const QList<Cell> &first, const QList<Cell> &second);
    QWidget *buildCell(const Cell &cell);
    QList<Cell> wideFirstRow() const;
    QList<Cell> wideSecondRow() const;
    QList<Cell> compactFirstRow() const;
    QList<Cell> compactSecondRow() const;
    // A fund account's second row, the same in both layouts.
    QList<Cell> fundSecondRow() const;
    // The card's large figures: hidden, loading, the amount, or "--".
    QString cardAmount(const QString &text) const;
    QColor cardTone(const QString &text) const;
    QString cellText(const Cell &cell) const;

    Display m_display;
    bool m_compact = false;
    QWidget *m_content = nullptr;
    QStringList m_builtMakeUp;
    // The labels of m_content that show figures; the cells' in the order of cells().
    QList<QLabel *> m_cellValues;
    QLabel *m_netAsset = nullptr;
    QLabel *m_totalProfit = nullptr;
    QLabel *m_cardDrawdown = nullptr;
    QLabel *m_drawdownIcon = nullptr;
    QLabel *m_drawdownText = nullptr;
};
