#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

// A painted table of day rows under grey heads (first column left, last right, any other centred),
// or its empty text; fast for the three years of daily rows of a fund.
class FundDayTable : public QWidget
{
    Q_OBJECT
public:
    struct Cell
    {
        QString text;
        QColor colour;
        bool bold = false;
    };
    using Row = QList<Cell>;

    FundDayTable(QStringList heads, QString emptyText, QWidget *parent = nullptr);

    void setRows(QList<Row> rows);
    const QList<Row> &rows() const { return m_rows; }
    QString emptyText() const { return m_emptyText; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int contentHeight() const;
    void paintRow(QPainter &painter, int top, const QList<Cell> &cells, bool head) const;

    QStringList m_heads;
    QString m_emptyText;
    QList<Row> m_rows;
};
