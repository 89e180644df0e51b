/*
 * Holds a row of buttons in a scroll area and swaps them as a whole. The buttons sit in the layout
 * of an inner widget, row(), which the scroll area resizes with itself; setButtons() empties that
 * layout before it adds the new ones.
 */
#include "features/dashboard/presentation/header/account_strip.h"

#include <QHBoxLayout>

AccountStrip::AccountStrip(int spacing, QWidget *parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    auto *row = new QWidget(this);
    m_buttons = new QHBoxLayout(row);
    m_buttons->setContentsMargins(0, 0, 0, 0);
    m_buttons->setSpacing(spacing);
    setWidget(row);
}

QWidget *AccountStrip::row() const
{
    return m_buttons->parentWidget();
}

// The strip takes over the buttons and deletes them at the next change, so a button shown now must
// not be passed in again.
void AccountStrip::setButtons(const QList<QWidget *> &buttons)
{
    clear();
    if (buttons.isEmpty())
        return;
    for (QWidget *button : buttons)
        m_buttons->addWidget(button);
    m_buttons->addStretch();
}

void AccountStrip::clear()
{
    while (QLayoutItem *item = m_buttons->takeAt(0)) {
        // The clicked button may be the one going: it leaves at once and is deleted after its click.
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        // Deleting the layout item does not delete its widget, hence the steps above; the stretch
        // at the end is an item without a widget.
        delete item;
    }
}
