#include "shared/widgets/push_page_or_dialog.h"

#include "shared/navigation/navigator.h"
#include "shared/widgets/overlay_dialog.h"

#include <QPointer>

// The page sits on a navigator of its own above an empty base page, so that popping it works as it
// does on the root navigator and its result closes the dialog.
QCoro::Task<QVariant> pushPageOrDialog(QWidget *context, QWidget *page)
{
    return pushPageOrDialog(context, page,
                            {.maxWidth = 960, .maxHeight = QWIDGETSIZE_MAX, .inset = 24, .fill = true});
}

QCoro::Task<QVariant> pushPageOrDialog(QWidget *context, QWidget *page,
                                       OverlayDialog::PanelConstraints constraints)
{
    auto *dialog = new OverlayDialog(context, constraints);
    auto *navigator = new Navigator;
    navigator->addWidget(new QWidget);
    navigator->addWidget(page);
    navigator->setCurrentWidget(page);
    QObject::connect(navigator, &Navigator::pagePopped, dialog,
                     [dialog, pushed = QPointer<QWidget>(page)](QWidget *popped, const QVariant &result) {
                         if (popped == pushed.data())
                             dialog->pop(result);
                     });
    dialog->setPanel(navigator);
    return dialog->showForResult();
}
