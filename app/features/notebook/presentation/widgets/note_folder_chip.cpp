/*
 * Tells a click from a long press with a single-shot timer that starts on a left press and stops
 * on release. If it fires first, m_held marks the press as used up and the release is swallowed.
 */
#include "features/notebook/presentation/widgets/note_folder_chip.h"

#include "shared/theme/app_theme.h"

#include <QMouseEvent>

NoteFolderChip::NoteFolderChip(const QString &text, bool selected, QWidget *parent) : QPushButton(text, parent)
{
    setObjectName(QStringLiteral("folderChip"));
    setProperty("selected", selected);
    setCursor(Qt::PointingHandCursor);
    setFont(AppTheme::font(AppTheme::TextStyle::Caption));
    m_hold.setSingleShot(true);
    m_hold.setInterval(longPressMsecs);
    connect(&m_hold, &QTimer::timeout, this, [this] {
        // With nobody listening for long presses, a long hold stays an ordinary click.
        if (!receivers(SIGNAL(longPressed())))
            return;
        // Set before the signal, because a slot that runs its own event loop, such as a dialog,
        // may let the release arrive before emit returns.
        m_held = true;
        setDown(false);
        emit longPressed();
    });
}

QString NoteFolderChip::stripStyleSheet()
{
    return QStringLiteral("#folderChip { background: %1; color: %2; border: none; border-radius: 14px;"
                          " padding: 5px 12px; }"
                          " #folderChip[selected=\"true\"] { background: %3; color: %4; }")
        .arg(AppTheme::switchTrack().name(), AppTheme::textColor(AppTheme::TextStyle::Body).name(),
             AppTheme::accent().name(), AppTheme::onAccent().name());
}

void NoteFolderChip::mousePressEvent(QMouseEvent *event)
{
    // The release after a long press may never reach the chip, so each press starts afresh.
    m_held = false;
    if (event->button() == Qt::LeftButton)
        m_hold.start();
    QPushButton::mousePressEvent(event);
}

void NoteFolderChip::mouseReleaseEvent(QMouseEvent *event)
{
    m_hold.stop();
    // setDown(false) alone would not prevent the click: QAbstractButton goes down again when the
    // pointer moves over it with the button still pressed.
    if (m_held) {
        m_held = false;
        event->accept();
        return;
    }
    QPushButton::mouseReleaseEvent(event);
}
