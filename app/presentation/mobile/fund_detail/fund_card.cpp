#include "presentation/mobile/fund_detail/fund_card.h"

#include "shared/theme/app_theme.h"

#include <QFrame>
#include <QVBoxLayout>

QWidget *FundCard::create(QVBoxLayout **layout, int margin)
{
    auto *card = new QFrame;
    // Styled by a property, so that a card keeps its look when it is given an object name.
    card->setProperty("fundCard", true);
    card->setStyleSheet(QStringLiteral("QFrame[fundCard=\"true\"] { background: %1; border-radius: 10px; }")
                            .arg(AppTheme::css(AppTheme::surface())));
    *layout = new QVBoxLayout(card);
    (*layout)->setContentsMargins(margin, margin, margin, margin);
    (*layout)->setSpacing(8);
    return card;
}

QWidget *FundCard::tabPage(QVBoxLayout **layout)
{
    auto *content = new QWidget;
    *layout = new QVBoxLayout(content);
    (*layout)->setContentsMargins(12, 10, 12, 12);
    (*layout)->setSpacing(10);
    return content;
}
