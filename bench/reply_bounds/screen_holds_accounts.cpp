// The account screens shown with the dearest account list the journal's clients accept: as many real account
// objects (every member the client reads, fee tiers and remarks included) as the bound on items lets
// through, and as many accounts of two members (id and name) as the bound on objects lets through. Each
// screen is made under a root of its own, with the application's blocs, so that it reads the list anew.
#include "screen_hold_case.h"

#include "app_simple/services/account_data_cache.h"
#include "core/network/network_managers.h"
#include "core/network/reply_size_limit.h"
#include "data/datasources/auth_local_datasource.h"
#include "data/datasources/auth_remote_datasource.h"
#include "data/repositories/account_repository_impl.h"
#include "data/repositories/auth_repository_impl.h"
#include "data/repositories/dashboard_repository_impl.h"
#include "data/repositories/trade_repository_impl.h"
#include "features/account/bloc/account_bloc.h"
#include "features/account/presentation/account_list_page.h"
#include "features/auth/bloc/auth_bloc.h"
#include "features/condition/bloc/condition_bloc.h"
#include "features/condition/data/datasources/condition_remote_data_source_impl.h"
#include "features/condition/data/repositories/condition_repository_impl.h"
#include "features/dashboard/bloc/dashboard_bloc.h"
#include "features/dashboard/presentation/header/account_sort_order_dialog.h"
#include "features/dashboard/presentation/pages/dashboard_page.h"
#include "presentation/mobile/pages/mobile_account_manage_page.h"
#include "presentation/mobile/widgets/mobile_reorder_list.h"
#include "shared/bloc/bloc_registry.h"
#include "shared/navigation/navigator.h"
#include "shared/widgets/table/fluent_table_base.h"
#include "support/fake_journal_server.h"
#include "support/journal_server_fixture.h"
#include "trade/bloc/trade_bloc.h"
#include "trade/presentation/trade_record_page.h"
#include "trade/presentation/widgets/trade_record_filters.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QPointer>
#include <QPushButton>
#include <QAbstractScrollArea>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <stdexcept>

