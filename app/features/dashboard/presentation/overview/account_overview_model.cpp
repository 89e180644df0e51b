#include "features/dashboard/presentation/overview/account_overview_model.h"

#include "core/network/reply_reading.h"
#include "core/services/push_service.h"
#include "core/services/refresh_scheduler.h"
#include "core/utils/ends_at_exit.h"
#include "core/utils/json_values.h"
#include "domain/entities/market_hours.h"
#include "core/utils/storage_utils.h"
#include "features/dashboard/presentation/overview/account_overview_store.h"
#include "features/dashboard/presentation/overview/overview_rates.h"

#include <QJsonArray>
#include <QPointer>

#include <algorithm>

namespace {

// A refused or failed reply reads as the server client has always worded it.
QString failureText(const ApiError &error)
{
    if (error.kind() == ApiError::Kind::Refused || error.kind() == ApiError::Kind::Status)
        return QStringLiteral("Exception: ") + error.message();
    return error.message();
}

// A part of a confirmation's key: an integer, or a text that is one.
std::optional<qint64> keyPart(const QJsonValue &value)
{
    if (value.isString()) {
        bool isNumber = false;
        const qint64 number = value.toString().toLongLong(&isNumber);
        return isNumber ? std::optional<qint64>(number) : std::nullopt;
    }
    return JsonValues::integer(value);
}

// About the bytes a reply of these accounts was written in: what decides whether its reading is worth a
// worker.
qsizetype writtenSize(const QList<QJsonObject> &accounts)
{
    constexpr qsizetype kAccountBytes = 400;
    constexpr qsizetype kDayBytes = 150;
    qsizetype bytes = 0;
    for (const QJsonObject &account : accounts) {
        const auto rows = account.constFind(QStringLiteral("rows"));
        bytes += kAccountBytes + (rows != account.constEnd() ? rows->toArray().size() * kDayBytes : 0);
    }
    return bytes;
}

// The accounts in the order of `ids` first (an id listed twice stands for its first account, as a search
// from the front finds it), then the others in the order given.
QList<AccountOverview> orderedBy(QList<AccountOverview> items, const QList<qint64> &ids)
{
    QHash<qint64, qsizetype> places;
    for (qsizetype place = items.size() - 1; place >= 0; --place)
        places.insert(items.at(place).accountId, place);
    QList<AccountOverview> ordered;
    ordered.reserve(items.size());
    QList<bool> taken(items.size(), false);
    for (const qint64 id : ids) {
        const auto found = places.constFind(id);
        if (found == places.cend() || taken.at(*found))
            continue;
        taken[*found] = true;
        ordered.append(items.at(*found));
    }
    for (qsizetype place = 0; place < items.size(); ++place) {
        if (!taken.at(place))
            ordered.append(items.at(place));
    }
    return ordered;
}

// Deleted later: it may be the object whose signal is being delivered.
std::shared_ptr<ObservableBase> settledSignal()
{
    return std::shared_ptr<ObservableBase>(new ObservableBase, [](ObservableBase *done) { done->deleteLater(); });
}

} // namespace

AccountOverviewModel::AccountOverviewModel(ApiService api, QObject *parent)
    : QObject(parent), m_api(std::move(api))
{
}

// Askers still waiting for the loads are let go; they find the model gone.
AccountOverviewModel::~AccountOverviewModel()
{
    if (m_settled)
        emit m_settled->changed();
}

void AccountOverviewModel::start()
{
    loadData();
    RefreshScheduler::instance().start();
    connect(&RefreshScheduler::instance().tick(), &ObservableBase::changed, this,
            &AccountOverviewModel::onRefreshTick);
    connect(&PushService::instance(), &PushService::events, this, &AccountOverviewModel::onPushMessage);
}

const AccountOverview *AccountOverviewModel::item(qint64 accountId) const
{
    const auto found = m_places.constFind(accountId);
    return found == m_places.cend() ? nullptr : &m_items.at(*found);
}

bool AccountOverviewModel::allCollapsed() const
{
    return !m_items.isEmpty() && std::all_of(m_items.cbegin(), m_items.cend(), [this](const AccountOverview &item) {
               return m_collapsed.contains(item.accountId);
           });
}

