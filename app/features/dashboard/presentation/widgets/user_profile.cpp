/*
 * Fills a user profile from two sources: takeFromToken overwrites the id and name in place, while
 * updatedBy merges a JSON answer into a copy. The copy is handed back only when every member read
 * has a usable type, so a refused answer changes nothing in the current profile.
 */
#include "features/dashboard/presentation/widgets/user_profile.h"

#include "core/utils/json_values.h"
#include "domain/entities/user.h"

namespace {

// A text member: none when missing or null; false when it is there but not a text.
bool readText(const QJsonValue &value, std::optional<QString> &into)
{
    if (value.isUndefined() || value.isNull()) {
        into.reset();
        return true;
    }
    if (!value.isString())
        return false;
    into = value.toString();
    return true;
}

// A text member that counts only when the answer has it.
bool readPresentText(const QJsonObject &answer, const QString &key, std::optional<QString> &into)
{
    return !answer.contains(key) || readText(answer.value(key), into);
}

} // namespace

void UserProfile::takeFromToken(const User &user)
{
    userId = user.id();
    userName = user.userName();
}

std::optional<UserProfile> UserProfile::updatedBy(const QJsonObject &answer) const
{
    UserProfile next = *this;
    // Phone and email are cleared when the answer lacks them, while username and avatar then keep
    // their old value. An answer of just {"username": "x"} therefore empties phone and email.
    const bool textsRead = readText(answer.value(QStringLiteral("phone")), next.phone)
        && readText(answer.value(QStringLiteral("email")), next.email)
        && readPresentText(answer, QStringLiteral("username"), next.userName)
        && readPresentText(answer, QStringLiteral("avatar"), next.avatarUrl);
    if (!textsRead)
        return std::nullopt;
    if (answer.contains(QStringLiteral("id"))) {
        const QJsonValue id = answer.value(QStringLiteral("id"));
        next.userId = JsonValues::integer(id);
        // A null id does not refuse the answer; any other id that yields no integer does.
        if (!next.userId && !id.isNull())
            return std::nullopt;
    }
    if (answer.contains(QStringLiteral("points"))) {
        const std::optional<qint64> points = JsonValues::integer(answer.value(QStringLiteral("points")));
        // Stricter than the id: a null without an integer reading is refused too.
        if (!points)
            return std::nullopt;
        next.points = *points;
    }
    return next;
}