namespace {

const QByteArray kEnvelopeHead = "{\"code\":200,\"msg\":\"success\",\"data\":[";
const QByteArray kEnvelopeTail = "]}";

// An account as the server writes one, with every member the client reads; `id` changes per account.
QByteArray realAccount(qint64 id)
{
    const QByteArray number = QByteArray::number(id);
    return "{\"id\":" + number
        + ",\"accountName\":\"华泰证券A股账户" + number + "\",\"brokerage\":\"华泰证券股份有限公司\","
          "\"initialFund\":500000000,\"currentFund\":157042.57,\"currentMarketValue\":342957.43,"
          "\"totalAsset\":500000.0,\"commissionRate\":2.5,\"minCommission\":5000,\"status\":1,"
          "\"createTime\":1736127120000,\"remark\":\"主账户，价值投资为主，长期持有优质公司，"
          "逢低分批买入\",\"accountType\":1,\"stampDutyRate\":5,\"marginRate\":6.8,\"netDeposit\":500000.0,"
          "\"hkCommissionRate\":3,\"hkMinCommission\":3000,\"hkPlatformFee\":15000,\"hkClearingRate\":0.2,"
          "\"usCommissionPerShare\":0.0049,\"usMinCommission\":0.99,\"usPlatformPerShare\":0.005,"
          "\"usMinPlatform\":1,\"usClearingPerShare\":0.003,\"usMinClearing\":0.5,"
          "\"hkAvailableFund\":75544650,\"usAvailableFund\":0,\"hkTotalDebt\":0,\"usTotalDebt\":0,"
          "\"fundInnerEnabled\":1,\"fundInnerCommissionRate\":0.5,\"fundInnerMinCommission\":200,"
          "\"fundInnerStampDutyRate\":0,\"fundInnerManagementRate\":0,\"fundInnerHandlingRate\":0,"
          "\"fundInnerClearingRate\":0,\"fundFeeMode\":1,\"fundSubscribeRate\":0.15,"
          "\"fundSubscribeMinFee\":0,\"fundSubscribeFlatFee\":1000000,\"fundFlatFeeThreshold\":1000000000,"
          "\"fundBackendRates\":\"[{\\\"maxYears\\\":1.0,\\\"rate\\\":1.2},{\\\"maxYears\\\":3.0,\\\"rate\\\":0.8}]\","
          "\"fundRedeemRules\":\"[{\\\"maxDays\\\":7,\\\"rate\\\":1.5},{\\\"maxDays\\\":365,\\\"rate\\\":0.5},"
          "{\\\"maxDays\\\":730,\\\"rate\\\":0.25}]\",\"fundServiceRate\":0.2,\"fundManageRate\":1.2,"
          "\"fundCustodyRate\":0.2,\"fundMinSubscribe\":10,\"fundSharePrecision\":2}";
}

QByteArray twoFieldAccount(qint64 id)
{
    return "{\"id\":" + QByteArray::number(id) + ",\"accountName\":\"账户" + QByteArray::number(id) + "\"}";
}

QByteArray envelopeOf(const std::function<QByteArray(qint64)> &account, qint64 count)
{
    QByteArray body = kEnvelopeHead;
    for (qint64 id = 1; id <= count; ++id) {
        if (id > 1)
            body += ',';
        body += account(id);
    }
    return body + kEnvelopeTail;
}

bool withinTheBounds(const QByteArray &reply)
{
    return reply.size() <= ReplySizeLimit::maxBytes
        && !ReplySizeLimit::holdsMoreThan(reply, ReplySizeLimit::maxItems, ReplySizeLimit::maxObjects);
}

// The most accounts made by `account` that an envelope holds within the journal's bounds, found by halving.
QByteArray accountListAtTheBounds(const std::function<QByteArray(qint64)> &account)
{
    qint64 within = 0;
    qint64 over = ReplySizeLimit::maxObjects + 1;
    while (over - within > 1) {
        const qint64 middle = (within + over) / 2;
        (withinTheBounds(envelopeOf(account, middle)) ? within : over) = middle;
    }
    return envelopeOf(account, within);
}

// Built once: the lists are the same for every screen.
const QByteArray &realAccounts()
{
    static const QByteArray reply = accountListAtTheBounds(&realAccount);
    return reply;
}

const QByteArray &twoFieldAccounts()
{
    static const QByteArray reply = accountListAtTheBounds(&twoFieldAccount);
    return reply;
}

// Turns the event loop until `shown` holds (the dearest screens took minutes before they were views); a
// screen that never shows it ends the case with an error.
void waitFor(const std::function<bool()> &shown)
{
    QDeadlineTimer deadline(std::chrono::minutes(15));
    while (!shown() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    if (!shown())
        throw std::runtime_error("an account screen did not show what it was sent");
}

// The screen's layout and first paint, as the next turns of the event loop would do them.
void layOutAndPaint(QWidget *window)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    window->repaint();
    QCoreApplication::processEvents();
}

// A root with the application's blocs and a navigator, as the shell makes it, at a size of the window.
struct Root
{
    explicit Root(QSize size)
        : widget(std::make_unique<QWidget>())
    {
        blocs = new BlocRegistry(widget.get());
        blocs->provide<AccountBloc>([] { return new AccountBloc(std::make_shared<AccountRepositoryImpl>()); });
        blocs->provide<DashboardBloc>(
            [] { return new DashboardBloc(std::make_shared<DashboardRepositoryImpl>()); });
        blocs->provide<TradeBloc>([] { return new TradeBloc(std::make_shared<TradeRepositoryImpl>()); });
        blocs->provide<AuthBloc>([] {
            auto remote = std::make_unique<AuthRemoteDatasource>(SharedHttpClient::instance());
            auto local = std::make_unique<AuthLocalDatasource>();
            return new AuthBloc(std::make_unique<AuthRepositoryImpl>(std::move(remote), std::move(local)));
        });
        blocs->provide<ConditionBloc>([] {
            auto remote = std::make_shared<ConditionRemoteDataSourceImpl>(
                NetworkManagers::make(), AppConfig::current().baseUrl());
            return new ConditionBloc(std::make_shared<ConditionRepositoryImpl>(std::move(remote)));
        });
        auto *layout = new QVBoxLayout(widget.get());
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new Navigator(widget.get());
        layout->addWidget(navigator);
        navigator->addWidget(new QWidget);
        widget->resize(size);
        widget->show();
    }

