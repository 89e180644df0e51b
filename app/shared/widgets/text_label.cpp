/*
 * Makes labels in layers: plain() fixes the text format, create() adds the font, coloured() the
 * palette colour, and sized() the weight and a style sheet colour. elided() builds an ElidedLabel
 * and sets the same look itself, while styled() leaves the look to the caller's style sheet. A
 * label made without a parent is the caller's to place or delete.
 */
#include "shared/widgets/text_label.h"

#include "core/utils/peer_text.h"
#include "shared/widgets/elided_label.h"
#include "shared/widgets/tool_tip_text.h"

#include <QLabel>

QLabel *TextLabel::plain(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel *TextLabel::rich(const QString &markup, QWidget *parent)
{
    auto *label = new QLabel(markup, parent);
    label->setTextFormat(Qt::RichText);
    return label;
}

QLabel *TextLabel::create(const QString &text, AppTheme::TextStyle style, QWidget *parent)
{
    QLabel *label = plain(text, parent);
    label->setFont(AppTheme::font(style));
    return label;
}

QLabel *TextLabel::coloured(const QString &text, AppTheme::TextStyle style, const QColor &color,
                            QWidget *parent)
{
    QLabel *label = create(text, style, parent);
    setColour(label, color);
    return label;
}

void TextLabel::setColour(QLabel *label, const QColor &color)
{
    // One role is changed in a copy of the label's palette, so its other colours are kept.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

QLabel *TextLabel::sized(const QString &text, AppTheme::TextStyle style, const QColor &color, QWidget *parent,
                         bool bold)
{
    QLabel *label = coloured(text, style, color, parent);
    // Taken from the label, so the font create() set stays and the weight alone changes.
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::css(color)));
    return label;
}

QLabel *TextLabel::elided(const QString &text, AppTheme::TextStyle style, const QColor &color,
                          QWidget *parent, bool bold)
{
    // The text is cut before the label gets it, because the label also shows it whole in its
    // tooltip, which must stay within ToolTipText::maxLength.
    auto *label = new ElidedLabel(PeerText::bounded(text, ToolTipText::maxLength), parent);
    QFont font = AppTheme::font(style);
    font.setBold(bold);
    label->setFont(font);
    setColour(label, color);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::css(color)));
    return label;
}

QLabel *TextLabel::styled(const QString &text, const QString &styleSheet, QWidget *parent,
                          Qt::Alignment alignment)
{
    QLabel *label = plain(text, parent);
    label->setAlignment(alignment);
    label->setStyleSheet(styleSheet);
    return label;
}
