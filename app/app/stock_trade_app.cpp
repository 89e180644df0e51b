#include "app/stock_trade_app.h"

#include "shared/theme/app_style.h"
#include "shared/theme/app_theme.h"
#include "shared/bloc/bloc_registry.h"
#include "core/config/app_config.h"
#include "core/network/network_managers.h"
#include "core/network/shared_http_client.h"
#include "app_simple/services/account_data_cache.h"
#include "core/services/push_service.h"
#include "core/services/wp_config_service.h"
#include "core/utils/chinese_locale.h"
#include "core/utils/storage_utils.h"
#include "data/datasources/auth_local_datasource.h"
#include "data/datasources/auth_remote_datasource.h"
#include "data/repositories/account_repository_impl.h"
#include "data/repositories/auth_repository_impl.h"
#include "data/repositories/dashboard_repository_impl.h"
#include "data/repositories/trade_repository_impl.h"
#include "features/about/app_about_dialog.h"
#include "features/account/bloc/account_bloc.h"
#include "features/account/presentation/account_edit_page.h"
#include "features/account/presentation/account_list_page.h"
#include "features/auth/bloc/auth_bloc.h"
#include "features/auth/presentation/pages/login_page.h"
#include "features/auth/presentation/pages/register_page.h"
#include "features/condition/bloc/condition_bloc.h"
#include "features/condition/data/datasources/condition_remote_data_source_impl.h"
#include "features/condition/data/repositories/condition_repository_impl.h"
#include "features/condition/presentation/condition_list_page.h"
#include "features/dashboard/bloc/dashboard_bloc.h"
#include "features/dashboard/presentation/overview/account_overview_store.h"
#include "features/dashboard/presentation/common/sort_order_store.h"
#include "features/settings/mcp_client_setup.h"
#include "features/splash/splash_screen.h"
#include "features/update/app_update_service.h"
#include "features/update/update_progress_holder.h"
#include "presentation/shells/adaptive_shell.h"
#include "trade/bloc/trade_bloc.h"
#include "trade/presentation/trade_edit_page.h"
#include "trade/presentation/trade_record_page.h"

#include <QTimer>
#include <QVBoxLayout>

namespace {

QPointer<Navigator> &rootNavigator()
{
    static QPointer<Navigator> navigator;
    return navigator;
}

// "/account/edit" edits the account its argument holds, or creates one without an argument; the page
// finds the account bloc under the root when it is shown.
QWidget *accountEditRoute(const QVariant &argument)
{
    std::optional<Account> account;
    if (argument.metaType() == QMetaType::fromType<Account>())
        account = argument.value<Account>();
    return new AccountEditPage(nullptr, std::move(account));
}

// "/stock/trade/buyOrSell" takes the account and, to edit one, the trade; other arguments leave the
// form unable to save.
QWidget *tradeEditRoute(const QVariant &argument)
{
    std::optional<TradeEditArguments> arguments;
    if (argument.metaType() == QMetaType::fromType<TradeEditArguments>())
        arguments = argument.value<TradeEditArguments>();
    return new TradeEditPage(std::move(arguments));
}

// "/about" shows the About dialog over the route and leaves an empty page under it.
QWidget *aboutRoute(const QVariant &)
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("aboutRoutePage"));
    page->setFixedSize(0, 0);
    QTimer::singleShot(0, page, [page] { AppAboutDialog::open(page->window()); });
    return page;
}

template<typename B>
void resetIfCreated(BlocRegistry &blocs)
{
    if (blocs.isCreated<B>())
        blocs.get<B>().reset();
}

// Whoever signs in next must never see the signed-out user's journal: the blocs' states, caches and
// histories go, and so do the cached statistics and the account overview's cache and layout.
void forgetSignedOutUser(BlocRegistry &blocs)
{
    resetIfCreated<DashboardBloc>(blocs);
    resetIfCreated<AccountBloc>(blocs);
    resetIfCreated<TradeBloc>(blocs);
    resetIfCreated<ConditionBloc>(blocs);
    AccountDataCache::instance().clear();
    // The channel carries the signed-out user's token; the next sign-in's shell opens it anew.
    PushService::instance().disconnectUser();
    AccountOverviewStore::forgetMemoryCopy();
    SortOrderStore::forgetUnsaved();
    if (!StorageUtils::isInitialized())
        return;
    StorageUtils::forgetAccountOverview();
    McpClientSetup::forgetAtSignOut();
}

} // namespace

