/*
 * Drives the table widgets as a user would, with real mouse events on a shown window, and checks
 * what the view, its header, its model and its child widgets then hold. A test typically builds a
 * table on the heap from the shared columns, gives it items and puts it in a host on the stack,
 * which shows it and takes it over. It then waits for exposure, since visibility, row positions
 * and pixels are read from the laid-out window. Rows are located through the view's own geometry,
 * so the helpers keep working after scrolling or sorting. Sorting and expansion are checked by
 * reading the model's text back row by row.
 */
#include "shared/widgets/table/adaptive_table.h"
#include "shared/widgets/table/expandable_adaptive_table.h"
#include "shared/widgets/table/fluent_table.h"
#include "shared/widgets/table/fluent_table_header.h"
#include "shared/widgets/table/fluent_table_view.h"

#include "shared/theme/app_theme.h"
#include "support/shown_widgets.h"
#include "support/test_main.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

// The item the tables under test are made of: a text to recognise a row by and a number to sort it
// by. The tables are templates over it, so cell builders and comparisons receive it typed.
struct Holding
{
    QString code;
    double value = 0;
};

namespace {

// Makes items that can be told apart by position: item i has the code 600000 + i and the value i.
// holdings(3) gives 600000, 600001 and 600002 with the values 0, 1 and 2, so a code read from a
// cell tells which item landed there, and the list starts out in ascending order of value.
QList<Holding> holdings(int count)
{
    QList<Holding> result;
    for (int i = 0; i < count; ++i)
        result.append({QStringLiteral("%1").arg(600000 + i), double(i)});
    return result;
}

// Three columns of 300: 900 wide together. "市值" sorts by value, "代码" is not sortable.
QList<FluentTableColumn<Holding>> threeColumns()
{
    // The three columns cover different cases: a plain text, a formatted number with a comparison,
    // and a text made from the row argument alone. Only the middle one has lessThan, which is what
    // makes its header react to clicks. Tests that append a column of their own get it at index 3.
    return {
        {.header = QStringLiteral("代码"),
         .width = 300,
         .cellBuilder = [](const Holding &h, int) { return FluentTableCell{.text = h.code}; }},
        {.header = QStringLiteral("市值"),
         .width = 300,
         .alignment = Qt::AlignRight | Qt::AlignVCenter,
         .cellBuilder = [](const Holding &h, int) {
             // Two fixed decimals, so the value 12 reads "12.00".
             return FluentTableCell{.text = QString::number(h.value, 'f', 2)};
         },
         .lessThan = [](const Holding &a, const Holding &b) { return a.value < b.value; }},
        {.header = QStringLiteral("序号"),
         .width = 300,
         .cellBuilder = [](const Holding &, int row) {
             // The row argument counts from 0, so the item at position 12 shows "13".
             return FluentTableCell{.text = QString::number(row + 1)};
         }},
    };
}

// Hosts a table at a given size, as a page's layout would.
class Host : public QWidget
{
public:
    // Lays the table out over the whole widget and shows it at once. Items and builders set
    // beforehand are therefore present at the first layout, while calls made after construction
    // exercise a table already on screen.
    explicit Host(QWidget *table, QSize size)
    {
        auto *layout = new QVBoxLayout(this);
        // Without this the style's default margins would make the table smaller than the size
        // asked for, and the expected scroll ranges and pixel columns would no longer add up.
        layout->setContentsMargins(0, 0, 0, 0);
        // The layout makes the table a child of this host, so the table is deleted when the host
        // leaves the test's scope. Variables that builders or callbacks capture by reference are
        // declared before the host, and so outlive it.
        layout->addWidget(table);
        resize(size);
        show();
    }
};

// Gives a point in viewport coordinates: the vertical part follows the current scroll offset, the
// horizontal part is x as given. The row is a row of the model, so an expanded detail counts as
// one. With rows 48 high and no scrolling, row 1 gives y = 48 + 24 = 72.
QPoint rowCentre(FluentTableView *view, int row, int x = 50)
{
    return QPoint(x, view->rowViewportPosition(row) + view->rowHeight(row) / 2);
}

// Qt drops a move to where the mouse already is (the last test may have left it there): come from
// one pixel away.
void hover(FluentTableView *view, QPoint at)
{
    QTest::mouseMove(view->viewport(), at + QPoint(1, 1));
    QTest::mouseMove(view->viewport(), at);
}

// Reads one column's display text from the model, top to bottom in the order shown. Rows scrolled
// off screen are included, and a detail row contributes an empty string.
QStringList column(FluentTableView *view, int column)
{
    QStringList texts;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        texts.append(view->model()->index(row, column).data().toString());
    return texts;
}

// Clicks the middle of a header section with the left button. The section's position is taken
// relative to the header's viewport, so a horizontal scroll is allowed for, but the section's
// middle must be on screen.
void clickHeader(FluentTableView *view, int section)
{
    FluentTableHeader *header = view->header();
    // 20 is half of the header's height of 40.
    const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2, 20);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

} // namespace

