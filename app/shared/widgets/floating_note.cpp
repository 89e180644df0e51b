/*
 * Shows a message over the bottom of a window and removes it after a while. Both entry points go
 * from the host to its top-level window and make the note a direct child of it, with a timer for
 * its deletion. The note filters the window's events and places itself again at every resize.
 */
#include "shared/widgets/floating_note.h"

#include "core/utils/peer_text.h"
#include "shared/theme/app_theme.h"

#include <QEvent>

#include <algorithm>
#include <QTimer>

namespace {

constexpr int kBottomMargin = 24;
constexpr int kSideMargin = 24;

} // namespace

FloatingNote *FloatingNote::show(QWidget *host, const QString &text, std::chrono::milliseconds duration,
                                 Tone tone)
{
    if (!host)
        return nullptr;
    auto *note = new FloatingNote(host->window(), text, tone);
    // The static show() hides QLabel's function of that name, so the base is named outright.
    note->QLabel::show();
    note->raise();
    // With the note as context, the timer does nothing if the note was deleted earlier.
    QTimer::singleShot(duration, note, &QObject::deleteLater);
    return note;
}

FloatingNote *FloatingNote::showAlone(QWidget *host, const QString &text, std::chrono::milliseconds duration)
{
    if (!host)
        return nullptr;
    const auto shown = host->window()->findChildren<FloatingNote *>(Qt::FindDirectChildrenOnly);
    for (FloatingNote *note : shown) {
        // deleteLater waits for the event loop; hiding first keeps the old note from showing
        // beneath the new one.
        note->hide();
        note->deleteLater();
    }
    return show(host, text, duration);
}

FloatingNote::Colours FloatingNote::colours(Tone tone, const Colours &plain)
{
    switch (tone) {
    case Tone::Error:
        return {AppTheme::errorBackground(), AppTheme::errorRed()};
    case Tone::Success:
        return {AppTheme::success(), AppTheme::onAccent()};
    case Tone::Plain:
        break;
    }
    return plain;
}

FloatingNote::FloatingNote(QWidget *window, const QString &text, Tone tone)
    : QLabel(PeerText::bounded(text), window)
{
    setObjectName(QStringLiteral("floatingNote"));
    // Server messages end up here: they are shown as they are, never read as markup, and cut to a
    // length the note can lay out.
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFont(AppTheme::font(AppTheme::TextStyle::Body));
    QColor plainGround = AppTheme::textColor(AppTheme::TextStyle::Body);
    plainGround.setAlpha(220);
    const Colours drawn = colours(tone, {plainGround, AppTheme::onAccent()});
    // The ground is written with its alpha, so the plain note's 220 of 255 lets the window show
    // through slightly.
    setStyleSheet(QStringLiteral("#floatingNote { background: %1; color: %2; border-radius: 6px;"
                                 " padding: 10px 18px; }")
                      .arg(drawn.ground.name(QColor::HexArgb), drawn.text.name()));
    window->installEventFilter(this);
    // Comes last, since the size hint depends on the font, wrapping and padding set above.
    place();
}

bool FloatingNote::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QLabel::eventFilter(watched, event);
}

void FloatingNote::place()
{
    const QWidget *window = parentWidget();
    // A long message wraps within the window instead of running off both sides.
    const int noteWidth = std::min(sizeHint().width(), std::max(window->width() - 2 * kSideMargin, 1));
    // Sized before it is moved, as the position uses the new size. In a window 400 wide, a note
    // hinting 500 gets 400 - 48 = 352 and starts at (400 - 352) / 2 = 24.
    resize(noteWidth, heightForWidth(noteWidth));
    move((window->width() - width()) / 2, window->height() - height() - kBottomMargin);
}
