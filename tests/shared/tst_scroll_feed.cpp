#include "shared/widgets/scroll_feed.h"
#include "support/resize_count.h"
#include "support/shown_widgets.h"
#include "support/test_main.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kFeedRowHeight = 30;

// A scroll area of `viewHeight` over a heading, the feed and a footer, as the list pages lay theirs out.
struct FeedPage
{
    QScrollArea area;
    ScrollFeed *feed = new ScrollFeed;

    explicit FeedPage(int viewHeight)
    {
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        layout->addWidget(new QLabel(QStringLiteral("标题")));
        layout->addWidget(feed);
        layout->addWidget(new QLabel(QStringLiteral("页脚")));
        layout->addStretch();
        area.setWidgetResizable(true);
        area.setWidget(content);
        area.resize(320, viewHeight);
    }

    void fill(int total)
    {
        feed->reset(total, [this](int index) {
            auto *row = new QLabel(QStringLiteral("第%1行").arg(index), feed);
            row->setFixedHeight(kFeedRowHeight);
            return row;
        });
    }

    // Scrolls to the end as a user drags the bar there, until the feed has made every row or a scroll made
    // none; the largest batch made by one step.
    int scrollToTheEnd()
    {
        int largest = 0;
        while (feed->made() < feed->total()) {
            const int before = feed->made();
            // Held at the end as a user holds the bar there, while the range follows the rows laid out.
            QScrollBar *bar = area.verticalScrollBar();
            const auto atTheEnd = [&] {
                bar->setValue(bar->maximum());
                return feed->made() > before;
            };
            if (!QTest::qWaitFor(atTheEnd, TestWait::limitMs))
                return -1;
            largest = std::max(largest, feed->made() - before);
        }
        return largest;
    }
};

// A row that wraps, as chips that flow or word-wrapped text do: its size hint speaks of one line, its
// height at the feed's width is three.
class WrappingRow : public QWidget
{
public:
    explicit WrappingRow(QWidget *parent) : QWidget(parent)
    {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    QSize sizeHint() const override { return {100, kFeedRowHeight / 3}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int) const override
    {
        ++measures;
        return kFeedRowHeight;
    }

    // How often a layout measured the row, and moved or resized it.
    mutable int measures = 0;
    int geometryChanges = 0;

protected:
    void moveEvent(QMoveEvent *) override { ++geometryChanges; }
    void resizeEvent(QResizeEvent *) override { ++geometryChanges; }
};

// A row of one line that wraps once opened, as a review card does: from then on its height follows its width,
// while its size hint still speaks of one line.
class OpeningRow : public QWidget
{
public:
    using QWidget::QWidget;

    void open()
    {
        m_open = true;
        updateGeometry();
    }

    QSize sizeHint() const override { return {100, m_open ? 10 : kFeedRowHeight}; }
    bool hasHeightForWidth() const override { return m_open; }
    int heightForWidth(int width) const override { return m_open ? 60000 / std::max(1, width) : -1; }

private:
    bool m_open = false;
};

// A row that could be squeezed below the height it asks, as most rows can.
class SqueezableRow : public QLabel
{
public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override { return {10, 10}; }
};

QString rowText(const ScrollFeed &feed, int index)
{
    const auto *label = qobject_cast<QLabel *>(feed.row(index));
    return label ? label->text() : QString();
}

} // namespace

class TestScrollFeed : public QObject
{
    Q_OBJECT

private slots:
    void scrollingToTheEndReachesTheLastRowABatchAtATime();
    void fillsATallViewWithoutAScroll();
    void makesNothingMoreWhileTheViewStaysAtTheTop();
    void rowsThatWrapAreMeasuredAtTheFeedsWidth();
    void aStepLaysOutOnlyItsBatch();
    void aResetReplacesEveryRow();
    void reachMakesTheRowsUpToTheOneAsked();
    void aRowFeedReachesItsLastRowAsTheStripScrollsSideways();
    void aBatchLeavesTheRowsMadeBeforeItAlone();
    void homeAndEndGoToTheFirstAndTheLastRow_data();
    void homeAndEndGoToTheFirstAndTheLastRow();
    void endStopsWhenTheUserMovesTheBar();
    void aRowThatWrapsOnceOpenedIsShownWhole();
};

