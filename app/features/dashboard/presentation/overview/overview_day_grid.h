#pragma once

#include "features/dashboard/presentation/overview/overview_day_table_data.h"

#include <QAbstractScrollArea>
#include <QList>
#include <QRect>

#include <optional>
#include <utility>

class AccountOverviewModel;

// The scrolled part of the day table, painted: per account a column group under the two header lines,
// and one 40-high line per day. Its horizontal bar moves the groups (header lines too), its vertical
// bar the day lines only. A tap on an open group's chevron folds it, anywhere on a folded group's
// head opens it, and on a grey star confirms that day. The wide layout takes the wheel before it
// does.
class OverviewDayGrid : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit OverviewDayGrid(AccountOverviewModel *model, QWidget *parent = nullptr);

    void setData(OverviewDayTableData data);
    const OverviewDayTableData &data() const { return m_data; }
    // The groups anew after a fold of a column group or a change of confirmations.
    void refresh();

    // The sum of the group widths.
    int contentWidth() const;
    // Where things are in the viewport at the current scroll positions, for hit tests and tests.
    QRect groupHeadRect(int account) const;
    QRect foldControlRect(int account) const;
    QRect starRect(int account, int day) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    struct Group
    {
        int x = 0;
        int width = 0;
        bool folded = false;
        qint64 accountId = 0;
    };

    void layOutGroups();
    void updateRanges();
    int dayAt(int y) const;
    std::optional<int> groupAt(int x) const;
    // The groups that reach into the viewport at the sideways position `hx`: [first, end). A group per
    // account, and the server may list tens of thousands: a paint walks only those shown.
    std::pair<int, int> shownGroups(int hx) const;
    // What a tap at the point would do: fold or open a group, or confirm a day.
    enum class Target { None, Fold, Star };
    Target targetAt(const QPoint &point, int *account, int *day) const;
    void paintHeader(QPainter &painter, int hx) const;
    void paintLines(QPainter &painter, int hx, int vy) const;

    AccountOverviewModel *m_model;
    OverviewDayTableData m_data;
    QList<Group> m_groups;
};
