#pragma once

#include "app_simple/services/api_error.h"

#include <QJsonObject>
#include <QString>

// How an ApiService operation treats a reply that is not a success:
//
// | kind          | status 200, another code       | another status  | no reply, not JSON |
// |---------------|--------------------------------|-----------------|--------------------|
// | Strict        | prefix + msg text ("null")     | prefix + status | that error         |
// | StrictOwn     | msg alone, else the fallback   | prefix + status | that error         |
// | StrictDefault | prefix + msg, else "未知错误"   | prefix + status | that error         |
// | Raw           | the whole reply object         | prefix + status | that error         |
// | Quiet         | the empty value                | the empty value | that error         |
// | Silent        | the empty value                | the empty value | the empty value    |
//
// Raw hands every status-200 reply object to the operation, code not looked at.
struct ReplyRule
{
    enum class Kind { Strict, StrictOwn, StrictDefault, Raw, Quiet, Silent };

    Kind kind = Kind::Strict;
    QString prefix;
    QString fallback;

    static ReplyRule strict(QString prefix);
    static ReplyRule strictOwn(QString prefix, QString fallback);
    static ReplyRule strictDefault(QString prefix);
    static ReplyRule raw(QString prefix);
    static ReplyRule quiet();
    static ReplyRule silent();

    // The failure of a status-200 reply whose code is not 200.
    ApiError refusal(const QJsonObject &reply) const;
    ApiError statusFailure(int status) const;

    bool emptyOnRefusal() const { return kind == Kind::Quiet || kind == Kind::Silent; }
    bool emptyOnError() const { return kind == Kind::Silent; }
};
