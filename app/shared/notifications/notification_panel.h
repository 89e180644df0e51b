#pragma once

#include "shared/notifications/notification_tile.h"
#include "shared/widgets/pop_over_layer.h"

#include <functional>

class NotificationList;

// The bell's pop-over (a click beside the card, or Escape, closes it) with a 340 px card whose right
// edge and top are given: "消息通知" and "✕" on top, the notification list, and "全部标为已读", which
// marks every notification read and closes.
class NotificationPanel : public PopOverLayer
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

    NotificationList *list() const { return m_list; }

private:
    QWidget *header();
    QWidget *footer();

    NotificationList *m_list = nullptr;
    Actions m_actions;
};
