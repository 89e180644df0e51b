#include "features/dashboard/position_page_rig.h"

#include "core/network/network_managers.h"
#include "support/replies_in_flight.h"
#include "support/test_main.h"

#include <QTest>

#include <memory>
#include <optional>

using DividendColumns = PositionColumns;

namespace {

const QString kDividendListPrefix = JournalServerFixture::api(QStringLiteral("/stock/dividend/list/"));
constexpr int kManyPositions = 60;
// The most look-ups a tab may have in flight, all tabs together.
constexpr int kMostInFlight = 8;
constexpr int kWaveTimeoutMs = 60'000;

// Positions 1 to `count`, in that order on screen; the codes follow the ids.
QJsonArray manyPositions(int count)
{
    QJsonArray positions;
    for (int id = 1; id <= count; ++id)
        positions.append(PositionPageRig::position(id, QStringLiteral("%1").arg(600000 + id)));
    return positions;
}

// How many look-ups were in flight when the table first painted rows.
class FirstRowsPaint : public QObject
{
public:
    FirstRowsPaint(FluentTableView *view, RepliesInFlight &inFlight) : m_view(view), m_inFlight(inFlight)
    {
        view->viewport()->installEventFilter(this);
    }

    std::optional<int> inFlight;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !inFlight && m_view->model()->rowCount() > 0)
            inFlight = m_inFlight.count();
        return false;
    }

private:
    FluentTableView *m_view;
    RepliesInFlight &m_inFlight;
};

} // namespace

// The dividend markers of an account with many positions: one look-up per position, a few at a time, after
// the rows are on screen, and never a second wave of them.
class PositionPageDividendsTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY2(m_rig.start(), qPrintable(m_rig.errorString()));
        // Positions 2 and 59 have dividend records: one on the first screen, one at the bottom.
        m_rig.fixture.server->setPrefixHandler("GET", kDividendListPrefix, [](const RecordedRequest &request) {
            const QString id = request.path.mid(kDividendListPrefix.size());
            const bool has = id == QLatin1String("2") || id == QLatin1String("59");
            return FakeReply::envelope(has ? QJsonArray{QJsonObject{{"id", 7}}} : QJsonArray{}).withDelay(20);
        });
        m_rig.servePositions(manyPositions(kManyPositions));
        m_inFlight = std::make_unique<RepliesInFlight>(NetworkManagers::journal(), kDividendListPrefix,
                                                       *m_rig.fixture.server);
    }

    void cleanup()
    {
        m_inFlight.reset();
        m_rig.stop();
    }

    // Reloads of the positions while the markers are looked up ask for none again.
    void theMarkersAreLookedUpAFewAtATimeAfterTheRowsArePainted()
    {
        m_rig.open();
        const FirstRowsPaint firstRows(m_rig.view(), *m_inFlight);
        m_rig.page->setReloadInterval(std::chrono::milliseconds(30));

        QTRY_VERIFY(dividendRequests() > 0);
        QVERIFY(firstRows.inFlight);
        QCOMPARE(*firstRows.inFlight, 0);
        QTRY_COMPARE_WITH_TIMEOUT(markedCodes(), QStringList{"600002"}, kWaveTimeoutMs);
        QVERIFY(m_rig.positionRequests() > 1);
        QCOMPARE(dividendRequests(), kManyPositions);
        QVERIFY2(m_inFlight->most() <= kMostInFlight, qPrintable(QString::number(m_inFlight->most())));
        QVERIFY(m_inFlight->most() >= 1);

        m_rig.view()->scrollToBottom();
        QTRY_VERIFY(markedCodes().contains(QStringLiteral("600059")));
        QVERIFY(!markedCodes().contains(QStringLiteral("600058")));
        QCOMPARE(dividendRequests(), kManyPositions);
    }

    // The main screen makes the tab anew when the account is chosen again: the tab that went leaves its
    // waiting look-ups behind, and only those it had in flight end.
    void aTabMadeAgainDoesNotAddASecondWave()
    {
        m_rig.open();
        QTRY_VERIFY(dividendRequests() >= 3);
        delete m_rig.page;
        const int inFlightWhenGone = m_inFlight->count();
        const int sentWhenGone = dividendRequests() + inFlightWhenGone;

        m_rig.open();

        QTRY_VERIFY_WITH_TIMEOUT(markedCodes() == QStringList{"600002"}, kWaveTimeoutMs);
        m_rig.view()->scrollToBottom();
        QTRY_VERIFY_WITH_TIMEOUT(markedCodes().contains(QStringLiteral("600059")), kWaveTimeoutMs);
        QTRY_COMPARE(m_inFlight->count(), 0);
        QVERIFY2(dividendRequests() <= sentWhenGone + kManyPositions,
                 qPrintable(QStringLiteral("%1 requests, %2 sent by the first tab")
                                .arg(dividendRequests())
                                .arg(sentWhenGone)));
        QVERIFY2(m_inFlight->most() <= kMostInFlight, qPrintable(QString::number(m_inFlight->most())));
    }

private:
    int dividendRequests() const
    {
        int count = 0;
        for (const RecordedRequest &request : m_rig.fixture.server->requests())
            count += request.path.startsWith(kDividendListPrefix) ? 1 : 0;
        return count;
    }

    // The codes of the rows on screen whose name carries the dividend marker.
    QStringList markedCodes() const
    {
        QStringList codes;
        for (int row = 0; row < m_rig.view()->model()->rowCount(); ++row) {
            const std::optional<PositionCell> cell = m_rig.cell(row, DividendColumns::MarketValue);
            if (!cell)
                continue;
            for (const auto &marker : cell->content().markers) {
                if (marker.kind == PositionCellContent::Marker::Kind::Dividend)
                    codes.append(m_rig.cell(row, DividendColumns::Code)->content().first.text);
            }
        }
        return codes;
    }

    PositionPageRig m_rig;
    std::unique_ptr<RepliesInFlight> m_inFlight;
};

VORNIC_TEST_MAIN(PositionPageDividendsTest)
#include "tst_position_page_dividends.moc"
