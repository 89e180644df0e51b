#include "features/notebook/presentation/widgets/note_folder_chip.h"

#include "shared/theme/app_theme.h"

#include <QMouseEvent>

NoteFolderChip::NoteFolderChip(const QString &text, bool selected, QWidget *parent) : QPushButton(text, parent)
{
    setObjectName(QStringLiteral("folderChip"));
    setProperty("selected", selected);
    setCursor(Qt::PointingHandCursor);
    setFont(AppTheme::font(AppTheme::TextStyle::Caption));
    setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 14px;"
                                 " padding: 5px 12px; }")
                      .arg(selected ? AppTheme::accent().name() : AppTheme::switchTrack().name(),
                           selected ? AppTheme::onAccent().name()
                                    : AppTheme::textColor(AppTheme::TextStyle::Body).name()));
    m_hold.setSingleShot(true);
    m_hold.setInterval(longPressMsecs);
    connect(&m_hold, &QTimer::timeout, this, [this] {
        if (!receivers(SIGNAL(longPressed())))
            return;
        m_held = true;
        setDown(false);
        emit longPressed();
    });
}

void NoteFolderChip::mousePressEvent(QMouseEvent *event)
{
    m_held = false;
    if (event->button() == Qt::LeftButton)
        m_hold.start();
    QPushButton::mousePressEvent(event);
}

void NoteFolderChip::mouseReleaseEvent(QMouseEvent *event)
{
    m_hold.stop();
    if (m_held) {
        m_held = false;
        event->accept();
        return;
    }
    QPushButton::mouseReleaseEvent(event);
}
