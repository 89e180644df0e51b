/*
 * Keeps the review diaries and the suppressed reminder types in memory, so what is added or
 * changed lasts only as long as the object. load() fills the diaries from the demo data and should
 * run before requests are served. Adding and updating share entryOf(), which checks the account
 * and the day and picks out the fields a client may set; the rest of a diary is filled in here.
 */
#include "demo_review_routes.h"

#include "demo_data.h"
#include "demo_history.h"
#include "demo_lists.h"
#include "demo_store.h"

#include <QDate>
#include <QDateTime>
#include <QJsonObject>

namespace {

const QString updatePrefix = QStringLiteral("/review/log/update/");

} // namespace

DemoReviewRoutes::DemoReviewRoutes(const DemoStore &store)
    : m_store(store)
{
}

bool DemoReviewRoutes::load(QString *error)
{
    const auto diaries = DemoData::array(QStringLiteral("review_diaries.json"), error);
    if (!diaries)
        return false;
    // Reached only when the data could be read, so a failed load leaves the list as it was.
    m_diaries = *diaries;
    return true;
}

void DemoReviewRoutes::install(DemoRouter &router)
{
    const auto bind = DemoRouter::binder(this);
    router.route("POST", "/dashboard/reviewDiaries", bind(&DemoReviewRoutes::diaries));
    router.route("POST", "/review/log/add", bind(&DemoReviewRoutes::addDiary));
    router.routePrefix("PUT", updatePrefix, bind(&DemoReviewRoutes::updateDiary));
    router.route("GET", "/reminder/suppress/list", bind(&DemoReviewRoutes::suppressedTypes));
    router.route("POST", "/reminder/suppress", bind(&DemoReviewRoutes::suppress));
}

// The newest day first; every account's entries when no account is named.
FakeReply DemoReviewRoutes::diaries(const RecordedRequest &request) const
{
    // The account is optional, but one that is named has to exist; otherwise the answer is a
    // refusal and not an empty list.
    const auto accountId = DemoRouter::integer(request, "accountId");
    if (accountId && !m_store.account(*accountId))
        return DemoRouter::refused(QStringLiteral("账户不存在"));
    const QJsonArray entries = accountId ? DemoLists::ofAccount(m_diaries, *accountId) : m_diaries;
    return DemoRouter::ok(DemoLists::newestFirst(entries, "reviewDate"));
}

FakeReply DemoReviewRoutes::addDiary(const RecordedRequest &request)
{
    QString refusal;
    auto entry = entryOf(request.jsonBody().toObject(), &refusal);
    if (!entry)
        return DemoRouter::refused(refusal);
    // An account has at most one diary for a day, and the client is told to edit that one. The
    // check comes before an id is taken, so a refusal uses up no number.
    for (const auto &item : m_diaries) {
        const QJsonObject other = item.toObject();
        if (other.value("accountId") == entry->value("accountId")
            && other.value("reviewDate") == entry->value("reviewDate"))
            return DemoRouter::refused(QStringLiteral("该账户当天已有复盘日记，请修改原日记"));
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 id = m_nextId++;
    entry->insert("id", id);
    entry->insert("partitionKey", 1);
    entry->insert("userId", m_store.user().value("id"));
    entry->insert("createTime", now);
    entry->insert("updateTime", now);
    entry->insert("isDeleted", 0);
    m_diaries.append(*entry);
    return DemoRouter::ok(id);
}

FakeReply DemoReviewRoutes::updateDiary(const RecordedRequest &request)
{
    const auto id = DemoRouter::idAfter(request, updatePrefix);
    QString refusal;
    const auto entry = entryOf(request.jsonBody().toObject(), &refusal);
    if (!entry)
        return DemoRouter::refused(refusal);
    // Without a readable id in the path the loop does not run at all, and the request ends in the
    // same refusal as an unknown id.
    for (qsizetype i = 0; id && i < m_diaries.size(); ++i) {
        QJsonObject diary = m_diaries.at(i).toObject();
        if (diary.value("id").toInteger() != *id)
            continue;
        // Lays the six client fields over the stored diary. The id, the user and the creation time
        // are not among them and so survive the update.
        for (auto it = entry->begin(); it != entry->end(); ++it)
            diary.insert(it.key(), it.value());
        diary.insert("updateTime", QDateTime::currentMSecsSinceEpoch());
        m_diaries.replace(i, diary);
        return DemoRouter::ok(QJsonValue::Null);
    }
    return DemoRouter::refused(QStringLiteral("复盘日记不存在"));
}

std::optional<QJsonObject> DemoReviewRoutes::entryOf(const QJsonObject &body, QString *refusal) const
{
    const qint64 accountId = body.value("accountId").toInteger();
    const qint64 day = body.value("reviewDate").toInteger();
    if (!m_store.account(accountId)) {
        *refusal = QStringLiteral("账户不存在");
        return std::nullopt;
    }
    if (!DemoHistory::dateOf(day).isValid()) {
        *refusal = QStringLiteral("复盘日期不正确");
        return std::nullopt;
    }
    // Only these fields are taken from the body, so a client cannot set an id or a time stamp.
    // Missing ones become an empty text, false or an empty list, and on an update these replace
    // the stored values.
    return QJsonObject{{"accountId", accountId},
                       {"reviewDate", day},
                       {"marketSentiment", body.value("marketSentiment").toString()},
                       {"isPublic", body.value("isPublic").toBool()},
                       {"stockSuggestions", body.value("stockSuggestions").toArray()},
                       {"reviewRemark", body.value("reviewRemark").toString()}};
}

FakeReply DemoReviewRoutes::suppressedTypes(const RecordedRequest &request) const
{
    // value() gives an empty list for a day without entries and, unlike the index operator, does
    // not add that day to the map.
    return DemoRouter::ok(QJsonArray::fromStringList(m_suppressed.value(request.queryValue("date"))));
}

FakeReply DemoReviewRoutes::suppress(const RecordedRequest &request)
{
    const QJsonObject body = request.jsonBody().toObject();
    const QString type = body.value("type").toString().trimmed();
    const QString day = body.value("date").toString();
    // The map is keyed by the day's text, while the number parser would also accept the same day
    // with spaces around it. Requiring exactly 8 characters keeps one spelling for each day.
    if (type.isEmpty() || !DemoHistory::dateOf(day.toLongLong()).isValid() || day.size() != 8)
        return DemoRouter::refused(QStringLiteral("提醒类型或日期不正确"));
    // The index operator creates the day's list on first use, which is why the checks come first.
    // Suppressing a type twice succeeds but stores it once.
    QStringList &types = m_suppressed[day];
    if (!types.contains(type))
        types.append(type);
    return DemoRouter::ok(true);
}
