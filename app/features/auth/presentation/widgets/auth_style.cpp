#include "features/auth/presentation/widgets/auth_style.h"

#include "app/app_theme.h"
#include "features/auth/presentation/widgets/busy_button.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QStyle>

QColor AuthStyle::pageBackground()
{
    return QColor(0xFFF0F4F8u);
}

QColor AuthStyle::fieldBackground()
{
    return QColor(0xFFF8FAFCu);
}

QColor AuthStyle::fieldBorder()
{
    return QColor(0xFFE0E0E0u);
}

QColor AuthStyle::greyText()
{
    return QColor(0xFF757575u);
}

QColor AuthStyle::iconGrey()
{
    return QColor(0xFF9E9E9Eu);
}

QColor AuthStyle::wechatGreen()
{
    return QColor(0xFF07C160u);
}

QString AuthStyle::fieldStyleSheet()
{
    return QStringLiteral("QLineEdit { background: %1; border: 1px solid %2; border-radius: 10px;"
                          " padding: 0 10px; min-height: 44px; color: #212121; }"
                          "QLineEdit:focus { border: 1.5px solid %3; }"
                          "QLineEdit[invalid=\"true\"] { border: 1px solid %4; }"
                          "QLineEdit:disabled { color: #9E9E9E; }")
        .arg(fieldBackground().name(), fieldBorder().name(), AppTheme::accent().name(),
             AppTheme::errorRed().name());
}

QString AuthStyle::primaryButtonStyleSheet(int radius)
{
    return QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: %2px;"
                          " padding: 0 12px; }"
                          "QPushButton:disabled { background: #E0E0E0; color: #9E9E9E; }")
        .arg(AppTheme::accent().name())
        .arg(radius);
}

QString AuthStyle::wechatButtonStyleSheet()
{
    return QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 10px; }"
                          "QPushButton:disabled { background: #BDBDBD; color: white; }")
        .arg(wechatGreen().name());
}

QString AuthStyle::textButtonStyleSheet()
{
    return QStringLiteral("QPushButton { background: transparent; color: %1; border: none; padding: 0 4px; }"
                          "QPushButton:disabled { color: #9E9E9E; }")
        .arg(AppTheme::accent().name());
}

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
    card->setStyleSheet(QStringLiteral("QFrame#authCard { background: white; border-radius: 20px; }"));
    auto *shadow = new QGraphicsDropShadowEffect(card);
    shadow->setBlurRadius(30);
    shadow->setOffset(0, 8);
    shadow->setColor(QColor(0, 0, 0, 20));
    card->setGraphicsEffect(shadow);
    return card;
}

QFrame *AuthStyle::cardPage(QWidget *page, int maxWidth)
{
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, pageBackground());
    page->setPalette(palette);

    auto *scroll = new QScrollArea(page);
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
    row->addWidget(frame, 100);
    row->addStretch(1);
    centre->addStretch();
    centre->addLayout(row);
    centre->addStretch();
    scroll->setWidget(canvas);

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    return frame;
}

void AuthStyle::repolish(QWidget *widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}
