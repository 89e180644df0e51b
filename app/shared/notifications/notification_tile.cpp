#include "shared/notifications/notification_tile.h"

#include "shared/theme/app_theme.h"
#include "core/services/notification_center.h"
#include "shared/notifications/notification_time_text.h"
#include "shared/widgets/elided_lines.h"
#include "shared/widgets/text_label.h"
#include "shared/widgets/tool_tip_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr int kTileSideMargin = 14;
constexpr int kDotSize = 8;
// The dot sits in the middle of the title's line.
constexpr int kTitleLineHeight = 17;
constexpr int kDotGap = 10;
constexpr int kMessageLines = 2;

// The unread mark; it keeps its place when read, so that the texts do not move.
class UnreadDot : public QWidget
{
public:
    UnreadDot(bool unread, QWidget *parent) : QWidget(parent), m_unread(unread)
    {
        setFixedSize(kDotSize, kTitleLineHeight);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_unread)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::errorRed());
        painter.drawEllipse(QRect(0, (height() - kDotSize) / 2, kDotSize, kDotSize));
    }

private:
    bool m_unread;
};

QLabel *textLine(const QString &text, AppTheme::TextStyle style, const QColor &color, QWidget *parent)
{
    QLabel *label = TextLabel::sized(text, style, color, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

NotificationTile::NotificationTile(NotificationRecord record, ItemTap onItemTap, QWidget *parent)
    : QWidget(parent), m_record(std::move(record)), m_onItemTap(std::move(onItemTap))
{
    setObjectName(QStringLiteral("notificationTile"));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(kTileSideMargin, 10, kTileSideMargin, 10);
    row->setSpacing(kDotGap);
    auto *dot = new UnreadDot(!m_record.read, this);
    dot->setObjectName(QStringLiteral("unreadDot"));
    row->addWidget(dot, 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    m_title = textLine(QString(), AppTheme::TextStyle::Caption,
                       AppTheme::textColor(AppTheme::TextStyle::Body), this);
    QFont titleFont = m_title->font();
    titleFont.setWeight(QFont::DemiBold);
    m_title->setFont(titleFont);
    m_message = textLine(QString(), AppTheme::TextStyle::Footnote, AppTheme::secondaryText(), this);
    m_time = textLine(NotificationTimeText::format(m_record.timestamp), AppTheme::TextStyle::Tiny,
                      AppTheme::secondaryText(), this);
    column->addWidget(m_title);
    column->addWidget(m_message);
    column->addWidget(m_time);
    row->addLayout(column, 1);
}

void NotificationTile::setTileWidth(int width)
{
    setFixedWidth(width);
    fitTexts();
}

QString NotificationTile::titleText() const
{
    return m_title->text();
}

QString NotificationTile::messageText() const
{
    return m_message->text();
}

QString NotificationTile::timeText() const
{
    return m_time->text();
}

bool NotificationTile::leadsToPrediction(const NotificationRecord &record)
{
    return record.payload
           && record.payload->value(QStringLiteral("route")).toString() == QLatin1String("ai_prediction");
}

void NotificationTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Light blue under the pointer, a paler blue while unread.
    QColor ground = AppTheme::surface();
    if (m_hovered)
        ground = AppTheme::infoBackground();
    else if (!m_record.read)
        ground = AppTheme::hoverBackground();
    painter.fillRect(rect(), ground);
    painter.setPen(AppTheme::divider());
    painter.drawLine(0, height() - 1, width(), height() - 1);
}

void NotificationTile::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitTexts();
}

void NotificationTile::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void NotificationTile::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QWidget::leaveEvent(event);
}

void NotificationTile::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        handleTap();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

// The texts' width follows from the tile's, so that the cut falls where the tile ends.
// Cut once for each width: the list gives every tile its width, and the tile is then resized to it;
// cutting hundreds of long texts again held the window.
void NotificationTile::fitTexts()
{
    const int width = qMax(1, this->width() - 2 * kTileSideMargin - kDotSize - kDotGap);
    if (std::exchange(m_fittedWidth, width) == width)
        return;
    const QString title = m_title->fontMetrics().elidedText(m_record.title, Qt::ElideRight, width);
    const ElidedLines::Fitted message
        = ElidedLines::fit(m_record.message, m_message->font(), width, kMessageLines);
    m_title->setText(title);
    m_message->setText(message.text);
    // What was cut to fit shows whole in the tile's tooltip; the texts were bounded when they came.
    const bool cut = title != m_record.title || message.cut;
    setToolTip(cut ? ToolTipText::plain(m_record.title + u'\n' + m_record.message) : QString());
}

// Marking all read redraws the list, which replaces this tile only after the click is handled.
void NotificationTile::handleTap()
{
    if (!m_record.read)
        NotificationCenter::instance().markAllRead();
    if (leadsToPrediction(m_record) && m_onItemTap)
        m_onItemTap(m_record);
}
