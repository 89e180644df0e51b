#pragma once

#include <QList>
#include <QWidget>

#include <functional>

class QAbstractScrollArea;
class WidgetWindow;

// A scrolled column of rows of one height that the user reorders by dragging a row's handle; pressing
// anywhere else on a row starts no drag. The row follows the pointer while it is dragged, the list
// scrolls when the pointer nears its edge, and the list reports the move once the row is dropped. A row
// is made only while it is in view (`WidgetWindow`), so a list of any length costs the rows on screen,
// and every row is reached.
class MobileReorderList : public QWidget
{
    Q_OBJECT
public:
    struct Row
    {
        QWidget *widget = nullptr;
        QWidget *handle = nullptr;
    };
    // The row of the item at `index` of the owner's list, its widget made with `parent` as its parent.
    using MakeRow = std::function<Row(int index, QWidget *parent)>;

    explicit MobileReorderList(QWidget *parent = nullptr);

    // Replaces the rows with `total` rows that `make` makes, all as high as the first one.
    void setRows(int total, MakeRow make);
    int rowCount() const;
    // The rows made, those in view and the one dragged, in their order.
    QList<QWidget *> madeRows() const;
    QAbstractScrollArea *scrollArea() const;

signals:
    // The row at `from` was dropped at its final position `to` (positions counted from 0).
    void reordered(int from, int to);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The item of a row's place: its own, except for the places a drag has passed over.
    int itemAt(int place) const;
    QWidget *makeRow(int place, QWidget *parent);
    int placeOfHandle(const QObject *handle) const;
    void beginDrag(int place, QWidget *handle);
    void dragTo(int y);
    void endDrag(QWidget *handle);
    void setDragged(QWidget *row, bool dragged);

    WidgetWindow *m_window;
    MakeRow m_make;
    // While a row is dragged: its first and current places.
    int m_dragFrom = -1;
    int m_dragAt = -1;
};
