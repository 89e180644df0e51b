#pragma once

#include "core/services/notification_record.h"

#include <QWidget>

#include <functional>

class QLabel;

// One notification of the bell's list: a red dot while unread, the title on one line, the message on
// at most two, and how long ago it came; a title or message cut with "…" shows whole, with the other, in
// the tile's tooltip. A click marks every notification read and, for one that
// leads somewhere, hands the record to `onItemTap`.
class NotificationTile : public QWidget
{
    Q_OBJECT
public:
    using ItemTap = std::function<void(const NotificationRecord &)>;

    NotificationTile(NotificationRecord record, ItemTap onItemTap, QWidget *parent = nullptr);

    // Fixes the tile's width and fits the texts to it at once, so that its height is known before
    // it is shown.
    void setTileWidth(int width);

    const NotificationRecord &record() const { return m_record; }
    // The texts as shown (the message cut to two lines).
    QString titleText() const;
    QString messageText() const;
    QString timeText() const;

    // Whether a click on the record opens something: its payload's "route" is "ai_prediction".
    static bool leadsToPrediction(const NotificationRecord &record);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void fitTexts();
    void handleTap();

    NotificationRecord m_record;
    ItemTap m_onItemTap;
    QLabel *m_title;
    QLabel *m_message;
    QLabel *m_time;
    bool m_hovered = false;
    // The width the texts were last cut for: a tile is resized to the width it was given.
    int m_fittedWidth = -1;
};
