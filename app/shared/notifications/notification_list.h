#pragma once

#include "shared/notifications/notification_tile.h"

#include <QList>
#include <QScrollArea>

class BatchesPerTurn;

// The notification centre's records in the bell's panel, newest first, redrawn whenever the list
// changes (a notification that comes while the panel is open shows at once). At most `maxHeight`
// high, scrolling beyond; "暂无通知" under a crossed-out bell when there is none. The first
// `tilesPerTurn` tiles come with the panel and the rest a batch per turn of the event loop, in order,
// to the last record: hundreds of tiles made, styled and measured in one turn held the window a quarter
// of a second.
class NotificationList : public QScrollArea
{
    Q_OBJECT
public:
    static constexpr int maxHeight = 280;
    static constexpr int emptyHeight = 120;
    static constexpr int tilesPerTurn = 25;

    NotificationList(int width, NotificationTile::ItemTap onItemTap, QWidget *parent = nullptr);

    // The tiles made so far, newest first.
    QList<NotificationTile *> tiles() const;
    // Whether tiles are still to come at the next turns.
    bool isFilling() const;

signals:
    // The list was redrawn and may have another height.
    void rebuilt();

private:
    void rebuild();
    bool addTiles(qsizetype count);
    int madeHeight(int from, int tileWidth) const;
    QWidget *emptyState();

    int m_width;
    NotificationTile::ItemTap m_onItemTap;
    // The records of the last rebuild, the list's content, the tiles made of them so far, and the tiles'
    // width and heights.
    QList<NotificationRecord> m_records;
    QWidget *m_content = nullptr;
    QList<NotificationTile *> m_made;
    int m_tileWidth = 0;
    int m_total = 0;
    BatchesPerTurn *m_tileBatches;
};