// Qt Test runs each private slot as a test of its own, and a slot ending in _data supplies the
// rows for the slot of the same name without that ending. No state is kept in the class: each test
// builds its own table and host.
class TestFluentTable : public QObject
{
    Q_OBJECT

private slots:
    void emptyItemsShowTheCentredDefaultText();
    void emptyItemsShowTheCallersView();
    void tableWidth_data();
    void tableWidth();
    void rightDragPansTheColumns();
    void headerIsPinnedAndCellsAreFormatted();
    void cellToolTipsShowTheirTextAsItIs();
    void expandedRowShowsItsDetailDirectlyBeneath();
    void expandedRowsWithoutBuilderShowNothing();
    void detailFollowsItsItemWhenSorted();
    void newItemsWithTheirExpandedRowsMakeTheDetailOnce();
    void hoverCallsBackOncePerRowEntered();
    void adaptiveTableRowsAre48HighAndOnlyHighlight();
    void headerClicksCycleTheSort();
    void unsortableHeaderIgnoresClicks();
    void equalValuesKeepTheirOrder();
    void sortedByCallerKeepsTheItemsOrder();
    void cellWidgetsExistOnlyForRowsOnScreen();
    void cellWidgetActsOnItsOwnItem();
    void newItemsKeepTheScrollOffsets();
};

// No items are ever set, so this is the state a table has from construction: the view hidden and a
// single label in its place.
void TestFluentTable::emptyItemsShowTheCentredDefaultText()
{
    auto *table = new FluentTable<Holding>(threeColumns(), 48);
    Host host(table, {800, 400});
    QVERIFY(QTest::qWaitForWindowExposed(&host));

    QVERIFY(!table->view()->isVisible());
    const auto labels = table->findChildren<QLabel *>();
    QCOMPARE(labels.size(), 1);
    QVERIFY(labels.first()->isVisible());
    QCOMPARE(labels.first()->text(), QStringLiteral("暂无数据"));
    QVERIFY(labels.first()->alignment() & Qt::AlignCenter);
}

// The caller's label must replace the default one, not join it, hence the count of one. The same
// label is asked again after items arrive, so the table has to hide it rather than delete it.
void TestFluentTable::emptyItemsShowTheCallersView()
{
    auto *table = new FluentTable<Holding>(threeColumns(), 60);
    table->setEmptyWidget(new QLabel(QStringLiteral("暂无账户数据，点击“新增账户”创建")));
    Host host(table, {800, 400});
    QVERIFY(QTest::qWaitForWindowExposed(&host));

    const auto labels = table->findChildren<QLabel *>();
    QCOMPARE(labels.size(), 1);
    QVERIFY(labels.first()->isVisible());
    QCOMPARE(labels.first()->text(), QStringLiteral("暂无账户数据，点击“新增账户”创建"));

    table->setItems(holdings(2));
    QVERIFY(!labels.first()->isVisible());
    QVERIFY(table->view()->isVisible());
}

// Covers columns narrower than, equal to and wider than the area. Spare width is taken up by the
// row, 1200 instead of 900, while missing width becomes scroll range: 900 - 600 = 300.
void TestFluentTable::tableWidth_data()
{
    QTest::addColumn<int>("areaWidth");
    QTest::addColumn<bool>("scrollBarShown");
    QTest::addColumn<int>("maximumOffset");
    QTest::addColumn<int>("rowWidth");

    QTest::newRow("900 of columns in 1200 fill 1200") << 1200 << false << 0 << 1200;
    QTest::newRow("900 of columns in 900 fit exactly") << 900 << false << 0 << 900;
    QTest::newRow("900 of columns in 600 scroll by 300") << 600 << true << 300 << 900;
}

