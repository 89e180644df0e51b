/*
 * Builds the style sheets and the shared widget groups of the authentication screens, taking
 * colours from AppTheme. The style sheet functions return text that the caller sets on a widget,
 * and a sheet keeps the colours it was built with. cardPage() puts a card() inside a scrolling
 * page, and dialogActions() combines the text and primary button styles into a dialog's foot. The
 * field style depends on a dynamic property, so whoever changes that property calls repolish()
 * afterwards.
 */
#include "features/auth/presentation/widgets/auth_style.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/busy_button.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QStyle>

// The focus and invalid selectors weigh the same in Qt style sheets, so the later one wins: a
// field that is both focused and invalid keeps its red border. Reordering the rules would change
// that.
QString AuthStyle::fieldStyleSheet()
{
    return QStringLiteral("QLineEdit { background: %1; border: 1px solid %2; border-radius: 10px;"
                          " padding: 0 10px; min-height: 44px; color: %3; }"
                          "QLineEdit:focus { border: 1.5px solid %4; }"
                          "QLineEdit[invalid=\"true\"] { border: 1px solid %5; }"
                          "QLineEdit:disabled { color: %6; }")
        .arg(AppTheme::css(AppTheme::fieldBackground()), AppTheme::css(AppTheme::border()),
             AppTheme::css(AppTheme::textColor(AppTheme::TextStyle::Body)), AppTheme::css(AppTheme::accent()),
             AppTheme::css(AppTheme::errorRed()), AppTheme::css(AppTheme::disabledText()));
}

// The radius is turned into text because the arg() overload that fills all places in one pass
// takes strings only. A radius of 6 gives "border-radius: 6px".
QString AuthStyle::primaryButtonStyleSheet(int radius)
{
    return QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: %3px;"
                          " padding: 0 12px; }"
                          "QPushButton:disabled { background: %4; color: %5; }")
        .arg(AppTheme::css(AppTheme::accent()), AppTheme::css(AppTheme::onAccent()), QString::number(radius),
             AppTheme::css(AppTheme::disabledBackground()), AppTheme::css(AppTheme::disabledText()));
}

// %2 is used twice, so the label keeps its colour when the button is disabled and only the
// background changes.
QString AuthStyle::wechatButtonStyleSheet()
{
    return QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 10px; }"
                          "QPushButton:disabled { background: %3; color: %2; }")
        .arg(AppTheme::css(AppTheme::wechatGreen()), AppTheme::css(AppTheme::onAccent()),
             AppTheme::css(AppTheme::inactive()));
}

QString AuthStyle::textButtonStyleSheet()
{
    return QStringLiteral("QPushButton { background: transparent; color: %1; border: none; padding: 0 4px; }"
                          "QPushButton:disabled { color: %2; }")
        .arg(AppTheme::css(AppTheme::accent()), AppTheme::css(AppTheme::disabledText()));
}

// Only builds the widgets: the caller connects both buttons and must add the returned row to a
// layout, since the row has no parent until then.
AuthStyle::DialogActions AuthStyle::dialogActions(const QString &submitText, QWidget *dialog)
{
    auto *cancel = new QPushButton(QStringLiteral("取消"), dialog);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setStyleSheet(textButtonStyleSheet());
    auto *submit = new BusyButton(submitText, 16, dialog);
    submit->setObjectName(QStringLiteral("submitButton"));
    submit->setMinimumSize(110, 36);
    submit->setStyleSheet(primaryButtonStyleSheet(6));
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cancel);
    row->addWidget(submit);
    return {cancel, submit, row};
}

QFrame *AuthStyle::card(int maxWidth, QWidget *parent)
{
    auto *card = new QFrame(parent);
    card->setObjectName(QStringLiteral("authCard"));
    card->setMaximumWidth(maxWidth);
    // The object name in the selector limits the sheet to this frame. Without it, frames inside
    // the card, labels included, would take the same background and corners.
    card->setStyleSheet(QStringLiteral("QFrame#authCard { background: %1; border-radius: 20px; }")
                            .arg(AppTheme::css(AppTheme::surface())));
    auto *shadow = new QGraphicsDropShadowEffect(card);
    shadow->setBlurRadius(30);
    shadow->setOffset(0, 8);
    shadow->setColor(AppTheme::shadow(20));
    // The frame takes ownership of the effect. A widget holds one graphics effect at a time, so
    // setting another on the card deletes the shadow.
    card->setGraphicsEffect(shadow);
    return card;
}

// Installs a layout on the page, so the page must not have one yet. The caller fills the returned
// frame, which belongs to the page through the canvas and the scroll area.
QFrame *AuthStyle::cardPage(QWidget *page, int maxWidth)
{
    // A plain widget paints its palette's Window colour only with this switched on.
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, AppTheme::signInBackground());
    page->setPalette(palette);

    auto *scroll = new QScrollArea(page);
    // Lets the canvas grow to the size of the viewport. Otherwise it would stay at its size hint
    // and the stretches around the card would have no room to centre it.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *canvas = new QWidget;
    canvas->setAutoFillBackground(false);
    auto *centre = new QVBoxLayout(canvas);
    centre->setContentsMargins(24, 24, 24, 24);
    QFrame *frame = card(maxWidth, canvas);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    // The weight of 100 against 1 gives the card nearly the whole row until it reaches its maximum
    // width, and the stretches share the rest. With a maximum of 400 in a row of 900, 250 remain
    // on each side.
    row->addWidget(frame, 100);
    row->addStretch(1);
    centre->addStretch();
    centre->addLayout(row);
    centre->addStretch();
    // Comes after the canvas has its layout, as QScrollArea requires for the content to show up.
    // The scroll area takes ownership of the canvas here.
    scroll->setWidget(canvas);

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    return frame;
}

// Qt evaluates property selectors when a widget is polished, so a changed property shows only
// after the old styling is removed and the sheet is applied again, in this order.
void AuthStyle::repolish(QWidget *widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}
