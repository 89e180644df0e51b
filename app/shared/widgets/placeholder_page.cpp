/*
 * Fills the page with one centred plain-text label of the screen's name, which also becomes the
 * widget's object name for lookups.
 */
#include "shared/widgets/placeholder_page.h"
#include "shared/widgets/text_label.h"

#include <QLabel>
#include <QVBoxLayout>

PlaceholderPage::PlaceholderPage(const QString &screenName, QWidget *parent)
    : QWidget(parent), m_screenName(screenName)
{
    setObjectName(screenName);
    auto *layout = new QVBoxLayout(this);
    auto *label = TextLabel::plain(screenName, this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
}
