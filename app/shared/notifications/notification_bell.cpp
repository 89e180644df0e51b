/*
 * Paints a bell button with an unread badge and opens or closes the notification panel. The count
 * lives in NotificationCenter, whose change signal causes a repaint, and m_panel tells whether a
 * panel is open. A click goes through toggle(), which gives a new panel callbacks into
 * closePanel() and onItemTap(). Tapping a record that leads to a prediction closes the panel and
 * then opens the dialog through AreaRoutes.
 */
#include "shared/notifications/notification_bell.h"

#include "shared/theme/app_theme.h"
#include "core/services/notification_center.h"
#include "shared/window/tray_service.h"
#include "shared/notifications/bell_glyph.h"
#include "shared/notifications/notification_panel.h"
#include "shared/navigation/area_routes.h"

#include <QJsonObject>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace {

constexpr int kBadgePadding = 4;

QString payloadText(const QJsonObject &payload, const QString &key)
{
    // A missing key and a value that is not a string both read as empty, so openPrediction() has
    // one case to test.
    const QJsonValue value = payload.value(key);
    return value.isString() ? value.toString() : QString();
}

} // namespace

NotificationBell::NotificationBell(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("NotificationBell"));
    setFixedSize(boxSize + badgeOverhang, boxSize + badgeOverhang);
    setToolTip(QStringLiteral("消息通知"));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    // update() has several overloads; qOverload picks the one without arguments.
    connect(&NotificationCenter::instance().unreadCount(), &ObservableBase::changed, this,
            qOverload<>(&QWidget::update));
}

NotificationBell::~NotificationBell()
{
    // The panel is made with the window, not the bell, and its callbacks capture this bell, so it
    // must not outlive it.
    if (m_panel)
        delete m_panel.data();
}

NotificationPanel *NotificationBell::panel() const
{
    return m_panel.data();
}

void NotificationBell::setTray(TrayService *tray)
{
    m_tray = tray;
}

QString NotificationBell::badgeText(int unreadCount)
{
    if (unreadCount <= 0)
        return {};
    // 99 is still written out; 100 is the first count shown as "99+".
    if (unreadCount < 100)
        return QString::number(unreadCount);
    return QStringLiteral("99+");
}

QRect NotificationBell::boxRect() const
{
    // The box sits at the bottom left of the widget, which leaves the overhang free above and to
    // the right for the badge.
    return QRect(0, badgeOverhang, boxSize, boxSize);
}

QSize NotificationBell::sizeHint() const
{
    return QSize(boxSize + badgeOverhang, boxSize + badgeOverhang);
}

void NotificationBell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect box = boxRect();
    // Dividing by 2.0 keeps the half pixel when the spare room around the glyph is odd.
    const QPointF glyphAt(box.x() + (boxSize - glyphSize) / 2.0, box.y() + (boxSize - glyphSize) / 2.0);
    const QColor colour = (m_hovered || isOpen()) ? AppTheme::accent() : AppTheme::secondaryText();
    painter.fillPath(BellGlyph::path(QSizeF(glyphSize, glyphSize)).translated(glyphAt), colour);
    const QString badge = badgeText(NotificationCenter::instance().unreadCount().value());
    if (!badge.isEmpty())
        paintBadge(painter, badge);
}

// A red circle on the box's top-right corner; "99+" stretches it to the left into a pill.
void NotificationBell::paintBadge(QPainter &painter, const QString &text)
{
    QFont font = AppTheme::font(AppTheme::TextStyle::Tiny);
    font.setBold(true);
    const int textWidth = QFontMetrics(font).horizontalAdvance(text);
    // Never narrower than it is high, so a short text gives a circle; a text 20 pixels wide asks
    // for 20 + 2 * 4 = 28.
    const int badgeWidth = qMax(badgeSize, textWidth + 2 * kBadgePadding);
    const QRectF badge(width() - badgeWidth, 0, badgeWidth, badgeSize);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppTheme::errorRed());
    painter.drawRoundedRect(badge, badgeSize / 2.0, badgeSize / 2.0);
    painter.setPen(AppTheme::onAccent());
    painter.setFont(font);
    painter.drawText(badge, Qt::AlignCenter, text);
}

void NotificationBell::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void NotificationBell::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QWidget::leaveEvent(event);
}

void NotificationBell::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt sends the release to the widget that was pressed even when the pointer has left it, so
    // letting go outside cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        toggle();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void NotificationBell::toggle()
{
    if (m_panel) {
        closePanel();
        return;
    }
    NotificationCenter::instance().markAllRead();
    (m_tray ? m_tray.data() : &TrayService::instance())->stopFlashing();
    QWidget *window = this->window();
    // The panel is placed in window coordinates, from the box's right edge and gapToPanel below
    // its bottom. The edges are summed from position and size because QRect::right() and bottom()
    // lie one pixel short of them.
    const QRect box(mapTo(window, boxRect().topLeft()), boxRect().size());
    NotificationPanel::Actions actions{[this] { closePanel(); },
                                       [this](const NotificationRecord &record) { onItemTap(record); }};
    m_panel = new NotificationPanel(window, box.x() + box.width(), box.y() + box.height() + gapToPanel,
                                    std::move(actions));
    update();
}

// The panel may be closing itself from one of its own handlers: it goes once they are done.
void NotificationBell::closePanel()
{
    if (NotificationPanel *panel = m_panel.data()) {
        // Cleared before the panel is hidden, so that a nested call finds nothing left to close
        // and the next toggle() opens a new panel without waiting for the deferred deletion.
        m_panel = nullptr;
        panel->hide();
        panel->deleteLater();
    }
    update();
}

void NotificationBell::onItemTap(const NotificationRecord &record)
{
    // The payload is dereferenced below, so this test must accept only records that have one. For
    // the others the panel stays open.
    if (!NotificationTile::leadsToPrediction(record))
        return;
    closePanel();
    // The payload is copied because the record is only borrowed from the caller. The timer lets
    // the tap's handler return first, and with the bell as its context the call is dropped if the
    // bell is deleted meanwhile.
    QTimer::singleShot(0, this, [this, payload = *record.payload] { openPrediction(payload); });
}

void NotificationBell::openPrediction(const QJsonObject &payload)
{
    const QString stockCode = payloadText(payload, QStringLiteral("stockCode"));
    const QString stockName = payloadText(payload, QStringLiteral("stockName"));
    QString market = payloadText(payload, QStringLiteral("market"));
    // A missing market falls back to "a", while a missing code or name opens nothing.
    if (market.isEmpty())
        market = QStringLiteral("a");
    if (stockCode.isEmpty() || stockName.isEmpty())
        return;
    // The task is not awaited: a QCoro coroutine starts at once and runs on after its Task object
    // is gone.
    AreaRoutes::open(AreaRoutes::aiPrediction, this,
                     {{QStringLiteral("stockCode"), stockCode},
                      {QStringLiteral("stockName"), stockName},
                      {QStringLiteral("market"), market}});
}