bool AccountOverviewModel::isConfirmed(qint64 accountId, qint64 dateKey) const
{
    return m_confirmations.value(DayKey(accountId, dateKey), false);
}

double AccountOverviewModel::correctedDailyRate(qint64 accountId, const OverviewDailyRow &row) const
{
    return OverviewRates::correctedDailyRate(item(accountId), row, OverviewRates::todayKey());
}

QCoro::Task<> AccountOverviewModel::loadData(bool force, bool silent)
{
    if (m_fetching) {
        const bool forced = force || (m_pending && m_pending->force);
        const bool quiet = silent && (!m_pending || m_pending->silent);
        m_pending = LoadRequest{forced, quiet};
        const std::shared_ptr<ObservableBase> settled = m_settled;
        co_await EndsAtExit::signal(settled.get(), &ObservableBase::changed);
        co_return;
    }
    QPointer guard(this);
    m_fetching = true;
    m_settled = settledSignal();
    const std::shared_ptr<ObservableBase> settled = m_settled;
    std::optional<LoadRequest> next = LoadRequest{force, silent};
    while (next) {
        co_await runLoad(*next);
        if (!guard)
            co_return;
        next = std::exchange(m_pending, std::nullopt);
    }
    m_fetching = false;
    m_settled.reset();
    emit settled->changed();
}

QCoro::Task<> AccountOverviewModel::runLoad(LoadRequest request)
{
    QPointer guard(this);
    const std::optional<qint64> userId = co_await StorageUtils::getUserId();
    if (!guard)
        co_return;
    m_userId = userId;
    if (!request.silent)
        showKeptList(userId);
    ApiResult<QList<QJsonObject>> reply = co_await m_api.getAccountOverview(request.force);
    if (!guard)
        co_return;
    if (!reply) {
        // Whatever is shown stays; only an empty page tells what went wrong.
        if (m_items.isEmpty()) {
            m_error = failureText(reply.error());
            m_isLoading = false;
            emit changed(Aspect::Items);
        }
        co_return;
    }
    // Tens of thousands of accounts or days take the reading and the freeing of the reply's JSON well over
    // 100 ms: both go to a worker.
    QList<QJsonObject> accounts = std::move(*reply);
    // Kept for today's saved copy only when there is one to save: the worker frees it otherwise.
    const bool keepsDay = AccountOverviewStore::keepsDayCache(userId);
    QList<QJsonObject> kept = keepsDay ? accounts : QList<QJsonObject>();
    const qsizetype bytes = writtenSize(accounts);
    QCoro::Task<QList<AccountOverview>> reading
        = ReplyReading::read(bytes, [accounts = std::move(accounts)]() mutable {
              QList<AccountOverview> items;
              items.reserve(accounts.size());
              for (const QJsonObject &json : std::as_const(accounts))
                  items.append(AccountOverview::fromJson(json));
              accounts = {};
              return items;
          });
    QList<AccountOverview> items = co_await reading;
    if (!guard)
        co_return;
    applySavedGroups(items);
    showList(std::move(items));
    AccountOverviewStore::keepInMemory(userId, m_items);
    if (keepsDay)
        AccountOverviewStore::saveDayCache(userId, std::move(kept), bytes);
    loadConfirmations();
}

// The memory copy of this run, else today's saved reply, else the spinner. Either shows with the saved
// folds and order: a page made anew has none of its own, and would show unfolded until the server answers.
void AccountOverviewModel::showKeptList(std::optional<qint64> userId)
{
    if (auto kept = AccountOverviewStore::memoryCopy(userId); kept && !kept->isEmpty()) {
        applySavedGroups(*kept);
        showList(*kept);
        return;
    }
    if (auto cached = AccountOverviewStore::dayCache(userId)) {
        applySavedGroups(*cached);
        showList(*cached);
        AccountOverviewStore::keepInMemory(userId, m_items);
        return;
    }
    m_isLoading = true;
    m_error.reset();
    emit changed(Aspect::Items);
}

