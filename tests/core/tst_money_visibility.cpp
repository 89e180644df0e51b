/*
 * Drives the one MoneyVisibility instance through toggle and load against a test storage
 * environment, with env.start() playing the program's restart. The hidden flag has to come back
 * from the stored preference, so a load() follows every start before hidden() is read.
 */
#include "support/storage_test_env.h"

#include "core/services/money_visibility.h"
#include "support/test_main.h"

#include <QTest>

class TstMoneyVisibility : public QObject
{
    Q_OBJECT

private slots:
    void hidingSurvivesARestart()
    {
        StorageTestEnv env;
        env.start();
        MoneyVisibility &visibility = MoneyVisibility::instance();
        await(visibility.load());
        QVERIFY(!visibility.hidden());

        // Listeners hear of the change before the preference is written.
        QList<std::pair<bool, bool>> heard; // (hidden, stored) at notification time
        // Cut by hand after the first toggle: the notifier belongs to an instance that outlives
        // this test, while the lambda holds a reference to the local list.
        const auto connection = QObject::connect(&visibility.notifier(), &ObservableBase::changed, [&] {
            heard.append({visibility.hidden(), StorageUtils::getHideMoney()});
        });
        await(visibility.toggle());
        QObject::disconnect(connection);
        QCOMPARE(heard, (QList<std::pair<bool, bool>>{{true, false}}));
        QVERIFY(StorageUtils::getHideMoney());

        env.start();
        await(visibility.load());
        QVERIFY(visibility.hidden());
        await(visibility.toggle());
        QVERIFY(!visibility.hidden());
        env.start();
        await(visibility.load());
        QVERIFY(!visibility.hidden());
    }

    void anUnreadableValueMeansVisible()
    {
        StorageTestEnv env;
        env.start();
        // Written past toggle(), which leaves text that is no boolean for load() to meet.
        StorageUtils::preferences().setValue(QStringLiteral("hide_money"), QStringLiteral("perhaps"));
        await(MoneyVisibility::instance().load());
        QVERIFY(!MoneyVisibility::instance().hidden());
    }
};

VORNIC_TEST_GUILESS_MAIN(TstMoneyVisibility)
#include "tst_money_visibility.moc"
