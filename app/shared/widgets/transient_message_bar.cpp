#include "shared/widgets/transient_message_bar.h"

#include "app/app_theme.h"

#include <QEvent>

namespace {

constexpr int kMargin = 16;

} // namespace

TransientMessageBar::TransientMessageBar(QWidget *page, std::chrono::milliseconds duration) : QLabel(page)
{
    setObjectName(QStringLiteral("messageBar"));
    setWordWrap(true);
    setAlignment(Qt::AlignCenter);
    setStyleSheet(QStringLiteral("background: %1; color: %2; padding: 10px 16px; border-radius: 6px;")
                      .arg(AppTheme::css(AppTheme::toastBackground()), AppTheme::css(AppTheme::onAccent())));
    hide();
    m_timer.setSingleShot(true);
    m_timer.setInterval(duration);
    connect(&m_timer, &QTimer::timeout, this, &QWidget::hide);
    page->installEventFilter(this);
}

void TransientMessageBar::showMessage(const QString &text)
{
    if (!parentWidget()->isVisible())
        return;
    setText(text);
    place();
    show();
    raise();
    m_timer.start();
    emit messageShown(text);
}

bool TransientMessageBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        place();
    if (watched == parentWidget() && event->type() == QEvent::Hide)
        hide();
    return QLabel::eventFilter(watched, event);
}

void TransientMessageBar::place()
{
    const QWidget *page = parentWidget();
    const int width = std::max(0, page->width() - 2 * kMargin);
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    setGeometry(kMargin, page->height() - height - kMargin, width, height);
}
