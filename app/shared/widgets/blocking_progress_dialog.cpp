/*
 * Lays out a spinner beside a text on a rounded panel and refuses to be dismissed by the user. The
 * barrier option rules out the click beside the panel, and the empty reject() rules out what goes
 * through it.
 */
#include "shared/widgets/blocking_progress_dialog.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/spinner.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>

BlockingProgressDialog::BlockingProgressDialog(const QString &text, QWidget *context)
    : OverlayDialog(context, {.maxWidth = 320, .maxHeight = 160, .barrierDismissible = false})
{
    setObjectName(QStringLiteral("BlockingProgressDialog"));
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("blockingProgressPanel"));
    // The selector names the panel, so its background and corners do not spread to the spinner and
    // the text.
    panel->setStyleSheet(QStringLiteral("#blockingProgressPanel { background: %1; border-radius: 8px; }")
                             .arg(AppTheme::css(AppTheme::surface())));
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(14);
    layout->addWidget(new Spinner(panel, 24));
    layout->addWidget(TextLabel::create(text, AppTheme::TextStyle::Body), 1);
    setPanel(panel);
}

// Left empty on purpose: calling the base here would let the dialog close while the work still
// runs.
void BlockingProgressDialog::reject()
{
}
