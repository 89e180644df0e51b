#pragma once

#include "shared/bloc/bloc_registry.h"
#include "app_simple/services/account_data_cache.h"
#include "core/network/network_managers.h"
#include "core/utils/clock.h"
#include "core/utils/storage_utils.h"
#include "data/datasources/auth_local_datasource.h"
#include "data/datasources/auth_remote_datasource.h"
#include "data/repositories/account_repository_impl.h"
#include "data/repositories/auth_repository_impl.h"
#include "data/repositories/dashboard_repository_impl.h"
#include "data/repositories/trade_repository_impl.h"
#include "features/account/bloc/account_bloc.h"
#include "features/auth/bloc/auth_bloc.h"
#include "features/condition/bloc/condition_bloc.h"
#include "features/condition/data/datasources/condition_remote_data_source_impl.h"
#include "features/condition/data/repositories/condition_repository_impl.h"
#include "features/dashboard/bloc/dashboard_bloc.h"
#include "features/dashboard/presentation/pages/dashboard_page.h"
#include "shared/navigation/navigator.h"
#include "support/journal_server_fixture.h"
#include "trade/bloc/trade_bloc.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>

// The main screen under a root that provides the account and dashboard blocs, against a fake journal
// server that answers the account list and each account's statistics from tables the test fills in.
// Every rig starts a new week on the fixed clock, so that statistics cached by earlier tests have
// expired and the test may move the clock anywhere within its own week.
class DashboardPageRig
{
public:
    static QString api(const QString &path) { return JournalServerFixture::api(path); }
    static QString statisticsPath() { return api(QStringLiteral("/dashboard/accountStatistics")); }

    static QJsonObject account(qint64 id, const QString &name, int type = 1)
    {
        return QJsonObject{{"id", id}, {"accountName", name}, {"accountType", type}, {"status", 1}};
    }

    static QJsonObject statistics(double netAsset, double cashBalance = 0)
    {
        return QJsonObject{{"netAsset", netAsset}, {"cashBalance", cashBalance}, {"totalProfitLoss", 1.5},
                           {"todayProfitLoss", 0.5}};
    }

    // Thirty weekdays of a quiet stock, enough for the k-line chart to show its trade list.
    static QJsonArray quietKLineRows()
    {
        QJsonArray rows;
        QDate day(2024, 5, 1);
        for (int count = 0; count < 30; day = day.addDays(1)) {
            if (day.dayOfWeek() > 5)
                continue;
            rows.append(QJsonObject{{"tradeDate", day.year() * 10000 + day.month() * 100 + day.day()},
                                    {"open", 10.0},
                                    {"high", 10.5},
                                    {"low", 9.5},
                                    {"close", 10.2},
                                    {"volume", 1000}});
            ++count;
        }
        return rows;
    }

    // A login token whose payload carries the user id, as the order preference needs it.
    static QString tokenFor(qint64 userId)
    {
        const auto part = [](const QByteArray &json) {
            const auto options = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;
            return QString::fromLatin1(json.toBase64(options));
        };
        const QJsonObject payload{{"id", userId}, {"userName", "demo"}, {"exp", 4102444800LL}};
        return part(R"({"alg":"HS256","typ":"JWT"})") + QLatin1Char('.')
            + part(QJsonDocument(payload).toJson(QJsonDocument::Compact)) + QStringLiteral(".c2ln");
    }

    bool start()
    {
        static int week = 0;
        weekStart = QDate(2030, 1, 7).addDays(7 * week++);
        Clock::setFixed(QDateTime(weekStart, QTime(20, 0)));
        if (!fixture.start())
            return false;
        server().setHandler("GET", api(QStringLiteral("/account/list")), [this](const RecordedRequest &) {
            return FakeReply::envelope(accounts);
        });
        server().setHandler("POST", statisticsPath(), [this](const RecordedRequest &request) {
            const qint64 accountId = request.queryValue("accountId").toLongLong();
            const FakeReply standard = FakeReply::envelope(statistics(accountId * 1000));
            FakeReply reply = statisticsReplies.value(accountId, standard);
            return statisticsHeld.contains(accountId) ? reply.heldBack() : reply;
        });
        server().setFallbackHandler(
            [](const RecordedRequest &) { return FakeReply::envelope(QJsonArray{}); });
        return true;
    }

    void signInAs(qint64 userId) { await(StorageUtils::saveToken(tokenFor(userId))); }

