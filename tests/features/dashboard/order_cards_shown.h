#pragma once

#include "features/dashboard/presentation/common/order_card.h"
#include "shared/widgets/reorderable_card_list.h"
#include "support/painted_texts.h"
#include "support/shown_widgets.h"

#include <QLabel>

// The order dialogs' cards as a user sees them when a name from the server is long or reads from the right:
// each card inside the list's view with its place "#n", its name painted as a whole start of it and "…", and
// the name whole in the tooltip the pointer raises over it.
namespace OrderCardsShown {

// 200 characters.
inline QString longName()
{
    return QStringLiteral("超长名称") + QStringLiteral("华").repeated(196);
}

// Arabic, read from the right, long enough to be cut too.
inline QString rightToLeftName()
{
    return QStringLiteral("صندوق الاستثمار العربي ").repeated(8).trimmed();
}

// What is wrong with how the card of `name` shows it; empty when nothing is. A name that fits shows whole.
inline QString faultOfCard(const ReorderableCardList *list, OrderCard *card, const QString &name)
{
    auto *title = card->findChild<QLabel *>(QStringLiteral("orderCardTitle"));
    QLabel *place = nullptr;
    for (QLabel *label : card->findChildren<QLabel *>()) {
        if (label->text() == card->placeText())
            place = label;
    }
    if (!title || !place)
        return QStringLiteral("a card without its title or place");
    if (!ShownWidgets::wholeInView(list, place))
        return card->placeText() + QStringLiteral(" out of view, at ") + QString::number(place->x());
    if (!ShownWidgets::wholeInView(list, title))
        return card->placeText() + QStringLiteral("'s name out of view, ")
               + QString::number(title->width()) + QStringLiteral(" wide");
    QString painted = PaintedTexts::of(title).join(QString());
    if (title->fontMetrics().horizontalAdvance(name) <= title->contentsRect().width())
        return painted == name ? QString() : QStringLiteral("a name that fits painted as ") + painted;
    if (painted.count(QChar(0x2026)) != 1)
        return card->placeText() + QStringLiteral("'s name not cut with one \"…\": ") + painted;
    painted.remove(QChar(0x2026));
    // A joining letter (Arabic) kept before the cut is joined to the "…" by a zero-width joiner, so that it keeps
    // the form it takes before more letters.
    painted.remove(QChar(0x200D));
    if (painted.isEmpty() || !name.startsWith(painted))
        return card->placeText() + QStringLiteral("'s name painted as no start of it: ") + painted;
    const QString tip = ShownWidgets::toolTipOver(title);
    if (tip != name)
        return card->placeText() + QStringLiteral("'s tooltip reads ") + tip;
    return {};
}

// The first fault of the cards of `names`, in order, or empty.
inline QString faultOfCards(const ReorderableCardList *list, const QStringList &names)
{
    if (list->count() != names.size())
        return QStringLiteral("%1 cards for %2 names").arg(list->count()).arg(names.size());
    for (int index = 0; index < list->count(); ++index) {
        const QString fault = faultOfCard(list, qobject_cast<OrderCard *>(list->cardAt(index)), names.at(index));
        if (!fault.isEmpty())
            return fault;
    }
    return {};
}

} // namespace OrderCardsShown
