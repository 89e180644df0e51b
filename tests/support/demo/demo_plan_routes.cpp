/*
 * Keeps recurring fund purchase plans in memory and answers requests to save, list, pause, resume,
 * delete and mark them paid. load reads the starting plans and install binds the addresses. Saving
 * checks the account against the store, held by reference, and the other handlers work on the
 * stored plans alone. Changes copy a plan out of the array, edit the copy and put it back at the
 * same index.
 */
#include "demo_plan_routes.h"

#include "demo_data.h"
#include "demo_history.h"
#include "demo_store.h"

#include <QDate>
#include <QDateTime>
#include <QJsonObject>

namespace {

// The save and list addresses also begin with this prefix but have routes of their own; the action
// handler would refuse both names as unsupported.
const QString actionPrefix = QStringLiteral("/fund/dip/");
const QStringList cycles{QStringLiteral("day"), QStringLiteral("week"), QStringLiteral("biweek"),
                         QStringLiteral("month")};

// The payment day one cycle after `day`; a daily plan skips weekends.
QDate nextPayment(const QDate &day, const QString &cycle)
{
    if (cycle == QLatin1String("week"))
        return day.addDays(7);
    if (cycle == QLatin1String("biweek"))
        return day.addDays(14);
    if (cycle == QLatin1String("month"))
        return day.addMonths(1);
    // From a Friday the loop steps over Saturday and Sunday to Monday. Any cycle other than the
    // three above is treated as daily; save lets only the four known ones in.
    QDate next = day.addDays(1);
    while (next.dayOfWeek() > 5)
        next = next.addDays(1);
    return next;
}

// The server's label of an action in its refusals.
QString labelOf(const QString &action)
{
    if (action == QLatin1String("delete"))
        return QStringLiteral("删除定投计划");
    if (action == QLatin1String("pause"))
        return QStringLiteral("暂停定投");
    if (action == QLatin1String("resume"))
        return QStringLiteral("恢复定投");
    // The fall-through stands for "paid". action has checked the name against its four choices
    // before it asks for a label.
    return QStringLiteral("记期已投");
}

} // namespace

DemoPlanRoutes::DemoPlanRoutes(const DemoStore &store)
    : m_store(store)
{
}

bool DemoPlanRoutes::load(QString *error)
{
    const auto plans = DemoData::array(QStringLiteral("dip_plans.json"), error);
    if (!plans)
        return false;
    m_plans = *plans;
    return true;
}

void DemoPlanRoutes::install(DemoRouter &router)
{
    const auto bind = DemoRouter::binder(this);
    router.route("POST", "/fund/dip/save", bind(&DemoPlanRoutes::save));
    router.route("POST", "/fund/dip/list", bind(&DemoPlanRoutes::list));
    router.routePrefix("POST", actionPrefix, bind(&DemoPlanRoutes::action));
}

