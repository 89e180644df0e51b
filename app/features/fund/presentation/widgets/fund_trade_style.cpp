/*
 * Builds small styled widgets and style sheet strings from the theme's colours, so that the
 * dialog's parts look alike. The functions keep no state: colours are read when a function is
 * called and written into the style as text, so a widget keeps its look until it is styled again.
 */
#include "features/fund/presentation/widgets/fund_trade_style.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QWidget *FundTradeStyle::card(const QString &title, QWidget *content)
{
    QWidget *frame = box(QStringLiteral("fundTradeCard"), AppTheme::surface(), AppTheme::divider());
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(16, 14, 16, 16);
    layout->setSpacing(10);
    QLabel *heading = TextLabel::create(title, AppTheme::TextStyle::BodyStrong);
    heading->setObjectName(QStringLiteral("cardTitle"));
    layout->addWidget(heading);
    layout->addWidget(content);
    return frame;
}

// The style is bound to the object name, so renaming the returned widget takes its look away.
// Without a `border` the default QColor is invalid and the edge becomes "none".
QWidget *FundTradeStyle::box(const QString &objectName, const QColor &background, const QColor &border)
{
    auto *frame = new QWidget;
    frame->setObjectName(objectName);
    // Has the plain QWidget paint the background its style sheet gives.
    frame->setAttribute(Qt::WA_StyledBackground);
    const QString edge = border.isValid() ? QStringLiteral("1px solid %1").arg(AppTheme::css(border))
                                          : QStringLiteral("none");
    frame->setStyleSheet(QStringLiteral("#%1 { background: %2; border: %3; border-radius: 8px; }")
                             .arg(objectName, AppTheme::css(background), edge));
    return frame;
}

// Returns the button and, through `row`, the layout installed in it; `row` must not be null.
QPushButton *FundTradeStyle::pressableRow(QHBoxLayout **row)
{
    auto *button = new QPushButton;
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoDefault(false);
    button->setFlat(true);
    // A push button's own size hint knows nothing of the row inside it: the row sets its least size.
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    *row = new QHBoxLayout(button);
    (*row)->setSizeConstraint(QLayout::SetMinimumSize);
    (*row)->setContentsMargins(12, 8, 12, 8);
    (*row)->setSpacing(8);
    return button;
}

void FundTradeStyle::passClicks(QWidget *child)
{
    // The attribute covers the child's own children too, so the press reaches the button beneath.
    child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

QLabel *FundTradeStyle::chip(const QString &text, const QColor &color, const QColor &background)
{
    auto *label = TextLabel::plain();
    setChip(label, text, color, background);
    return label;
}

// Replaces the text and the whole style, so one label can be switched between looks as often as
// needed.
void FundTradeStyle::setChip(QLabel *chip, const QString &text, const QColor &color, const QColor &background)
{
    chip->setText(text);
    // The first arg() call fills %1 and %2 together; the number then goes to the lowest marker
    // left, %3.
    chip->setStyleSheet(
        QStringLiteral("QLabel { color: %1; background: %2; border-radius: 4px; padding: 1px 6px;"
                       " font-size: %3px; }")
            .arg(AppTheme::css(color), AppTheme::css(background))
            .arg(AppTheme::pixelSize(AppTheme::TextStyle::Caption)));
}

QLabel *FundTradeStyle::icon(const QPixmap &pixmap)
{
    auto *label = TextLabel::plain();
    label->setPixmap(pixmap);
    // Uses logical size: a pixmap of 36 pixels at a device ratio of 2 gives a label of 18 by 18.
    label->setFixedSize(pixmap.deviceIndependentSize().toSize());
    return label;
}

// Hover divides the colour's brightness by 1.1 (220 becomes 200), and disabled multiplies it by
// 1.4 (100 becomes 140). The disabled rule stands last because the later of two equally specific
// rules wins when both match.
QString FundTradeStyle::filledButton(const QColor &color)
{
    return QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 6px;"
                          " padding: 8px 22px; font-weight: 600; }"
                          " QPushButton:hover { background: %3; }"
                          " QPushButton:disabled { background: %4; }")
        .arg(AppTheme::css(color), AppTheme::css(AppTheme::onAccent()), AppTheme::css(color.darker(110)),
             AppTheme::css(color.lighter(140)));
}

// `color` sets only the text of the enabled button; the border, the hover ground and the disabled
// look come from the theme.
QString FundTradeStyle::outlinedButton(const QColor &color)
{
    return QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 6px;"
                          " padding: 8px 22px; }"
                          " QPushButton:hover { background: %4; }"
                          " QPushButton:disabled { color: %5; border-color: %6; }")
        .arg(AppTheme::css(AppTheme::surface()), AppTheme::css(color), AppTheme::css(AppTheme::border()),
             AppTheme::css(AppTheme::hoverBackground()), AppTheme::css(AppTheme::disabledText()),
             AppTheme::css(AppTheme::divider()));
}
