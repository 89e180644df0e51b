/*
 * Watches the mouse on the content through an event filter and treats a press and a release as one
 * pull. The press records whether the content was at its top and where the pointer was; the
 * release compares the distance and may start refresh(). Movement in between is not followed, so
 * nothing shifts during the drag.
 */
#include "features/dashboard/presentation/common/pull_to_refresh.h"

#include "shared/widgets/spinner.h"

#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

PullToRefresh::PullToRefresh(QWidget *content, bool scrollBox, std::function<QCoro::Task<>()> onRefresh,
                             QWidget *parent)
    : QWidget(parent), m_content(content), m_spinner(new Spinner(this, 24)), m_onRefresh(std::move(onRefresh))
{
    setObjectName(QStringLiteral("pullToRefresh"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_spinner, 0, Qt::AlignHCenter);
    m_spinner->hide();
    if (!scrollBox) {
        layout->addWidget(content, 1);
        // Without a box the content itself is watched, and m_scrollArea stays null, which
        // isAtTop() relies on.
        content->installEventFilter(this);
        return;
    }
    auto *box = new QScrollArea(this);
    box->setFrameShape(QFrame::NoFrame);
    // Resizable content fills the box when it is shorter, so a short list can be pulled anywhere.
    box->setWidgetResizable(true);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    box->setWidget(content);
    // A scroll area receives its mouse events on the viewport, so the filter belongs there and not
    // on the area.
    box->viewport()->installEventFilter(this);
    layout->addWidget(box, 1);
    m_scrollArea = box;
}

PullToRefresh::PullToRefresh(QAbstractScrollArea *scrolling, std::function<QCoro::Task<>()> onRefresh,
                             QWidget *parent)
    : QWidget(parent), m_content(scrolling), m_scrollArea(scrolling), m_spinner(new Spinner(this, 24)),
      m_onRefresh(std::move(onRefresh))
{
    setObjectName(QStringLiteral("pullToRefresh"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_spinner, 0, Qt::AlignHCenter);
    m_spinner->hide();
    layout->addWidget(scrolling, 1);
    scrolling->viewport()->installEventFilter(this);
}

bool PullToRefresh::eventFilter(QObject *watched, QEvent *event)
{
    // Every event of the content passes here; only a press or release is a mouse event.
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(watched, event);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // A press with another button, or away from the top, leaves this false, and the release
        // that follows does nothing.
        m_pulling = mouse->button() == Qt::LeftButton && isAtTop();
        // Global coordinates keep the distance right even if the watched widget moves between
        // press and release.
        m_startY = mouse->globalPosition().y();
        break;
    case QEvent::MouseButtonRelease:
        // The threshold itself counts: pressed at 200, a release at 264 refreshes and one at 263
        // does not. An upward drag gives a negative distance.
        if (m_pulling && !m_refreshing && mouse->globalPosition().y() - m_startY >= pullThreshold)
            refresh();
        m_pulling = false;
        break;
    default:
        break;
    }
    // The base filter returns false, so the content still gets its clicks.
    return QWidget::eventFilter(watched, event);
}

bool PullToRefresh::isAtTop() const
{
    return !m_scrollArea || m_scrollArea->verticalScrollBar()->value() == 0;
}

QCoro::Task<> PullToRefresh::refresh()
{
    // The widget may be gone when the refresh completes; the guard is checked before any member is
    // touched again.
    QPointer guard(this);
    // Set before the wait, so a further pull during a refresh starts no second one.
    m_refreshing = true;
    m_spinner->show();
    co_await m_onRefresh();
    if (!guard)
        co_return;
    m_spinner->hide();
    m_refreshing = false;
}
