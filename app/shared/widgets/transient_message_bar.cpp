#include "shared/widgets/transient_message_bar.h"

#include "core/utils/peer_text.h"
#include "shared/theme/app_theme.h"

#include <QEvent>

#include <algorithm>

namespace {

// Clear of a bottom bar with its main button.
constexpr int kBottomGap = 96;
constexpr int kSideGap = 16;
constexpr int kNarrowest = 120;
// Padding of the style sheet plus room for the rounding of the text's width.
constexpr int kTextPadding = 20;

} // namespace

TransientMessageBar::TransientMessageBar(QWidget *page, std::chrono::milliseconds duration) : QLabel(page)
{
    setObjectName(QStringLiteral("messageBar"));
    // Messages carry the server's words.
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignCenter);
    hide();
    m_timer.setSingleShot(true);
    m_timer.setInterval(duration);
    connect(&m_timer, &QTimer::timeout, this, &QWidget::hide);
    page->installEventFilter(this);
}

void TransientMessageBar::showMessage(const QString &message, FloatingNote::Tone tone)
{
    if (!parentWidget()->isVisible())
        return;
    const FloatingNote::Colours drawn
        = FloatingNote::colours(tone, {AppTheme::toastBackground(), AppTheme::onAccent()});
    setStyleSheet(
        QStringLiteral("QLabel { color: %1; background: %2; border-radius: 6px; padding: 10px 16px; }")
            .arg(AppTheme::css(drawn.text), AppTheme::css(drawn.ground)));
    // Messages often carry a server's words: cut to a length the bar can lay out.
    const QString shown = PeerText::bounded(message);
    setText(shown);
    place();
    show();
    raise();
    m_timer.start();
    emit messageShown(shown);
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
    const int natural = fontMetrics().horizontalAdvance(text()) + 2 * kTextPadding;
    const int widest = std::max(page->width() - 2 * kSideGap, kNarrowest);
    const int width = std::clamp(natural, kNarrowest, widest);
    resize(width, heightForWidth(width));
    move((page->width() - width) / 2, page->height() - height() - kBottomGap);
}