// The width of a row shows where its hover highlight ends.
void TestFluentTable::tableWidth()
{
    QFETCH(int, areaWidth);
    QFETCH(bool, scrollBarShown);
    QFETCH(int, maximumOffset);
    QFETCH(int, rowWidth);
    auto *table = new FluentTable<Holding>(threeColumns(), 48);
    table->setItems(holdings(3));
    Host host(table, {areaWidth, 400});
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    FluentTableView *view = table->view();

    QCOMPARE(view->horizontalScrollBar()->isVisible(), scrollBarShown);
    QCOMPARE(view->horizontalScrollBar()->maximum(), maximumOffset);

    hover(view, rowCentre(view, 1));
    // The hover is polled for because it may arrive only after the event loop has run.
    QTRY_COMPARE(view->hoveredRow(), 1);
    // Scrolls to the far end so that the row's right edge is within the grabbed image. Where the
    // columns fit, the maximum is 0 and nothing moves.
    view->horizontalScrollBar()->setValue(maximumOffset);
    const QImage image = view->viewport()->grab().toImage();
    const int y = rowCentre(view, 1).y();
    // The last pixel column of the row in viewport coordinates: 1200 - 0 - 1 = 1199, 900 - 0 - 1 =
    // 899, and 900 - 300 - 1 = 599 when scrolled.
    const int lastInside = rowWidth - maximumOffset - 1;
    QCOMPARE(image.pixelColor(lastInside, y - 10), AppTheme::hoverBackground());
    // Row 0 is the control: the same pixel column in a row without the pointer keeps the plain
    // surface colour, so the highlight belongs to row 1 alone.
    QCOMPARE(image.pixelColor(lastInside, rowCentre(view, 0).y() - 10), AppTheme::surface());
}

// Dragging left moves the columns left, so the scroll offset grows by the distance dragged.
void TestFluentTable::rightDragPansTheColumns()
{
    auto *table = new FluentTable<Holding>(threeColumns(), 48);
    table->setItems(holdings(3));
    Host host(table, {600, 400});
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    FluentTableView *view = table->view();

    QTest::mousePress(view->viewport(), Qt::RightButton, {}, rowCentre(view, 0, 400));
    QTest::mouseMove(view->viewport(), rowCentre(view, 0, 350));
    QTest::mouseMove(view->viewport(), rowCentre(view, 0, 300));
    QTest::mouseRelease(view->viewport(), Qt::RightButton, {}, rowCentre(view, 0, 300));
    // From x = 400 to 300 in two moves of 50: the offset follows the total distance, 100.
    QCOMPARE(view->horizontalScrollBar()->value(), 100);

    // Over the header too, and never beyond the end.
    const QPoint onHeader(500, 20);
    // Starts from the offset of 100 left by the first drag. Another 300 would make 400, but the
    // range ends at 900 - 600 = 300, so the offset stops there.
    QTest::mousePress(view->header()->viewport(), Qt::RightButton, {}, onHeader);
    QTest::mouseMove(view->header()->viewport(), onHeader - QPoint(150, 0));
    QTest::mouseMove(view->header()->viewport(), onHeader - QPoint(300, 0));
    QTest::mouseRelease(view->header()->viewport(), Qt::RightButton, {}, onHeader - QPoint(300, 0));
    QCOMPARE(view->horizontalScrollBar()->value(), 300);
    // The header has an offset of its own, which must match the scroll bar or the titles would
    // stand over the wrong columns.
    QCOMPARE(view->header()->offset(), 300);
}

void TestFluentTable::headerIsPinnedAndCellsAreFormatted()
{
    auto *table = new FluentTable<Holding>(threeColumns(), 48);
    table->setItems(holdings(100));
    Host host(table, {1000, 400});
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    FluentTableView *view = table->view();

    // At the very end of 100 rows a header that scrolled with the content would be far out of
    // sight, so the checks on its visibility and top edge prove that it is pinned.
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());

    QVERIFY(view->header()->isVisible());
    QCOMPARE(view->header()->geometry().top(), 0);
    QCOMPARE(view->header()->height(), 40);
    QCOMPARE(view->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("市值"));
    QCOMPARE(column(view, 1).at(12), QStringLiteral("12.00"));
    QCOMPARE(column(view, 2).at(12), QStringLiteral("13"));
    // The host is 1000 wide and the columns 900, yet this column keeps its 300: the spare width
    // does not go to it.
    QCOMPARE(view->header()->sectionSize(1), 300);
}

