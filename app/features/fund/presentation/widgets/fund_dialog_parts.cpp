/*
 * Builds the small widgets that dialogs are put together from: a rounded ground, a title bar, a
 * cross, an icon label, a card button and an error box. The functions share no state; each one
 * that builds a widget returns it without a parent, and it gets an owner when the caller puts it
 * in a layout or gives it a parent. Colours come from AppTheme and are written into style sheets,
 * mostly tied to an object name so that the children do not inherit the ground or the border.
 * Signals are left to the caller, except for the cross of the title bar.
 */
#include "features/fund/presentation/widgets/fund_dialog_parts.h"

#include "shared/theme/app_theme.h"
#include "features/fund/presentation/widgets/fund_card_button.h"
#include "shared/widgets/text_label.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

QWidget *FundDialogParts::roundedPanel(const QString &objectName, int radius)
{
    auto *panel = new QWidget;
    panel->setObjectName(objectName);
    // Has the ground of the style sheet painted for this widget; the rounded corners come from
    // that ground, not from a mask.
    panel->setAttribute(Qt::WA_StyledBackground);
    // The dialog fills the panel's rectangle with the window colour: transparent, so that the corners
    // outside the rounded ground show the dimmed window.
    QPalette clear = panel->palette();
    clear.setColor(QPalette::Window, Qt::transparent);
    panel->setPalette(clear);
    panel->setStyleSheet(QStringLiteral("#%1 { background: %2; border-radius: %3px; }")
                             .arg(objectName, AppTheme::css(AppTheme::surface()))
                             .arg(radius));
    return panel;
}

// The title and the cross become children of the bar. The title has the stretch, which pushes the
// cross to the right edge.
QWidget *FundDialogParts::titleBar(QLabel *title, QDialog *dialog)
{
    auto *bar = new QWidget;
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(title, 1);
    QToolButton *close = closeButton(18);
    QObject::connect(close, &QToolButton::clicked, dialog, &QDialog::reject);
    layout->addWidget(close);
    return bar;
}

// Connects nothing: whoever places the button decides what a click does, as titleBar does with
// reject.
QToolButton *FundDialogParts::closeButton(int iconSize)
{
    auto *close = new QToolButton;
    close->setObjectName(QStringLiteral("closeButton"));
    close->setToolTip(QStringLiteral("关闭"));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    close->setIcon(QIcon(FundScreenIcons::pixmap(FundScreenIcons::Shape::Close, AppTheme::secondaryText(), iconSize)));
    close->setIconSize(QSize(iconSize, iconSize));
    return close;
}

QLabel *FundDialogParts::icon(FundScreenIcons::Shape shape, const QColor &color, int size)
{
    auto *label = TextLabel::plain();
    label->setPixmap(FundScreenIcons::pixmap(shape, color, size));
    label->setFixedSize(size, size);
    return label;
}

QPushButton *FundDialogParts::cardButton(const QString &objectName, const QColor &ground, const QColor &edge,
                                         int radius)
{
    auto *button = new FundCardButton;
    button->setObjectName(objectName);
    // The first arg call fills %1 to %3 in one go, the next two fill %4 and %5. The hover rule
    // changes the ground alone, so edge and radius stay as they are under the pointer.
    button->setStyleSheet(QStringLiteral("QPushButton#%1 { background: %2; border: 1px solid %3; border-radius: %4px;"
                                         " text-align: left; }"
                                         " QPushButton#%1:hover { background: %5; }")
                              .arg(objectName, AppTheme::css(ground), AppTheme::css(edge))
                              .arg(radius)
                              .arg(AppTheme::css(AppTheme::hoverBackground())));
    return button;
}

// Takes `text` and, if given, `dismiss` into its layout, so the box owns them from then on. A null
// `dismiss` gives a box without a button; a click on a given one must be connected by the caller.
QWidget *FundDialogParts::errorBox(QLabel *text, QToolButton *dismiss)
{
    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("errorBox"));
    // lighter(160) multiplies the brightness of the red by 1.6 and turns any excess into lower
    // saturation, which gives the edge a paler red than the text.
    box->setStyleSheet(QStringLiteral("#errorBox { background: %1; border: 1px solid %2; border-radius: 6px; }")
                           .arg(AppTheme::css(AppTheme::errorBackground()),
                                AppTheme::css(AppTheme::errorRed().lighter(160))));
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(10, 8, 8, 8);
    layout->setSpacing(8);
    // The sign stays beside the first line when the text wraps.
    layout->addWidget(icon(FundScreenIcons::Shape::Warning, AppTheme::errorRed(), 16), 0, Qt::AlignTop);
    text->setWordWrap(true);
    text->setFont(AppTheme::font(AppTheme::TextStyle::Caption));
    setTextColor(text, AppTheme::errorRed());
    layout->addWidget(text, 1);
    if (dismiss)
        layout->addWidget(dismiss, 0, Qt::AlignTop);
    return box;
}

void FundDialogParts::setTextColor(QLabel *label, const QColor &color)
{
    // Replaces the whole style sheet of the label, so anything set there before is lost; a font
    // set with setFont is not touched. The transparent background lets the ground of the parent
    // show.
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(AppTheme::css(color)));
}
