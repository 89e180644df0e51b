/*
 * Fills the profile in two steps: the token's user gives id and name, then updatedBy() lays the
 * server's answer over a copy and returns it. The caller's profile stays untouched if the answer
 * is refused.
 */
#include "features/dashboard/presentation/user/user_profile.h"

#include "core/utils/json_values.h"
#include "domain/entities/user.h"

namespace {

// A text member that counts only when the answer has it.
bool readPresentText(const QJsonObject &answer, const QString &key, std::optional<QString> &into)
{
    // A missing key counts as success and leaves `into` as it was.
    return !answer.contains(key) || JsonValues::optionalText(answer.value(key), into);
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
    const bool textsRead = JsonValues::optionalText(answer.value(QStringLiteral("phone")), next.phone)
        && JsonValues::optionalText(answer.value(QStringLiteral("email")), next.email)
        && readPresentText(answer, QStringLiteral("username"), next.userName)
        && readPresentText(answer, QStringLiteral("avatar"), next.avatarUrl);
    if (!textsRead)
        return std::nullopt;
    if (answer.contains(QStringLiteral("id"))) {
        const QJsonValue id = answer.value(QStringLiteral("id"));
        next.userId = JsonValues::integer(id);
        // A null id is accepted and clears the stored one; another value that is not an integer
        // refuses the answer.
        if (!next.userId && !id.isNull())
            return std::nullopt;
    }
    if (answer.contains(QStringLiteral("points"))) {
        // Null gets no exception here, since `points` has no empty state.
        const std::optional<qint64> points = JsonValues::integer(answer.value(QStringLiteral("points")));
        if (!points)
            return std::nullopt;
        next.points = *points;
    }
    return next;
}
