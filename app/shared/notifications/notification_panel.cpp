#include "shared/notifications/notification_panel.h"

#include "shared/theme/app_theme.h"
#include "core/services/notification_center.h"
#include "shared/notifications/notification_list.h"
#include "shared/widgets/divider.h"
#include "shared/widgets/text_label.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kBorder = 1;
constexpr int kRadius = 10;
constexpr int kPanelSideMargin = 14;

QPushButton *flatButton(const QString &text, const QString &name, const QColor &color,
                        AppTheme::TextStyle style, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    button->setFlat(true);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1;"
                                         " font-size: %2px; padding: 2px 6px; }"
                                         " QPushButton:hover { background: %3; border-radius: 4px; }")
                              .arg(AppTheme::css(color))
                              .arg(AppTheme::pixelSize(style))
                              .arg(AppTheme::css(AppTheme::hoverBackground())));
    return button;
}

} // namespace

NotificationPanel::NotificationPanel(QWidget *window, int right, int top, Actions actions)
    : QWidget(window), m_window(window), m_card(new QFrame(this)), m_right(right), m_top(top),
      m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("notificationPanelOverlay"));
    setFocusPolicy(Qt::StrongFocus);
    m_card->setObjectName(QStringLiteral("notificationPanel"));
    m_card->setStyleSheet(QStringLiteral("QFrame#notificationPanel { background: %1; border: %2px solid %3;"
                                         " border-radius: %4px; }")
                              .arg(AppTheme::css(AppTheme::surface()))
                              .arg(kBorder)
                              .arg(AppTheme::css(AppTheme::blueGreyBorder()))
                              .arg(kRadius));
    auto *shadow = new QGraphicsDropShadowEffect(m_card);
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 4);
    shadow->setColor(AppTheme::shadow(60));
    m_card->setGraphicsEffect(shadow);

    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(kBorder, kBorder, kBorder, kBorder + 2);
    column->setSpacing(0);
    column->addWidget(header());
    column->addWidget(Divider::horizontal());
    m_list = new NotificationList(panelWidth - 2 * kBorder, m_actions.itemTap, m_card);
    column->addWidget(m_list);
    column->addWidget(Divider::horizontal());
    column->addWidget(footer());
    connect(m_list, &NotificationList::rebuilt, this, &NotificationPanel::placeCard);

    window->installEventFilter(this);
    coverWindow();
    raise();
    show();
    setFocus();
}

QWidget *NotificationPanel::header()
{
    auto *row = new QWidget(m_card);
    auto *layout = new QHBoxLayout(row);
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
    auto *row = new QWidget(m_card);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 6, 0, 4);
    QPushButton *markAll = flatButton(QStringLiteral("全部标为已读"), QStringLiteral("markAllReadButton"),
                                      AppTheme::accent(), AppTheme::TextStyle::Caption, row);
    connect(markAll, &QPushButton::clicked, this, [this] {
        NotificationCenter::instance().markAllRead();
        m_actions.close();
    });
    layout->addWidget(markAll, 0, Qt::AlignHCenter);
    return row;
}

bool NotificationPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize)
        coverWindow();
    return QWidget::eventFilter(watched, event);
}

void NotificationPanel::mousePressEvent(QMouseEvent *event)
{
    if (m_card->geometry().contains(event->position().toPoint())) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_actions.close();
}

void NotificationPanel::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        m_actions.close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void NotificationPanel::coverWindow()
{
    if (!m_window)
        return;
    setGeometry(m_window->rect());
    placeCard();
}

// The card stays inside the window even when the bell sits near its left edge.
void NotificationPanel::placeCard()
{
    const int left = qBound(0, m_right - panelWidth, qMax(0, width() - panelWidth));
    m_card->setGeometry(left, m_top, panelWidth, m_card->sizeHint().height());
}
