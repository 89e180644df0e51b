#include "features/fund/presentation/widgets/fund_card_button.h"

#include <QChildEvent>
#include <QLayout>

FundCardButton::FundCardButton(QWidget *parent) : QPushButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setAutoDefault(false);
}

QSize FundCardButton::sizeHint() const
{
    return layout() ? layout()->sizeHint() : QPushButton::sizeHint();
}

QSize FundCardButton::minimumSizeHint() const
{
    return layout() ? layout()->minimumSize() : QPushButton::minimumSizeHint();
}

// Whatever is put on the card, a click on it is a click on the card.
void FundCardButton::childEvent(QChildEvent *event)
{
    if (event->added() && event->child()->isWidgetType())
        static_cast<QWidget *>(event->child())->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPushButton::childEvent(event);
}
