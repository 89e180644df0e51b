#pragma once

#include "shared/widgets/overlay_dialog.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QSize>
#include <QString>

#include <functional>

class OrderCard;
class QPushButton;
class ReorderableCardList;

// A dialog in which the user drags cards into his own order: the order dialogs of the accounts and of
// the positions. It works on its own copy of the order; only its save button hands the order on, waits
// for the save and then closes with true. Cancelling or dismissing changes nothing. A dialog may show
// cards for the first items only: the others (`Texts::leftOut`) keep their order after them, and a line
// under the cards says so.
class OrderDialog : public OverlayDialog
{
    Q_OBJECT
public:
    struct Texts
    {
        QString title;
        QString empty;
        QString save;
        QSize contentSize;
        // The items after the cards that have none, and the line that tells them ("%1" is their count).
        qsizetype leftOut = 0;
        QString leftOutNote = {};
    };
    // Gets the first places of the items in their new order: the cards', then those left out.
    using Save = std::function<QCoro::Task<>(QList<int> order)>;

    OrderDialog(QWidget *context, const Texts &texts, QList<OrderCard *> cards, Save onSave);

    // The first places of the items in their present order.
    QList<int> order() const { return m_order; }
    ReorderableCardList *list() const { return m_list; }

private:
    QWidget *buildTitle(const QString &text) const;
    QWidget *buildContent(const Texts &texts, const QList<OrderCard *> &cards);
    void renumber();
    QCoro::Task<> save();

    Save m_save;
    qsizetype m_leftOut = 0;
    QList<int> m_order;
    QList<OrderCard *> m_cards;
    ReorderableCardList *m_list = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_saveButton = nullptr;
};
