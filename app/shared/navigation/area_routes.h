#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariantMap>

#include <functional>

class QWidget;

// Pages and dialogs that one area opens in another without including it, so that areas never include each
// other in a circle. The area that owns the page registers it under a name once, when the library loads,
// at namespace scope of the page's source:
//
//     const AreaRoutes::Page kStockTradeImportRoute(AreaRoutes::stockTradeImport, [](const QVariantMap &a) {
//         return new MobileStockTradeImportPage(a.value("accountId").toLongLong(), ...);
//     });
//
// and the other area builds or opens it by that name:
//
//     QWidget *page = AreaRoutes::build(AreaRoutes::stockTradeImport, {{"accountId", id}, ...});
//     co_await pushPageOrDialog(this, page);
class AreaRoutes
{
public:
    using Builder = std::function<QWidget *(const QVariantMap &arguments)>;
    using Opener = std::function<QCoro::Task<>(QWidget *context, const QVariantMap &arguments)>;

    // The compact stock trade import of one position: accountId, stockCode, stockName. Closes with true
    // once trades were imported.
    static constexpr const char *stockTradeImport = "/mobile/stock-trade-import";
    // The compact multi-fund trade import: accountId (none for the selected compact account).
    static constexpr const char *fundTradeUpload = "/mobile/fund-trade-upload";
    // The AI forecast of one stock, over the context's window: stockCode, stockName, market.
    static constexpr const char *aiPrediction = "/ai/prediction";

    // Registers a page builder under its name for the run.
    struct Page
    {
        Page(const char *name, Builder builder);
    };
    // Registers a dialog opener under its name for the run.
    struct Dialog
    {
        Dialog(const char *name, Opener opener);
    };

    // The page registered under the name, made with the arguments. Every name above is registered by
    // the library itself, so a missing one is a programming error.
    static QWidget *build(const char *name, const QVariantMap &arguments);
    // Opens the dialog registered under the name; completes when it closed.
    static QCoro::Task<> open(const char *name, QWidget *context, QVariantMap arguments);
};
