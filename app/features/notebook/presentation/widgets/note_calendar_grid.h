#pragma once

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>

#include <optional>

// The month grid of the notebook's calendar: the weekday heads from Sunday, then whole weeks of day
// cells, each 1.3 times as wide as high. Days of the other months are grey and take no tap. The picked
// day is a filled accent cell, today an accent number, a day with notes has a dot under its number.
// A tap on a day of the month reports its key.
class NoteCalendarGrid : public QWidget
{
    Q_OBJECT
public:
    struct Cell
    {
        QDate date;
        bool inMonth = false;
        bool today = false;
        bool picked = false;
        bool hasNotes = false;
    };

    explicit NoteCalendarGrid(QWidget *parent = nullptr);

    void setMonth(const QDate &month, const QDate &today, const std::optional<QString> &picked,
                  const QSet<QString> &daysWithNotes);

    const QList<Cell> &cells() const { return m_cells; }
    QRect cellRect(int index) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    void dayTapped(const QString &dayKey);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int rows() const;
    qreal cellHeight(int width) const;
    void paintCell(QPainter &painter, const Cell &cell, const QRectF &box) const;

    QList<Cell> m_cells;
};