    AccountBloc &accounts() { return blocs->get<AccountBloc>(); }

    std::unique_ptr<QWidget> widget;
    BlocRegistry *blocs = nullptr;
    Navigator *navigator = nullptr;
};

bool listed(AccountBloc &bloc)
{
    return std::holds_alternative<AccountListSuccess>(bloc.state());
}

// A list refused ends the wait at once, and the case with an error: it would measure nothing of its screen.
bool refused(AccountBloc &bloc)
{
    return std::holds_alternative<AccountFailure>(bloc.state());
}

void expectListed(AccountBloc &bloc)
{
    if (!listed(bloc))
        throw std::runtime_error("the account list was not shown");
}

void serve(FakeJournalServer &server, const QByteArray &reply)
{
    server.setReply("GET", JournalServerFixture::api(QStringLiteral("/account/list")),
                    FakeReply::raw(200, reply, "application/json"));
    // Whatever else a screen asks for (statistics, positions, orders) is empty.
    server.setFallbackHandler([](const RecordedRequest &) { return FakeReply::envelope(QJsonArray{}); });
}

// No screen: the account list read into the bloc, what every screen's hold starts from (the bounds decide it).
void accountListRead(FakeJournalServer &server, const QByteArray &reply)
{
    serve(server, reply);
    Root root(QSize(400, 300));
    root.accounts().add(AccountGetListEvent{1, std::nullopt});
    waitFor([&] { return listed(root.accounts()) || refused(root.accounts()); });
    expectListed(root.accounts());
}

// The main screen, wide (the account tabs) or compact (the account chips), until its account row shows.
void mainScreen(FakeJournalServer &server, const QByteArray &reply, QSize size, const QString &button)
{
    serve(server, reply);
    AccountDataCache::instance().clear();
    Root root(size);
    auto *page = new DashboardPage;
    root.navigator->push(page);
    waitFor([&] { return refused(root.accounts()) || (listed(root.accounts()) && !page->findChildren<QPushButton *>(button).isEmpty()); });
    expectListed(root.accounts());
    layOutAndPaint(root.widget.get());
}

// 账户管理 of the wide layout: the table of every account.
void accountListPage(FakeJournalServer &server, const QByteArray &reply)
{
    serve(server, reply);
    Root root(QSize(1280, 800));
    auto *page = new AccountListPage;
    root.navigator->push(page, QStringLiteral("/account/list"));
    waitFor([&] { return refused(root.accounts()) || (listed(root.accounts()) && page->findChild<FluentTableBase *>()->isVisible()); });
    expectListed(root.accounts());
    layOutAndPaint(root.widget.get());
}

// 账户管理 of the compact layout, opened as the main screen opens it, over a list it has loaded.
void compactAccountManagement(FakeJournalServer &server, const QByteArray &reply)
{
    serve(server, reply);
    Root root(QSize(420, 800));
    root.accounts().add(AccountGetListEvent{1, std::nullopt});
    waitFor([&] { return listed(root.accounts()) || refused(root.accounts()); });
    expectListed(root.accounts());
    auto *page = new MobileAccountManagePage(&root.accounts());
    root.navigator->push(page, QStringLiteral("/mobile/accounts"));
    waitFor([&] { return page->isVisible(); });
    layOutAndPaint(root.widget.get());
    // Its list brought to the last account, whose row can then be moved or edited.
    auto *list = page->findChild<MobileReorderList *>();
    const qint64 lastId = std::get<AccountListSuccess>(root.accounts().state()).accounts.last().id;
    const QString last = QStringLiteral("accountRow_%1").arg(lastId);
    driveToLastRow([list, &last] {
        scrollUntil(list->scrollArea(), [list, &last] {
            const QList<QWidget *> rows = list->madeRows();
            return !rows.isEmpty() && rows.last()->objectName() == last && rows.last()->isVisible();
        });
    });
}

// The account order dialog, as the main screen's order button opens it over the loaded accounts.
void accountOrderDialog(FakeJournalServer &server, const QByteArray &reply)
{
    serve(server, reply);
    Root root(QSize(1280, 800));
    root.accounts().add(AccountGetListEvent{1, std::nullopt});
    waitFor([&] { return listed(root.accounts()) || refused(root.accounts()); });
    expectListed(root.accounts());
    const QList<Account> accounts = std::get<AccountListSuccess>(root.accounts().state()).accounts;
    auto dialog = AccountSortOrderDialog::open(root.navigator, accounts, [](QList<qint64>) -> QCoro::Task<> {
        co_return;
    });
    QPointer<AccountSortOrderDialog> shown = root.widget->findChild<AccountSortOrderDialog *>();
    waitFor([&] { return shown && shown->isVisible(); });
    layOutAndPaint(root.widget.get());
    if (shown)
        shown->pop();
    waitFor([&] { return dialog.isReady(); });
}

// The trade records page, whose account box lists the enabled accounts.
void tradeRecordAccounts(FakeJournalServer &server, const QByteArray &reply)
{
    serve(server, reply);
    Root root(QSize(1280, 800));
    auto *page = new TradeRecordPage;
    root.navigator->push(page, QStringLiteral("/trade/record"));
    waitFor([&] {
        return refused(root.accounts())
            || (listed(root.accounts()) && page->findChild<TradeRecordFilters *>()->accountList()->count() > 0);
    });
    expectListed(root.accounts());
    layOutAndPaint(root.widget.get());
    // The user opens the box to pick an account.
    QComboBox *box = page->findChild<TradeRecordFilters *>()->accountList();
    box->showPopup();
    layOutAndPaint(box->view()->window());
    box->hidePopup();
}

struct Reply
{
    std::string name;
    const QByteArray &(*bytes)();
};

struct Screen
{
    std::string name;
    std::function<void(FakeJournalServer &, const QByteArray &)> show;
};

} // namespace

