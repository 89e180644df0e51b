#pragma once

#include "core/services/notification_record.h"

#include <QPointer>
#include <QWidget>

class NotificationPanel;
class TrayService;

// The bell of the main screen's top bars: a 28 × 28 bell, blue under the pointer or while its panel is
// open, with a red badge of the unread count ("99+" from 100). A click opens the notification panel
// under it, which marks everything read and stops the tray's flashing; a click on the bell again, on
// "✕" or beside the panel closes it. A notification of a finished AI forecast opens the forecast of
// its stock.
class NotificationBell : public QWidget
{
    Q_OBJECT
public:
    static constexpr int boxSize = 28;
    static constexpr int glyphSize = 20;
    static constexpr int badgeSize = 16;
    // The badge reaches this far beyond the box's top and right edges.
    static constexpr int badgeOverhang = 2;
    static constexpr int gapToPanel = 6;

    explicit NotificationBell(QWidget *parent = nullptr);
    ~NotificationBell() override;

    // The tray whose flashing opening stops; the application's unless set.
    void setTray(TrayService *tray);

    bool isOpen() const { return !m_panel.isNull(); }
    NotificationPanel *panel() const;
    // Empty at 0, the count up to 99, then "99+".
    static QString badgeText(int unreadCount);
    // Where the bell itself is drawn, within the widget.
    QRect boxRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void toggle();
    void closePanel();
    void onItemTap(const NotificationRecord &record);
    void openPrediction(const QJsonObject &payload);
    void paintBadge(QPainter &painter, const QString &text);

    QPointer<TrayService> m_tray;
    QPointer<NotificationPanel> m_panel;
    bool m_hovered = false;
};
