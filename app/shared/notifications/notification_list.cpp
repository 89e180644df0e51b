#include "shared/notifications/notification_list.h"

#include "shared/theme/app_theme.h"
#include "core/services/notification_center.h"
#include "shared/notifications/bell_glyph.h"
#include "shared/widgets/text_label.h"

#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int kEmptyIconSize = 32;

// The bell with a stroke through it: nothing to tell.
QPixmap silentBell(const QColor &color, qreal devicePixelRatio)
{
    QPixmap pixmap(QSize(kEmptyIconSize, kEmptyIconSize) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(BellGlyph::path(QSizeF(kEmptyIconSize, kEmptyIconSize)), color);
    painter.setPen(QPen(AppTheme::surface(), 5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(5, 4), QPointF(28, 27));
    painter.setPen(QPen(color, 2.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(5, 4), QPointF(28, 27));
    return pixmap;
}

} // namespace

NotificationList::NotificationList(int width, NotificationTile::ItemTap onItemTap, QWidget *parent)
    : QScrollArea(parent), m_width(width), m_onItemTap(std::move(onItemTap))
{
    setObjectName(QStringLiteral("notificationList"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    setFixedWidth(m_width);
    connect(&NotificationCenter::instance().version(), &ObservableBase::changed, this,
            &NotificationList::rebuild);
    rebuild();
}

QList<NotificationTile *> NotificationList::tiles() const
{
    QList<NotificationTile *> shown;
    if (!widget())
        return shown;
    for (auto *tile : widget()->findChildren<NotificationTile *>(Qt::FindDirectChildrenOnly))
        shown.append(tile);
    return shown;
}

// The old tiles go only after the event that changed the list: a tile's own click may have done it.
void NotificationList::rebuild()
{
    if (QWidget *old = takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("notificationListContent"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const QList<NotificationRecord> &records = NotificationCenter::instance().records();
    if (records.isEmpty()) {
        column->addWidget(emptyState());
        content->setFixedSize(m_width, emptyHeight);
        setWidget(content);
        setFixedHeight(emptyHeight);
        emit rebuilt();
        return;
    }
    QList<NotificationTile *> made;
    for (const NotificationRecord &record : records) {
        auto *tile = new NotificationTile(record, m_onItemTap, content);
        column->addWidget(tile);
        made.append(tile);
    }
    // The tiles are as wide as the list, less the scroll bar when they are too many to show at once.
    const auto heightAt = [&made](int tileWidth) {
        int total = 0;
        for (NotificationTile *tile : std::as_const(made)) {
            tile->setTileWidth(tileWidth);
            total += tile->sizeHint().height();
        }
        return total;
    };
    int total = heightAt(m_width);
    int tileWidth = m_width;
    if (total > maxHeight) {
        tileWidth = m_width - verticalScrollBar()->sizeHint().width();
        total = heightAt(tileWidth);
    }
    content->setFixedSize(tileWidth, total);
    setWidget(content);
    setFixedHeight(qMin(total, maxHeight));
    emit rebuilt();
}

QWidget *NotificationList::emptyState()
{
    auto *empty = new QWidget;
    empty->setObjectName(QStringLiteral("notificationEmptyState"));
    auto *column = new QVBoxLayout(empty);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addStretch(1);
    auto *icon = TextLabel::plain({}, empty);
    icon->setPixmap(silentBell(AppTheme::disabledText(), devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    QLabel *text = TextLabel::sized(QStringLiteral("暂无通知"), AppTheme::TextStyle::BodySmall,
                                    AppTheme::secondaryText(), empty);
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    column->addStretch(1);
    return empty;
}
