// The demo journal server: serves the demo data set over plain HTTP on 127.0.0.1 and its push
// channel over plain web sockets, and prints "DEMO_ORIGIN=http://127.0.0.1:PORT" and then
// "DEMO_PUSH_ORIGIN=ws://127.0.0.1:PORT" once both listen, for scripts to read.

#include "demo_ai_routes.h"
#include "demo_downloads.h"
#include "demo_push_channel.h"
#include "demo_routes.h"
#include "demo_store.h"

#include "support/fake_journal_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <optional>

namespace {

std::optional<quint16> portOption(const QCommandLineParser &parser)
{
    bool ok = false;
    const auto port = parser.value("port").toUInt(&ok);
    if (!ok || port > 65535)
        return std::nullopt;
    return static_cast<quint16>(port);
}

void logRequest(const RecordedRequest &request)
{
    // Method and path only: queries, headers and bodies may carry tokens and passwords.
    std::fprintf(stderr, "%s %s\n", qPrintable(request.method), request.path.toUtf8().constData());
    std::fflush(stderr);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("vornic_demo_server");

    QCommandLineParser parser;
    parser.setApplicationDescription("Demo journal server on 127.0.0.1 with a small data set.");
    parser.addHelpOption();
    parser.addOption({"port", "Port to listen on; 0 picks a free one.", "N", "0"});
    parser.addOption({"positions", "Fill the A-share account up to N positions (made-up holdings).", "N", "0"});
    parser.addOption({"notes", "Fill the notebook up to N notes (made-up notes), e.g. 2000.", "N", "0"});
    parser.addOption({"trades", "Fill the A-share account up to N trades (made-up trades), e.g. 10000.", "N", "0"});
    // The build's own version by default, so that "关于我们" shows the running version as the latest.
    parser.addOption({"announce-version", "Announce version V as the latest (default: this build's).", "V",
                      QStringLiteral(VORNIC_VERSION)});
    parser.addOption({"update-zip", "The update archive to hand out as the announced version.", "PATH"});
    parser.process(app);

    const auto port = portOption(parser);
    if (!port) {
        std::fprintf(stderr, "invalid --port value\n");
        return 2;
    }
    DemoStore store;
    QString error;
    if (!store.load(&error)) {
        std::fprintf(stderr, "cannot load the demo data: %s\n", qPrintable(error));
        return 1;
    }
    store.padPositions(1, parser.value("positions").toInt());
    store.padNotes(parser.value("notes").toInt());
    store.padTrades(1, parser.value("trades").toInt());
    FakeJournalServer server(FakeJournalServer::Scheme::Http);
    DemoRoutes routes(store);
    routes.install(server);
    // The AI service's token is drawn by the script that starts both sides.
    DemoAiRoutes aiRoutes(store, qEnvironmentVariable("VORNIC_AI_TOKEN"));
    if (!aiRoutes.load(&error)) {
        std::fprintf(stderr, "cannot load the demo data: %s\n", qPrintable(error));
        return 1;
    }
    aiRoutes.install(server);
    DemoDownloads downloads;
    if (!downloads.load(parser.value("update-zip"), &error)) {
        std::fprintf(stderr, "cannot prepare the downloads: %s\n", qPrintable(error));
        return 1;
    }
    downloads.install(server);
    QObject::connect(&server, &FakeJournalServer::requestReceived, &logRequest);
    DemoPushChannel push([&routes](const QString &token) { return routes.isIssuedToken(token); });
    store.setOnAccountChanged([&push](qint64 accountId) { push.accountChanged(accountId); });
    if (!push.listen()) {
        std::fprintf(stderr, "cannot listen for the push channel: %s\n", qPrintable(push.errorString()));
        return 1;
    }
    if (!server.listen(*port)) {
        std::fprintf(stderr, "cannot listen: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    downloads.announce(store, server.baseOrigin(), parser.value("announce-version"));
    std::printf("DEMO_ORIGIN=%s\n", qPrintable(server.baseOrigin()));
    std::printf("DEMO_PUSH_ORIGIN=%s\n", qPrintable(push.origin()));
    std::fflush(stdout);
    return app.exec();
}
