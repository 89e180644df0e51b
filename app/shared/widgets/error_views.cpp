/*
 * Builds the error dialog, a panel with icon, title, message and confirm button inside an
 * OverlayDialog, and registers its presenter with ErrorHandler during static initialisation. Each
 * call of showErrorDialog makes a new dialog, fills it with a panel and then shows it. The panel's
 * button closes the dialog through the pointer the panel was built with.
 */
#include "shared/widgets/error_views.h"

#include "shared/theme/app_theme.h"
#include "core/errors/error_handler.h"
#include "shared/widgets/icon_pixmap.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kErrorIconSize = 20;
constexpr int kErrorDialogWidth = 320;

// Draws a circled exclamation mark in logical units of a 20 x 20 square; the pixmap's device pixel
// ratio maps them to its larger size. The circle spans 2 to 18, and its pen adds 1 on either side,
// so the outline reaches from 1 to 19 and is not clipped.
QPixmap errorOutlineIcon(const QColor &color)
{
    QPixmap pixmap = IconPixmap::blank(kErrorIconSize);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, 2.0);
    // The round cap also turns the single point below into a round dot.
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.drawEllipse(QRectF(2, 2, kErrorIconSize - 4, kErrorIconSize - 4));
    painter.drawLine(QPointF(kErrorIconSize / 2.0, 6), QPointF(kErrorIconSize / 2.0, 11));
    painter.drawPoint(QPointF(kErrorIconSize / 2.0, 14.5));
    return pixmap;
}

QWidget *errorPanel(OverlayDialog *dialog, const Failure &failure)
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("errorDialogPanel"));
    panel->setStyleSheet(
        QStringLiteral("#errorDialogPanel { background: %1; }").arg(AppTheme::css(AppTheme::surface())));

    auto *icon = TextLabel::plain({}, panel);
    icon->setPixmap(errorOutlineIcon(AppTheme::errorRed()));
    auto *title = TextLabel::sized(QStringLiteral("操作失败"), AppTheme::TextStyle::BodyLarge,
                                   AppTheme::errorRed(), panel);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(icon);
    titleRow->addWidget(title);
    titleRow->addStretch();

    auto *message = TextLabel::sized(QStringLiteral("提示：") + failure.msg(), AppTheme::TextStyle::Body,
                                     AppTheme::textColor(AppTheme::TextStyle::Body), panel);
    message->setWordWrap(true);
    message->setObjectName(QStringLiteral("errorDialogMessage"));

    auto *confirm = new QPushButton(QStringLiteral("确定"), panel);
    confirm->setFlat(true);
    // The dialog is the connection's context, so the captured pointer is not used once the dialog
    // is destroyed.
    QObject::connect(confirm, &QPushButton::clicked, dialog, [dialog] { dialog->pop(); });
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(confirm);

    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(24, 20, 24, 12);
    layout->setSpacing(16);
    layout->addLayout(titleRow);
    layout->addWidget(message);
    layout->addLayout(buttonRow);
    return panel;
}

// The error handler shows failures through these from the moment the library is loaded.
ErrorViews errorViews;
// The constant exists to have the call made at load. The presenter is defined above it in the same
// source file and is therefore constructed first; the comma expression yields true whatever the
// call does.
const bool kErrorViewsInstalled = (ErrorHandler::setPresenter(&errorViews), true);

} // namespace

// Drawn over a darkened picture of the window rather than as a window of its own, so that a desktop
// without a compositor shows neither black around it nor a dialog left unpainted.
void ErrorViews::showErrorDialog(QWidget *context, const Failure &failure)
{
    auto *dialog = new OverlayDialog(context, {.maxWidth = kErrorDialogWidth, .barrierDismissible = true});
    dialog->setObjectName(QStringLiteral("errorDialog"));
    dialog->setPanel(errorPanel(dialog, failure));
    // Without a context the size is set here, from the fixed width and the panel's hinted height,
    // so the panel must already be in place: 320 + 48 = 368 pixels wide.
    if (!context)
        dialog->resize(kErrorDialogWidth + 48, dialog->panel()->sizeHint().height() + 48);
    dialog->showForResult();
}