void TestScrollFeed::scrollingToTheEndReachesTheLastRowABatchAtATime()
{
    FeedPage page(300);
    page.fill(1234);
    page.area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page.area));
    QCOMPARE(page.scrollToTheEnd(), ScrollFeed::defaultBatch);
    QCOMPARE(page.feed->made(), 1234);
    QCOMPARE(rowText(*page.feed, 1233), QStringLiteral("第1233行"));
    QCOMPARE(page.feed->row(1234), nullptr);
    // The last row is on screen once the bar is at its end: held there, as the last rows made are laid out
    // and the range follows them.
    QScrollBar *bar = page.area.verticalScrollBar();
    QWidget *last = page.feed->row(1233);
    const auto lastOnScreen = [&] {
        bar->setValue(bar->maximum());
        const int bottom = last->mapTo(page.area.viewport(), QPoint(0, last->height())).y();
        return last->isVisible() && bottom <= page.area.viewport()->height();
    };
    QTRY_VERIFY(lastOnScreen());
}

void TestScrollFeed::fillsATallViewWithoutAScroll()
{
    // Given a view taller than two batches: rows are made until they run past it by a view's height.
    const int view = 2 * ScrollFeed::defaultBatch * kFeedRowHeight;
    FeedPage page(view);
    page.fill(1000);
    page.area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page.area));
    QTRY_VERIFY(page.feed->made() * kFeedRowHeight >= 2 * page.area.viewport()->height() - 100);
    QVERIFY(page.feed->made() < 1000);

    FeedPage shortList(view);
    shortList.fill(7);
    shortList.area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shortList.area));
    QCOMPARE(shortList.feed->made(), 7);
}

void TestScrollFeed::makesNothingMoreWhileTheViewStaysAtTheTop()
{
    FeedPage page(300);
    QSignalSpy made(page.feed, &ScrollFeed::rowsMade);
    page.fill(5000);
    page.area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page.area));
    // Once laid out, the feed has looked at the view (its check has run) and made no second batch.
    QTRY_VERIFY(page.area.verticalScrollBar()->maximum() > 0);
    const auto *check = page.feed->findChild<QTimer *>();
    QVERIFY(check);
    QTRY_VERIFY(!check->isActive());
    QCOMPARE(page.feed->made(), ScrollFeed::defaultBatch);
    QCOMPARE(made.size(), 1);
}

void TestScrollFeed::rowsThatWrapAreMeasuredAtTheFeedsWidth()
{
    // Given a batch that runs past the view by more than a view's height at the rows' wrapped height, but
    // not by their one-line hints.
    FeedPage page(600);
    page.feed->reset(5000, [&page](int) { return new WrappingRow(page.feed); });
    page.area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page.area));
    QTRY_VERIFY(page.area.verticalScrollBar()->maximum() > 0);
    const auto *check = page.feed->findChild<QTimer *>();
    QVERIFY(check);
    QTRY_VERIFY(!check->isActive());
    QCOMPARE(page.feed->made(), ScrollFeed::defaultBatch);
}

// A step measures and places the rows of its batch, not those made before: laid out as one column, each
// row shown laid out every row before it, squeezed into the feed's old height and back, and a step at the
// end of a long list cost the list's length many times over.
void TestScrollFeed::aStepLaysOutOnlyItsBatch()
{
    FeedPage page(300);
    page.feed->reset(1000, [&page](int) { return new WrappingRow(page.feed); });
    page.area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page.area));
    const auto *check = page.feed->findChild<QTimer *>();
    QTRY_VERIFY(!check->isActive());
    auto *first = static_cast<WrappingRow *>(page.feed->row(0));
    first->measures = 0;
    first->geometryChanges = 0;
    page.feed->reach(2 * ScrollFeed::defaultBatch - 1);

    QWidget *last = page.feed->row(2 * ScrollFeed::defaultBatch - 1);
    QTRY_VERIFY(last->isVisible() && last->y() > page.feed->row(ScrollFeed::defaultBatch)->y());
    QCOMPARE(first->measures, 0);
    QCOMPARE(first->geometryChanges, 0);
}

