#include "shared/widgets/platform_button.h"

#include "app/app_theme.h"

namespace {

} // namespace

PlatformButton::PlatformButton(const QString &text, std::function<void()> onPressed, bool isPrimary,
                               ButtonSize size, QWidget *parent)
    : QPushButton(text, parent), m_isPrimary(isPrimary), m_size(size)
{
    setCursor(Qt::PointingHandCursor);
    setIconSize(QSize(14, 14));
    setFont(AppTheme::font(AppTheme::TextStyle::Body));
    connect(this, &QPushButton::clicked, this, [this] {
        if (m_onPressed)
            m_onPressed();
    });
    setOnPressed(std::move(onPressed));
    applyStyle();
}

void PlatformButton::setOnPressed(std::function<void()> onPressed)
{
    m_onPressed = std::move(onPressed);
    setEnabled(static_cast<bool>(m_onPressed));
}

// The border sits inside the inner space, so that a button is its label plus twice the padding,
// whatever its look.
void PlatformButton::applyStyle()
{
    const QMargins padding = buttonPadding(m_size);
    const QColor accent = AppTheme::accent();
    const QColor background = m_isPrimary ? accent : AppTheme::surface();
    const QColor hovered = m_isPrimary ? accent.darker(110) : AppTheme::hoverBackground();
    const QColor label = m_isPrimary ? AppTheme::onAccent() : accent;
    const QString sheet = QStringLiteral(
        "PlatformButton { border: 1px solid %1; border-radius: 0; padding: %2px %3px;"
        " background: %4; color: %5; }"
        " PlatformButton:hover { background: %6; }"
        " PlatformButton:disabled { border-color: %7; background: %7; color: %8; }");
    setStyleSheet(sheet.arg(AppTheme::css(accent))
                      .arg(padding.top() - 1)
                      .arg(padding.left() - 1)
                      .arg(AppTheme::css(background), AppTheme::css(label), AppTheme::css(hovered),
                           AppTheme::css(AppTheme::disabledBackground()),
                           AppTheme::css(AppTheme::disabledText())));
}
