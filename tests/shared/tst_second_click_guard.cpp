/*
 * Plays two clicks over a row of two buttons, where the first click hides one button and the other
 * moves into its place. Each data row sets how late and how far off the second click comes and
 * whether it should get through. Signal spies on both buttons then count the clicks that arrived.
 */
#include "shared/widgets/second_click_guard.h"
#include "support/double_click.h"
#include "support/test_main.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>

class TestSecondClickGuard : public QObject
{
    Q_OBJECT

private slots:
    void aClickOnTheButtonInTheClickedOnesPlace_data();
    void aClickOnTheButtonInTheClickedOnesPlace();
};

void TestSecondClickGuard::aClickOnTheButtonInTheClickedOnesPlace_data()
{
    // Taking both limits from the style hints puts the rows right on the edges: with an interval
    // of 400 ms, 399 is dropped and 400 goes through, while a move of exactly the distance is
    // still dropped.
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    const int distance = QGuiApplication::styleHints()->mouseDoubleClickDistance();
    QTest::addColumn<int>("after");
    QTest::addColumn<QPoint>("moved");
    QTest::addColumn<bool>("cancels");
    QTest::newRow("second click of a double click") << 100 << QPoint() << false;
    QTest::newRow("last moment of a double click") << interval - 1 << QPoint(distance, 0) << false;
    QTest::newRow("after the double-click interval") << interval << QPoint() << true;
    QTest::newRow("beyond the double-click distance") << 100 << QPoint(distance + 1, 0) << true;
}

// "开始" hides as it starts, and "取消" takes its place: the second click of a double click on "开始"
// lands on "取消" and is dropped; a click that is no part of a double click cancels.
void TestSecondClickGuard::aClickOnTheButtonInTheClickedOnesPlace()
{
    QFETCH(int, after);
    QFETCH(QPoint, moved);
    QFETCH(bool, cancels);
    QWidget row;
    auto *layout = new QHBoxLayout(&row);
    layout->addStretch();
    auto *cancel = new QPushButton(QStringLiteral("取消"));
    auto *start = new QPushButton(QStringLiteral("开始"));
    // Equal widths behind a leading stretch let "取消" fill exactly the space "开始" leaves.
    for (QPushButton *button : {cancel, start}) {
        button->setFixedWidth(80);
        layout->addWidget(button);
    }
    connect(start, &QPushButton::clicked, start, &QWidget::hide);
    QSignalSpy started(start, &QPushButton::clicked);
    QSignalSpy cancelled(cancel, &QPushButton::clicked);
    SecondClickGuard::install(&row);
    row.resize(400, 60);
    row.show();
    QVERIFY(QTest::qWaitForWindowExposed(&row));

    DoubleClick clicks(start);
    // Without this check, a second click that missed "取消" would pass for one that was dropped.
    QCOMPARE(clicks.underSpot(moved), cancel);
    clicks.finish(after, moved);

    QCOMPARE(started.size(), 1);
    QCOMPARE(cancelled.size(), cancels ? 1 : 0);
}

VORNIC_TEST_MAIN(TestSecondClickGuard)
#include "tst_second_click_guard.moc"