const QString StockTradeApp::title = QStringLiteral("沃尼手账(Windows桌面版)");

StockTradeApp::StockTradeApp(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("stockTradeApp"));
    setWindowTitle(title);
    ChineseLocale::install();
    AppStyle::install();
    AppTheme::apply();

    m_blocs = new BlocRegistry(this);
    provideBlocs();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_navigator = new Navigator(this);
    m_navigator->setRoutes(buildRoutes());
    layout->addWidget(m_navigator);
    rootNavigator() = m_navigator;

    AppUpdateService::instance().setReadyHook([this] { onPcUpdateReady(); });
    m_navigator->push(new SplashScreen, QStringLiteral("/"));
}

StockTradeApp::~StockTradeApp()
{
    AppUpdateService::instance().setReadyHook({});
}

Navigator *StockTradeApp::navigator()
{
    return rootNavigator();
}

void StockTradeApp::provideBlocs()
{
    m_blocs->provide<DashboardBloc>(
        [] { return new DashboardBloc(std::make_shared<DashboardRepositoryImpl>()); });
    m_blocs->provide<AuthBloc>([this] {
        auto remote = std::make_unique<AuthRemoteDatasource>(SharedHttpClient::instance());
        auto local = std::make_unique<AuthLocalDatasource>();
        auto *bloc = new AuthBloc(std::make_unique<AuthRepositoryImpl>(std::move(remote), std::move(local)));
        // Every sign-out ends here, whether the user centre or another screen started it.
        connect(bloc, &AuthBloc::stateChanged, this, [this, bloc] {
            if (std::holds_alternative<AuthLoggedOut>(bloc->state()))
                forgetSignedOutUser(*m_blocs);
        });
        return bloc;
    });
    m_blocs->provide<AccountBloc>([] { return new AccountBloc(std::make_shared<AccountRepositoryImpl>()); });
    m_blocs->provide<ConditionBloc>([] {
        // The conditions client has a plain HTTP client of its own, not the shared one.
        auto remote = std::make_shared<ConditionRemoteDataSourceImpl>(
            NetworkManagers::make(), AppConfig::current().baseUrl());
        return new ConditionBloc(std::make_shared<ConditionRepositoryImpl>(std::move(remote)));
    });
    m_blocs->provide<TradeBloc>([] { return new TradeBloc(std::make_shared<TradeRepositoryImpl>()); });
}

QHash<QString, Navigator::RouteBuilder> StockTradeApp::buildRoutes()
{
    return {
        {QStringLiteral("/auth/login"), [](const QVariant &) { return new LoginPage; }},
        {QStringLiteral("/auth/register"), [](const QVariant &) { return new RegisterPage; }},
        {QStringLiteral("/home"), [](const QVariant &) { return new AdaptiveShell; }},
        {QStringLiteral("/dashboard"), [](const QVariant &) { return new AdaptiveShell; }},
        {QStringLiteral("/trade/record"), [](const QVariant &) { return new TradeRecordPage; }},
        {QStringLiteral("/stock/trade/buyOrSell"), tradeEditRoute},
        {QStringLiteral("/account/list"), [](const QVariant &) { return new AccountListPage; }},
        {QStringLiteral("/account/edit"), accountEditRoute},
        {QStringLiteral("/condition/list"), [](const QVariant &) { return new ConditionListPage; }},
        {QStringLiteral("/about"), aboutRoute},
    };
}

// Runs at most once per root, even when the first call ends early.
void StockTradeApp::onPcUpdateReady()
{
    if (m_updateReadyHandled)
        return;
    m_updateReadyHandled = true;
    if (!m_navigator)
        return;
    if (!AppUpdateService::instance().isUpdateReady())
        return;
    if (!UpdateProgressHolder::isShown())
        UpdateProgressHolder::show(window(), PcUpdateStatus::Ready);
}
