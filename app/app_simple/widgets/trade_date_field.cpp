/*
 * Shows a trade's moment as text and lets a click change it through a picker laid over the window.
 * m_dateTime holds the value, and setDateTime changes it together with the text. A picker starts
 * from m_dateTime and reports back to setDateTime, while m_picker is a QPointer and turns null
 * once the picker has deleted itself.
 */
#include "app_simple/widgets/trade_date_field.h"

#include "shared/theme/app_theme.h"
#include "app_simple/widgets/trade_date_picker.h"
#include "app_simple/widgets/trade_icons.h"
#include "core/utils/clock.h"
#include "core/utils/date_utils.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

TradeDateField::TradeDateField(QWidget *parent)
    : QFrame(parent),
      m_dateTime(Clock::now()),
      m_text(TextLabel::plain())
{
    // The style sheet below selects by this name, which keeps the border and background off the
    // labels inside.
    setObjectName(QStringLiteral("tradeDateField"));
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(38);
    setStyleSheet(QStringLiteral("#tradeDateField { background: %1; border: 1px solid %2;"
                                 " border-radius: 6px; }")
                      .arg(AppTheme::surface().name(), AppTheme::divider().name()));
    auto *icon = TextLabel::plain();
    icon->setPixmap(TradeIcons::calendar(AppTheme::secondaryText(), 16));
    m_text->setObjectName(QStringLiteral("tradeDateText"));
    auto *tag = TextLabel::plain(QStringLiteral("选择"));
    tag->setFont(AppTheme::font(AppTheme::TextStyle::Caption));
    tag->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 4px; padding: 2px 6px;")
                           .arg(AppTheme::accent().name(), AppTheme::hoverBackground().name()));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(8);
    row->addWidget(icon);
    row->addWidget(m_text, 1);
    row->addWidget(tag);
    setDateTime(m_dateTime);
}

// The text stops at the minute, but m_dateTime keeps the seconds it was given.
void TradeDateField::setDateTime(const QDateTime &dateTime)
{
    m_dateTime = dateTime;
    m_text->setText(dateTime.toString(DateUtils::minuteFormat));
}

void TradeDateField::showPcDatePicker()
{
    hidePcCalendar();
    QWidget *host = window();
    // A hidden field gives no place to open under, and a field that is itself the window has no
    // host to lay the picker over.
    if (!isVisible() || host == this)
        return;
    // The picker is a child of the host, so it needs the field's rectangle in the host's
    // coordinates and not in the parent's.
    const QRect anchor(mapTo(host, QPoint(0, 0)), size());
    m_picker = new TradeDatePicker(host, anchor, m_dateTime, Clock::today());
    connect(m_picker, &TradeDatePicker::dateTimeChosen, this, &TradeDateField::setDateTime);
    m_picker->show();
    m_picker->raise();
}

void TradeDateField::hidePcCalendar()
{
    if (m_picker)
        m_picker->dismiss();
}

void TradeDateField::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        showPcDatePicker();
    QFrame::mousePressEvent(event);
}
