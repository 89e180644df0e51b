#include "main/fatal_error_page.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/text_label.h"

#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

FatalErrorPage::FatalErrorPage(const QString &errorText, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("fatalErrorPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addStretch();

    auto *icon = TextLabel::plain({}, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(64, 64));
    layout->addWidget(icon, 0, Qt::AlignHCenter);

    auto *title = TextLabel::plain(QStringLiteral("启动失败"), this);
    title->setObjectName(QStringLiteral("fatalErrorTitle"));
    QFont titleFont = AppTheme::font(AppTheme::TextStyle::Title);
    titleFont.setBold(true);
    title->setFont(titleFont);
    layout->addWidget(title, 0, Qt::AlignHCenter);

    auto *text = TextLabel::plain(errorText, this);
    text->setObjectName(QStringLiteral("fatalErrorText"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;")
                            .arg(AppTheme::css(AppTheme::faintText()))
                            .arg(AppTheme::pixelSize(AppTheme::TextStyle::BodySmall)));
    layout->addWidget(text, 0, Qt::AlignHCenter);
    layout->addStretch();
}
