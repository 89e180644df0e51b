#include "shared/widgets/choice_box.h"

#include "shared/widgets/search_list_popup.h"

#include <QAbstractItemView>

ChoiceBox::ChoiceBox(QWidget *parent) : QComboBox(parent) {}

ChoiceBox *ChoiceBox::twoDigits(int count, int current, const QString &objectName)
{
    auto *list = new ChoiceBox;
    list->setObjectName(objectName);
    for (int value = 0; value < count; ++value)
        list->addItem(QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')));
    list->setCurrentIndex(current);
    return list;
}

void ChoiceBox::fitNamesOfAnyLength(int characters)
{
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(characters);
}

void ChoiceBox::searchWhenLong(const QString &placeholder)
{
    m_searchPlaceholder = placeholder;
}

void ChoiceBox::showPopup()
{
    if (!m_searchPlaceholder.isEmpty() && count() > maxVisibleItems()) {
        openSearch();
        return;
    }
    view();
    takePopupIntoStyleSheets();
    QComboBox::showPopup();
}

void ChoiceBox::openSearch()
{
    auto *popup = new SearchListPopup(this, model(), {objectName() + QStringLiteral("Popup"), m_searchPlaceholder, {}},
                                      [this](int row) {
                                          setCurrentIndex(row);
                                          emit activated(row);
                                          emit textActivated(itemText(row));
                                      },
                                      modelColumn());
    popup->popUp(currentIndex());
}

// A change of style or font is where Qt makes the popup unasked.
void ChoiceBox::changeEvent(QEvent *event)
{
    QComboBox::changeEvent(event);
    takePopupIntoStyleSheets();
}

// A blank sheet, no rule, so the popup looks as before. Polished at once, as the popup would be when a
// page with it moved under a style sheet: that is when Qt starts to watch for its end.
void ChoiceBox::takePopupIntoStyleSheets()
{
    const auto *list = findChild<QAbstractItemView *>();
    QWidget *popup = list ? list->parentWidget() : nullptr;
    if (!popup || !popup->styleSheet().isEmpty())
        return;
    popup->setStyleSheet(QStringLiteral(" "));
    popup->ensurePolished();
}
