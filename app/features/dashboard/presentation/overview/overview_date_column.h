#pragma once

#include <QAbstractScrollArea>
#include <QStringList>

// The fixed date column of the day table, painted: the day count beside header line 1, "时间"
// beside header line 2, then one 40-high cell per day. Its vertical bar follows the day lines; the
// user never scrolls it directly (the wide layout takes the wheel).
class OverviewDateColumn : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit OverviewDateColumn(QWidget *parent = nullptr);

    void setLabels(QStringList labels);
    const QStringList &labels() const { return m_labels; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void updateRange();

    QStringList m_labels;
};
