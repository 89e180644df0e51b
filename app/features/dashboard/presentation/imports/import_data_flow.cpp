/*
 * Carries one import from the click to the reloads that follow it. run() takes an opening from the
 * opener group, reads the account's facts once and passes copies down to the fund or stock branch,
 * so a later change of account on the page does not alter what an import works on. The stock
 * branch goes through the snapshot test, the menu and then one of two dialogs. The branches check
 * a QPointer to the flow after their awaits, because the flow may be gone by the time a dialog or
 * reply comes back.
 */
#include "features/dashboard/presentation/imports/import_data_flow.h"

#include "app_simple/widgets/delivery_note_import_dialog.h"
#include "shared/widgets/floating_note.h"
#include "app_simple/widgets/position_snapshot_dialog.h"
#include "shared/bloc/bloc_registry.h"
#include "core/errors/error_handler.h"
#include "features/account/bloc/account_bloc.h"
#include "features/dashboard/bloc/dashboard_bloc.h"
#include "features/dashboard/presentation/imports/import_data_menu.h"
#include "features/dashboard/presentation/imports/post_import_progress_holder.h"
#include "features/fund/presentation/snapshot/fund_position_snapshot_dialog.h"
#include "shared/widgets/blocking_progress_dialog.h"
#include "shared/widgets/opener_group.h"

#include <QAbstractButton>
#include <QPointer>

#include <chrono>

ImportDataFlow::ImportDataFlow(QWidget *page, FactsSource facts)
    : QObject(page), m_page(page), m_facts(std::move(facts)), m_openers(new OpenerGroup(this))
{
    setObjectName(QStringLiteral("importDataFlow"));
    m_openers->setScreen(page);
}

void ImportDataFlow::open()
{
    run();
}

// Only a flow whose opening is still under way is told to leave; importStock() sees this through
// hasLeft() once the snapshot test returns. The same account shown again changes nothing.
void ImportDataFlow::showAccount(std::optional<qint64> accountId)
{
    if (m_openers->isOpening() && accountId != m_openingAccount)
        m_openers->leave();
}

void ImportDataFlow::setOpener(QAbstractButton *button)
{
    m_opener = button;
    m_openers->add(button);
}

QCoro::Task<> ImportDataFlow::run()
{
    // An empty result means that no new flow starts. Otherwise the opening stays in this
    // coroutine's frame until the chosen import has ended.
    const std::optional<OpenerGroup::Opening> opening = m_openers->start(m_opener);
    if (!opening)
        co_return;
    const DashboardAccountFacts facts = m_facts ? m_facts() : DashboardAccountFacts{};
    // Kept before the branches start, so that showAccount() has the right account to compare while
    // the snapshot test waits.
    m_openingAccount = facts.accountId;
    // Both import branches dereference accountId without a test and rely on this one.
    if (!facts.accountId)
        ErrorHandler::showErrorDialog(m_page, Failure::business(QStringLiteral("请先选择一个账户")));
    else if (facts.isFund)
        co_await importFundSnapshot(facts);
    else
        co_await importStock(facts);
}

// A fund account's import is its holdings snapshot; a save reloads what it changed.
QCoro::Task<> ImportDataFlow::importFundSnapshot(DashboardAccountFacts facts)
{
    QPointer guard(this);
    const ApiService api;
    QCoro::Task<bool> snapshot = FundPositionSnapshotDialog::open(m_page, api, *facts.accountId, facts.accountName);
    const bool saved = co_await std::move(snapshot);
    if (!guard || !saved)
        co_return;
    emit accountListReloadRequested();
    // A slot of the signal may have destroyed the flow, and dashboardBloc() needs its m_page.
    if (guard)
        dashboardBloc().changeSaved(*facts.accountId);
}

