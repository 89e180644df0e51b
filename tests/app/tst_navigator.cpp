/*
 * Checks the page stack of Navigator and the task that a push returns. The task completes when its
 * page leaves the stack: with the value given to pop(), or with an invalid QVariant when the page
 * is removed by a push that clears the stack. Each test builds its own Navigator, and results are
 * collected by QCoro::connect callbacks and awaited with the QTRY macros. Most tests push routes
 * that were never registered, and these count as pages too.
 */
#include "shared/navigation/navigator.h"
#include "support/test_main.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QTest>

#include <optional>

class NavigatorTest : public QObject
{
    Q_OBJECT

private slots:
    void aPushCompletesWithThePopResult()
    {
        Navigator navigator;
        // The builder names each page after its argument, so two pages of the same route can be
        // told apart.
        navigator.setRoutes({{QStringLiteral("/a"), [](const QVariant &arg) {
                                  auto *page = new QWidget;
                                  page->setObjectName(arg.toString());
                                  return page;
                              }}});
        navigator.pushNamed(QStringLiteral("/a"), QStringLiteral("first"));
        std::optional<QVariant> result;
        QCoro::connect(navigator.pushNamed(QStringLiteral("/a"), QStringLiteral("second")), &navigator,
                       [&](const QVariant &value) { result = value; });
        QCOMPARE(navigator.currentWidget()->objectName(), QStringLiteral("second"));

        navigator.pop(true);

        QTRY_VERIFY(result.has_value());
        QCOMPARE(result->toBool(), true);
        QCOMPARE(navigator.currentWidget()->objectName(), QStringLiteral("first"));
    }

    void aReplacedPageCompletesItsPushWithNoResult()
    {
        Navigator navigator;
        std::optional<QVariant> result;
        QCoro::connect(navigator.pushNamed(QStringLiteral("/x")), &navigator,
                       [&](const QVariant &value) { result = value; });

        navigator.pushNamedAndRemoveAll(QStringLiteral("/y"));

        QTRY_VERIFY(result.has_value());
        // The callback did run, but an invalid QVariant stands for "no result".
        QVERIFY(!result->isValid());
        QCOMPARE(navigator.count(), 1);
        QCOMPARE(navigator.currentRouteName(), QStringLiteral("/y"));
    }

    void theRouteBelowAPageIsThatOfThePagePushedBeforeIt()
    {
        Navigator navigator;
        navigator.pushNamed(QStringLiteral("/list"));
        navigator.pushNamed(QStringLiteral("/form"));
        QWidget *form = navigator.currentWidget();
        // The form is on top at index 1, so this takes the list at index 0.
        QWidget *list = navigator.widget(navigator.indexOf(form) - 1);

        QCOMPARE(navigator.routeNameBelow(form), QStringLiteral("/list"));
        // The bottom page has nothing below it, and a widget outside the stack has no place in it:
        // both give an empty name.
        QCOMPARE(navigator.routeNameBelow(list), QString());
        QWidget stranger;
        QCOMPARE(navigator.routeNameBelow(&stranger), QString());
    }

    // Two pages with pending pushes removed in one turn: each push completes once, with no result.
    void pagesRemovedTogetherEachCompleteTheirOwnPush()
    {
        Navigator navigator;
        int firstCompletions = 0;
        int secondCompletions = 0;
        QCoro::connect(navigator.pushNamed(QStringLiteral("/a")), &navigator,
                       [&](const QVariant &value) { firstCompletions += value.isValid() ? 100 : 1; });
        QCoro::connect(navigator.pushNamed(QStringLiteral("/b")), &navigator,
                       [&](const QVariant &value) { secondCompletions += value.isValid() ? 100 : 1; });
        // These turn null once the pages are deleted, which is awaited below before the counts are
        // compared again.
        const QPointer<QWidget> first = navigator.widget(0);
        const QPointer<QWidget> second = navigator.widget(1);

        navigator.pushNamedAndRemoveAll(QStringLiteral("/c"));

        QTRY_COMPARE(firstCompletions, 1);
        QTRY_COMPARE(secondCompletions, 1);
        // Nor does a page's going complete its push again.
        QTRY_VERIFY(!first && !second);
        QCOMPARE(firstCompletions, 1);
        QCOMPARE(secondCompletions, 1);
        QCOMPARE(navigator.count(), 1);
    }

    void theLastPageIsNeverPopped()
    {
        Navigator navigator;
        navigator.pushNamed(QStringLiteral("/only"));
        navigator.pop();
        QCOMPARE(navigator.count(), 1);
    }
};

VORNIC_TEST_MAIN(NavigatorTest)
#include "tst_navigator.moc"
