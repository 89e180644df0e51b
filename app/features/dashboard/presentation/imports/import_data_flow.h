#pragma once

#include "app_simple/services/api_service.h"
#include "features/dashboard/presentation/common/dashboard_account_facts.h"
#include "features/dashboard/presentation/imports/post_import_progress_controller.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class DashboardBloc;
class OpenerGroup;
class QAbstractButton;
class QWidget;

// What "导入数据" of the main screen does for the selected account: a fund account opens its holdings
// snapshot; a stock account asks the server whether it has a position snapshot and offers the import
// menu, then recalculates and reloads after a saved snapshot, or runs the post-import progress after a
// delivery-note import. It asks the page for the account's facts when it starts, reports what an import
// saved to the bloc (DashboardBloc::changeSaved) and tells the page what else to reload.
class ImportDataFlow : public QObject
{
    Q_OBJECT
public:
    using FactsSource = std::function<DashboardAccountFacts()>;

    // `page` is the main screen: dialogs open over its window and the blocs are found through it.
    ImportDataFlow(QWidget *page, FactsSource facts);

    // One flow at a time: a second click while one runs does nothing.
    void open();
    // The account the page shows now (none over the overview): a flow waiting for another account's
    // snapshot test ends and opens nothing.
    void showAccount(std::optional<qint64> accountId);
    // The button that opens the flow: it turns its ring while the flow asks the server about the
    // snapshot before the menu opens.
    void setOpener(QAbstractButton *button);

    // How the post-import progress paces its steps; tests shorten it.
    void setProgressTiming(PostImportProgressController::Timing timing) { m_timing = std::move(timing); }

signals:
    void accountListReloadRequested();

private:
    QCoro::Task<> run();
    QCoro::Task<> importFundSnapshot(DashboardAccountFacts facts);
    QCoro::Task<> importStock(DashboardAccountFacts facts);
    QCoro::Task<bool> hasSnapshot(qint64 accountId);
    QCoro::Task<> enterSnapshot(DashboardAccountFacts facts);
    QCoro::Task<> recalculateThenReload(qint64 accountId);
    QCoro::Task<> importDeliveryNote(DashboardAccountFacts facts);
    DashboardBloc &dashboardBloc() const;

    QWidget *m_page;
    FactsSource m_facts;
    PostImportProgressController::Timing m_timing;
    OpenerGroup *m_openers;
    // The account of the flow that runs.
    std::optional<qint64> m_openingAccount;
    QPointer<QAbstractButton> m_opener;
};