void TestScrollFeed::aResetReplacesEveryRow()
{
    FeedPage page(300);
    page.fill(120);
    page.area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page.area));
    QPointer<QWidget> old = page.feed->row(0);
    page.feed->reset(3, [&page](int index) { return new QLabel(QStringLiteral("新%1").arg(index), page.feed); });
    QCOMPARE(page.feed->total(), 3);
    QCOMPARE(page.feed->made(), 3);
    QCOMPARE(rowText(*page.feed, 2), QStringLiteral("新2"));
    QTRY_VERIFY(old.isNull());
    page.feed->reset(0, {});
    QCOMPARE(page.feed->made(), 0);
    QCOMPARE(page.feed->row(0), nullptr);
}

void TestScrollFeed::reachMakesTheRowsUpToTheOneAsked()
{
    FeedPage page(300);
    page.fill(900);
    page.feed->reach(700);
    QCOMPARE(page.feed->made(), 701);
    QCOMPARE(rowText(*page.feed, 700), QStringLiteral("第700行"));
    page.feed->reach(5000);
    QCOMPARE(page.feed->made(), 900);
}

// A strip of chips that scrolls sideways: the feed lies in a row and follows the horizontal bar.
void TestScrollFeed::aRowFeedReachesItsLastRowAsTheStripScrollsSideways()
{
    constexpr int chipWidth = 80;
    QScrollArea area;
    auto *content = new QWidget;
    auto *layout = new QHBoxLayout(content);
    auto *feed = new ScrollFeed(Qt::Horizontal);
    layout->addWidget(feed);
    layout->addStretch();
    area.setWidgetResizable(true);
    area.setWidget(content);
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area.resize(400, 60);
    feed->reset(640, [feed](int index) {
        auto *chip = new QLabel(QStringLiteral("第%1个").arg(index), feed);
        chip->setFixedWidth(chipWidth);
        return chip;
    });
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    QTRY_VERIFY(area.horizontalScrollBar()->maximum() > 0);
    QCOMPARE(feed->made(), ScrollFeed::defaultBatch);

    QScrollBar *bar = area.horizontalScrollBar();
    const auto lastShown = [&] {
        bar->setValue(bar->maximum());
        const QWidget *last = feed->row(639);
        return last && last->isVisible()
               && last->mapTo(area.viewport(), QPoint(last->width(), 0)).x() <= area.viewport()->width();
    };
    QVERIFY(QTest::qWaitFor(lastShown, TestWait::limitMs));
    QCOMPARE(rowText(*feed, 639), QStringLiteral("第639个"));
}

// Thousands of rows made: the next batch lays out its own rows, and no row made before it is resized (with
// every row in one layout, each batch squeezed them all for a turn, and held the window longer each time).
void TestScrollFeed::aBatchLeavesTheRowsMadeBeforeItAlone()
{
    FeedPage page(300);
    page.feed->reset(5000, [&page](int index) {
        return new SqueezableRow(QStringLiteral("第%1行").arg(index), page.feed);
    });
    page.feed->reach(2999);
    page.area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page.area));
    // Laid out, beside the bar that their length brings.
    QWidget *lastMade = page.feed->row(2999);
    QScrollBar *bar = page.area.verticalScrollBar();
    QTRY_VERIFY(bar->isVisible() && lastMade->isVisible() && lastMade->height() == lastMade->sizeHint().height()
                && lastMade->width() == page.feed->width());
    ResizeCount count;
    for (int index = 0; index < 3000; ++index)
        page.feed->row(index)->installEventFilter(&count);

    const auto nextBatchLaidOut = [&] {
        bar->setValue(bar->maximum());
        QWidget *last = page.feed->row(page.feed->made() - 1);
        return page.feed->made() > 3000 && last->isVisible() && last->height() == last->sizeHint().height();
    };
    QTRY_VERIFY(nextBatchLaidOut());
    QCOMPARE(count.resizes, 0);
}

