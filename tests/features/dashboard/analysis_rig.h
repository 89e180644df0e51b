/*
 * Builds a root widget with its blocs and a fake server whose handlers read this object's tables
 * when a request arrives, so a test can fill or change them before or after start(). A test calls
 * start(), opens the page or the panel under the root, and then looks at the widgets or at the
 * requests the server recorded. stop() takes this down again, widgets first.
 */
#pragma once

#include "shared/bloc/bloc_registry.h"
#include "core/services/refresh_scheduler.h"
#include "core/utils/clock.h"
#include "data/repositories/account_repository_impl.h"
#include "data/repositories/dashboard_repository_impl.h"
#include "features/account/bloc/account_bloc.h"
#include "features/dashboard/bloc/dashboard_bloc.h"
#include "features/dashboard/presentation/pages/analysis_page.h"
#include "features/dashboard/presentation/calendar/profit_calendar_panel.h"
#include "support/journal_server_fixture.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QMap>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

// The analysis tab and its profit calendar as the main screen hosts them: under a root that provides the
// application's account and dashboard blocs, against a fake journal server that answers the profit
// calendar from tables of day and month rows that the test fills in, on a fixed clock.
class AnalysisRig
{
public:
    static constexpr qint64 accountId = 21;
    static constexpr qint64 otherAccountId = 22;
    // A Wednesday during A-share trading hours.
    static inline const QDateTime defaultNow = QDateTime(QDate(2026, 3, 18), QTime(10, 0));

    static QString api(const QString &path) { return JournalServerFixture::api(path); }
    static QString calendarPath() { return api(QStringLiteral("/dashboard/profitCalendar")); }
    static QString statisticsPath() { return api(QStringLiteral("/dashboard/accountStatistics")); }
    static QString analysisPath() { return api(QStringLiteral("/dashboard/accountAnalysis")); }

    // How a calendar request is named in the log and in `replies`: "2026-3-day", "2026-0-month".
    static QString requestKey(int year, int month, const QString &type)
    {
        return QStringLiteral("%1-%2-%3").arg(year).arg(month).arg(type);
    }

    static QJsonObject row(qint64 dateKey, qint64 profit, double rate = 0.5)
    {
        // Day and month rows share this shape and differ only in the key: 20260318 for a day,
        // 202603 for a month.
        return QJsonObject{{"dateKey", dateKey}, {"profit", profit}, {"profitRate", rate}};
    }

    // On false the handlers and the root have not been set up, so the test must not go on to open
    // a page or ask for a bloc.
    bool start(const QDateTime &now = defaultNow)
    {
        // Set before the server, blocs and widgets exist, so that whatever reads Clock from here
        // on sees the same moment.
        Clock::setFixed(now);
        if (!fixture.start())
            return false;
        // The handlers capture this object and read its members for each answer, so it must stay
        // in place while the server runs.
        server().setHandler("GET", calendarPath(), [this](const RecordedRequest &request) {
            return calendarReply(request);
        });
        server().setHandler("POST", statisticsPath(), [this](const RecordedRequest &) {
            return FakeReply::envelope(statistics);
        });
        server().setHandler("GET", api(QStringLiteral("/account/list")), [this](const RecordedRequest &) {
            return FakeReply::envelope(accounts);
        });
        server().setHandler("POST", analysisPath(), [this](const RecordedRequest &request) {
            // An absent or unreadable account id becomes 0. An account without an entry gets an
            // empty list as a normal answer, not an error.
            const qint64 account = request.queryValue("accountId").toLongLong();
            return analysisReplies.value(account, FakeReply::envelope(QJsonArray{}));
        });
        root = std::make_unique<QWidget>();
        auto *registry = new BlocRegistry(root.get());
        registry->provide<DashboardBloc>(
            [] { return new DashboardBloc(std::make_shared<DashboardRepositoryImpl>()); });
        registry->provide<AccountBloc>([] { return new AccountBloc(std::make_shared<AccountRepositoryImpl>()); });
        auto *layout = new QVBoxLayout(root.get());
        layout->setContentsMargins(0, 0, 0, 0);
        return true;
    }

    void stop()
    {
        // Deletes the opened page or panel along with the root, while the server and the fixed
        // clock are still there for them. The page and panel pointers are not cleared, so they
        // must not be used after this.
        root.reset();
        fixture.stop();
        Clock::reset();
    }

    FakeJournalServer &server() { return *fixture.server; }
    DashboardBloc &dashboardBloc() { return BlocRegistry::of(root.get()).get<DashboardBloc>(); }
    AccountBloc &accountBloc() { return BlocRegistry::of(root.get()).get<AccountBloc>(); }

