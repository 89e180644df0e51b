/*
 * Shows a plain-text label whose own style sheet paints the coloured, rounded ground. The badge
 * can fill its whole cell while the aligned label keeps its own size, so the colour covers just
 * the word and its padding.
 */
#include "shared/widgets/text_badge.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>

TextBadge::TextBadge(const QString &text, const QColor &ground, Qt::Alignment alignment, QWidget *parent)
    : QWidget(parent), m_label(TextLabel::plain(text)), m_ground(ground)
{
    m_label->setObjectName(QStringLiteral("badgeText"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setFont(AppTheme::font(AppTheme::TextStyle::Caption));
    m_label->setStyleSheet(QStringLiteral("#badgeText { background: %1; color: %2; border-radius: 4px;"
                                          " padding: 2px 8px; }")
                               .arg(AppTheme::css(ground), AppTheme::css(AppTheme::onAccent())));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 0, 8, 0);
    // Vertical centring is added here, so a caller can pass a horizontal alignment alone.
    layout->addWidget(m_label, 0, alignment | Qt::AlignVCenter);
}

QString TextBadge::text() const
{
    return m_label->text();
}
