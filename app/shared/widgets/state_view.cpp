/*
 * Wraps a widget between two equal stretches in a new view without a parent, which the caller must
 * place or delete; the layout makes the content its child.
 */
#include "shared/widgets/state_view.h"

#include "shared/widgets/spinner.h"

#include <QVBoxLayout>

QWidget *StateView::centred(QWidget *content)
{
    auto *view = new QWidget;
    auto *layout = new QVBoxLayout(view);
    layout->addStretch();
    layout->addWidget(content, 0, Qt::AlignHCenter);
    layout->addStretch();
    return view;
}

QWidget *StateView::loading()
{
    return centred(new Spinner);
}