    // Day rows of the account by day key; month rows by month key.
    void addDay(qint64 dayKey, qint64 profit, double rate = 0.5) { days.insert(dayKey, row(dayKey, profit, rate)); }
    void addMonth(qint64 monthKey, qint64 profit, double rate) { months.insert(monthKey, row(monthKey, profit, rate)); }

    // Needs a successful start(), because the root and its layout are made there. Adding the page
    // to the layout makes it a child of the root, which then owns it.
    AnalysisPage *openPage(qint64 accountType = 1, QSize size = QSize(1280, 800))
    {
        page = new AnalysisPage(accountId, accountType);
        root->layout()->addWidget(page);
        root->resize(size);
        root->show();
        return page;
    }

    // Shows the calendar alone in a narrow window, without the page around it. The root owns the
    // panel in the same way as the page.
    ProfitCalendarPanel *openPanel(double todayProfit = 0, double todayRate = 0, bool isFund = false)
    {
        panel = new ProfitCalendarPanel(accountId, todayProfit, todayRate, isFund);
        root->layout()->addWidget(panel);
        root->resize(420, 640);
        root->show();
        return panel;
    }

    // The calendar requests as they reached the server, by requestKey().
    QStringList calendarRequests() const
    {
        // Repeated requests stay in the list, so a test can see a month fetched twice as two equal
        // keys.
        QStringList keys;
        for (const RecordedRequest &request : fixture.server->requestsTo("GET", calendarPath())) {
            keys.append(requestKey(request.queryValue("year").toInt(), request.queryValue("month").toInt(),
                                   request.queryValue("type")));
        }
        return keys;
    }

    int statisticsRequests() const { return int(fixture.server->requestsTo("POST", statisticsPath()).size()); }

    QLabel *visibleLabel(const QString &text) const
    {
        // Only an exact text match counts, and a label inside a hidden parent is passed over
        // because it is not visible either. Null means that no such label is on show.
        for (QLabel *label : root->findChildren<QLabel *>()) {
            if (label->isVisible() && label->text() == text)
                return label;
        }
        return nullptr;
    }

    JournalServerFixture fixture;
    std::unique_ptr<QWidget> root;
    AnalysisPage *page = nullptr;
    ProfitCalendarPanel *panel = nullptr;

    // Iteration goes by ascending key, so rows are answered in date order however the test added
    // them. Adding the same key again replaces the row.
    QMap<qint64, QJsonObject> days;
    QMap<qint64, QJsonObject> months;
    // Answers that replace the tables for one request key; keys whose next answer waits for the test
    // (FakeJournalServer::releaseHeld).
    QHash<QString, FakeReply> replies;
    // A key is used up by the first request that matches it; later requests for it are answered at
    // once.
    QSet<QString> heldOnce;
    QJsonObject statistics{{"todayProfitLoss", 3.0}, {"todayIncreaseRate", 0.5}};
    // Lists accountId alone; a test that needs otherAccountId in the account list has to add it.
    QJsonArray accounts{QJsonObject{{"id", accountId}, {"accountName", "测试账户"}, {"accountType", 1}, {"status", 1}}};
    QHash<qint64, FakeReply> analysisReplies;

private:
    // A reply set for the exact key wins over the tables, and holding back applies to either.
    FakeReply calendarReply(const RecordedRequest &request)
    {
        const int year = request.queryValue("year").toInt();
        const int month = request.queryValue("month").toInt();
        const QString type = request.queryValue("type");
        const QString key = requestKey(year, month, type);
        // remove() tells whether the key was there and takes it out in one step. It runs before
        // the lookup in replies, so a replaced answer can be held as well.
        const bool held = heldOnce.remove(key);
        // Unlike a held key, a replacement stays in force for every later request with this key
        // until the test removes it.
        if (replies.contains(key)) {
            FakeReply reply = replies.value(key);
            return held ? reply.heldBack() : reply;
        }
        QJsonArray rows;
        // The requested month plays no part here: 202603 / 100 gives 2026, so all month rows of
        // the year are sent.
        if (type == QLatin1String("month")) {
            for (const QJsonObject &row : months) {
                if (row.value("dateKey").toInteger() / 100 == year)
                    rows.append(row);
            }
        } else {
            // Any type other than "month" is answered with days. Dropping the last two digits
            // leaves year and month: 20260318 / 100 is 202603, which equals 2026 * 100 + 3.
            for (const QJsonObject &row : days) {
                if (row.value("dateKey").toInteger() / 100 == year * 100 + month)
                    rows.append(row);
            }
        }
        // With no matching rows this is still a normal answer, holding an empty array.
        FakeReply reply = FakeReply::envelope(rows);
        return held ? reply.heldBack() : reply;
    }
};
