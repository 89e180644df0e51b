#include "core/utils/time_limit.h"
#include "support/test_main.h"

#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace std::chrono_literals;

namespace {

// A task that lasts a day, unless the test ends it first.
constexpr int kNeverOnItsOwn = 24 * 60 * 60 * 1000;

} // namespace

class TimeLimitTest : public QObject
{
    Q_OBJECT

private slots:
    // The task that beats the limit ends long before it on any machine (a limit no load reaches), and the
    // limit that comes first meets a task that never ends by itself.
    void outcomes_data()
    {
        QTest::addColumn<int>("taskMs");
        QTest::addColumn<int>("limitMs");
        QTest::addColumn<bool>("inTime");
        QTest::newRow("already done") << -1 << 100 << true;
        QTest::newRow("done before the limit") << 10 << TestWait::limitMs << true;
        QTest::newRow("limit first") << kNeverOnItsOwn << 100 << false;
        QTest::newRow("throws") << -2 << 100 << true;
    }

    void outcomes()
    {
        QFETCH(int, taskMs);
        QFETCH(int, limitMs);
        QFETCH(bool, inTime);
        QTimer end;
        end.setSingleShot(true);
        const auto ended = std::make_shared<bool>(false);
        auto task = [](int ms, QTimer *end, std::shared_ptr<bool> ended) -> QCoro::Task<> {
            if (ms == -2)
                throw std::runtime_error("broken");
            if (ms >= 0) {
                end->start(ms);
                co_await qCoro(end).waitForTimeout();
            }
            *ended = true;
        }(taskMs, &end, ended);

        QCOMPARE(QCoro::waitFor(TimeLimit::await(std::move(task), std::chrono::milliseconds(limitMs))), inTime);
        // A task the limit gave up on runs on. It is ended here: one still waiting when the program exits
        // is a leak to the sanitizer build.
        if (taskMs == -2)
            return;
        end.start(0);
        QTRY_VERIFY(*ended);
    }
};

VORNIC_TEST_MAIN(TimeLimitTest)
#include "tst_time_limit.moc"
