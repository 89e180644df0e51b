/*
 * Shows a fund trade form in an overlay dialog and turns the dialog's result into an optional
 * bool. Control runs both ways: a dismissal of the dialog goes to the container's cancel(), while
 * the container's signals close the dialog with whether a trade was recorded, or refit it to a new
 * height. All of this is connected before the dialog is shown.
 */
#include "features/fund/presentation/show_fund_trade.h"

#include "app_simple/services/api_service.h"
#include "features/fund/presentation/fund_trade_container.h"
#include "shared/widgets/dialog_stop.h"
#include "shared/widgets/overlay_dialog.h"

namespace {

QCoro::Task<std::optional<bool>> resultOf(OverlayDialog *dialog)
{
    const QVariant result = co_await dialog->showForResult();
    // Checked by type, because toBool() would turn an invalid result into false and so report a
    // deliberate close.
    if (result.typeId() != QMetaType::Bool)
        co_return std::nullopt;
    co_return result.toBool();
}

} // namespace

QCoro::Task<std::optional<bool>> showFundTrade(QWidget *context, qint64 accountId, const QString &accountName,
                                               const ApiService &api, int tradeType, FundTradeOptions options)
{
    auto *dialog = new OverlayDialog(context, {.maxWidth = FundTradeContainer::width,
                                               .maxHeight = FundTradeContainer::maxHeight,
                                               .inset = FundTradeContainer::windowMargin,
                                               .fill = true,
                                               .barrierDismissible = false});
    auto *container = new FundTradeContainer(api, api.stoppedBy(DialogStop::of(*dialog)), accountId, accountName,
                                             tradeType, std::move(options));
    dialog->setDismissHandler([container] { container->cancel(); });
    QObject::connect(container, &FundTradeContainer::closeRequested, dialog,
                     [dialog](bool recorded) { dialog->pop(recorded); });
    QObject::connect(container, &FundTradeContainer::preferredHeightChanged, dialog, &OverlayDialog::refit);
    dialog->setPanel(container);
    // This function is no coroutine itself, so its reference parameters are used before anything
    // suspends; resultOf() keeps only the dialog pointer.
    return resultOf(dialog);
}
