#include "shared/notifications/notification_list.h"

#include "shared/theme/app_theme.h"
#include "core/services/notification_center.h"
#include "core/utils/batches_per_turn.h"
#include "shared/notifications/bell_glyph.h"
#include "shared/widgets/text_label.h"

#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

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
    : QScrollArea(parent),
      m_width(width),
      m_onItemTap(std::move(onItemTap)),
      m_tileBatches(new BatchesPerTurn(tilesPerTurn, [this](qsizetype count) { return addTiles(count); }, this))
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
    return m_made;
}

bool NotificationList::isFilling() const
{
    return m_tileBatches->isRunning();
}

// The old tiles go only after the event that changed the list: a tile's own click may have done it.
void NotificationList::rebuild()
{
    m_tileBatches->stop();
    m_made.clear();
    if (QWidget *old = takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("notificationListContent"));
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_records = NotificationCenter::instance().records();
    if (m_records.isEmpty()) {
        column->addWidget(emptyState());
        m_content->setFixedSize(m_width, emptyHeight);
        setWidget(m_content);
        setFixedHeight(emptyHeight);
        emit rebuilt();
        return;
    }
    m_tileBatches->start();
    setWidget(m_content);
    setFixedHeight(qMin(m_total, maxHeight));
    emit rebuilt();
}

// The next `count` tiles, under those made, the list's content growing by their height. The first batch,
// made before the content is shown, sets the tiles' width: the list's, less the scroll bar when they are too
// many to show at once (the first batch is more than the list shows whenever another batch follows).
bool NotificationList::addTiles(qsizetype count)
{
    const int from = int(m_made.size());
    const int end = int(std::min(from + count, m_records.size()));
    for (int index = from; index < end; ++index) {
        auto *tile = new NotificationTile(m_records.at(index), m_onItemTap, m_content);
        m_content->layout()->addWidget(tile);
        m_made.append(tile);
    }
    if (from == 0) {
        m_tileWidth = m_width;
        m_total = madeHeight(0, m_tileWidth);
        if (m_total > maxHeight) {
            m_tileWidth = m_width - verticalScrollBar()->sizeHint().width();
            m_total = madeHeight(0, m_tileWidth);
        }
    } else {
        m_total += madeHeight(from, m_tileWidth);
    }
    m_content->setFixedSize(m_tileWidth, m_total);
    if (from > 0) {
        for (NotificationTile *tile : m_made.sliced(from))
            tile->show();
    }
    return m_made.size() < m_records.size();
}

// The height of the tiles made from `from` on, each given `tileWidth`.
int NotificationList::madeHeight(int from, int tileWidth) const
{
    int total = 0;
    for (NotificationTile *tile : m_made.sliced(from)) {
        tile->setTileWidth(tileWidth);
        total += tile->sizeHint().height();
    }
    return total;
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
