#pragma once

#include <QList>
#include <QWidget>

class QVBoxLayout;

// A column of rows that the user reorders by dragging a row's handle; pressing anywhere else on a row
// starts no drag. The row follows the pointer while it is dragged, and the list reports the move once
// the row is dropped.
class MobileReorderList : public QWidget
{
    Q_OBJECT
public:
    struct Row
    {
        QWidget *widget = nullptr;
        QWidget *handle = nullptr;
    };

    explicit MobileReorderList(QWidget *parent = nullptr);

    // Replaces the rows; the list takes ownership of the widgets.
    void setRows(const QList<Row> &rows);
    int rowCount() const { return static_cast<int>(m_rows.size()); }

signals:
    // The row at `from` was dropped at its final position `to` (positions counted from 0).
    void reordered(int from, int to);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void beginDrag(int row);
    void dragTo(const QPoint &inList);
    void endDrag();
    int rowOfHandle(const QObject *handle) const;
    void setDragged(QWidget *row, bool dragged);

    QVBoxLayout *m_layout;
    QList<Row> m_rows;
    // While a row is dragged: its first and current positions, and the row centres when it started.
    int m_dragFrom = -1;
    int m_dragAt = -1;
    QList<int> m_centres;
};
