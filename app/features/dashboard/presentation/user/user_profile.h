#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

class User;

// What the user centre knows of the signed-in user: first what the login token says, then the
// server's profile of the current user.
class UserProfile
{
public:
    std::optional<qint64> userId;
    std::optional<QString> userName;
    std::optional<QString> avatarUrl;
    std::optional<QString> phone;
    std::optional<QString> email;
    qint64 points = 0;

    // Takes the id and the name from the token's user.
    void takeFromToken(const User &user);

    // This profile after the server's answer: the phone and the e-mail always (none when missing or
    // null), the id, the name, the points and the avatar only when the answer has them. None when a
    // member has the wrong type: the answer is then dropped whole rather than half applied.
    std::optional<UserProfile> updatedBy(const QJsonObject &answer) const;

    bool operator==(const UserProfile &) const = default;
};
