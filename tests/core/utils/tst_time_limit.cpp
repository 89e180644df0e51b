#include "core/utils/time_limit.h"
#include "support/test_main.h"

#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QTest>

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
        auto task = [](int ms) -> QCoro::Task<> {
            if (ms == -2)
                throw std::runtime_error("broken");
            if (ms >= 0)
                co_await QCoro::sleepFor(std::chrono::milliseconds(ms));
        }(taskMs);

        QCOMPARE(QCoro::waitFor(TimeLimit::await(std::move(task), 100ms)), inTime);
    }
};

VORNIC_TEST_MAIN(TimeLimitTest)
#include "tst_time_limit.moc"
