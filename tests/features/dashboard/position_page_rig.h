#pragma once

#include "shared/bloc/bloc_registry.h"
#include "core/config/app_config.h"
#include "core/services/money_visibility.h"
#include "core/utils/clock.h"
#include "data/repositories/dashboard_repository_impl.h"
#include "features/dashboard/bloc/dashboard_bloc.h"
#include "features/dashboard/presentation/pages/position_page.h"
#include "features/dashboard/presentation/positions/position_cell.h"
#include "shared/widgets/table/fluent_table_base.h"
#include "shared/widgets/table/fluent_table_header.h"
#include "shared/widgets/table/fluent_table_model.h"
#include "shared/widgets/table/fluent_table_view.h"
#include "support/journal_server_fixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

// The positions tab as the main screen hosts it: under a root that provides the application's
// DashboardBloc, against a fake journal server, with a plain-HTTP fake AI prediction service.
class PositionPageRig
{
public:
    static constexpr qint64 accountId = 12;
    static constexpr const char *aiToken = "ai-token-7f3c";
    static inline const QString positionsPath = JournalServerFixture::api("/dashboard/positions");
    static inline const QString tradeRecordsPath = JournalServerFixture::api("/dashboard/positions/tradeRecord");
    static inline const QString reportPath = QStringLiteral("/positions/report");
    // Holding days are counted from this moment.
    static inline const QDateTime now = QDateTime(QDate(2026, 3, 2), QTime(10, 0));

    bool start()
    {
        if (!fixture.start())
            return false;
        ai = std::make_unique<FakeJournalServer>(FakeJournalServer::Scheme::Http);
        if (!ai->listen())
            return false;
        AppConfig config = AppConfig::current();
        config.aiBaseUrl = ai->baseOrigin();
        config.aiToken = QString::fromLatin1(aiToken);
        AppConfig::setCurrent(config);
        Clock::setFixed(now);
        root = std::make_unique<QWidget>();
        auto *registry = new BlocRegistry(root.get());
        registry->provide<DashboardBloc>(
            [] { return new DashboardBloc(std::make_shared<DashboardRepositoryImpl>()); });
        new QVBoxLayout(root.get());
        root->resize(1500, 800);
        return true;
    }

    void stop()
    {
        root.reset();
        ai.reset();
        fixture.stop();
        Clock::reset();
    }

    QString errorString() const { return fixture.errorString(); }

    DashboardBloc &bloc() { return BlocRegistry::of(root.get()).get<DashboardBloc>(); }

    // The page made as the main screen makes it, shown in the root.
    PositionPage *open(qint64 forAccount = accountId, bool isFund = false)
    {
        page = new PositionPage(forAccount, QStringLiteral("华泰A股"), 10000, false, QStringLiteral("¥"), false, isFund);
        root->layout()->addWidget(page);
        root->show();
        return page;
    }

    // One position of the account as the server sends it; `fields` replace the defaults, and a null
    // field is left out.
    static QJsonObject position(qint64 id, const QString &code, const QJsonObject &fields = {},
                                qint64 ofAccount = accountId)
    {
        QJsonObject json{{"id", id},
                         {"stockCode", code},
                         {"stockName", QStringLiteral("股票") + code},
                         {"accountId", ofAccount},
                         {"firstBuyTime", now.addDays(-10).toMSecsSinceEpoch()},
                         {"holdQuantity", 100},
                         {"averageCost", 10000},
                         {"currentPrice", 11000},
                         {"currentMarketValue", 1100000},
                         {"floatingProfitLoss", 100000},
                         {"floatingProfitLossRate", 10.0},
                         {"todayPctChg", 1.5},
                         {"todayProfitLoss", 16000},
                         {"positionRatio", 12.34}};
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            if (it.value().isNull())
                json.remove(it.key());
            else
                json.insert(it.key(), it.value());
        }
        return json;
    }

    // A login token whose payload carries the user id.
    static QString tokenWithId(int id)
    {
        const QByteArray payload = QStringLiteral(R"({"id":%1})").arg(id).toUtf8().toBase64(
            QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
        return QStringLiteral("eyJhbGciOiJIUzI1NiJ9.%1.c2ln").arg(QString::fromLatin1(payload));
    }

    // Held: the answers wait for the test (FakeJournalServer::releaseHeld).
    void servePositions(const QJsonArray &positions, bool held = false)
    {
        const FakeReply reply = FakeReply::envelope(positions);
        fixture.server->setReply("POST", positionsPath, held ? FakeReply(reply).heldBack() : reply);
    }

    qsizetype positionRequests() const { return fixture.server->requestsTo("POST", positionsPath).size(); }

    FluentTableBase *table() const { return page->findChild<FluentTableBase *>(); }
    FluentTableView *view() const { return table()->view(); }

    // The painted cell of a table row on screen (none in a row off screen, a detail row or a column of the
    // page's own controls), laid out in the cell's own coordinates; cellRect places it in the viewport.
    std::optional<PositionCell> cell(int row, int column) const
    {
        const auto *model = qobject_cast<const FluentTableModel *>(view()->model());
        if (!model || model->isDetailRow(row) || !view()->viewport()->rect().intersects(cellRect(row, column)))
            return std::nullopt;
        return page->cellOf(model->itemAt(row), column);
    }

    QRect cellRect(int row, int column) const { return view()->visualRect(view()->model()->index(row, column)); }

    // What the rows on screen show in a column: the first lines, or the second ones.
    QStringList texts(int column, bool secondLine = false) const
    {
        QStringList result;
        for (int row = 0; row < view()->model()->rowCount(); ++row) {
            const std::optional<PositionCell> shown = cell(row, column);
            if (!shown)
                result.append(QStringLiteral("<no cell>"));
            else if (secondLine)
                result.append(shown->content().second ? shown->content().second->text : QString());
            else
                result.append(shown->content().first.text);
        }
        return result;
    }

    QStringList codes() const { return texts(2); }

    void clickHeader(int column) const
    {
        FluentTableHeader *header = view()->header();
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, 20);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }

    // A label of the page that is visible and reads `text`.
    QLabel *visibleLabel(const QString &text) const
    {
        for (QLabel *label : page->findChildren<QLabel *>()) {
            if (label->isVisible() && label->text() == text)
                return label;
        }
        return nullptr;
    }

    QPushButton *visibleButton(const QString &text) const
    {
        for (QPushButton *button : page->findChildren<QPushButton *>()) {
            if (button->isVisible() && button->text() == text)
                return button;
        }
        return nullptr;
    }

    JournalServerFixture fixture;
    std::unique_ptr<FakeJournalServer> ai;
    std::unique_ptr<QWidget> root;
    PositionPage *page = nullptr;
};