// The saved order first (the rest in the order given), then the folds; folds of accounts that are no
// longer listed are dropped.
void AccountOverviewModel::applySavedGroups(QList<AccountOverview> &items)
{
    const AccountOverviewStore::SavedGroups groups = AccountOverviewStore::readSavedGroups();
    if (groups.order)
        m_orderIds = *groups.order;
    if (!m_orderIds.isEmpty())
        items = orderedBy(std::move(items), m_orderIds);
    QSet<qint64> listed;
    for (const AccountOverview &item : std::as_const(items))
        listed.insert(item.accountId);
    QList<qint64> collapsed = groups.collapsed ? *groups.collapsed : m_collapsedIds;
    collapsed.removeIf([&listed](qint64 id) { return !listed.contains(id); });
    setCollapsedIds(std::move(collapsed));
    m_tableCollapsed = groups.tableCollapsed;
    if (groups.columnsCollapsed)
        setColumnCollapsedIds(*groups.columnsCollapsed);
}

void AccountOverviewModel::setItems(QList<AccountOverview> items)
{
    m_items = std::move(items);
    m_places.clear();
    m_places.reserve(m_items.size());
    for (qsizetype place = m_items.size() - 1; place >= 0; --place)
        m_places.insert(m_items.at(place).accountId, place);
}

void AccountOverviewModel::setCollapsedIds(QList<qint64> ids)
{
    m_collapsedIds = std::move(ids);
    m_collapsed = QSet<qint64>(m_collapsedIds.cbegin(), m_collapsedIds.cend());
}

void AccountOverviewModel::setColumnCollapsedIds(QList<qint64> ids)
{
    m_columnCollapsedIds = std::move(ids);
    m_columnsCollapsed = QSet<qint64>(m_columnCollapsedIds.cbegin(), m_columnCollapsedIds.cend());
}

void AccountOverviewModel::showList(QList<AccountOverview> items)
{
    setItems(std::move(items));
    m_isLoading = false;
    m_error.reset();
    Aspects aspects = Aspect::Items | Aspect::Folds;
    if (m_detailAccountId && !item(*m_detailAccountId)) {
        m_detailAccountId.reset();
        aspects |= Aspect::Detail;
    }
    emit changed(aspects);
}

// The server's marks replace those shown, except a day the user changed after the list was asked for or
// whose toggle was still on its way then: the list may have been read before the server took the toggle.
QCoro::Task<> AccountOverviewModel::loadConfirmations()
{
    QPointer guard(this);
    const quint64 list = ++m_marksAsked;
    const quint64 asked = m_markChanges;
    const ApiResult<QList<QJsonObject>> reply = co_await m_api.getConfirmations();
    if (!guard || !reply || list < m_marksShown)
        co_return;
    m_marksShown = list;
    QHash<DayKey, bool> marks;
    for (const QJsonObject &object : *reply) {
        const std::optional<qint64> accountId = keyPart(object.value(QStringLiteral("accountId")));
        const std::optional<qint64> dateKey = keyPart(object.value(QStringLiteral("dateKey")));
        if (!accountId || !dateKey)
            continue;
        const QJsonValue confirmed = object.value(QStringLiteral("confirmed"));
        marks.insert(DayKey(*accountId, *dateKey), confirmed.isDouble() && confirmed.toDouble() == 1);
    }
    for (auto changed = m_markChangedAt.cbegin(); changed != m_markChangedAt.cend(); ++changed) {
        if (markChangedSince(changed.key(), asked))
            marks.insert(changed.key(), m_confirmations.value(changed.key(), false));
    }
    m_confirmations = marks;
    emit changed(Aspect::Confirmations);
}

void AccountOverviewModel::noteMarkChanged(const DayKey &key)
{
    m_markChangedAt.insert(key, ++m_markChanges);
}

bool AccountOverviewModel::markChangedSince(const DayKey &key, quint64 asked) const
{
    return m_markChangedAt.value(key, 0) > asked || m_marksOnTheirWay.value(key, 0) > 0;
}

