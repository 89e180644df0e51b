#pragma once

#include "shared/notifications/notification_tile.h"

#include <QScrollArea>

// The notification centre's records in the bell's panel, newest first, redrawn whenever the list
// changes (a notification that comes while the panel is open shows at once). At most `maxHeight`
// high, scrolling beyond; "暂无通知" under a crossed-out bell when there is none.
class NotificationList : public QScrollArea
{
    Q_OBJECT
public:
    static constexpr int maxHeight = 280;
    static constexpr int emptyHeight = 120;

    NotificationList(int width, NotificationTile::ItemTap onItemTap, QWidget *parent = nullptr);

    QList<NotificationTile *> tiles() const;

signals:
    // The list was redrawn and may have another height.
    void rebuilt();

private:
    void rebuild();
    QWidget *emptyState();

    int m_width;
    NotificationTile::ItemTap m_onItemTap;
};
