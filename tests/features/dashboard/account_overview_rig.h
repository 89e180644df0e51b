#pragma once

#include "core/config/app_config.h"
#include "core/utils/clock.h"
#include "core/utils/storage_utils.h"
#include "features/dashboard/presentation/overview/account_overview_model.h"
#include "features/dashboard/presentation/overview/account_overview_store.h"
#include "features/dashboard/presentation/pages/account_overview_page.h"
#include "support/journal_server_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

// The account overview against a fake journal server that answers the overview from `accounts`, the
// confirmations from `confirmations` and every toggle with `toggleReply`, for a signed-in user whose
// token carries an id. The clock stands on Thursday 2030-01-10 at 20:00, after the markets closed.
class AccountOverviewRig
{
public:
    static constexpr qint64 userId = 42;
    static constexpr qint64 today = 20300110;

    static QString api(const QString &path) { return JournalServerFixture::api(path); }
    static QString overviewPath() { return api(QStringLiteral("/dashboard/accountOverview")); }
    static QString confirmationsPath() { return api(QStringLiteral("/dashboard/confirmations")); }
    static QString togglePath() { return api(QStringLiteral("/dashboard/toggleConfirmation")); }

    static QJsonObject day(qint64 dateKey, double dailyRate = 0.5, double drawdownRate = -1, double dailyProfit = 100)
    {
        return QJsonObject{{"dateStr", QStringLiteral("%1-%2").arg(dateKey / 100 % 100).arg(dateKey % 100)},
                           {"dateKey", dateKey},
                           {"dailyRate", dailyRate},
                           {"dailyProfit", dailyProfit},
                           {"drawdownRate", drawdownRate},
                           {"drawdownAmount", drawdownRate * 100},
                           {"positionRatio", 50.5}};
    }

    // An account with days counted back from 2030-01-10 (one a day).
    static QJsonObject account(qint64 id, const QString &name, int type = 1, int days = 3)
    {
        QJsonArray rows;
        const QDate last(2030, 1, 10);
        for (int back = days - 1; back >= 0; --back) {
            const QDate date = last.addDays(-back);
            rows.append(day(date.year() * 10000 + date.month() * 100 + date.day()));
        }
        return QJsonObject{{"accountId", id},      {"accountName", name},     {"accountType", type},
                           {"totalAsset", 150000}, {"availableFund", 20000}, {"totalMarketValue", 130000},
                           {"netAsset", 100000},   {"marginAmount", 0},      {"marginFee", 0},
                           {"dailyProfitToday", 100}, {"totalProfitLoss", 5000}, {"holdingProfitLoss", 4000},
                           {"totalProfitRate", 5},   {"profitRateDenominator", 100000}, {"peakAsset", 160000},
                           {"rows", rows}};
    }

    // A login token whose payload carries the user id.
    static QString tokenFor(qint64 id)
    {
        const auto part = [](const QByteArray &json) {
            return QString::fromLatin1(json.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
        };
        const QJsonObject payload{{"id", id}, {"userName", "demo"}, {"exp", 4102444800LL}};
        return part(R"({"alg":"HS256","typ":"JWT"})") + QLatin1Char('.')
            + part(QJsonDocument(payload).toJson(QJsonDocument::Compact)) + QStringLiteral(".c2ln");
    }

    bool start()
    {
        Clock::setFixed(QDateTime(QDate(2030, 1, 10), QTime(20, 0)));
        AccountOverviewStore::forgetMemoryCopy();
        if (!fixture.start())
            return false;
        signInAs(userId);
        server().setHandler("GET", overviewPath(), [this](const RecordedRequest &) {
            const FakeReply reply = FakeReply::envelope(accounts);
            return overviewHeld ? FakeReply(reply).heldBack() : reply;
        });
        server().setHandler("GET", confirmationsPath(), [this](const RecordedRequest &) {
            const FakeReply reply = FakeReply::envelope(QJsonObject{{"confirmations", confirmations}});
            return confirmationsHeld ? FakeReply(reply).heldBack() : reply;
        });
        server().setHandler("POST", togglePath(), [this](const RecordedRequest &) { return toggleReply; });
        return true;
    }

    void stop()
    {
        host.reset();
        fixture.stop();
        AccountOverviewStore::forgetMemoryCopy();
        Clock::reset();
    }

    void signInAs(qint64 id) { await(StorageUtils::saveToken(tokenFor(id))); }

    // The page in a window of the given size; the window's width chooses the layout. The overview's
    // own short wait is lengthened: a list of thousands of rows is read on a machine loaded by other
    // builds, and only the tests of that wait may see it end.
    AccountOverviewPage *open(QSize size = QSize(1200, 800), bool showAppBar = false)
    {
        ApiService::Timeouts waits;
        waits.accountOverview = std::chrono::minutes(5);
        return openWith(ApiService(AppConfig::current().baseUrl(), waits), size, showAppBar);
    }

    AccountOverviewPage *openWith(ApiService api, QSize size = QSize(1200, 800), bool showAppBar = false)
    {
        host = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(host.get());
        layout->setContentsMargins(0, 0, 0, 0);
        page = new AccountOverviewPage(showAppBar, std::move(api));
        confirmationsShown = 0;
        QObject::connect(page->model(), &AccountOverviewModel::changed, host.get(),
                         [this](AccountOverviewModel::Aspects aspects) {
                             if (aspects & AccountOverviewModel::Aspect::Confirmations)
                                 ++confirmationsShown;
                         });
        layout->addWidget(page);
        host->resize(size);
        host->show();
        return page;
    }

    AccountOverviewModel &model() { return *page->model(); }
    FakeJournalServer &server() { return *fixture.server; }
    QList<RecordedRequest> overviewRequests() const { return fixture.server->requestsTo("GET", overviewPath()); }
    QList<RecordedRequest> toggleRequests() const { return fixture.server->requestsTo("POST", togglePath()); }

    QList<qint64> shownIds() { 
        QList<qint64> ids;
        for (const AccountOverview &item : model().items())
            ids.append(item.accountId);
        return ids;
    }

    static QVariant preference(const QString &key) { return StorageUtils::preferences().value(key); }
    static void setPreference(const QString &key, const QVariant &value)
    {
        StorageUtils::preferences().setValue(key, value);
    }

    // Today's day cache of a list for a user.
    static void saveDayCache(const QJsonArray &list, const QString &date, std::optional<qint64> user)
    {
        setPreference(QStringLiteral("account_overview_data_cache"),
                      QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)));
        setPreference(QStringLiteral("account_overview_cache_date"), date);
        if (user)
            setPreference(QStringLiteral("account_overview_cache_user"), QString::number(*user));
    }

    JournalServerFixture fixture;
    QJsonArray accounts;
    QJsonArray confirmations;
    FakeReply toggleReply = FakeReply::envelope(QJsonObject{{"confirmed", 1}});
    // While set, the overview's answers wait for the test (FakeJournalServer::releaseHeld).
    bool overviewHeld = false;
    // While set, the confirmations' answers wait for the test too.
    bool confirmationsHeld = false;
    // How often the page's confirmations changed: fetched after a load, or toggled.
    int confirmationsShown = 0;
    std::unique_ptr<QWidget> host;
    AccountOverviewPage *page = nullptr;
};
