#pragma once

#include "shared/widgets/overlay_dialog.h"

#include <QCoro/QCoroTask>
#include <QVariant>

class QWidget;

// Opens a full page inside a modal dialog over the context's window: 24 px from every edge of the
// window, at most 960 wide and the window's height less 48 high. The page closes itself as a pushed
// page does, by popping its route:
//
//     // in the page
//     Navigator::of(this)->pop(true);
//
//     // in the opener
//     const QVariant imported = co_await pushPageOrDialog(this, new MobileStockTradeImportPage(...));
//     if (!guard) co_return;
//     if (imported.toBool()) reload();
//
// Completes with the page's result, or an invalid QVariant when the dialog was closed by a click
// outside it or by Escape. Takes ownership of `page`.
QCoro::Task<QVariant> pushPageOrDialog(QWidget *context, QWidget *page);

// The same with the dialog's panel constrained as given (a page shown in a box of its own size).
QCoro::Task<QVariant> pushPageOrDialog(QWidget *context, QWidget *page,
                                       OverlayDialog::PanelConstraints constraints);
