#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// "上一页", "第 N 页" and "下一页" under the trade table. The server tells no total, so the pager
// offers the next page only after a full one.
class TradeRecordPager : public QWidget
{
    Q_OBJECT
public:
    explicit TradeRecordPager(QWidget *parent = nullptr);

    void setPage(int page, bool hasNext);

    QPushButton *previousButton() const { return m_previous; }
    QPushButton *nextButton() const { return m_next; }
    QString pageText() const;

signals:
    void previousRequested();
    void nextRequested();

private:
    QPushButton *m_previous;
    QLabel *m_page;
    QPushButton *m_next;
};
