#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>

class QAbstractScrollArea;
class Spinner;

// Pull-to-refresh of the compact layout: dragging the content down from its top by more than a
// threshold and letting go runs the refresh, with a spinner above the content until it completes.
// With `scrollBox` the content sits in a box that always scrolls and is at least as tall as the space
// given; without it the content is used as it is and always counts as being at its top. Content that
// scrolls itself (a list that makes its rows as they come into view) is pulled when scrolled to its top.
class PullToRefresh : public QWidget
{
    Q_OBJECT
public:
    static constexpr int pullThreshold = 64;

    PullToRefresh(QWidget *content, bool scrollBox, std::function<QCoro::Task<>()> onRefresh,
                  QWidget *parent = nullptr);
    PullToRefresh(QAbstractScrollArea *scrolling, std::function<QCoro::Task<>()> onRefresh,
                  QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }
    bool isRefreshing() const { return m_refreshing; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isAtTop() const;
    QCoro::Task<> refresh();

    QWidget *m_content;
    QAbstractScrollArea *m_scrollArea = nullptr;
    Spinner *m_spinner;
    std::function<QCoro::Task<>()> m_onRefresh;
    bool m_refreshing = false;
    bool m_pulling = false;
    qreal m_startY = 0;
};
