/*
 * Puts a dialog's frame together from widgets the caller made, and makes titles and text buttons
 * in the matching style. build() stacks a padded body over a footer band; the body takes the spare
 * height and the footer keeps its own. The widgets from title() and textButton() have no parent
 * until a layout in a widget takes them in.
 */
#include "shared/widgets/dialog_panel.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kDialogPadding = 24;

} // namespace

QWidget *DialogPanel::build(QWidget *title, QWidget *content, const QList<QWidget *> &buttons,
                            bool stretchButtons)
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("dialogPanel"));
    // The id selector keeps the background to the panel; a bare rule would pass down to the
    // widgets inside it.
    panel->setStyleSheet(QStringLiteral("#dialogPanel { background: %1; }").arg(AppTheme::css(AppTheme::surface())));
    auto *layout = new QVBoxLayout(panel);
    // No margin here, so the footer band reaches the panel's edges; the body and the footer row
    // bring their own padding.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(kDialogPadding, kDialogPadding, kDialogPadding, kDialogPadding);
    body->setSpacing(12);
    if (title)
        body->addWidget(title);
    if (content)
        body->addWidget(content, 1);
    // Title and content become children of the panel at this call; until now body belonged to no
    // widget.
    layout->addLayout(body, 1);

    auto *footer = new QWidget;
    footer->setObjectName(QStringLiteral("dialogPanelFooter"));
    footer->setStyleSheet(
        QStringLiteral("#dialogPanelFooter { background: %1; }").arg(AppTheme::css(AppTheme::subtleBackground())));
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(kDialogPadding, 16, kDialogPadding, 16);
    row->setSpacing(8);
    // The stretch takes the free width and pushes the buttons to the right. With stretchButtons
    // they share the row by equal stretch factors instead.
    if (!stretchButtons)
        row->addStretch(1);
    for (QWidget *button : buttons)
        row->addWidget(button, stretchButtons ? 1 : 0);
    layout->addWidget(footer);
    return panel;
}

QLabel *DialogPanel::title(const QString &text)
{
    auto *label = TextLabel::plain(text);
    label->setObjectName(QStringLiteral("dialogTitle"));
    label->setFont(AppTheme::font(AppTheme::TextStyle::Title));
    label->setWordWrap(true);
    return label;
}

QPushButton *DialogPanel::textButton(const QString &text, const QColor &color)
{
    auto *button = new QPushButton(text);
    button->setFlat(true);
    // A push button in a QDialog is auto-default unless told otherwise, and Enter in a field could
    // then press it.
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(32);
    button->setFont(AppTheme::font(AppTheme::TextStyle::BodyStrong));
    const QColor shown = color.isValid() ? color : AppTheme::textColor(AppTheme::TextStyle::Body);
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 4px 12px; }"
                                         " QPushButton:hover { background: %2; }"
                                         " QPushButton:disabled { color: %3; }")
                              .arg(AppTheme::css(shown), AppTheme::css(AppTheme::hoverBackground()),
                                   AppTheme::css(AppTheme::disabledText())));
    return button;
}
