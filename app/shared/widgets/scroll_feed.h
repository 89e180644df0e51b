#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class BatchesPerTurn;
class QAbstractScrollArea;
class QBoxLayout;
class QScrollBar;

// A column of rows made as the user scrolls toward its end, for a list whose rows are widgets (cards that
// open and close, rows with their own buttons) inside a scroll area. A list the server fills may hold tens
// of thousands of items: a widget for each at once held the window's thread for seconds, and a cap on how
// many get one hid the user's own records. The feed makes the first `batch` rows, and the next batch each
// time the scroll area's view comes within a screen of the last row made, one batch per turn of the event
// loop, so what a step costs is a batch whatever the list's length, and every row is reached by scrolling.
// It follows the nearest scroll area it lies in, found when it is shown. A column by default; a row (a strip
// of chips that scrolls sideways) follows its area's horizontal bar the same way.
//
// The rows lie in blocks of at most fifty, each shown and laid out at once, and every column keeps its
// heights at the widths last asked: laid out as one column, each row shown after its batch laid out every
// row before it, and each step re-measured them all (the scroll area asks two widths in turn, and a layout
// keeps one), so that a step at the end of forty thousand rows held the window for seconds. A step now lays
// out its own blocks and looks at the others. Each row keeps the length it asks along the feed.
//
// Home and End in its scroll area (a key that no part of a row took) go to the first and to the last row of
// all: End makes the rows still to make a batch per turn of the event loop, the view held at the end, as a
// user holds the bar there, until the last row lies in view; a move of the bar by the user meanwhile stops it.
class ScrollFeed : public QWidget
{
    Q_OBJECT
public:
    // A new row for the item at `index`, made with the feed as its parent (so that it is polished once);
    // the feed places it in a block.
    using MakeRow = std::function<QWidget *(int index)>;

    static constexpr int defaultBatch = 50;

    explicit ScrollFeed(QWidget *parent = nullptr);
    // Rows side by side when `orientation` is Qt::Horizontal.
    explicit ScrollFeed(Qt::Orientation orientation, QWidget *parent = nullptr);

    void setSpacing(int spacing);
    void setBatch(int rows);

    // Replaces every row with `total` rows that `make` makes, the first batch at once.
    void reset(int total, MakeRow make);
    // Makes at once every row up to `index` that is not made yet: a row the program must show (the one
    // just added, the one chosen).
    void reach(int index);

    int total() const { return m_total; }
    int made() const { return m_made; }
    // The row at `index`, or null while it is not made.
    QWidget *row(int index) const;

    // What Home and End do: the view at the first row; every row made and the view at the last.
    void toFirstRow();
    void toLastRow();

signals:
    // Rows `from` to `from + count - 1` were made.
    void rowsMade(int from, int count);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QScrollBar *bar() const;
    void follow();
    bool nextBatch(int rows);
    void check(int rows);
    bool stepToLastRow(int rows);
    bool lastRowShown() const;
    int rowsLength() const;
    void makeUpTo(int end);
    void addBlock(int from, int to);

    Qt::Orientation m_orientation;
    // The blocks of rows.
    QBoxLayout *m_blocks;
    QList<QPointer<QWidget>> m_madeRows;
    int m_spacing = 0;
    // A batch at a turn once the rows made have been laid out, when the view nears the last row or End runs.
    BatchesPerTurn *m_batches;
    QPointer<QAbstractScrollArea> m_area;
    MakeRow m_make;
    int m_total = 0;
    int m_made = 0;
    // Where End last put the bar while it runs; -1 when it does not.
    int m_toLastRowAt = -1;
};
