/*
 * Draws an icon button whose look follows a callback: refresh() asks it, keeps the answer for
 * isActive(), and redraws the icon and the style sheet in matching colours. The constructor
 * refreshes once, so the callback must be usable by then.
 */
#include "shared/rich_text/diary_toolbar_button.h"

#include "shared/theme/app_theme.h"
#include "shared/rich_text/rich_text_icons.h"

namespace {

constexpr int kIconSize = 20;
constexpr int kPadding = 8;

} // namespace

DiaryToolbarButton::DiaryToolbarButton(int shape, const QString &tip, std::function<void()> action,
                                       std::function<bool()> active, QWidget *parent)
    : QToolButton(parent),
      m_shape(shape),
      m_active(std::move(active))
{
    setToolTip(tip);
    setCursor(Qt::PointingHandCursor);
    setIconSize(QSize(kIconSize, kIconSize));
    // The icon of 20 pixels and 8 on either side make a square of 36.
    setFixedSize(kIconSize + 2 * kPadding, kIconSize + 2 * kPadding);
    setFocusPolicy(Qt::NoFocus);
    // The action is called unchecked and must therefore hold a function; an empty `active`, in
    // contrast, just means not highlighted.
    connect(this, &QToolButton::clicked, this, [action = std::move(action)] { action(); });
    refresh();
}

void DiaryToolbarButton::refresh()
{
    m_isActive = m_active && m_active();
    const QColor ink = m_isActive ? AppTheme::toolActive() : AppTheme::secondaryText();
    setIcon(QIcon(RichTextIcons::pixmap(static_cast<RichTextIcons::Shape>(m_shape), ink, kIconSize)));
    // While active, the hover colour equals the resting one, so the highlight does not vanish
    // under the pointer.
    setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 6px; background: %1; }"
                                 " QToolButton:hover { background: %2; }")
                      .arg(m_isActive ? AppTheme::toolActiveBackground().name() : QStringLiteral("transparent"),
                           m_isActive ? AppTheme::toolActiveBackground().name()
                                      : AppTheme::hoverBackground().name()));
}