// A failed toggle undoes its own change only: another toggle of the same day may have followed it.
QCoro::Task<> AccountOverviewModel::toggleConfirmation(qint64 accountId, qint64 dateKey)
{
    QPointer guard(this);
    const DayKey key(accountId, dateKey);
    m_confirmations.insert(key, !m_confirmations.value(key, false));
    noteMarkChanged(key);
    ++m_marksOnTheirWay[key];
    emit changed(Aspect::Confirmations);
    const ApiResult<qint64> reply =
        co_await m_api.toggleConfirmation(accountId, dateKey, ApiService::Refusal::AsError);
    if (!guard)
        co_return;
    if (--m_marksOnTheirWay[key] == 0)
        m_marksOnTheirWay.remove(key);
    noteMarkChanged(key);
    if (reply)
        co_return;
    m_confirmations.insert(key, !m_confirmations.value(key, false));
    emit changed(Aspect::Confirmations);
}

void AccountOverviewModel::toggleCollapse(qint64 accountId)
{
    if (m_collapsed.remove(accountId)) {
        m_collapsedIds.removeOne(accountId);
    } else {
        m_collapsed.insert(accountId);
        m_collapsedIds.append(accountId);
    }
    emit changed(Aspect::Folds);
    AccountOverviewStore::saveCollapsed(m_collapsedIds);
}

void AccountOverviewModel::toggleAllCollapse()
{
    if (allCollapsed()) {
        setCollapsedIds({});
    } else {
        for (const AccountOverview &item : std::as_const(m_items)) {
            if (!m_collapsed.contains(item.accountId)) {
                m_collapsed.insert(item.accountId);
                m_collapsedIds.append(item.accountId);
            }
        }
    }
    emit changed(Aspect::Folds);
    AccountOverviewStore::saveCollapsed(m_collapsedIds);
}

void AccountOverviewModel::toggleTableCollapse()
{
    m_tableCollapsed = !m_tableCollapsed;
    emit changed(Aspect::Folds);
    AccountOverviewStore::saveTableCollapsed(m_tableCollapsed);
}

void AccountOverviewModel::toggleColumnCollapse(qint64 accountId)
{
    if (m_columnsCollapsed.remove(accountId)) {
        m_columnCollapsedIds.removeOne(accountId);
    } else {
        m_columnsCollapsed.insert(accountId);
        m_columnCollapsedIds.append(accountId);
    }
    emit changed(Aspect::Folds);
    AccountOverviewStore::saveColumnsCollapsed(m_columnCollapsedIds);
}

// The memory copy is this page's list and follows the drag.
void AccountOverviewModel::moveItem(int from, int to)
{
    if (from < 0 || from >= m_items.size() || to < 0 || to >= m_items.size() || from == to)
        return;
    QList<AccountOverview> items = m_items;
    items.move(from, to);
    setItems(std::move(items));
    emit changed(Aspect::Items);
    saveOrder();
    if (AccountOverviewStore::memoryCopy(m_userId))
        AccountOverviewStore::keepInMemory(m_userId, m_items);
}

// The dialog hands back the accounts as they were when it opened: only their order is taken, so that the
// figures a reload brought meanwhile stay, and an account listed since goes after the ordered ones.
void AccountOverviewModel::setItemsOrder(const QList<AccountOverview> &items)
{
    QList<qint64> ids;
    ids.reserve(items.size());
    for (const AccountOverview &item : items)
        ids.append(item.accountId);
    setItems(orderedBy(m_items, ids));
    emit changed(Aspect::Items);
    saveOrder();
}

void AccountOverviewModel::saveOrder()
{
    QList<qint64> ids;
    for (const AccountOverview &item : std::as_const(m_items))
        ids.append(item.accountId);
    m_orderIds = ids;
    AccountOverviewStore::saveOrder(ids);
}

void AccountOverviewModel::setDetailAccountId(std::optional<qint64> accountId)
{
    if (accountId == m_detailAccountId)
        return;
    m_detailAccountId = accountId;
    emit changed(Aspect::Detail);
}

// Outside the accounts' trading hours their figures do not move.
void AccountOverviewModel::onRefreshTick()
{
    if (m_isLoading)
        return;
    QList<std::optional<int>> types;
    for (const AccountOverview &item : std::as_const(m_items))
        types.append(int(item.accountType));
    if (MarketHours::anyShouldAutoRefresh(types))
        loadData(false, true);
}

void AccountOverviewModel::onPushMessage(const QJsonObject &message)
{
    if (message.value(QStringLiteral("type")).toString() == QStringLiteral("ACCOUNT_DATA_UPDATED"))
        loadData(true, true);
}