FakeReply DemoPlanRoutes::save(const RecordedRequest &request)
{
    const QJsonObject body = request.jsonBody().toObject();
    const auto account = m_store.account(body.value("accountId").toInteger());
    // Only accounts of type 6 may hold a plan; an unknown account gets the same refusal.
    if (!account || account->value("accountType").toInt() != 6)
        return DemoRouter::refused(QStringLiteral("请选择基金账户"));
    if (body.value("fundCode").toString().trimmed().isEmpty() || body.value("planAmount").toDouble() <= 0)
        return DemoRouter::refused(QStringLiteral("请选择基金并填写每期金额"));
    const bool knownCycle = cycles.contains(body.value("cycleType").toString());
    // The date must be valid because marking a period paid later counts on from it.
    if (!knownCycle || !DemoHistory::dateOf(body.value("nextPayDate").toInteger()).isValid())
        return DemoRouter::refused(QStringLiteral("定投周期或下次扣款日不正确"));
    // The presence of an id decides between changing and creating. An id that matches no plan is
    // refused rather than turned into a new plan.
    const bool changing = body.contains("id");
    const qsizetype index = changing ? indexOf(body.value("id").toInteger()) : -1;
    if (changing && index < 0)
        return DemoRouter::refused(QStringLiteral("定投计划不存在"));
    // The server keeps the state, the total and the count of periods paid.
    QJsonObject plan = changing ? m_plans.at(index).toObject()
                                : QJsonObject{{"id", m_nextId++},
                                              {"status", 0},
                                              {"totalAmount", 0},
                                              {"paidCount", 0},
                                              {"createTime", QDateTime::currentMSecsSinceEpoch()}};
    // Only these members come from the client, so a total or status in the body is ignored.
    // Inserting a missing value removes the key from the object, so a change must send all eight,
    // not just the ones that differ.
    for (const char *key : {"accountId", "fundCode", "fundName", "planAmount", "buyFeeRate", "cycleType",
                            "executeDay", "nextPayDate"})
        plan.insert(QLatin1String(key), body.value(QLatin1String(key)));
    if (changing)
        m_plans.replace(index, plan);
    else
        m_plans.append(plan);
    return DemoRouter::ok(plan.value("id"));
}

FakeReply DemoPlanRoutes::list(const RecordedRequest &request) const
{
    const QJsonObject body = request.jsonBody().toObject();
    const qint64 accountId = body.value("accountId").toInteger();
    const QString fund = body.value("fundCode").toString();
    QJsonArray mine;
    for (const auto &plan : m_plans) {
        const QJsonObject item = plan.toObject();
        // An empty fund code lists all the account's plans; otherwise the code must match exactly,
        // prefix and case included.
        if (item.value("accountId").toInteger() == accountId
            && (fund.isEmpty() || item.value("fundCode").toString() == fund))
            mine.append(item);
    }
    return DemoRouter::ok(mine);
}

FakeReply DemoPlanRoutes::action(const RecordedRequest &request)
{
    const QString name = request.path.section(u'/', -1);
    // The last path segment selects the action, and checking it first means that everything past
    // the delete and paid branches is either pause or resume.
    if (!QStringList{"delete", "pause", "resume", "paid"}.contains(name))
        return DemoRouter::refused(QStringLiteral("不支持的操作"));
    // A missing id reads as -1 rather than 0, so it does not match a stored plan that lacks an id.
    const qsizetype index = indexOf(request.jsonBody().toObject().value("id").toInteger(-1));
    if (index < 0)
        return DemoRouter::refused(labelOf(name) + QStringLiteral("：定投计划不存在"));
    if (name == QLatin1String("delete")) {
        m_plans.removeAt(index);
        return DemoRouter::ok(QJsonValue::Null);
    }
    QJsonObject plan = m_plans.at(index).toObject();
    if (name == QLatin1String("paid")) {
        // The next date is counted from the stored due date, not from today, so marking a period
        // late does not shift the schedule. A weekly plan due on the 3rd moves to the 10th even
        // when it is marked on the 5th.
        const QDate due = DemoHistory::dateOf(plan.value("nextPayDate").toInteger());
        const QDate next = nextPayment(due, plan.value("cycleType").toString());
        const qint64 total = plan.value("totalAmount").toInteger() + plan.value("planAmount").toInteger();
        plan.insert("totalAmount", total);
        plan.insert("paidCount", plan.value("paidCount").toInt() + 1);
        plan.insert("nextPayDate", DemoHistory::dayKey(next));
    } else {
        plan.insert("status", name == QLatin1String("pause") ? 1 : 0);
    }
    m_plans.replace(index, plan);
    return DemoRouter::ok(QJsonValue::Null);
}

qsizetype DemoPlanRoutes::indexOf(qint64 id) const
{
    // Returns the first match. The index holds only until a plan is removed, so callers use it at
    // once and do not keep it.
    for (qsizetype i = 0; i < m_plans.size(); ++i) {
        if (m_plans.at(i).toObject().value("id").toInteger() == id)
            return i;
    }
    return -1;
}
