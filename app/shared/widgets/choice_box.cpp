#include "shared/widgets/choice_box.h"

#include <QAbstractItemView>

ChoiceBox::ChoiceBox(QWidget *parent) : QComboBox(parent)
{
    // A blank sheet: no rule, so the popup looks as before.
    view()->parentWidget()->setStyleSheet(QStringLiteral(" "));
}

ChoiceBox *ChoiceBox::twoDigits(int count, int current, const QString &objectName)
{
    auto *list = new ChoiceBox;
    list->setObjectName(objectName);
    for (int value = 0; value < count; ++value)
        list->addItem(QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')));
    list->setCurrentIndex(current);
    return list;
}