std::vector<ScreenHoldCase> accountScreenHoldCases()
{
    const QList<Reply> replies{{"real_accounts", &realAccounts}, {"two_field_accounts", &twoFieldAccounts}};
    // Built here, before any case is watched.
    for (const Reply &reply : replies)
        reply.bytes();
    const QList<Screen> screens{
        {"account_list_read", &accountListRead},
        {"account_tabs",
         [](FakeJournalServer &server, const QByteArray &reply) {
             mainScreen(server, reply, QSize(1280, 800), QStringLiteral("accountTab"));
         }},
        {"account_chips",
         [](FakeJournalServer &server, const QByteArray &reply) {
             mainScreen(server, reply, QSize(600, 800), QStringLiteral("accountChip"));
         }},
        {"account_list_page", &accountListPage},
        {"compact_account_management", &compactAccountManagement},
        {"account_order_dialog", &accountOrderDialog},
        {"trade_record_accounts", &tradeRecordAccounts},
    };
    std::vector<ScreenHoldCase> cases;
    for (const Screen &screen : screens) {
        for (const Reply &reply : replies) {
            cases.push_back({screen.name + "_" + reply.name, [show = screen.show, bytes = reply.bytes](
                                                                 FakeJournalServer &server) {
                                 show(server, bytes());
                             }});
        }
    }
    return cases;
}
