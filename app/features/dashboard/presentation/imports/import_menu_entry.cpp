/*
 * Builds one clickable row whose appearance is fixed at construction from its Look. The locked
 * flag decides the cursor, the colours, the lock icon and whether a tooltip timer exists; the
 * enter and leave handlers rely on that timer being null for an unlocked entry. Entering starts
 * the timer, its timeout shows the reason, and leaving cancels both. A left click goes out as
 * chosen() only when the entry is unlocked.
 */
#include "features/dashboard/presentation/imports/import_menu_entry.h"

#include "shared/theme/app_theme.h"
#include "app_simple/widgets/import_icons.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

QLabel *badgeLabel(const QString &text, const QColor &tone)
{
    QColor ground = tone;
    // 30 of 255 gives about 12 percent opacity, a faint ground in the colour of the text.
    ground.setAlpha(30);
    QLabel *badge
        = TextLabel::styled(text, QStringLiteral("QLabel { color: %1; background: %2; border-radius: 4px;"
                                                 " padding: 1px 6px; font-size: %3px; }")
                                      .arg(AppTheme::css(tone), AppTheme::css(ground))
                                      .arg(AppTheme::pixelSize(AppTheme::TextStyle::Footnote)));
    badge->setObjectName(QStringLiteral("entryBadge"));
    return badge;
}

} // namespace

ImportMenuEntry::ImportMenuEntry(const Look &look, QWidget *parent) : QFrame(parent), m_look(look)
{
    setObjectName(QStringLiteral("importMenuEntry"));
    setProperty("locked", look.locked);
    setCursor(look.locked ? Qt::ForbiddenCursor : Qt::PointingHandCursor);
    // A locked entry gets the same ground in both rules, so hovering does not make it look
    // clickable.
    setStyleSheet(QStringLiteral("#importMenuEntry { background: %1; border: 1px solid %2; border-radius: 8px; }"
                                 " #importMenuEntry:hover { background: %3; }")
                      .arg(AppTheme::css(look.locked ? AppTheme::subtleBackground() : AppTheme::surface()),
                           AppTheme::css(AppTheme::divider()),
                           AppTheme::css(look.locked ? AppTheme::subtleBackground() : AppTheme::hoverBackground())));

    const QColor titleColor = look.locked ? AppTheme::disabledText() : AppTheme::textColor(AppTheme::TextStyle::Body);
    QLabel *title = TextLabel::coloured(look.title, AppTheme::TextStyle::BodyStrong, titleColor);
    title->setObjectName(QStringLiteral("entryTitle"));
    // Being locked outranks badgeDone: the disabled colour replaces whichever tone was picked
    // first.
    QColor badgeTone = look.badgeDone ? AppTheme::success() : AppTheme::caution();
    if (look.locked)
        badgeTone = AppTheme::disabledText();
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(title);
    if (!look.badge.isEmpty())
        titleRow->addWidget(badgeLabel(look.badge, badgeTone));
    titleRow->addStretch();
    QLabel *line = TextLabel::coloured(look.line, AppTheme::TextStyle::Caption,
                                       look.locked ? AppTheme::disabledText() : AppTheme::secondaryText());
    line->setObjectName(QStringLiteral("entryLine"));

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addLayout(titleRow);
    texts->addWidget(line);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->addLayout(texts, 1);
    if (look.locked) {
        auto *lock = TextLabel::plain();
        lock->setObjectName(QStringLiteral("entryLock"));
        lock->setPixmap(ImportIcons::pixmap(ImportIcons::Shape::Lock, AppTheme::disabledText(), 18));
        layout->addWidget(lock);
        // Created only for a locked entry; it is single shot, so one stay of the pointer brings up
        // the tip once.
        m_tipTimer = new QTimer(this);
        m_tipTimer->setSingleShot(true);
        m_tipTimer->setInterval(tooltipDelayMs);
        connect(m_tipTimer, &QTimer::timeout, this, &ImportMenuEntry::showLockedTip);
    }
}

void ImportMenuEntry::enterEvent(QEnterEvent *event)
{
    QFrame::enterEvent(event);
    if (m_tipTimer)
        m_tipTimer->start();
}

void ImportMenuEntry::leaveEvent(QEvent *event)
{
    QFrame::leaveEvent(event);
    if (!m_tipTimer)
        return;
    // Leaving within the 300 ms stops the timer before the tip appears; hideText() covers a tip
    // already shown.
    m_tipTimer->stop();
    QToolTip::hideText();
}

void ImportMenuEntry::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    // The release must fall inside the entry, so a press dragged off it before letting go chooses
    // nothing.
    if (!m_look.locked && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit chosen();
}

void ImportMenuEntry::showLockedTip()
{
    // The tip's anchor is the middle of the lower edge: an entry 360 wide and 60 high gives the
    // point (180, 60), turned into screen coordinates.
    QToolTip::showText(mapToGlobal(QPoint(width() / 2, height())), m_look.lockedTip, this);
}
