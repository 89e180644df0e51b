/*
 * Keeps one label over the bottom of its page and reuses it for each message. showMessage() fills,
 * places and raises it and starts the timer that hides it. An event filter on the page, which must
 * not be null, places it again on a resize and hides it with the page.
 */
#include "shared/widgets/transient_message.h"

#include "app/app_theme.h"

#include <QEvent>

TransientMessage::TransientMessage(QWidget *page, std::chrono::milliseconds duration) : QLabel(page)
{
    setObjectName(QStringLiteral("transientMessage"));
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setStyleSheet(QStringLiteral("background: %1; color: %2; padding: 10px 16px; border-radius: 4px;")
                      .arg(AppTheme::css(AppTheme::toastBackground()), AppTheme::css(AppTheme::onAccent())));
    hide();
    m_timer.setSingleShot(true);
    m_timer.setInterval(duration);
    connect(&m_timer, &QTimer::timeout, this, &QWidget::hide);
    page->installEventFilter(this);
}

void TransientMessage::showMessage(const QString &text)
{
    if (!parentWidget()->isVisible())
        return;
    setText(text);
    place();
    show();
    raise();
    // Starting a running timer begins it anew, so a second message gets its full time.
    m_timer.start();
}

bool TransientMessage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        place();
    if (watched == parentWidget() && event->type() == QEvent::Hide)
        hide();
    return QLabel::eventFilter(watched, event);
}

void TransientMessage::place()
{
    const QWidget *page = parentWidget();
    // The limit comes before adjustSize(), which wraps the text within it. A page 400 wide allows
    // 352; one 150 wide still allows 120.
    setMaximumWidth(std::max(120, page->width() - 48));
    adjustSize();
    move((page->width() - width()) / 2, page->height() - height() - 72);
}
