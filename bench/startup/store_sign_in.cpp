// Signs the demo user in against the journal server the configuration names and keeps the token in
// the secure store, as a sign-in in the application would; the signed-in start then finds it.
#include "core/network/shared_http_client.h"
#include "core/utils/storage_utils.h"
#include "data/datasources/auth_local_datasource.h"
#include "data/datasources/auth_remote_datasource.h"
#include "data/repositories/auth_repository_impl.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>

#include <cstdio>

namespace {

QCoro::Task<int> signIn()
{
    co_await StorageUtils::init();
    AuthRepositoryImpl repository(std::make_unique<AuthRemoteDatasource>(SharedHttpClient::instance()),
                                  std::make_unique<AuthLocalDatasource>());
    const Result<Unit> signedIn
        = co_await repository.loginWithPhone(QStringLiteral("13800000000"), QStringLiteral("demo1234"));
    if (!signedIn) {
        std::fprintf(stderr, "sign-in failed: %s\n", qPrintable(signedIn.error().msg()));
        co_return 1;
    }
    co_return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    int code = 1;
    signIn().then([&code](int result) {
        code = result;
        QCoreApplication::quit();
    });
    application.exec();
    return code;
}
