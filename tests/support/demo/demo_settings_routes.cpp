/*
 * Keeps one settings text per platform in memory, where a PUT overwrites it and a GET returns it
 * unchanged, or null before the first PUT.
 */
#include "demo_settings_routes.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Reading and saving both go through this, so a request without a platform uses the "windows"
// record in either direction.
QString platformOf(const RecordedRequest &request)
{
    const QString platform = request.queryValue("platform");
    return platform.isEmpty() ? QStringLiteral("windows") : platform;
}

} // namespace

void DemoSettingsRoutes::install(DemoRouter &router)
{
    const auto bind = DemoRouter::binder(this);
    router.route("GET", "/settings", bind(&DemoSettingsRoutes::settings));
    router.route("PUT", "/settings", bind(&DemoSettingsRoutes::saveSettings));
}

FakeReply DemoSettingsRoutes::settings(const RecordedRequest &request) const
{
    const auto record = m_records.constFind(platformOf(request));
    if (record == m_records.constEnd())
        return DemoRouter::ok(QJsonValue::Null);
    return DemoRouter::ok(QJsonObject{{"platform", platformOf(request)}, {"settingsJson", *record}});
}

// Only the text of a JSON object is kept, as the real server checks.
FakeReply DemoSettingsRoutes::saveSettings(const RecordedRequest &request)
{
    const QJsonValue text = request.jsonBody().toObject().value("settingsJson");
    // Text that fails to parse gives a null document, so isObject() covers both cases: "{}"
    // passes, "[1]" and "{" don't.
    if (!text.isString() || !QJsonDocument::fromJson(text.toString().toUtf8()).isObject())
        return DemoRouter::refused(QStringLiteral("settingsJson 格式不正确"));
    m_records.insert(platformOf(request), text.toString());
    return DemoRouter::ok(QJsonValue::Null);
}