// Home and End pressed in the list, on the scroll area or on a part of a row that takes no such key: End
// makes every row, a batch per turn, and brings the very last into view; Home brings the first back.
void TestScrollFeed::homeAndEndGoToTheFirstAndTheLastRow_data()
{
    QTest::addColumn<bool>("onARow");
    QTest::newRow("the scroll area") << false;
    QTest::newRow("a button of a row") << true;
}

void TestScrollFeed::homeAndEndGoToTheFirstAndTheLastRow()
{
    QFETCH(bool, onARow);
    FeedPage page(300);
    QSignalSpy made(page.feed, &ScrollFeed::rowsMade);
    page.feed->reset(1234, [&page](int index) {
        auto *row = new QPushButton(QStringLiteral("第%1行").arg(index), page.feed);
        row->setFixedHeight(kFeedRowHeight);
        return row;
    });
    page.area.show();
    page.area.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&page.area));
    QTRY_VERIFY(page.area.verticalScrollBar()->maximum() > 0);
    QWidget *focus = onARow ? page.feed->row(0) : static_cast<QWidget *>(&page.area);
    focus->setFocus();
    QTRY_VERIFY(focus->hasFocus());

    QTest::keyClick(focus, Qt::Key_End);
    QTRY_VERIFY(ShownWidgets::wholeInView(&page.area, page.feed->row(1233)));
    QCOMPARE(page.feed->made(), 1234);
    QCOMPARE(qobject_cast<QPushButton *>(page.feed->row(1233))->text(), QStringLiteral("第1233行"));
    for (const QList<QVariant> &batch : std::as_const(made))
        QVERIFY(batch.at(1).toInt() <= ScrollFeed::defaultBatch);

    QTest::keyClick(focus, Qt::Key_Home);
    QTRY_VERIFY(ShownWidgets::wholeInView(&page.area, page.feed->row(0)));
    QCOMPARE(page.area.verticalScrollBar()->value(), 0);
}

// A user who scrolls while End is making the rows takes the view back: End stops there.
void TestScrollFeed::endStopsWhenTheUserMovesTheBar()
{
    FeedPage page(300);
    page.fill(5000);
    page.area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page.area));
    QTRY_VERIFY(page.area.verticalScrollBar()->maximum() > 0);
    QTest::keyClick(&page.area, Qt::Key_End);
    QScrollBar *bar = page.area.verticalScrollBar();
    QTRY_VERIFY(page.feed->made() > 2 * ScrollFeed::defaultBatch);
    bar->setValue(0);
    // Running, End makes its next step at every turn; stopped, the feed waits for the bar again.
    const auto *check = page.feed->findChild<QTimer *>();
    QTRY_VERIFY(!check->isActive());
    QVERIFY(page.feed->made() < 5000);
    QCOMPARE(bar->value(), 0);
}

void TestScrollFeed::aRowThatWrapsOnceOpenedIsShownWhole()
{
    FeedPage page(300);
    OpeningRow *opening = nullptr;
    page.feed->reset(10, [&](int index) -> QWidget * {
        if (index != 3) {
            auto *row = new QLabel(QStringLiteral("第%1行").arg(index), page.feed);
            row->setFixedHeight(kFeedRowHeight);
            return row;
        }
        opening = new OpeningRow(page.feed);
        return opening;
    });
    page.area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page.area));
    QTRY_VERIFY(opening && opening->isVisible() && opening->height() == kFeedRowHeight);

    opening->open();

    // Laid out at its height for its width, inside its block: not cut off at the one line it asked before.
    const auto shownWhole = [opening] {
        const int wanted = opening->heightForWidth(opening->width());
        return opening->height() == wanted && opening->geometry().bottom() < opening->parentWidget()->height();
    };
    QTRY_VERIFY2(shownWhole(), qPrintable(QStringLiteral("row %1 high of %2, its block %3 high")
                                              .arg(opening->height())
                                              .arg(opening->heightForWidth(opening->width()))
                                              .arg(opening->parentWidget()->height())));
}

VORNIC_TEST_MAIN(TestScrollFeed)
#include "tst_scroll_feed.moc"