QCoro::Task<> ImportDataFlow::importStock(DashboardAccountFacts facts)
{
    QPointer guard(this);
    bool snapshotPresent = false;
    {
        // The braces end the waiting state as soon as the answer is there, before the menu opens.
        const OpenerGroup::Waiting waiting = m_openers->waiting();
        snapshotPresent = co_await hasSnapshot(*facts.accountId);
    }
    // The menu belongs to the account it was asked for: once another is shown it opens no more.
    if (!guard || m_openers->hasLeft())
        co_return;
    const QString choice = co_await ImportDataMenu::choose(m_page, snapshotPresent);
    if (!guard)
        co_return;
    if (choice == ImportDataMenu::snapshotChoice)
        co_await enterSnapshot(facts);
    else if (choice == ImportDataMenu::deliveryChoice && snapshotPresent)
        co_await importDeliveryNote(facts);
}

// Asked afresh at every opening; a failed request counts as no snapshot, which keeps the delivery note
// locked.
QCoro::Task<bool> ImportDataFlow::hasSnapshot(qint64 accountId)
{
    const ApiService api;
    const ApiResult<std::optional<QJsonObject>> snapshot = co_await api.getPositionSnapshot(accountId);
    if (!snapshot || !*snapshot)
        co_return false;
    // A snapshot counts only when its totalAsset has a value: 0 passes, while a missing key or
    // null gives false.
    const QJsonValue totalAsset = (*snapshot)->value(QStringLiteral("totalAsset"));
    co_return !totalAsset.isUndefined() && !totalAsset.isNull();
}

QCoro::Task<> ImportDataFlow::enterSnapshot(DashboardAccountFacts facts)
{
    QPointer guard(this);
    PositionSnapshotDialog::Inputs inputs;
    inputs.accountId = *facts.accountId;
    inputs.accountName = facts.accountName;
    inputs.isCredit = facts.isMargin;
    inputs.accountType = facts.accountType;
    inputs.currencySymbol = facts.currencySymbol;
    const bool saved = co_await PositionSnapshotDialog::run(ApiService(), inputs, m_page);
    if (!guard || !saved)
        co_return;
    co_await recalculateThenReload(*facts.accountId);
}

// The reloads follow whatever the recalculation gave; a failure is said without stopping anything.
QCoro::Task<> ImportDataFlow::recalculateThenReload(qint64 accountId)
{
    QPointer guard(this);
    QPointer<BlockingProgressDialog> progress = new BlockingProgressDialog(QStringLiteral("正在重算数据..."), m_page);
    progress->open();
    const ApiService api;
    const ApiResult<qint64> recalculated = co_await api.recalculateSnapshots(accountId);
    // The progress dialog is closed before the guard is tested, so it does not stay open when only
    // the flow is gone; its own pointer covers the case where the dialog went first.
    if (progress) {
        progress->pop();
        progress->deleteLater();
    }
    if (!guard)
        co_return;
    if (!recalculated)
        FloatingNote::show(m_page, recalculated.error().message() + QStringLiteral("，页面数据可能不是最新的"),
                           std::chrono::seconds(4));
    emit accountListReloadRequested();
    if (!guard)
        co_return;
    dashboardBloc().changeSaved(accountId);
    dashboardBloc().add(FetchAnalysis{accountId, QStringLiteral("7day")});
}

QCoro::Task<> ImportDataFlow::importDeliveryNote(DashboardAccountFacts facts)
{
    QPointer guard(this);
    const DeliveryNoteImportDialog::Inputs inputs{*facts.accountId, facts.accountName, facts.isMargin};
    const bool imported = co_await DeliveryNoteImportDialog::run(ApiService(), inputs, m_page);
    if (!guard || !imported)
        co_return;
    // The run reports the import to the bloc once the server has recalculated the account: the figures and
    // the holdings are read again then.
    PostImportProgressHolder::show(m_page, *facts.accountId, &dashboardBloc(), {}, m_timing);
}

DashboardBloc &ImportDataFlow::dashboardBloc() const
{
    // Looked up through the page at each use, so the flow itself keeps no reference to the bloc.
    return BlocRegistry::of(m_page).get<DashboardBloc>();
}
