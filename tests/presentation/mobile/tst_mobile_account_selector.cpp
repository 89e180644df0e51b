/*
 * Checks how a MobileAccountSelector lays out, scrolls and reports taps on its account tabs and
 * action buttons. Each test builds made-up accounts, passes an options struct to shown(), which
 * returns a visible selector of a known size, and reads positions from its child widgets. The
 * expected pixels rest on a 400 px width, 14 px side margins, 34 px taken by each button and a 2
 * px gap between tabs, so a change of that spacing has to be followed here. A test with a _data
 * twin runs once for each row of it.
 */
#include "presentation/mobile/widgets/mobile_account_selector.h"
#include "presentation/mobile/widgets/mobile_account_tab.h"
#include "presentation/mobile/widgets/mobile_icon_button.h"
#include "shared/widgets/account_picker.h"
#include "support/test_main.h"

#include <QListView>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <memory>

namespace {

// Ids start at 100 and names at 1, so accounts(8) gives ids 100 to 107. The tests turn a tab's
// index into an id by adding 100: index 5 is account 105. A count of 0 gives an empty list.
QList<Account> accounts(int count)
{
    QList<Account> list;
    for (int index = 0; index < count; ++index) {
        Account account;
        account.id = 100 + index;
        account.accountName = QStringLiteral("账户%1").arg(index + 1);
        list.append(account);
    }
    return list;
}

// findChildren returns tabs in child order, which need not be their order on screen, so they are
// sorted by x and at(n) is the nth from the left. The tab that opens the full list is a
// MobileAccountTab too and is counted here. The selector keeps ownership of the tabs.
QList<MobileAccountTab *> tabsOf(const MobileAccountSelector &selector)
{
    QList<MobileAccountTab *> tabs = selector.findChildren<MobileAccountTab *>();
    std::sort(tabs.begin(), tabs.end(), [](auto *left, auto *right) { return left->x() < right->x(); });
    return tabs;
}

// Tab positions are compared with this widget's edges: x is 0 at its left edge, and a tab scrolled
// out to the left has a negative x.
QWidget *strip(const MobileAccountSelector &selector)
{
    return selector.findChild<QWidget *>(QStringLiteral("accountStrip"));
}

} // namespace

class TestMobileAccountSelector : public QObject
{
    Q_OBJECT

private slots:
    void longNamesShowTheirFirstFiveCharacters_data();
    void longNamesShowTheirFirstFiveCharacters();
    void visibleTabsShareTheWidth_data();
    void visibleTabsShareTheWidth();
    void withoutVisibleCountTabsKeepTheirWidth();
    void wheelScrollsTheTabsWithinTheirExtent();
    void selectedTabBecomesTheLastVisible_data();
    void selectedTabBecomesTheLastVisible();
    void anotherSelectionScrollsAndRestyles();
    void tapsReachTheirCallbacks();
    void actionsFollowTheFlags_data();
    void actionsFollowTheFlags();
    void noAccountsLeaveTheStripEmpty();
    void manyAccountsHaveTabsForTheFirstOnly();

private:
    // The returned pointer owns the selector and its tabs, so a test must hold it for as long as
    // it reads them. The size is set before show(), so the layout is read at the wanted width.
    static std::unique_ptr<MobileAccountSelector> shown(MobileAccountSelector::Options options,
                                                        int width = 400);
};

std::unique_ptr<MobileAccountSelector>
TestMobileAccountSelector::shown(MobileAccountSelector::Options options, int width)
{
    auto selector = std::make_unique<MobileAccountSelector>(std::move(options));
    selector->resize(width, 44);
    selector->show();
    return selector;
}

void TestMobileAccountSelector::longNamesShowTheirFirstFiveCharacters_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label");

    QTest::newRow("six characters lose the sixth, no ellipsis") << "招商银行账户"
                                                                << "招商银行账";
    QTest::newRow("five characters show whole") << "华泰证券A"
                                                << "华泰证券A";
    QTest::newRow("latin letters") << "Margin1"
                                   << "Margi";
    // Each of these characters takes two UTF-16 units in a QString. Cutting at five units would
    // leave two and a half of them, so the label has to count whole characters.
    QTest::newRow("characters outside the basic plane count once") << "😀😀😀😀😀😀"
                                                                   << "😀😀😀😀😀";
    // One flag is two code points, four UTF-16 units in all, yet counts as a single character on
    // the label.
    QTest::newRow("a flag counts once") << QStringLiteral("🇨🇳").repeated(6) << QStringLiteral("🇨🇳").repeated(5);
    QTest::newRow("a letter and its accent count once") << QStringLiteral("e\u0301").repeated(6)
                                                        << QStringLiteral("e\u0301").repeated(5);
    QTest::newRow("empty name") << ""
                                << "";
    QTest::newRow("an ampersand is a character, not a shortcut") << "A&B"
                                                                 << "A&B";
}