    DashboardPage *open(QSize size = QSize(1200, 800))
    {
        host = std::make_unique<QWidget>();
        blocs = new BlocRegistry(host.get());
        provideBlocs(*blocs);
        auto *layout = new QVBoxLayout(host.get());
        layout->setContentsMargins(0, 0, 0, 0);
        // As under the shell: the page sits on the root navigator, which pages such as account management
        // are pushed onto.
        auto *navigator = new Navigator(host.get());
        layout->addWidget(navigator);
        page = new DashboardPage;
        navigator->push(page);
        host->resize(size);
        host->show();
        return page;
    }

    // The dialogs that the page opened over its window go with it.
    // The application's five blocs, as the root provides them; the pages placed on the main screen may
    // look any of them up.
    static void provideBlocs(BlocRegistry &registry)
    {
        registry.provide<AccountBloc>(
            [] { return new AccountBloc(std::make_shared<AccountRepositoryImpl>()); });
        registry.provide<DashboardBloc>(
            [] { return new DashboardBloc(std::make_shared<DashboardRepositoryImpl>()); });
        registry.provide<TradeBloc>([] { return new TradeBloc(std::make_shared<TradeRepositoryImpl>()); });
        registry.provide<AuthBloc>([] {
            auto remote = std::make_unique<AuthRemoteDatasource>(SharedHttpClient::instance());
            auto local = std::make_unique<AuthLocalDatasource>();
            return new AuthBloc(std::make_unique<AuthRepositoryImpl>(std::move(remote), std::move(local)));
        });
        registry.provide<ConditionBloc>([] {
            auto remote = std::make_shared<ConditionRemoteDataSourceImpl>(
                NetworkManagers::make(), AppConfig::current().baseUrl());
            return new ConditionBloc(std::make_shared<ConditionRepositoryImpl>(std::move(remote)));
        });
    }

    void stop()
    {
        host.reset();
        fixture.stop();
        Clock::reset();
    }

    FakeJournalServer &server() { return *fixture.server; }
    AccountBloc &accountBloc() { return blocs->get<AccountBloc>(); }
    DashboardBloc &dashboardBloc() { return blocs->get<DashboardBloc>(); }

    QList<RecordedRequest> statisticsRequests() const
    {
        return fixture.server->requestsTo("POST", statisticsPath());
    }

    // Runs `seen` with the account id of every statistics request as it reaches the server, before it is
    // answered.
    void onStatisticsRequest(QObject *context, std::function<void(qint64 accountId)> seen)
    {
        QObject::connect(&server(), &FakeJournalServer::requestReceived, context,
                         [seen = std::move(seen)](const RecordedRequest &request) {
                             if (request.path == statisticsPath())
                                 seen(request.queryValue("accountId").toLongLong());
                         });
    }

    int statisticsRequestsFor(qint64 accountId) const
    {
        int count = 0;
        for (const RecordedRequest &request : statisticsRequests())
            count += request.queryValue("accountId").toLongLong() == accountId ? 1 : 0;
        return count;
    }

    // The account tabs of the wide layout, or the chips of the compact one, in the order shown.
    QList<QPushButton *> accountButtons(const QString &name = QStringLiteral("accountTab")) const
    {
        return page->findChildren<QPushButton *>(name);
    }

    QStringList accountButtonTexts(const QString &name = QStringLiteral("accountTab")) const
    {
        QStringList texts;
        for (const QPushButton *button : accountButtons(name))
            texts.append(button->text());
        return texts;
    }

    QPushButton *accountButton(qint64 accountId, const QString &name = QStringLiteral("accountTab")) const
    {
        for (QPushButton *button : accountButtons(name)) {
            if (button->property("accountId").toLongLong() == accountId)
                return button;
        }
        return nullptr;
    }

    // The value shown under a caption of the header's figures, or a null string when there is none.
    QString figure(const QString &caption) const
    {
        for (const QLabel *label : page->findChildren<QLabel *>(QStringLiteral("statCaption"))) {
            if (label->text() == caption)
                return label->parentWidget()->findChild<QLabel *>(QStringLiteral("statValue"))->text();
        }
        return {};
    }

    QString labelText(const QString &objectName) const
    {
        const auto *label = page->findChild<QLabel *>(objectName);
        return label ? label->text() : QString();
    }

    QString netAsset() const { return labelText(QStringLiteral("netAssetValue")); }

    JournalServerFixture fixture;
    QJsonArray accounts;
    QHash<qint64, FakeReply> statisticsReplies;
    // Accounts whose statistics answers wait for the test (FakeJournalServer::releaseHeld).
    QSet<qint64> statisticsHeld;
    QDate weekStart;
    std::unique_ptr<QWidget> host;
    BlocRegistry *blocs = nullptr;
    DashboardPage *page = nullptr;
};
