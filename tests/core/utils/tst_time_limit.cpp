#include "core/utils/time_limit.h"
#include "support/test_main.h"

#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace std::chrono_literals;

class TimeLimitTest : public QObject
{
    Q_OBJECT

private slots:
    void outcomes_data()
    {
        QTest::addColumn<int>("taskMs");
        QTest::addColumn<bool>("inTime");
        QTest::newRow("already done") << -1 << true;
        QTest::newRow("done before the limit") << 10 << true;
        QTest::newRow("limit first") << 5000 << false;
        QTest::newRow("throws") << -2 << true;
    }

    void outcomes()
    {
        QFETCH(int, taskMs);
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

        QCOMPARE(QCoro::waitFor(TimeLimit::await(std::move(task), 100ms)), inTime);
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