void TestMobileAccountSelector::longNamesShowTheirFirstFiveCharacters()
{
    QFETCH(QString, name);
    QFETCH(QString, label);
    Account account;
    account.id = 1;
    account.accountName = name;

    const auto selector = shown({.accounts = {account}});

    QCOMPARE(tabsOf(*selector).first()->text(), label);
    // A button's text() would still read "A&B" if the ampersand had made Alt+B its shortcut, so
    // the text alone does not prove the row about the ampersand.
    QVERIFY(tabsOf(*selector).first()->shortcut().isEmpty());
}

void TestMobileAccountSelector::visibleTabsShareTheWidth_data()
{
    QTest::addColumn<int>("visibleCount");
    QTest::addColumn<int>("accountCount");
    QTest::addColumn<bool>("showChart");
    QTest::addColumn<qreal>("tabWidth");

    // 400 wide less the margins (28) and the buttons (68, or 102 with the chart), less the gaps.
    QTest::newRow("four of eight") << 4 << 8 << false << (400.0 - 68 - 28 - 3 * 2) / 4;
    QTest::newRow("four of eight with the chart") << 4 << 8 << true << (400.0 - 102 - 28 - 3 * 2) / 4;
    // The width is shared by the smaller of the two numbers: 6 asked for and 3 accounts give (400
    // - 68 - 28 - 4) / 3 = 100, with no space kept for missing tabs.
    QTest::newRow("more visible than accounts") << 6 << 3 << false << (400.0 - 68 - 28 - 2 * 2) / 3;
    QTest::newRow("one") << 1 << 2 << false << 400.0 - 68 - 28;
}

void TestMobileAccountSelector::visibleTabsShareTheWidth()
{
    QFETCH(int, visibleCount);
    QFETCH(int, accountCount);
    QFETCH(bool, showChart);
    QFETCH(qreal, tabWidth);

    const auto selector
        = shown({.accounts = accounts(accountCount), .showChart = showChart, .visibleCount = visibleCount});

    const auto tabs = tabsOf(*selector);
    const int shownTabs = std::min(visibleCount, accountCount);
    // Shares can be fractional, such as 298 / 4 = 74.5, while widgets sit on whole pixels; hence
    // the tolerance of one pixel here and below.
    QVERIFY(qAbs(tabs.at(0)->width() - tabWidth) <= 1);
    // Only the tabs in view count towards the strip's width: four of 74.5 with three gaps of 2
    // make 304, although eight tabs exist.
    QVERIFY(qAbs(strip(*selector)->width() - (shownTabs * tabWidth + (shownTabs - 1) * 2)) <= 1);
    QCOMPARE(strip(*selector)->x(), 14);
    if (tabs.size() > 1)
        QVERIFY(qAbs(tabs.at(1)->x() - tabs.at(0)->x() - (tabWidth + 2)) <= 1);
    const auto buttons = selector->findChildren<MobileIconButton *>();
    // The list must not be empty, since [0] reads through the iterator that max_element returns.
    // These rows leave showActions at its default, which gives buttons.
    const int rightmost = std::max_element(buttons.cbegin(), buttons.cend(),
                                           [](auto *left, auto *right) { return left->x() < right->x(); })[0]
                              ->geometry()
                              .right();
    // QRect::right() is the last pixel inside the rectangle, one less than x plus width, so 1 is
    // added before comparing with the margin's edge at 386.
    QVERIFY(qAbs(rightmost + 1 - (400 - 14)) <= 1);
}

void TestMobileAccountSelector::withoutVisibleCountTabsKeepTheirWidth()
{
    // The last account is selected on purpose: without a visible count the selection does not
    // scroll the strip, so the first tab still stands at 0.
    const auto selector = shown({.accounts = accounts(8), .selectedAccountId = 107});

    const auto tabs = tabsOf(*selector);
    QCOMPARE(tabs.at(0)->width(), 74);
    QCOMPARE(tabs.at(0)->x(), 0);
    QCOMPARE(tabs.at(1)->x(), 76);
    QCOMPARE(strip(*selector)->width(), 400 - 28 - 68);
}

