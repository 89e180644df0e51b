/*
 * Builds the bell's pop-over from top to bottom: a title row with a close button, the notification
 * list and a button that marks everything read, with dividers between them. The constructor fills
 * the card supplied by the base layer, and both buttons end by calling the close action handed in
 * by the owner. When the list is rebuilt, its signal has the card placed again, since its height
 * may have changed.
 */
#include "shared/notifications/notification_panel.h"

#include "shared/theme/app_theme.h"
#include "core/services/notification_center.h"
#include "shared/notifications/notification_list.h"
#include "shared/widgets/divider.h"
#include "shared/widgets/text_label.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kBorder = PopOverLayer::cardBorder;
constexpr int kPanelSideMargin = 14;

QPushButton *flatButton(const QString &text, const QString &name, const QColor &color,
                        AppTheme::TextStyle style, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    button->setFlat(true);
    // Each arg() call fills the lowest-numbered marker left, so the calls must keep the order
    // colour, font size, hover background.
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1;"
                                         " font-size: %2px; padding: 2px 6px; }"
                                         " QPushButton:hover { background: %3; border-radius: 4px; }")
                              .arg(AppTheme::css(color))
                              .arg(AppTheme::pixelSize(style))
                              .arg(AppTheme::css(AppTheme::hoverBackground())));
    return button;
}

} // namespace

// The base is initialised before the members, so it reads `actions.close` before `actions` is
// moved from; the body must use `m_actions`. `close` must not be empty, as the buttons call it
// unchecked.
NotificationPanel::NotificationPanel(QWidget *window, int right, int top, Actions actions)
    : PopOverLayer(
        window, Card{QStringLiteral("notificationPanel"), panelWidth, right, top, AppTheme::blueGreyBorder()},
        actions.close),
      m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("notificationPanelOverlay"));
    auto *column = new QVBoxLayout(card());
    // The margins keep the rows off the card's border; the 2 px extra below and the footer's own 4
    // match the 6 above its button.
    column->setContentsMargins(kBorder, kBorder, kBorder, kBorder + 2);
    column->setSpacing(0);
    column->addWidget(header());
    column->addWidget(Divider::horizontal());
    m_list = new NotificationList(panelWidth - 2 * kBorder, m_actions.itemTap, card());
    column->addWidget(m_list);
    column->addWidget(Divider::horizontal());
    column->addWidget(footer());
    // The list's first rebuild ran in its constructor, before this connection, so only later ones
    // arrive here.
    connect(m_list, &NotificationList::rebuilt, this, &NotificationPanel::placeCard);
    open();
}

QWidget *NotificationPanel::header()
{
    auto *row = new QWidget(card());
    auto *layout = new QHBoxLayout(row);
    // On the right, 8 plus the button's own 6 px padding puts "✕" 14 px in, level with the title's
    // left margin.
    layout->setContentsMargins(kPanelSideMargin, 10, 8, 10);
    QLabel *title = TextLabel::sized(QStringLiteral("消息通知"), AppTheme::TextStyle::Body,
                                     AppTheme::textColor(AppTheme::TextStyle::Body), row, true);
    layout->addWidget(title);
    layout->addStretch(1);
    QPushButton *close = flatButton(QStringLiteral("✕"), QStringLiteral("closeButton"),
                                    AppTheme::secondaryText(), AppTheme::TextStyle::Body, row);
    connect(close, &QPushButton::clicked, this, [this] { m_actions.close(); });
    layout->addWidget(close);
    return row;
}

QWidget *NotificationPanel::footer()
{
    auto *row = new QWidget(card());
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 6, 0, 4);
    QPushButton *markAll = flatButton(QStringLiteral("全部标为已读"), QStringLiteral("markAllReadButton"),
                                      AppTheme::accent(), AppTheme::TextStyle::Caption, row);
    connect(markAll, &QPushButton::clicked, this, [this] {
        // Closing comes last, so nothing here touches the panel after it.
        NotificationCenter::instance().markAllRead();
        m_actions.close();
    });
    layout->addWidget(markAll, 0, Qt::AlignHCenter);
    return row;
}
