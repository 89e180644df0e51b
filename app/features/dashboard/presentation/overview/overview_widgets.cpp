/*
 * Builds the labels, buttons and separators shared by the overview's views. Each factory creates a
 * new widget, sets its look through font, palette or pixmap and returns it; with no parent given,
 * the caller owns it. Colours are fixed at creation, so a later theme change does not by itself
 * recolour what was made.
 */
#include "features/dashboard/presentation/overview/overview_widgets.h"

#include "shared/widgets/elided_label.h"
#include "shared/widgets/text_label.h"

#include <QFrame>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

QFont OverviewWidgets::captionFont()
{
    return AppTheme::font(AppTheme::TextStyle::Footnote);
}

QFont OverviewWidgets::valueFont()
{
    return AppTheme::tableHeaderFont();
}

void OverviewWidgets::setColor(QLabel *label, const QColor &color)
{
    // Only the text role is replaced in a copy of the label's palette, so its other colours stay.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

QLabel *OverviewWidgets::text(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = TextLabel::plain(text, parent);
    // By default a label guesses the format, and text that looks like markup would be rendered as
    // such.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    setColor(label, color);
    return label;
}

QLabel *OverviewWidgets::line(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new ElidedLabel(text, parent);
    label->setFont(font);
    setColor(label, color);
    return label;
}

QLabel *OverviewWidgets::icon(OverviewIcons::Shape shape, const QColor &color, int size, QWidget *parent)
{
    auto *label = TextLabel::plain({}, parent);
    // The colour is part of the pixmap, so setColor has no effect on it afterwards.
    label->setPixmap(OverviewIcons::pixmap(shape, color, size));
    label->setFixedSize(size, size);
    return label;
}

QToolButton *OverviewWidgets::action(OverviewIcons::Shape shape, const QString &text, const QColor &color,
                                     QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(text);
    button->setIcon(QIcon(OverviewIcons::pixmap(shape, color, 16)));
    button->setIconSize(QSize(16, 16));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(AppTheme::font(AppTheme::TextStyle::Caption));
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, color);
    button->setPalette(palette);
    return button;
}

QWidget *OverviewWidgets::divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    // The frame is given no shape, so the line is visible only as this filled background, one
    // pixel high.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, AppTheme::divider());
    line->setPalette(palette);
    return line;
}