// A cell's tooltip of server text reads on screen as it is: Qt takes a tooltip that looks like markup
// for markup.
void TestFluentTable::cellToolTipsShowTheirTextAsItIs()
{
    auto *table = new FluentTable<Holding>(
        {{.header = QStringLiteral("备注"), .width = 300, .cellBuilder = [](const Holding &h, int) {
              return FluentTableCell{.text = h.code, .toolTip = h.code};
          }}},
        48);
    table->setItems({{QStringLiteral("<b>止损</b>"), 0}, {QStringLiteral("plain"), 0}});
    Host host(table, {400, 300});
    const QAbstractItemModel *model = table->view()->model();

    // The first text looks like markup, so it is compared as a reader would see it, since the
    // model may hold it in another form. The plain text below is compared directly and must come
    // out of the model unchanged.
    QCOMPARE(ShownWidgets::toolTipRead(model->index(0, 0).data(Qt::ToolTipRole).toString()),
             QStringLiteral("<b>止损</b>"));
    QCOMPARE(model->index(1, 0).data(Qt::ToolTipRole).toString(), QStringLiteral("plain"));
}

// A detail takes a model row of its own right after its item, so rows below it shift by one while
// the builder is still given the item's position.
void TestFluentTable::expandedRowShowsItsDetailDirectlyBeneath()
{
    auto *table = new ExpandableAdaptiveTable<Holding>(
        {{.header = QStringLiteral("代码"), .width = 300,
          .cellBuilder = [](const Holding &h, int) { return FluentTableCell{.text = h.code}; }},
         {.header = QStringLiteral("名称"), .width = 200}},
        60);
    QList<int> built;
    table->setDetailBuilder([&built](int row) {
        built.append(row);
        auto *detail = new QLabel(QStringLiteral("成交明细 %1").arg(row));
        detail->setFixedHeight(120);
        return detail;
    });
    table->setItems(holdings(5));
    // An entry set to false counts as collapsed: item 3 gets no detail although it is in the map.
    table->setExpandedRows({{2, true}, {3, false}});
    Host host(table, {900, 600});
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    FluentTableView *view = table->view();

    // Setting the items, expanding and showing together call the builder just once, for item 2.
    QCOMPARE(built, QList<int>{2});
    // Five items and one detail row.
    QCOMPARE(view->model()->rowCount(), 6);
    const auto details = view->viewport()->findChildren<QLabel *>();
    QCOMPARE(details.size(), 1);
    QCOMPARE(details.first()->text(), QStringLiteral("成交明细 2"));
    const int thirdRowBottom = view->rowViewportPosition(2) + view->rowHeight(2);
    QCOMPARE(details.first()->geometry().top(), thirdRowBottom);
    // The detail spans the columns' own widths, 300 + 200, although the host is 900 wide.
    QCOMPARE(details.first()->width(), 500);
    // Model row 3 is the detail, so row 4 begins where that row ends, and it holds item 3, the one
    // with code 600003.
    QCOMPARE(view->rowViewportPosition(4), thirdRowBottom + view->rowHeight(3));
    QCOMPARE(column(view, 0).at(4), QStringLiteral("600003"));
}

// Expansion needs a builder to have any effect. Without one no empty gap is opened: the row count
// stays 5 and model row 3 is still item 3.
void TestFluentTable::expandedRowsWithoutBuilderShowNothing()
{
    auto *table = new FluentTable<Holding>(threeColumns(), 48);
    table->setItems(holdings(5));
    table->setExpandedRows({{2, true}});
    Host host(table, {900, 600});
    QVERIFY(QTest::qWaitForWindowExposed(&host));

    QCOMPARE(table->view()->model()->rowCount(), 5);
    QCOMPARE(column(table->view(), 0).at(3), QStringLiteral("600003"));
}