void TestMobileAccountSelector::wheelScrollsTheTabsWithinTheirExtent()
{
    const auto selector = shown({.accounts = accounts(8)});
    QWidget *row = strip(*selector);
    // The movement goes in as the pixel delta, with an angle delta of zero, so one wheel call of
    // -30 is expected to move the tabs by exactly 30 pixels.
    const auto wheel = [row](int pixels) {
        const QPointF at(10, 10);
        QWheelEvent event(at, row->mapToGlobal(at), QPoint(0, pixels), QPoint(0, 0), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(row, &event);
    };

    wheel(-30);
    QCOMPARE(tabsOf(*selector).first()->x(), -30);
    // Far more than there is to scroll: the tabs stop at -(608 - 304) = -304. The 8 × 76 counts a
    // gap after the last tab as well.
    wheel(-10000);
    // Eight tabs of 74 with their gaps, less the strip's width.
    QCOMPARE(tabsOf(*selector).first()->x(), -(8 * 76 - row->width()));
    wheel(10000);
    QCOMPARE(tabsOf(*selector).first()->x(), 0);
}

void TestMobileAccountSelector::selectedTabBecomesTheLastVisible_data()
{
    QTest::addColumn<int>("selected");
    // With four tabs in view the expected first one is max(0, selected - 3): index 5 gives 2,
    // index 7 gives 4, and indexes up to 3 leave the strip at its start.
    QTest::addColumn<int>("firstVisible");

    QTest::newRow("sixth of eight") << 5 << 2;
    QTest::newRow("second stays at the start") << 1 << 0;
    QTest::newRow("fourth is the last of the start") << 3 << 0;
    QTest::newRow("last of eight") << 7 << 4;
}

void TestMobileAccountSelector::selectedTabBecomesTheLastVisible()
{
    QFETCH(int, selected);
    QFETCH(int, firstVisible);

    const auto selector
        = shown({.accounts = accounts(8), .selectedAccountId = 100 + selected, .visibleCount = 4});

    const auto tabs = tabsOf(*selector);
    // The distance from one tab to the next is 74.5 + 2 = 76.5 here, so the sixth account puts the
    // first tab near -153.
    const qreal pitch = (400.0 - 68 - 28 - 6) / 4 + 2;
    // The strip shows tabs from `firstVisible` on: it scrolled by that many tab widths and gaps.
    QVERIFY(qAbs(tabs.at(0)->x() + firstVisible * pitch) <= 1);
    QVERIFY(qAbs(tabs.at(firstVisible)->x()) <= 1);
    QVERIFY(tabs.at(selected)->geometry().right() < strip(*selector)->width() + 1);
    QVERIFY(tabs.at(selected)->isSelected());
}

void TestMobileAccountSelector::anotherSelectionScrollsAndRestyles()
{
    const auto selector = shown({.accounts = accounts(8), .selectedAccountId = 101, .visibleCount = 4});

    // Account 101 needed no scrolling at first. Moving to index 6 has to bring index 3 to the left
    // edge and also take the selected look off index 1.
    selector->setSelectedAccountId(106);

    const auto tabs = tabsOf(*selector);
    QVERIFY(qAbs(tabs.at(3)->x()) <= 1);
    QVERIFY(tabs.at(6)->isSelected());
    QVERIFY(!tabs.at(1)->isSelected());
}

void TestMobileAccountSelector::tapsReachTheirCallbacks()
{
    // The callbacks hold references to these lists, so they are declared before the selector and
    // outlive it.
    QList<qint64> selected;
    QStringList pressed;
    const auto selector = shown({.accounts = accounts(3),
                                 .onSelect = [&](const Account &account) { selected.append(account.id); },
                                 .onSettings = [&] { pressed.append("settings"); },
                                 .onDiary = [&] { pressed.append("diary"); },
                                 .showChart = true,
                                 .onChart = [&] { pressed.append("chart"); },
                                 .visibleCount = 3});

    // The click lands near the tab's lower left corner, so more than the text has to react to a
    // tap.
    QTest::mouseClick(tabsOf(*selector).at(2), Qt::LeftButton, {}, QPoint(3, 40));
    QTest::mouseClick(selector->findChild<MobileIconButton *>("settingsButton"), Qt::LeftButton);
    QTest::mouseClick(selector->findChild<MobileIconButton *>("chartButton"), Qt::LeftButton);
    QTest::mouseClick(selector->findChild<MobileIconButton *>("diaryButton"), Qt::LeftButton);

    QCOMPARE(selected, QList<qint64>{102});
    QCOMPARE(pressed, (QStringList{"settings", "chart", "diary"}));
    // A tap only reports the account. The selected look stays as it was until setSelectedAccountId
    // is called.
    QVERIFY(!tabsOf(*selector).at(2)->isSelected());
}

void TestMobileAccountSelector::actionsFollowTheFlags_data()
{
    QTest::addColumn<bool>("showActions");
    QTest::addColumn<bool>("showChart");
    QTest::addColumn<bool>("chartActive");
    QTest::addColumn<QStringList>("buttons");

    QTest::newRow("settings and diary")
        << true << false << false << QStringList{"settingsButton", "diaryButton"};
    QTest::newRow("the chart between them")
        << true << true << true << QStringList{"settingsButton", "chartButton", "diaryButton"};
    // showActions wins over showChart: the chart is asked for here and still no button appears.
    QTest::newRow("no actions") << false << true << false << QStringList{};
}

void TestMobileAccountSelector::actionsFollowTheFlags()
{
    QFETCH(bool, showActions);
    QFETCH(bool, showChart);
    QFETCH(bool, chartActive);
    QFETCH(QStringList, buttons);

    const auto selector = shown({.accounts = accounts(2),
                                 .showChart = showChart,
                                 .chartActive = chartActive,
                                 .showActions = showActions});

    auto found = selector->findChildren<MobileIconButton *>();
    std::sort(found.begin(), found.end(), [](auto *left, auto *right) { return left->x() < right->x(); });
    QStringList names;
    for (auto *button : found)
        names.append(button->objectName());
    QCOMPARE(names, buttons);
    // The row without actions has no chart button, so findChild gives null and the active state is
    // not compared.
    if (auto *chart = selector->findChild<MobileIconButton *>("chartButton"))
        QCOMPARE(chart->isActive(), chartActive);
    // Without buttons the strip takes their 68 px too and fills all but the margins: 372.
    if (!showActions)
        QCOMPARE(strip(*selector)->width(), 400 - 28);
}

void TestMobileAccountSelector::noAccountsLeaveTheStripEmpty()
{
    const auto selector = shown({.accounts = {}, .selectedAccountId = 5, .visibleCount = 4});

    QCOMPARE(strip(*selector)->width(), 0);
    QVERIFY(tabsOf(*selector).isEmpty());
    QCOMPARE(selector->findChild<MobileIconButton *>("settingsButton")->x(), 14 + 6);
    // A resize lays the selector out again, this time too with no tab to share the width among.
    selector->resize(200, 44);
    QCOMPARE(strip(*selector)->width(), 0);
}

// A server may list tens of thousands of accounts: the first thirty have tabs, the selected one after
// them, and "更多" lists every account for a tap to choose.
void TestMobileAccountSelector::manyAccountsHaveTabsForTheFirstOnly()
{
    // Stays empty until onSelect runs, so the last comparison also fails if the tap reaches
    // nothing.
    std::optional<qint64> chosen;
    const QList<Account> list = accounts(5000);
    auto selector = shown({.accounts = list,
                           .selectedAccountId = list.at(4000).id,
                           .onSelect = [&chosen](const Account &account) { chosen = account.id; },
                           .visibleCount = 4,
                           .showActions = false});

    const QList<MobileAccountTab *> tabs = tabsOf(*selector);
    // Thirty first accounts, the selected one from index 4000 and the "更多" tab make 32. The
    // selected one therefore stands at index 30, and 5000 - 31 = 4969 accounts have no tab.
    QCOMPARE(tabs.size(), 32);
    QVERIFY(tabs.at(30)->isSelected());
    auto *more = selector->findChild<MobileAccountTab *>(QStringLiteral("moreAccountsTab"));
    QVERIFY(more);
    QCOMPARE(more->toolTip(), QStringLiteral("另有 4969 个账户"));

    more->click();
    AccountPicker *picker = nullptr;
    QTRY_VERIFY((picker = selector->findChild<AccountPicker *>()) && picker->isVisible());
    QCOMPARE(picker->list()->model()->rowCount(), 5000);
    const QModelIndex last = picker->list()->model()->index(4999, 0);
    // visualRect only gives a place inside the viewport for a row in view, so the last row is
    // scrolled to before the click.
    picker->list()->scrollTo(last);
    QTest::mouseClick(picker->list()->viewport(), Qt::LeftButton, {}, picker->list()->visualRect(last).center());

    QCOMPARE(chosen, std::optional<qint64>(list.at(4999).id));
}

// The moc file included below holds the meta-object code of the Q_OBJECT class declared in this
// .cpp; without it the test does not link.
VORNIC_TEST_MAIN(TestMobileAccountSelector)
#include "tst_mobile_account_selector.moc"
