#pragma once

#include "shared/notifications/notification_tile.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QFrame;
class NotificationList;

// The bell's pop-over: a transparent layer over the whole window (a click on it, or Escape, closes
// the pop-over) with a 340 px card whose right edge and top are given: "消息通知" and "✕" on top, the
// notification list, and "全部标为已读", which marks every notification read and closes.
class NotificationPanel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int panelWidth = 340;

    struct Actions
    {
        std::function<void()> close;
        NotificationTile::ItemTap itemTap;
    };

    // `right` and `top` are in the coordinates of `window`, which the layer covers.
    NotificationPanel(QWidget *window, int right, int top, Actions actions);

    QFrame *card() const { return m_card; }
    NotificationList *list() const { return m_list; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *header();
    QWidget *footer();
    void coverWindow();
    void placeCard();

    QPointer<QWidget> m_window;
    QFrame *m_card;
    NotificationList *m_list = nullptr;
    int m_right;
    int m_top;
    Actions m_actions;
};
