/*
 * Builds a dialog's bottom bar from two rows of buttons that share one place, of which setDone()
 * shows one and hides the other. Both rows exist from the start, so switching creates and deletes
 * nothing.
 */
#include "app_simple/widgets/import_dialog_foot.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/platform_button.h"
#include "shared/widgets/second_click_guard.h"

#include <QHBoxLayout>

namespace {

// The layout makes the new row the parent of the buttons, which are therefore deleted with it.
QWidget *importFootRow(const QList<QWidget *> &buttons)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *button : buttons)
        layout->addWidget(button);
    return row;
}

} // namespace

ImportDialogFoot::ImportDialogFoot(const QString &objectName, const QList<QWidget *> &inputButtons,
                                   std::function<void()> finish, QWidget *parent)
    : QWidget(parent),
      m_input(importFootRow(inputButtons))
{
    setObjectName(objectName);
    // A QWidget subclass draws its style sheet's border only when told to.
    setAttribute(Qt::WA_StyledBackground);
    // The selector names this one object, so the line is not drawn around the widgets inside it as
    // well.
    setStyleSheet(QStringLiteral("#%1 { border-top: 1px solid %2; }")
                      .arg(objectName, AppTheme::css(AppTheme::divider())));
    auto *finishButton = new PlatformButton(QStringLiteral("完成"), std::move(finish), true);
    finishButton->setObjectName(QStringLiteral("doneButton"));
    m_done = importFootRow({finishButton});
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(24, 12, 24, 16);
    layout->addStretch();
    layout->addWidget(m_input);
    layout->addWidget(m_done);
    // Has to follow the addWidget() calls: a row that has no parent yet would open as a window of
    // its own when made visible.
    setDone(false);
    SecondClickGuard::install(this);
}

void ImportDialogFoot::setDone(bool done)
{
    m_input->setVisible(!done);
    m_done->setVisible(done);
}