// Expansion belongs to the item, not to the place on screen. The first click sorts descending,
// which takes item 0 from the top to row 2, and its detail must go along to row 3.
void TestFluentTable::detailFollowsItsItemWhenSorted()
{
    auto *table = new FluentTable<Holding>(threeColumns(), 48);
    table->setDetailBuilder([](int row) { return new QLabel(QStringLiteral("明细 %1").arg(row)); });
    table->setItems(holdings(3));
    table->setExpandedRows({{0, true}});
    Host host(table, {900, 600});
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    FluentTableView *view = table->view();

    clickHeader(view, 1);
    // Widgets given to deleteLater survive until their deferred deletion is processed. Flushing it
    // here keeps a detail discarded by the sort from being counted below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The empty string at the end is the detail row, which has no cell text.
    QCOMPARE(column(view, 0), (QStringList{"600002", "600001", "600000", ""}));
    const auto details = view->viewport()->findChildren<QLabel *>();
    QCOMPARE(details.size(), 1);
    QCOMPARE(details.first()->geometry().top(), view->rowViewportPosition(3));
}

// A page that lists its items anew, with the row expanded among them, has the expanded row's detail made
// once, beneath that row: a detail can hold hundreds of widgets.
void TestFluentTable::newItemsWithTheirExpandedRowsMakeTheDetailOnce()
{
    auto *table = new FluentTable<Holding>(threeColumns(), 48);
    QList<int> built;
    table->setDetailBuilder([&built](int row) {
        built.append(row);
        return new QLabel(QStringLiteral("明细 %1").arg(row));
    });
    table->setItems(holdings(2));
    Host host(table, {900, 600});
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    FluentTableView *view = table->view();

    // Items and expanded rows go in together. Item 3 does not exist in the old list of two, so the
    // expansion has to be applied to the new items.
    table->setItems(holdings(4), {{3, true}});
    QCOMPARE(built, QList<int>{3});
    QCOMPARE(view->model()->rowCount(), 5);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto details = view->viewport()->findChildren<QLabel *>();
    QCOMPARE(details.size(), 1);
    QCOMPARE(details.first()->text(), QStringLiteral("明细 3"));
    // Item 3 is in row 3, the last of the four, and its detail in row 4.
    QCOMPARE(details.first()->geometry().top(), view->rowViewportPosition(4));
    QCOMPARE(table->expandedRows(), (QHash<int, bool>{{3, true}}));
}

// The second move stays inside row 0, at 24 + 5 = 29 of 48 pixels, and must not call back again.
// The pointer then jumps from row 1 to row 3 without touching row 2, so 600002 is missing from the
// expected list.
void TestFluentTable::hoverCallsBackOncePerRowEntered()
{
    auto *table = new FluentTable<Holding>(threeColumns(), 48);
    QStringList entered;
    table->setOnRowHover([&entered](const Holding &h) { entered.append(h.code); });
    table->setItems(holdings(5));
    Host host(table, {900, 600});
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    FluentTableView *view = table->view();

    hover(view, rowCentre(view, 0));
    hover(view, rowCentre(view, 0) + QPoint(100, 5));
    hover(view, rowCentre(view, 1));
    hover(view, rowCentre(view, 3));

    QTRY_COMPARE(entered, (QStringList{"600000", "600001", "600003"}));
    QCOMPARE(view->hoveredRow(), 3);
}

// Hovering reports the row once through the signal and marks it in the view, but adds no row: the
// count stays at 4.
void TestFluentTable::adaptiveTableRowsAre48HighAndOnlyHighlight()
{
    auto *table = new AdaptiveTable<Holding>(
        {{.header = QStringLiteral("代码"), .width = 120,
          .cellBuilder = [](const Holding &h, int) { return FluentTableCell{.text = h.code}; }}},
        48);
    QSignalSpy hovered(table, &FluentTableBase::rowHovered);
    table->setItems(holdings(4));
    Host host(table, {600, 400});
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    FluentTableView *view = table->view();

    for (int row = 0; row < 4; ++row)
        QCOMPARE(view->rowHeight(row), 48);
    hover(view, rowCentre(view, 2));

    QTRY_COMPARE(view->hoveredRow(), 2);
    QCOMPARE(hovered.count(), 1);
    QCOMPARE(view->model()->rowCount(), 4);
}

