/*
 * Lays a child widget over the whole window, with a framed card on it, and reports a press beside
 * the card or Escape through the close callback. It neither hides nor deletes itself. A filter on
 * the window keeps layer and card in step with its size.
 */
#include "shared/widgets/pop_over_layer.h"

#include "shared/theme/app_theme.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QMouseEvent>

PopOverLayer::PopOverLayer(QWidget *window, const Card &card, std::function<void()> close)
    : QWidget(window),
      m_window(window),
      m_card(new QFrame(this)),
      m_cardWidth(card.width),
      m_right(card.right),
      m_top(card.top),
      m_close(std::move(close))
{
    setFocusPolicy(Qt::StrongFocus);
    m_card->setObjectName(card.name);
    // The selector names the card's object, so frames placed inside it don't inherit the border
    // and background.
    m_card->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: %3px solid %4;"
                                         " border-radius: %5px; }")
                              .arg(card.name, AppTheme::css(AppTheme::surface()))
                              .arg(cardBorder)
                              .arg(AppTheme::css(card.border))
                              .arg(cardRadius));
    auto *shadow = new QGraphicsDropShadowEffect(m_card);
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 4);
    shadow->setColor(AppTheme::shadow(60));
    m_card->setGraphicsEffect(shadow);
    // A child gets no event when its parent is resized, hence the filter.
    window->installEventFilter(this);
}

void PopOverLayer::open()
{
    coverWindow();
    raise();
    show();
    // Escape reaches keyPressEvent only through the keyboard focus.
    setFocus();
}

bool PopOverLayer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize)
        coverWindow();
    return QWidget::eventFilter(watched, event);
}

void PopOverLayer::mousePressEvent(QMouseEvent *event)
{
    if (m_card->geometry().contains(event->position().toPoint())) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_close();
}

void PopOverLayer::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        m_close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PopOverLayer::coverWindow()
{
    if (!m_window)
        return;
    setGeometry(m_window->rect());
    placeCard();
}

void PopOverLayer::placeCard()
{
    // With right 200 and width 320 the left edge would be -120 and becomes 0. In a window 300 wide
    // the upper bound would be -20; qMax keeps it at 0, so the bounds stay in order.
    const int left = qBound(0, m_right - m_cardWidth, qMax(0, width() - m_cardWidth));
    m_card->setGeometry(left, m_top, m_cardWidth, m_card->sizeHint().height());
}