// Clicks on one header go from descending to ascending to unsorted. With the values 5, 20 and 10
// the codes first read 20, 10, 5, then 5, 10, 20, and the third click brings back the order in
// which the items were given.
void TestFluentTable::headerClicksCycleTheSort()
{
    auto *table = new FluentTable<Holding>(threeColumns(), 48);
    QSignalSpy sorted(table, &FluentTableBase::sortChanged);
    table->setItems({{"600519", 5}, {"000001", 20}, {"300750", 10}});
    Host host(table, {1000, 400});
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    FluentTableView *view = table->view();

    clickHeader(view, 1);
    QCOMPARE(column(view, 0), (QStringList{"000001", "300750", "600519"}));
    QCOMPARE(table->sortColumn(), 1);
    QCOMPARE(table->sortOrder(), Qt::DescendingOrder);

    clickHeader(view, 1);
    QCOMPARE(column(view, 0), (QStringList{"600519", "300750", "000001"}));
    QCOMPARE(table->sortOrder(), Qt::AscendingOrder);

    clickHeader(view, 1);
    QCOMPARE(column(view, 0), (QStringList{"600519", "000001", "300750"}));
    // -1 stands for no sorted column.
    QCOMPARE(table->sortColumn(), -1);

    // Each click emits one signal whose first argument is the column, including the click that
    // clears the sort, which reports -1.
    QCOMPARE(sorted.count(), 3);
    QCOMPARE(sorted.at(0).at(0).toInt(), 1);
    QCOMPARE(sorted.at(2).at(0).toInt(), -1);
    // Cell builders still see each item's own position in the list.
    QCOMPARE(column(view, 2), (QStringList{"1", "2", "3"}));
}

// Column 0 has no lessThan, so a click on it must neither reorder the rows nor emit sortChanged.
void TestFluentTable::unsortableHeaderIgnoresClicks()
{
    auto *table = new FluentTable<Holding>(threeColumns(), 48);
    QSignalSpy sorted(table, &FluentTableBase::sortChanged);
    table->setItems({{"600519", 5}, {"000001", 20}});
    Host host(table, {1000, 400});
    QVERIFY(QTest::qWaitForWindowExposed(&host));

    clickHeader(table->view(), 0);

    QCOMPARE(column(table->view(), 0), (QStringList{"600519", "000001"}));
    QCOMPARE(sorted.count(), 0);
}

// The caller orders the items: the header cycles and reports the sort, the rows stay as given.
void TestFluentTable::sortedByCallerKeepsTheItemsOrder()
{
    auto *table = new FluentTable<Holding>(threeColumns(), 48);
    table->setSortedByCaller(true);
    QSignalSpy sorted(table, &FluentTableBase::sortChanged);
    table->setItems({{"600519", 5}, {"000001", 20}, {"300750", 10}});
    Host host(table, {1000, 400});
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    FluentTableView *view = table->view();

    // The same clicks would reorder these values in a table that sorts for itself. Here only the
    // column, the order and the signal may change.
    clickHeader(view, 1);
    QCOMPARE(table->sortColumn(), 1);
    QCOMPARE(table->sortOrder(), Qt::DescendingOrder);
    QCOMPARE(column(view, 0), (QStringList{"600519", "000001", "300750"}));
    clickHeader(view, 1);
    QCOMPARE(table->sortOrder(), Qt::AscendingOrder);
    QCOMPARE(column(view, 0), (QStringList{"600519", "000001", "300750"}));
    QCOMPARE(sorted.count(), 2);
}

// Ties keep their given order in both directions, so descending is not simply ascending read
// backwards: reversing a, c, b, d would give d, b, c, a, whereas b, d, a, c is expected.
void TestFluentTable::equalValuesKeepTheirOrder()
{
    auto *table = new FluentTable<Holding>(threeColumns(), 48);
    table->setItems({{"a", 1}, {"b", 2}, {"c", 1}, {"d", 2}});
    Host host(table, {1000, 400});
    QVERIFY(QTest::qWaitForWindowExposed(&host));

    clickHeader(table->view(), 1);
    QCOMPARE(column(table->view(), 0), (QStringList{"b", "d", "a", "c"}));
    clickHeader(table->view(), 1);
    QCOMPARE(column(table->view(), 0), (QStringList{"a", "c", "b", "d"}));
}

// Widgets are far costlier than painted text, so with 2000 items only the rows in view may have
// one, and rows scrolled away must give theirs up.
void TestFluentTable::cellWidgetsExistOnlyForRowsOnScreen()
{
    int built = 0;
    auto columns = threeColumns();
    columns.append({.header = QStringLiteral("操作"), .width = 100,
                    .cellWidgetBuilder = [&built](const Holding &h, int) {
                        ++built;
                        return new QPushButton(h.code);
                    }});
    auto *table = new FluentTable<Holding>(columns, 50);
    table->setItems(holdings(2000));
    Host host(table, {1100, 440});
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    FluentTableView *view = table->view();
    // Whole rows that fit plus one partly visible: a viewport 400 high gives 400 / 50 + 1 = 9. The
    // checks allow one more.
    const int onScreen = view->viewport()->height() / 50 + 1;

    // Counts every button made so far, so it also catches widgets built for distant rows and
    // dropped at once, which the count of living children would miss.
    QVERIFY(built <= onScreen + 1);
    QVERIFY(view->viewport()->findChildren<QPushButton *>().size() <= onScreen + 1);
    QCOMPARE(view->viewport()->findChildren<QPushButton *>().first()->text(), QStringLiteral("600000"));

    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    // Buttons of rows that left the screen may still await deferred deletion. It is carried out
    // now so that only living ones are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    const auto buttons = view->viewport()->findChildren<QPushButton *>();
    QVERIFY(buttons.size() <= onScreen + 1);
    QStringList texts;
    for (QPushButton *button : buttons)
        texts.append(button->text());
    // The last of 2000 items has the code 600000 + 1999. The first item's button was present
    // before scrolling and must be gone by now.
    QVERIFY(texts.contains(QStringLiteral("601999")));
    QVERIFY(!texts.contains(QStringLiteral("600000")));
}

// After sorting, a button must still act on the item it was built for, not on the one that used to
// stand in its row.
void TestFluentTable::cellWidgetActsOnItsOwnItem()
{
    QStringList pressed;
    auto columns = threeColumns();
    columns.append({.header = QStringLiteral("操作"), .width = 100,
                    .cellWidgetBuilder = [&pressed](const Holding &h, int) {
                        auto *button = new QPushButton(QStringLiteral("删除"));
                        // The code is copied into the handler because the click comes long after
                        // the builder has returned, when the reference to the item may no longer
                        // be valid.
                        QObject::connect(button, &QPushButton::clicked, [&pressed, code = h.code] {
                            pressed.append(code);
                        });
                        return button;
                    }});
    auto *table = new FluentTable<Holding>(columns, 50);
    table->setItems({{"600519", 5}, {"000001", 20}, {"300750", 10}});
    Host host(table, {1100, 440});
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    FluentTableView *view = table->view();
    clickHeader(view, 1);

    // Sorted descending, the top row is the item with value 20, so pressing its button must record
    // 000001 and not 600519, which was given first.
    QWidget *firstRowButton = view->indexWidget(view->model()->index(0, 3));
    QVERIFY(firstRowButton);
    QTest::mouseClick(firstRowButton, Qt::LeftButton);

    QCOMPARE(pressed, QStringList{"000001"});
}

// A refresh must not throw the reader back to the top. Both offsets stay reachable with the new
// items: 201 rows of 48 are 9648 high, and 900 of columns in 600 scroll by up to 300, so neither
// value would be cut back by a shorter range.
void TestFluentTable::newItemsKeepTheScrollOffsets()
{
    auto *table = new FluentTable<Holding>(threeColumns(), 48);
    table->setItems(holdings(200));
    Host host(table, {600, 400});
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    FluentTableView *view = table->view();
    view->verticalScrollBar()->setValue(1000);
    view->horizontalScrollBar()->setValue(120);

    table->setItems(holdings(201));

    QCOMPARE(view->verticalScrollBar()->value(), 1000);
    QCOMPARE(view->horizontalScrollBar()->value(), 120);
}

VORNIC_TEST_MAIN(TestFluentTable)
#include "tst_fluent_table.moc"
