/*
 * Drives the overview page through its real widgets, in the wide and the compact layout, and
 * checks what is shown, what the model holds, what is stored as a preference and which requests go
 * out. init() gives a test a fresh rig; the test first fills rig().accounts with the JSON the
 * server is to answer, then opens the page at a chosen width and acts with clicks, drags and wheel
 * turns. Accounts and preferences have to be set before opening, since the first load reads them.
 * Effects of the same call are checked at once, those that need the event loop with the QTRY
 * macros.
 */
#include "account_overview_rig.h"

#include "shared/theme/app_theme.h"

#include "features/dashboard/presentation/overview/overview_account_card.h"
#include "features/dashboard/presentation/overview/overview_card_strip.h"
#include "features/dashboard/presentation/overview/overview_compact_card.h"
#include "features/dashboard/presentation/overview/overview_compact_view.h"
#include "features/dashboard/presentation/overview/overview_date_column.h"
#include "features/dashboard/presentation/overview/overview_day_box.h"
#include "features/dashboard/presentation/overview/overview_day_grid.h"
#include "features/dashboard/presentation/overview/overview_day_table.h"
#include "features/dashboard/presentation/overview/overview_detail_view.h"
#include "features/dashboard/presentation/overview/overview_figure_grid.h"
#include "features/dashboard/presentation/overview/overview_scrubber.h"
#include "features/dashboard/presentation/overview/overview_wide_view.h"
#include "presentation/mobile/widgets/mobile_account_tab.h"
#include "presentation/mobile/widgets/mobile_reorder_list.h"
#include "core/services/push_service.h"
#include "features/dashboard/presentation/overview/overview_day_cells.h"
#include "support/blocked_folder.h"
#include "support/scroll_to_end.h"
#include "support/settled_click.h"
#include "support/test_main.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>

// The wide layout (cards, day table, scrubber) and the compact one (totals, cards, detail view,
// reorder dialog) of the account overview, driven as a user would.
class AccountOverviewViewsTest : public QObject
{
    Q_OBJECT

    AccountOverviewRig &rig() { return *m_rig; }
    // Asked for anew at each call: a test may reset the host and open again, and a pointer kept
    // across that would belong to the old page.
    AccountOverviewPage *page() { return rig().page; }

    // Three waits are needed because the list can be filled from the run's memory copy while the
    // fetch is still going, and the confirmations are counted separately. The default width gives
    // the wide layout, 600 the compact one; the title bar's buttons need showAppBar.
    void openLoaded(QSize size = QSize(1200, 800), bool showAppBar = false)
    {
        rig().open(size, showAppBar);
        QTRY_VERIFY(!rig().model().items().isEmpty());
        QTRY_VERIFY(!rig().model().isFetching());
        QTRY_VERIFY(rig().confirmationsShown > 0);
    }

    // The accounts of the wide cards that were painted.
    struct PaintedCards : QObject
    {
        // Installed on the application, the filter sees the events of all its objects, hence the
        // tests for the event and the widget's type. Returning false lets the event go on to its
        // widget; true would stop the painting it observes.
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Paint) {
                if (auto *card = qobject_cast<OverviewAccountCard *>(watched))
                    ids.insert(card->accountId());
            }
            return false;
        }
        // A set, because one card may be painted many times.
        QSet<qint64> ids;
    };

    // wide(), table() and grid() follow pointers without a check, so they may be used only once
    // the page has its wide view; a test that opens without openLoaded() waits for that first.
    OverviewWideView *wide() { return page()->wideView(); }
    OverviewDayTable *table() { return wide()->dayTable(); }
    OverviewDayGrid *grid() { return table()->grid(); }

    // Lists the cards that exist now, from left to right. The strip makes cards only for accounts
    // in view, so with many accounts this is a part of the order; rig().shownIds() gives the
    // whole.
    QList<qint64> cardIds()
    {
        QList<qint64> ids;
        for (OverviewAccountCard *card : wide()->cardStrip()->cards())
            ids.append(card->accountId());
        return ids;
    }

    // The value shown with a figure's caption inside a widget, and its colour; a null text when there is none.
    static std::pair<QString, QColor> shownFigure(QWidget *within, const QString &caption)
    {
        for (OverviewFigureGrid *grid : within->findChildren<OverviewFigureGrid *>()) {
            // Visibility is asked relative to the given widget, so a grid hidden inside it by a
            // fold is skipped, whatever the state of the windows around it.
            if (!grid->isVisibleTo(within))
                continue;
            if (const std::optional<OverviewFigureGrid::Figure> figure = grid->figure(caption))
                return {figure->value, figure->color};
        }
        // The text is null here, not merely empty, which lets a test use isNull() to say that a
        // caption is not shown.
        return {};
    }

    static QString figure(QWidget *within, const QString &caption) { return shownFigure(within, caption).first; }
    static QColor colorOf(QWidget *within, const QString &caption) { return shownFigure(within, caption).second; }

    // Several buttons may carry one name, so the first visible one is taken. A hidden button
    // counts as absent, and null is how a test sees that an action is not offered.
    QToolButton *toolButton(const QString &name)
    {
        for (QToolButton *button : page()->findChildren<QToolButton *>(name)) {
            if (button->isVisible())
                return button;
        }
        return nullptr;
    }

    // The event goes straight to the target, without looking up what lies under the pointer. A
    // drag can thus leave the handle's area and still be received by it, as with a grabbed mouse.
    // The position is in the target's coordinates; buttons is the state after the event, so a
    // release passes none.
    static void sendMouse(QWidget *target, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }

    // The turn is given as an angle only, in eighths of a degree: 120 is one notch of a usual
    // wheel, x is sideways, and a negative y moves towards the end of a list.
    static void wheel(QWidget *target, QPoint angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QPointF at(target->width() / 2.0, target->height() / 2.0);
        QWheelEvent event(at, target->mapToGlobal(at), QPoint(), angle, Qt::NoButton, modifiers, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(target, &event);
    }

    // Drags the first account of the reorder list by its handle below the second.
    void dragFirstBelowSecond(MobileReorderList *list)
    {
        // Needs at least two rows already made in the list, since the first handle and the second
        // row are taken without a check.
        QWidget *handle = list->findChildren<QLabel *>("overviewReorderHandle").first();
        QWidget *second = list->findChildren<QWidget *>("overviewReorderRow").at(1);
        sendMouse(handle, QEvent::MouseButtonPress, handle->rect().center(), Qt::LeftButton);
        // The handle receives the whole drag, so the goal is turned into its coordinates. Ten
        // pixels past the centre put the pointer in the lower half of the second row, so the first
        // row lands after it.
        const QPoint below = handle->mapFrom(list, second->geometry().center() + QPoint(0, 10));
        sendMouse(handle, QEvent::MouseMove, below, Qt::LeftButton);
        sendMouse(handle, QEvent::MouseButtonRelease, below, Qt::NoButton);
    }

    // The same drag, then a tap on "完成".
    void dragFirstBelowSecondAndFinish(MobileReorderList *list)
    {
        dragFirstBelowSecond(list);
        // The dialog is searched for from the window, because it does not have to lie inside the
        // page. The visibility test passes over buttons of the same text that are not shown.
        for (QPushButton *each : rig().host->window()->findChildren<QPushButton *>()) {
            if (each->text() == QStringLiteral("完成") && each->isVisible())
                each->click();
        }
    }

    // Owned per test: made in init(), given up in cleanup(), so accounts and recorded requests do
    // not reach the next test.
    std::unique_ptr<AccountOverviewRig> m_rig;

private slots:
    void init()
    {
        m_rig = std::make_unique<AccountOverviewRig>();
        // If the start fails, the message of the fixture is shown and Qt Test does not run the
        // test function.
        QVERIFY2(rig().start(), qPrintable(rig().fixture.errorString()));
    }

    void cleanup()
    {
        // The rig is stopped while it still exists and destroyed only afterwards. cleanup() also
        // runs after a failed test.
        rig().stop();
        m_rig.reset();
    }

    void cardsShowTheFiguresOfTheirKind()
    {
        // Type 3 is a margin account. Its peak of 80,000 is smaller than its margin of 100,000,
        // the case in which the card shows a peak of 0 and not a negative amount.
        QJsonObject margin = AccountOverviewRig::account(2, "信用账户", 3);
        margin.insert("peakAsset", 80000);
        margin.insert("marginAmount", 100000);
        margin.insert("dailyProfitToday", -1234.6);
        margin.insert("totalAsset", 1234567);
        QJsonObject hk = AccountOverviewRig::account(3, "港股账户", 4);
        hk.insert("totalAsset", 2000000);
        rig().accounts = {AccountOverviewRig::account(1, "甲账户"), margin, hk};
        openLoaded();
        const QList<OverviewAccountCard *> cards = wide()->cardStrip()->cards();
        QCOMPARE(cards.size(), 3);

        // Two formats meet on one card: the balance of 20,000 is written out, as card money is
        // below a million, while the peak of 160,000 uses the shorter form that starts far lower.
        QCOMPARE(figure(cards.at(0), "资金余额"), QStringLiteral("¥20,000.00"));
        QCOMPARE(figure(cards.at(0), "最高资产"), QStringLiteral("¥16.00万"));
        QCOMPARE(figure(cards.at(0), "分红"), QStringLiteral("--"));
        // A null text means the caption is not on this card: an ordinary account has no separate
        // net asset.
        QVERIFY(figure(cards.at(0), "净资产").isNull());

        QCOMPARE(figure(cards.at(1), "总资产"), QStringLiteral("¥123.46万"));
        // The loss of 1,234.6 is rounded and written without a minus, so the colour is the only
        // sign of a loss and has to be checked too.
        QCOMPARE(figure(cards.at(1), "当日盈亏"), QStringLiteral("1235"));
        QCOMPARE(colorOf(cards.at(1), "当日盈亏"), AppTheme::fall());
        QCOMPARE(figure(cards.at(1), "最高资产"), QStringLiteral("¥0.000"));
        QCOMPARE(figure(cards.at(1), "最大回撤"), QStringLiteral("-1.00%"));
        QCOMPARE(colorOf(cards.at(1), "最大回撤"), AppTheme::fall());

        QCOMPARE(figure(cards.at(2), "总资产"), QStringLiteral("HK$2,000,000.00"));
    }

    void foldingACardNarrowsItAndIsSaved()
    {
        rig().accounts = {AccountOverviewRig::account(1, "甲账户"), AccountOverviewRig::account(2, "乙账户")};
        openLoaded();
        OverviewAccountCard *card = wide()->cardStrip()->cards().first();
        // Cards start open when no fold is saved; the width is the visible measure of the state.
        QCOMPARE(card->width(), OverviewAccountCard::openWidth);

        card->findChild<QToolButton *>("overviewCardFold")->click();

        // The width is waited for, as it may change only after the click has returned. The
        // preference holds the ids as text separated by commas, here the single id 1.
        QTRY_COMPARE(card->width(), OverviewAccountCard::foldedWidth);
        QCOMPARE(AccountOverviewRig::preference("account_overview_collapsed").toString(), QStringLiteral("1"));
        // A folded card keeps its profit rate but drops the other figures, such as the market
        // value.
        QCOMPARE(figure(card, "收益率"), QStringLiteral("+5.00%"));
        QVERIFY(figure(card, "总市值").isNull());
    }

    void foldAllComparesTheListedAccounts()
    {
        rig().accounts = {AccountOverviewRig::account(1, "甲"), AccountOverviewRig::account(2, "乙"),
                          AccountOverviewRig::account(3, "丙")};
        // Four ids are saved, but 8 and 9 belong to no listed account, and account 3 is open.
        // Comparing numbers alone, 4 against 3, would take everything for folded; the button has
        // to offer folding still.
        AccountOverviewRig::setPreference("account_overview_collapsed", "8,9,1,2");
        openLoaded();
        QToolButton *foldAll = toolButton("overviewFoldAll");
        QCOMPARE(foldAll->text(), QStringLiteral("收起全部"));
        QCOMPARE(rig().model().collapsedIds(), QList<qint64>({1, 2}));

        foldAll->click();
        QCOMPARE(foldAll->text(), QStringLiteral("展开全部"));
        // Folding all stores exactly the listed accounts, so the ids 8 and 9 are gone from the
        // preference as well.
        QCOMPARE(AccountOverviewRig::preference("account_overview_collapsed").toString(), QStringLiteral("1,2,3"));

        foldAll->click();
        QCOMPARE(foldAll->text(), QStringLiteral("收起全部"));
        QVERIFY(rig().model().collapsedIds().isEmpty());
    }

    void staleFoldsAloneDoNotCountAsAllFolded()
    {
        rig().accounts = {AccountOverviewRig::account(1, "甲"), AccountOverviewRig::account(2, "乙")};
        // Two saved ids and two accounts, but none in common: a comparison of the counts would
        // call this all folded.
        AccountOverviewRig::setPreference("account_overview_collapsed", "8,9");
        openLoaded();
        QCOMPARE(toolButton("overviewFoldAll")->text(), QStringLiteral("收起全部"));
        toolButton("overviewFoldAll")->click();
        QCOMPARE(rig().model().collapsedIds(), QList<qint64>({1, 2}));
    }

    void oneAccountHasNoDragHandle()
    {
        rig().accounts = {AccountOverviewRig::account(1, "甲")};
        openLoaded();
        // With a single account there is nothing to reorder, so the card has no handle. The hint
        // about dragging is a separate label and is shown all the same.
        QVERIFY(!wide()->cardStrip()->cards().first()->dragHandle());
        QVERIFY(page()->findChildren<QLabel *>().size() > 0);
        bool hint = false;
        for (QLabel *label : page()->findChildren<QLabel *>())
            hint = hint || (label->text() == QStringLiteral("长按拖拽排序") && label->isVisible());
        QVERIFY(hint);
    }

    void draggingTheFirstCardBehindTheLastSavesTheOrder()
    {
        rig().accounts = {AccountOverviewRig::account(1, "甲"), AccountOverviewRig::account(2, "乙"),
                          AccountOverviewRig::account(3, "丙")};
        openLoaded();
        QWidget *handle = wide()->cardStrip()->cards().first()->dragHandle();
        QVERIFY(handle);
        const QPoint start = handle->rect().center();
        sendMouse(handle, QEvent::MouseButtonPress, start, Qt::LeftButton);
        QWidget *last = wide()->cardStrip()->cards().last();
        // The goal is 30 pixels right of the last card's centre, so the drop falls behind it. It
        // is mapped from the card's parent to the handle, since the handle gets the events.
        const QPoint beyond = handle->mapFrom(last->parentWidget(), last->geometry().center() + QPoint(30, 0));
        sendMouse(handle, QEvent::MouseMove, beyond, Qt::LeftButton);
        sendMouse(handle, QEvent::MouseButtonRelease, beyond, Qt::NoButton);

        // The first card moves to the end and the others close up: 1,2,3 becomes 2,3,1. Model and
        // preference are right as soon as the button is released; the cards are waited for.
        QCOMPARE(rig().shownIds(), QList<qint64>({2, 3, 1}));
        QCOMPARE(AccountOverviewRig::preference("account_overview_order").toString(), QStringLiteral("2,3,1"));
        QTRY_COMPARE(cardIds(), QList<qint64>({2, 3, 1}));
        // The memory copy follows the drag.
        QCOMPARE(AccountOverviewStore::memoryCopy(AccountOverviewRig::userId)->first().accountId, 2);
    }

    void theTableFoldsToItsTitleAndStaysFolded()
    {
        rig().accounts = {AccountOverviewRig::account(1, "甲", 1, 5)};
        openLoaded();
        QCOMPARE(table()->findChild<QLabel *>("overviewTableDayCount")->text(), QStringLiteral("共5个交易日"));
        QVERIFY(grid()->isVisible());

        // A click on the title bar folds the table. The stored value is true for folded.
        QTest::mouseClick(table()->titleBar(), Qt::LeftButton);

        QVERIFY(!grid()->isVisible());
        QCOMPARE(AccountOverviewRig::preference("account_overview_table").toBool(), true);
        // Destroying the host takes the page with it, while the preferences stay, so the second
        // opening can learn of the fold only from what was saved.
        rig().host.reset();
        openLoaded();
        QTRY_VERIFY(table()->titleBar()->isVisible());
        QVERIFY(rig().model().isTableCollapsed());
        QVERIFY(!grid()->isVisible());
    }

    // Reopened in the same run, the overview draws its first list (the run's memory copy) with the folds
    // saved meanwhile, while the server has not answered yet.
    void aReopenedOverviewShowsItsFoldsAtOnce()
    {
        // Starts with nothing folded, so that the three folds found after reopening are those made
        // below.
        for (const char *key : {"account_overview_table", "account_overview_collapsed",
                                "account_overview_table_col_collapsed"})
            StorageUtils::preferences().remove(QLatin1String(key));
        rig().accounts = {AccountOverviewRig::account(1, "甲"), AccountOverviewRig::account(2, "乙")};
        openLoaded();
        // Three kinds of fold are set: the whole table, the card of account 2 and the column group
        // of account 1. The grid is clicked last although the table is folded by then.
        QTest::mouseClick(table()->titleBar(), Qt::LeftButton);
        wide()->cardStrip()->cards().at(1)->findChild<QToolButton *>("overviewCardFold")->click();
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, grid()->foldControlRect(0).center());
        rig().host.reset();
        // The fresh load never answers while the page is looked at.
        rig().overviewHeld = true;

        rig().open();

        // The wide view is tested first, since the accessors below rely on it.
        QTRY_VERIFY(page()->wideView() && !rig().model().items().isEmpty());
        QVERIFY(rig().model().isFetching());
        QTRY_VERIFY(table()->titleBar()->isVisible());
        QVERIFY(!grid()->isVisible());
        QCOMPARE(wide()->cardStrip()->cards().at(0)->width(), OverviewAccountCard::openWidth);
        QCOMPARE(wide()->cardStrip()->cards().at(1)->width(), OverviewAccountCard::foldedWidth);
        QVERIFY(rig().model().isColumnCollapsed(1));
        // Asked a second time at the end: only if the fetch is still going were the folds checked
        // above drawn without the server's answer.
        QVERIFY(rig().model().isFetching());
    }

    void accountsWithoutRowsSaySo()
    {
        // The last argument is the number of days, here none; the account itself still gets its
        // card.
        rig().accounts = {AccountOverviewRig::account(1, "甲", 1, 0)};
        openLoaded();
        QTRY_VERIFY(table()->findChild<QLabel *>("overviewNoDays")->isVisible());
        QCOMPARE(table()->findChild<QLabel *>("overviewNoDays")->text(),
                 QStringLiteral("暂无快照数据（每个交易日收盘后生成）"));
    }

    void aColumnGroupFoldsFromItsHead()
    {
        rig().accounts = {AccountOverviewRig::account(1, "甲"), AccountOverviewRig::account(2, "乙")};
        openLoaded();
        // An open column group is 481 pixels wide and a folded one 108, so folding the first of
        // two takes the content from 962 to 589.
        QCOMPARE(grid()->contentWidth(), 2 * 481);

        // The click goes to the viewport, the child widget that receives the mouse in a scroll
        // area. The fold control is painted, not a button of its own, so its place is asked from
        // the grid.
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, grid()->foldControlRect(0).center());

        QVERIFY(rig().model().isColumnCollapsed(1));
        QCOMPARE(grid()->contentWidth(), 108 + 481);
        QCOMPARE(AccountOverviewRig::preference("account_overview_table_col_collapsed").toString(),
                 QStringLiteral("1"));
        // Folded, the whole head opens it.
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, grid()->groupHeadRect(0).topLeft() + QPoint(60, 5));
        QVERIFY(!rig().model().isColumnCollapsed(1));
    }

    // Ten accounts of 60 days: the wheel anywhere over the layout moves the day lines, the date column
    // follows, and the scrubber moves table and cards to the same relative place.
    void wheelAndScrubberMoveTableAndCardsTogether()
    {
        // Ten open groups of 481 pixels are far wider than the window, and 60 days are higher than
        // it, so both scroll bars of the table have room to move.
        for (int id = 1; id <= 10; ++id)
            rig().accounts.append(AccountOverviewRig::account(id, QStringLiteral("账户%1").arg(id), 1, 60));
        openLoaded(QSize(1200, 800));
        QScrollBar *rows = table()->rowsScrollBar();
        QScrollBar *dates = table()->dateScrollBar();
        QScrollBar *sideways = table()->horizontalScrollBar();
        QScrollBar *cards = wide()->cardStrip()->scrollBar();
        QTRY_VERIFY(rows->maximum() > 0 && sideways->maximum() > 0 && cards->maximum() > 0);

        // One notch moves the day lines by 100 pixels even when the pointer is over the cards; the
        // strip itself stays.
        wheel(wide()->cardStrip()->viewport(), QPoint(0, -120));
        QCOMPARE(rows->value(), 100);
        QCOMPARE(dates->value(), 100);
        QCOMPARE(cards->value(), 0);

        // With Shift held, the same turn goes sideways and leaves the day lines where they are.
        wheel(grid()->viewport(), QPoint(0, -120), Qt::ShiftModifier);
        QCOMPARE(sideways->value(), 100);
        QCOMPARE(rows->value(), 100);
        // A wheel that turns sideways needs no Shift. The positive angle goes back towards the
        // start and undoes the 100 pixels.
        wheel(table()->titleBar(), QPoint(120, 0));
        QCOMPARE(sideways->value(), 0);

        OverviewScrubber *scrubber = wide()->scrubber();
        const QRect track = scrubber->trackRect();
        QVERIFY(scrubber->thumbRect());
        // The thumb is measured by the larger of the two, table or strip, in both range and page.
        const int extent = std::max(sideways->maximum(), cards->maximum());
        const int viewport = std::max(sideways->pageStep(), cards->pageStep());
        // The thumb takes the share of the track that is in view, but at least 40 pixels so it can
        // still be grasped. With a page of 1200 and a range of 3600 it would be 1200 / 4800, a
        // quarter of the track.
        QCOMPARE(scrubber->thumbRect()->width(),
                 std::clamp(int(track.width() * (qreal(viewport) / (extent + viewport))), 40, track.width()));
        QCOMPARE(scrubber->thumbRect()->left(), track.left());

        // A click in the middle takes table and strip to half of their own ranges. They share the
        // relative place, not the pixel offset, because their widths differ.
        QTest::mouseClick(scrubber, Qt::LeftButton, {}, QPoint(track.left() + track.width() / 2, track.center().y()));
        QCOMPARE(sideways->value(), qRound(0.5 * sideways->maximum()));
        QCOMPARE(cards->value(), qRound(0.5 * cards->maximum()));
        const QRect thumb = *scrubber->thumbRect();
        // The thumb's left edge travels over the track less its own width. It is worked out from
        // the table's rounded position, so the expected value has to start from that and not from
        // 0.5.
        QCOMPARE(thumb.left(),
                 track.left()
                     + int((track.width() - thumb.width()) * (qreal(sideways->value()) / sideways->maximum())));
    }

    // A table narrower than the window: the thumb follows the table only, so it stays at the left end while
    // the card strip scrolls, and scrubbing still moves the strip.
    void theThumbFollowsTheTableOnly()
    {
        for (int id = 1; id <= 5; ++id)
            rig().accounts.append(AccountOverviewRig::account(id, QStringLiteral("账户%1").arg(id)));
        rig().accounts.append(AccountOverviewRig::account(6, QStringLiteral("账户6")));
        // Folding the six column groups leaves 6 * 108 = 648 pixels, well within the 1400 of the
        // window, so the table cannot scroll sideways. The cards are not folded by this and still
        // overflow.
        AccountOverviewRig::setPreference("account_overview_table_col_collapsed", "1,2,3,4,5,6");
        openLoaded(QSize(1400, 800));
        QScrollBar *sideways = table()->horizontalScrollBar();
        QScrollBar *cards = wide()->cardStrip()->scrollBar();
        QTRY_VERIFY(cards->maximum() > 0);
        QCOMPARE(sideways->maximum(), 0);
        cards->setValue(cards->maximum());
        OverviewScrubber *scrubber = wide()->scrubber();
        QCOMPARE(scrubber->thumbRect()->left(), scrubber->trackRect().left());
        // The thumb is already at the left end, yet a click there has to bring the strip back to
        // 0: the click must act even when the thumb does not move.
        QTest::mouseClick(scrubber, Qt::LeftButton, {}, QPoint(scrubber->trackRect().left(), 6));
        QCOMPARE(cards->value(), 0);
    }

    void theCompactLayoutBelow720Pixels()
    {
        QJsonObject hk = AccountOverviewRig::account(2, "港股", 4);
        hk.insert("netAsset", 20000);
        hk.insert("totalProfitLoss", -3000);
        // A denominator of 0 has to give a rate of 0.00%, although there is a loss.
        hk.insert("profitRateDenominator", 0);
        QJsonObject yuan = AccountOverviewRig::account(1, "甲账户");
        yuan.insert("netAsset", 50000);
        rig().accounts = {yuan, hk};
        openLoaded(QSize(600, 900));
        QCOMPARE(page()->currentView(), page()->compactView());
        QStringList totals;
        for (QLabel *label : page()->compactView()->findChildren<QLabel *>("overviewTotalValue"))
            totals.append(label->text());
        // Three values per currency: net asset, profit and rate. A gain has its plus before the
        // symbol, a loss its minus after it, and yuan alone are shortened.
        QCOMPARE(totals, QStringList({"¥5.00万", "+¥5,000.000", "+5.00%", "HK$20,000.000", "HK$-3,000.000", "0.00%"}));

        // Both directions are tried on the same page: the layout follows the width without a new
        // load.
        rig().host->resize(1000, 900);
        QTRY_COMPARE(page()->currentView(), page()->wideView());
        rig().host->resize(600, 900);
        QTRY_COMPARE(page()->currentView(), page()->compactView());
    }

    // Seven rows received r1..r7: the card shows r7 down to r3, and r3, the last shown, has no previous row;
    // the detail view shows all seven, r3 compared with r2.
    void aCompactCardShowsTheNewestFiveDays()
    {
        QJsonObject item = AccountOverviewRig::account(1, "甲账户", 1, 0);
        QJsonArray rows;
        // Day 3 falls from -2 to -9, 7 points and more than the 5 allowed, while the later days
        // recover or stay level. Day 3 is thus the one day whose alarm depends on seeing the day
        // before it.
        for (int day = 1; day <= 7; ++day)
            rows.append(AccountOverviewRig::day(20300100 + day, 0.1, day == 3 ? -9 : (day == 2 ? -2 : -1)));
        item.insert("rows", rows);
        rig().accounts = {item, AccountOverviewRig::account(2, "乙账户", 1, 2)};
        openLoaded(QSize(600, 900));
        OverviewCompactCard *card = page()->compactView()->findChildren<OverviewCompactCard *>().first();
        const QList<OverviewDayBox *> boxes = card->findChildren<OverviewDayBox *>();
        QCOMPARE(boxes.size(), 5);
        // The rows arrive oldest first and are shown newest first, so the first box is the seventh
        // day.
        QCOMPARE(boxes.first()->property("dateKey").toLongLong(), 20300107);
        QCOMPARE(boxes.last()->property("dateKey").toLongLong(), 20300103);
        // Day 2 is not on the card, so day 3 has nothing to be compared with and raises no alarm
        // here.
        QVERIFY(!boxes.last()->isAlarmed());
        QCOMPARE(card->findChild<QLabel *>("overviewDayCount")->text(), QStringLiteral("共 7 个交易日 ▼"));

        card->findChild<QPushButton *>("overviewShowMore")->click();

        QTRY_VERIFY(page()->detailView());
        QCOMPARE(page()->currentView(), page()->detailView());
        const QList<OverviewDayBox *> all = page()->detailView()->findChildren<OverviewDayBox *>();
        QCOMPARE(all.size(), 7);
        // Newest first, the seven days run 7, 6, 5, 4, 3, so index 4 is day 3. With day 2 now in
        // the list, the fall counts.
        QCOMPARE(all.at(4)->property("dateKey").toLongLong(), 20300103);
        QVERIFY(all.at(4)->isAlarmed());
        QCOMPARE(page()->detailView()->findChild<QLabel *>("overviewDayCount")->text(),
                 QStringLiteral("共 7 个交易日"));

        // Wider, the detail view stays until it is left; then the wide layout shows.
        rig().host->resize(1000, 900);
        // Waits until the page has noticed the new width; otherwise the check that the detail view
        // stays would pass before anything could have changed.
        QTRY_VERIFY(!page()->isNarrow());
        QCOMPARE(page()->currentView(), page()->detailView());
        page()->detailView()->findChild<QToolButton *>("overviewDetailReturn")->click();
        QTRY_COMPARE(page()->currentView(), page()->wideView());
    }

    void theDetailViewSwitchesAccountsAndShowsTheSameFiguresForEveryKind()
    {
        QJsonObject margin = AccountOverviewRig::account(2, "信用账户", 3);
        margin.insert("holdingProfitLoss", -12360);
        rig().accounts = {AccountOverviewRig::account(1, "甲账户"), margin};
        openLoaded(QSize(600, 900));
        // Opens the detail view through the model, as the way there by the card's button is
        // covered by another test.
        rig().model().setDetailAccountId(1);
        QTRY_VERIFY(page()->detailView());

        MobileAccountTab *tab = nullptr;
        // Tabs are told apart by their text, so the account names of this test have to differ.
        for (MobileAccountTab *each : page()->detailView()->findChildren<MobileAccountTab *>()) {
            if (each->text() == QStringLiteral("信用账户"))
                tab = each;
        }
        QVERIFY(tab);
        QTest::mouseClick(tab, Qt::LeftButton);

        QTRY_COMPARE(page()->detailView()->accountId(), 2);
        QWidget *figures = page()->detailView()->findChild<QWidget *>("overviewDetailFigures");
        // The same balance of 20,000 that a wide card writes out is shortened here, and the net
        // asset is left out for a margin account too: the detail view does not change its figures
        // with the account type.
        QCOMPARE(figure(figures, "资金余额"), QStringLiteral("¥2.00万"));
        QVERIFY(figure(figures, "净资产").isNull());
        QCOMPARE(figure(figures, "持仓盈亏"), QStringLiteral("¥-1.24万"));

        // A reload that no longer lists it returns to the layout of the width.
        rig().accounts = {AccountOverviewRig::account(1, "甲账户")};
        rig().model().loadData(true, true);
        QTRY_VERIFY(!page()->detailView());
        QCOMPARE(page()->currentView(), page()->compactView());
    }

    void anAccountWithoutRowsShowsItsFiguresOnly()
    {
        rig().accounts = {AccountOverviewRig::account(1, "甲账户", 1, 0)};
        openLoaded(QSize(600, 900));
        OverviewCompactCard *card = page()->compactView()->findChild<OverviewCompactCard *>();
        // The figures do not depend on days: 150,000 still shows as 15.00万 with no day box below
        // it.
        QCOMPARE(figure(card, "总资产"), QStringLiteral("¥15.00万"));
        QVERIFY(card->findChildren<OverviewDayBox *>().isEmpty());
        rig().model().setDetailAccountId(1);
        QTRY_VERIFY(page()->detailView());
        QVERIFY(page()->detailView()->findChild<QLabel *>("overviewDetailNoDays")->isVisible());
    }

    void aCompactFoldHoldsInTheWideLayoutToo()
    {
        rig().accounts = {AccountOverviewRig::account(1, "甲账户"), AccountOverviewRig::account(2, "乙账户")};
        openLoaded(QSize(600, 900));
        OverviewCompactCard *card = page()->compactView()->findChildren<OverviewCompactCard *>().first();
        // The helper reports whether the click was made; without it the checks below would say
        // nothing, so the test ends there.
        if (!SettledClick::clickWhenSettled(card->findChild<QWidget *>("overviewFoldArrow"), "the first card's fold"))
            return;
        QVERIFY(rig().model().isCollapsed(1));
        // The boxes are hidden by the fold, not deleted, which is why the first one can still be
        // asked.
        QVERIFY(!card->findChildren<OverviewDayBox *>().first()->isVisible());
        rig().host->resize(1000, 900);
        QTRY_COMPARE(page()->currentView(), page()->wideView());
        // Both layouts read the fold from the same model, so the wide card, made only now, is
        // folded from the start.
        QCOMPARE(wide()->cardStrip()->cards().first()->isCollapsed(), true);
    }

    // A day box shows its six values, each in its colour, with the mark after the last one, all within
    // the box and none over another.
    void aDayBoxShowsItsValuesBesideTheMark()
    {
        QJsonObject item = AccountOverviewRig::account(1, "甲账户", 1, 0);
        // The newer day loses 6%, which alarms by itself. Its drawdown falls by only 1.5 points,
        // from -1 to -2.5, so the alarm checked below comes from the rate.
        item.insert("rows", QJsonArray{AccountOverviewRig::day(20300108, 0.2, -1, 300),
                                       AccountOverviewRig::day(20300109, -6, -2.5, -1234.5)});
        rig().accounts = {item};
        openLoaded(QSize(600, 900));
        OverviewDayBox *box = page()->compactView()->findChild<OverviewCompactCard *>()->findChild<OverviewDayBox *>();
        QVERIFY(box);
        QCOMPARE(box->property("dateKey").toLongLong(), 20300109);
        // The date is shown without leading zeros or the year.
        QCOMPARE(box->figure("日期")->value, QStringLiteral("1-9"));
        QCOMPARE(box->figure("今日盈亏")->value, QStringLiteral("-6.00%"));
        QCOMPARE(box->figure("今日盈亏")->color, AppTheme::alarmText());
        QCOMPARE(box->figure("盈亏金额")->value, QStringLiteral("¥-1,234.500"));
        QCOMPARE(box->figure("盈亏金额")->color, AppTheme::fall());
        QCOMPARE(box->figure("最大回撤")->value, QStringLiteral("-2.50%"));
        QCOMPARE(box->figure("回撤金额")->value, QStringLiteral("¥-250.000"));
        QCOMPARE(box->figure("总仓位")->value, QStringLiteral("50.5%"));
        // The dividend is a figure of the account, not of a day, so the box has no such caption.
        QVERIFY(!box->figure("分红"));
        QVERIFY(box->isAlarmed());

        auto *mark = box->findChild<QToolButton *>("overviewDayConfirm");
        QVERIFY(mark);
        QTRY_VERIFY(mark->isVisible());
        // The mark must lie inside the box, in its right third and below the top third, where the
        // last value ends. The height is checked against the box's own minimum, as a lower box
        // would cut off its painted values.
        QVERIFY(box->rect().contains(mark->geometry()));
        QVERIFY(mark->geometry().right() > box->width() * 2 / 3);
        QVERIFY(mark->geometry().top() > box->height() / 3);
        QVERIFY(box->height() >= box->minimumSizeHint().height());
        // The mark is the box's only child widget: the values are painted.
        QCOMPARE(box->findChildren<QWidget *>().size(), 1);
    }

    void aCompactDayIsConfirmedFromItsMark()
    {
        rig().accounts = {AccountOverviewRig::account(1, "甲账户")};
        openLoaded(QSize(600, 900));
        OverviewCompactCard *card = page()->compactView()->findChild<OverviewCompactCard *>();
        // The first box is the newest day, 20300110, which is the key the model is asked for
        // below.
        QToolButton *confirm
            = card->findChildren<OverviewDayBox *>().first()->findChild<QToolButton *>("overviewDayConfirm");
        QCOMPARE(confirm->toolTip(), QStringLiteral("确认今日账户情况"));
        confirm->click();
        // The day counts as confirmed directly after the click; the request to the server is
        // waited for separately.
        QVERIFY(rig().model().isConfirmed(1, 20300110));
        // The box is looked up again on each try, because confirming may replace it. value(0)
        // gives null for an empty list, so a moment without boxes is only another try, not a
        // crash.
        QTRY_VERIFY(card->findChildren<OverviewDayBox *>().value(0)
                    && card->findChildren<OverviewDayBox *>().value(0)->findChild<QLabel *>("overviewDayConfirmed"));
        QTRY_COMPARE(rig().toggleRequests().size(), 1);
    }

    void theReorderDialogStoresOnlyOnDone_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QList<qint64>>("order");
        // The same drag runs twice: "完成" keeps it as 2,1,3, and "取消" has to leave the order as it
        // was.
        QTest::newRow("完成") << "完成" << QList<qint64>({2, 1, 3});
        QTest::newRow("取消") << "取消" << QList<qint64>({1, 2, 3});
    }

    void theReorderDialogStoresOnlyOnDone()
    {
        QFETCH(QString, button);
        QFETCH(QList<qint64>, order);
        rig().accounts = {AccountOverviewRig::account(1, "甲"), AccountOverviewRig::account(2, "乙"),
                          AccountOverviewRig::account(3, "丙")};
        // The reorder button sits in the title bar, so the page is opened with it.
        openLoaded(QSize(600, 900), true);
        QToolButton *reorder = toolButton("overviewReorder");
        QVERIFY(reorder);
        QCOMPARE(reorder->toolTip(), QStringLiteral("拖动排列"));
        reorder->click();

        MobileReorderList *list = nullptr;
        // The assignment is part of the condition, so the search is repeated on each try and list
        // is set by the one that finds the dialog. The inner parentheses mark the assignment as
        // intended.
        QTRY_VERIFY((list = rig().host->window()->findChild<MobileReorderList *>("overviewReorderList")));
        dragFirstBelowSecond(list);

        QPushButton *action = nullptr;
        for (QPushButton *each : rig().host->window()->findChildren<QPushButton *>()) {
            if (each->text() == button && each->isVisible())
                action = each;
        }
        QVERIFY(action);
        action->click();

        // The closed dialog may be deleted or only hidden, and either counts as gone.
        QTRY_VERIFY(!rig().host->window()->findChild<MobileReorderList *>("overviewReorderList")
                    || !rig().host->window()->findChild<MobileReorderList *>("overviewReorderList")->isVisible());
        QTRY_COMPARE(rig().shownIds(), order);
        const QString saved = AccountOverviewRig::preference("account_overview_order").toString();
        // After a cancel not even the unchanged order is written, so the preference is still
        // missing and reads as an empty text.
        QCOMPARE(saved, button == QStringLiteral("完成") ? QStringLiteral("2,1,3") : QString());
    }

    // The server may list thousands of accounts: the strip makes cards for those in view only, the
    // scrubber brings the last account's card into view, and that card folds; the day table has a
    // column group for every account and folding all folds every one.
    void theScrubberReachesTheLastOfManyAccountsCards()
    {
        constexpr int count = 600;
        for (int id = 1; id <= count; ++id)
            rig().accounts.append(AccountOverviewRig::account(id, QStringLiteral("账户%1").arg(id), 1, 2));
        openLoaded();
        // The table's width covers all groups, though not all are in view: 600 * 481 = 288,600
        // pixels.
        QCOMPARE(grid()->contentWidth(), count * OverviewDayCells::openGroupWidth);
        QTRY_VERIFY(!cardIds().isEmpty());
        // A window of 1200 pixels has room for a few cards only; the bound fails as soon as cards
        // are made for accounts out of view.
        QVERIFY(cardIds().size() < 10);
        QCOMPARE(cardIds().first(), 1);

        OverviewScrubber *scrubber = wide()->scrubber();
        const QRect track = scrubber->trackRect();
        // The click lies just past the right end of the track and has to count as its end, so that
        // the strip reaches its full range.
        QTest::mouseClick(scrubber, Qt::LeftButton, {}, QPoint(track.left() + track.width(), track.center().y()));

        QScrollBar *cards = wide()->cardStrip()->scrollBar();
        QCOMPARE(cards->value(), cards->maximum());
        QTRY_COMPARE(cardIds().last(), count);
        OverviewAccountCard *last = wide()->cardStrip()->cards().last();
        QWidget *viewport = wide()->cardStrip()->viewport();
        QTRY_VERIFY(last->isVisible());
        // The card's place is turned into the viewport's coordinates and has to fit there whole:
        // the last card must not be cut off at the end of the range.
        QVERIFY(viewport->rect().contains(QRect(last->mapTo(viewport, QPoint()), last->size())));
        // Going to the end must not gather cards either; those left behind are not kept.
        QVERIFY(cardIds().size() < 10);

        last->findChild<QToolButton *>("overviewCardFold")->click();
        QVERIFY(rig().model().isCollapsed(count));
        QCOMPARE(AccountOverviewRig::preference("account_overview_collapsed").toString(), QString::number(count));
        QTRY_COMPARE(last->width(), OverviewAccountCard::foldedWidth);

        // One account is already folded, so the button folds the other 599, also those that have
        // no card. The preference then names 600 ids.
        toolButton("overviewFoldAll")->click();
        QVERIFY(rig().model().allCollapsed());
        QCOMPARE(AccountOverviewRig::preference("account_overview_collapsed").toString().split(',').size(), count);
        // Only the few cards that exist can be measured; the model and the preference vouch for
        // the others.
        for (OverviewAccountCard *card : wide()->cardStrip()->cards())
            QTRY_COMPARE(card->width(), OverviewAccountCard::foldedWidth);
    }

    // A card dragged far along the strip, which scrolls after the pointer, is dropped among accounts
    // that had no card when the drag began.
    void aCardDraggedAlongTheStripIsDroppedFarAway()
    {
        constexpr int count = 40;
        for (int id = 1; id <= count; ++id)
            rig().accounts.append(AccountOverviewRig::account(id, QStringLiteral("账户%1").arg(id), 1, 1));
        openLoaded();
        QWidget *handle = wide()->cardStrip()->cards().first()->dragHandle();
        QVERIFY(handle);
        QWidget *viewport = wide()->cardStrip()->viewport();
        sendMouse(handle, QEvent::MouseButtonPress, handle->rect().center(), Qt::LeftButton);
        // Held at the strip's right edge, the pointer pulls the strip along to its end.
        QScrollBar *cards = wide()->cardStrip()->scrollBar();
        // Ten pixels inside the right edge is close enough to make the strip scroll along.
        const QPoint edge = handle->mapFrom(viewport, QPoint(viewport->width() - 10, viewport->height() / 2));
        // Between tries the event loop runs, which gives the strip time to scroll. The move is
        // sent again each time although the pointer stays put, and the wait has a limit in case
        // the end is not reached.
        QVERIFY(QTest::qWaitFor(
            [&] {
                sendMouse(handle, QEvent::MouseMove, edge, Qt::LeftButton);
                return cards->value() == cards->maximum();
            },
            TestWait::limitMs));
        sendMouse(handle, QEvent::MouseButtonRelease, edge, Qt::NoButton);

        // Account 1 is dropped at the very end, behind account 40, and the accounts between keep
        // their order: 2 to 40, then 1.
        QList<qint64> order;
        for (int id = 2; id <= count; ++id)
            order.append(id);
        order.append(1);
        QCOMPARE(rig().shownIds(), order);
        QTRY_COMPARE(cardIds().last(), 1);
    }

    // The strip makes cards only for the accounts in view: the first paint draws none outside it.
    void theFirstPaintDrawsOnlyTheCardsInView()
    {
        constexpr int count = 40;
        for (int id = 1; id <= count; ++id)
            rig().accounts.append(AccountOverviewRig::account(id, QStringLiteral("账户%1").arg(id), 1, 1));
        PaintedCards painted;
        // Has to be in place before the page opens, or the first paint would be missed. Qt drops
        // the filter by itself when the object is destroyed at the end of the test.
        qApp->installEventFilter(&painted);
        openLoaded();
        // Proves that the filter sees cards at all. Without it, the check below that the last
        // account was not painted would hold even if nothing had been recorded.
        QTRY_VERIFY(painted.ids.contains(1));
        QWidget *viewport = wide()->cardStrip()->viewport();
        const QList<OverviewAccountCard *> cards = wide()->cardStrip()->cards();
        QVERIFY(cards.size() < count);
        for (const OverviewAccountCard *card : cards) {
            // The part of the card that lies within the viewport; it is empty for a card made
            // outside the view. A card cut off at the edge is allowed.
            const QRect inView = QRect(card->mapTo(viewport, QPoint()), card->size()) & viewport->rect();
            QVERIFY2(!inView.isEmpty(), qPrintable(QString::number(card->accountId())));
        }
        QVERIFY(!painted.ids.contains(count));
    }

    // The compact cards are made as the list is scrolled: the last of many accounts is reached and
    // folds, and the totals count every account from the start.
    void scrollingReachesTheLastOfManyCompactCards()
    {
        constexpr int count = 600;
        for (int id = 1; id <= count; ++id)
            rig().accounts.append(AccountOverviewRig::account(id, QStringLiteral("账户%1").arg(id), 1, 2));
        openLoaded(QSize(600, 900));
        QStringList totals;
        for (QLabel *label : page()->compactView()->findChildren<QLabel *>("overviewTotalValue"))
            totals.append(label->text());
        // 600 accounts of 100,000 give 60 million, or 6000.00万, and 600 gains of 5,000 give 3
        // million. The sums are complete although only some of the cards exist yet.
        QCOMPARE(totals, QStringList({"¥6000.00万", "+¥300.00万", "+5.00%"}));
        QVERIFY(page()->compactView()->cards().size() < count);

        auto *area = page()->compactView()->cardList();
        // The cards are asked for anew each time, because scrolling makes new ones. The end is
        // reached when the last card made belongs to the last account.
        const auto lastCardMade = [&] {
            const QList<OverviewCompactCard *> cards = page()->compactView()->cards();
            return !cards.isEmpty() && cards.last()->accountId() == count;
        };
        QVERIFY(ScrollToEnd::until(area, lastCardMade));

        OverviewCompactCard *last = page()->compactView()->cards().last();
        // After scrolling past 600 accounts fewer than 20 cards remain, so those out of view have
        // been given up again.
        QVERIFY(page()->compactView()->cards().size() < 20);
        QTRY_VERIFY2(last->isVisible(), "the last card shown");
        if (!SettledClick::clickWhenSettled(last->findChild<QWidget *>("overviewFoldArrow"), "the last card's fold"))
            return;
        QVERIFY(rig().model().isCollapsed(count));
    }

    // Forty accounts of three hundred days: the last account is reached in the list, and in its detail
    // view the oldest day, compared with none, is reached and confirmed from its mark.
    void theOldestDayOfAnAccountIsReachedAndConfirmed()
    {
        constexpr int count = 40;
        constexpr int days = 300;
        for (int id = 1; id <= count; ++id)
            rig().accounts.append(AccountOverviewRig::account(id, QStringLiteral("账户%1").arg(id), 1, days));
        openLoaded(QSize(600, 900));
        QVERIFY(ScrollToEnd::until(page()->compactView()->cardList(), [&] {
            const QList<OverviewCompactCard *> cards = page()->compactView()->cards();
            return !cards.isEmpty() && cards.last()->accountId() == count;
        }));
        OverviewCompactCard *last = page()->compactView()->cards().last();
        QTRY_VERIFY(last->isVisible());
        last->findChild<QPushButton *>("overviewShowMore")->click();
        QTRY_VERIFY(page()->detailView());
        QCOMPARE(page()->detailView()->accountId(), count);
        QCOMPARE(page()->detailView()->findChild<QLabel *>("overviewDayCount")->text(),
                 QStringLiteral("共 300 个交易日"));
        // As with the cards, boxes are made only for a part of the 300 days.
        QVERIFY(page()->detailView()->dayBoxes().size() < days);

        // The days end on 10 January 2030 and that day counts too, so the first of 300 lies 299
        // days earlier: 17 March 2029, key 20290317.
        const QDate first = QDate(2030, 1, 10).addDays(1 - days);
        const qint64 firstKey = first.year() * 10000 + first.month() * 100 + first.day();
        // The day list scrolls on its own; the condition compares date keys, because boxes are
        // made and given up on the way.
        auto *dayList = page()->detailView()->findChild<QAbstractScrollArea *>("overviewDetailDays");
        QVERIFY(ScrollToEnd::until(dayList, [&] {
            const QList<OverviewDayBox *> boxes = page()->detailView()->dayBoxes();
            return !boxes.isEmpty() && boxes.last()->property("dateKey").toLongLong() == firstKey;
        }));

        OverviewDayBox *oldest = page()->detailView()->dayBoxes().last();
        QVERIFY(page()->detailView()->dayBoxes().size() < 30);
        QTRY_VERIFY(oldest->isVisible());
        // The oldest day has no day before it to be compared with, yet it needs its mark like the
        // others.
        auto *confirm = oldest->findChild<QToolButton *>("overviewDayConfirm");
        QVERIFY(confirm);
        QTRY_VERIFY(confirm->isVisible());
        QTest::mouseClick(confirm, Qt::LeftButton);

        QVERIFY(rig().model().isConfirmed(count, firstKey));
        // The box found before the click is asked again, so confirming must change it in place and
        // not put another in its stead.
        QTRY_VERIFY(oldest->findChild<QLabel *>("overviewDayConfirmed"));
        QTRY_COMPARE(rig().toggleRequests().size(), 1);
        // The account and the day go out in the query; both have to be those of the box clicked,
        // not of the newest day.
        const RecordedRequest sent = rig().toggleRequests().first();
        QCOMPARE(sent.queryValue("accountId"), QString::number(count));
        QCOMPARE(sent.queryValue("dateKey"), QString::number(firstKey));
        // The list stays where it was scrolled to: the day is still the last one shown.
        QCOMPARE(page()->detailView()->dayBoxes().last(), oldest);
        QVERIFY(oldest->isVisible());
    }

    // Given the reorder dialog open, when a reload brings new figures and the user then saves an order,
    // then the accounts take that order and keep the reloaded figures, not those the dialog opened with.
    void anOrderChosenDuringAReloadKeepsTheReloadedFigures()
    {
        rig().accounts = {AccountOverviewRig::account(1, "甲"), AccountOverviewRig::account(2, "乙")};
        openLoaded(QSize(600, 900), true);
        // The number is copied out, because the reload replaces what the model holds.
        const double before = rig().model().item(1)->totalAsset;
        toolButton("overviewReorder")->click();
        MobileReorderList *list = nullptr;
        QTRY_VERIFY((list = rig().host->window()->findChild<MobileReorderList *>("overviewReorderList")));
        QTRY_VERIFY(list->isVisible());
        // toObject() returns a copy, so the changed account has to be put back into the array
        // before the reload asks for it.
        QJsonObject richer = rig().accounts.at(0).toObject();
        richer.insert(QStringLiteral("totalAsset"), 990000);
        rig().accounts.replace(0, richer);
        // Emits the signal a server message would cause; the model reloads while the dialog is
        // still open.
        emit PushService::instance().events(QJsonObject{{"type", "ACCOUNT_DATA_UPDATED"}, {"accountId", 1}});
        QTRY_VERIFY(rig().model().item(1)->totalAsset != before);
        const double reloaded = rig().model().item(1)->totalAsset;

        dragFirstBelowSecondAndFinish(list);

        QTRY_COMPARE(rig().shownIds(), QList<qint64>({2, 1}));
        // The dialog was opened with the old figures. Saving from it may pass on the order alone;
        // writing back its own accounts would undo the reload.
        QCOMPARE(rig().model().item(1)->totalAsset, reloaded);
        QCOMPARE(AccountOverviewRig::preference("account_overview_order").toString(), QStringLiteral("2,1"));
    }

    // Given an order stored before and a preference folder that has become a file, when the user puts an
    // account first and the overview reloads, then the order chosen stays: the older one still stored does
    // not come back.
    void anOrderThatCannotBeStoredOutlivesAReload()
    {
        rig().accounts = {AccountOverviewRig::account(1, "甲"), AccountOverviewRig::account(2, "乙"),
                          AccountOverviewRig::account(3, "丙")};
        // This older order stays in the store. It is what a reload would bring back if it trusted
        // the store more than the user's latest choice.
        AccountOverviewRig::setPreference("account_overview_order", "1,2,3");
        openLoaded(QSize(600, 900), true);
        // The folder is blocked only after the overview has opened, so reading the stored order
        // works and just the saving that follows fails.
        const QString folder = QFileInfo(StorageUtils::preferences().fileName()).absolutePath();
        const BlockedFolder blocked(folder);
        QVERIFY(blocked.blocked());
        toolButton("overviewReorder")->click();
        MobileReorderList *list = nullptr;
        QTRY_VERIFY((list = rig().host->window()->findChild<MobileReorderList *>("overviewReorderList")));
        QTRY_VERIFY(list->isVisible());
        dragFirstBelowSecondAndFinish(list);
        // The new order is shown although it could not be written.
        QTRY_COMPARE(rig().shownIds(), QList<qint64>({2, 1, 3}));
        // Counted before the message is sent, so that the wait below recognises the request it
        // causes.
        const qsizetype asked = rig().overviewRequests().size();

        emit PushService::instance().events(QJsonObject{{"type", "ACCOUNT_DATA_UPDATED"}, {"accountId", 1}});

        // First the new request, then the end of the fetch: the second wait alone would pass
        // before the reload has begun, and the order would be checked too early.
        QTRY_VERIFY(rig().overviewRequests().size() > asked);
        QTRY_VERIFY(!rig().model().isFetching());
        QCOMPARE(rig().shownIds(), QList<qint64>({2, 1, 3}));
    }

    // The reorder dialog of many accounts makes its lines as it is scrolled: the last account is reached
    // and moved, and "完成" keeps every other account in its order.
    void theReorderDialogReachesAndMovesTheLastAccount()
    {
        constexpr int count = 300;
        for (int id = 1; id <= count; ++id)
            rig().accounts.append(AccountOverviewRig::account(id, QStringLiteral("账户%1").arg(id), 1, 1));
        openLoaded(QSize(600, 900), true);
        toolButton("overviewReorder")->click();

        MobileReorderList *list = nullptr;
        QTRY_VERIFY((list = rig().host->window()->findChild<MobileReorderList *>("overviewReorderList")));
        QTRY_VERIFY(list->isVisible());
        // The list knows its 300 lines, but has made widgets for only some of them.
        QCOMPARE(list->rowCount(), count);
        QVERIFY(list->madeRows().size() < count);
        // The id is read from the row's property; scrolling goes on until the last row made is
        // that of account 300.
        QVERIFY(ScrollToEnd::until(list->scrollArea(), [&] {
            const QList<QWidget *> rows = list->madeRows();
            return !rows.isEmpty() && rows.last()->property("accountId").toLongLong() == count;
        }));

        const QList<QWidget *> rows = list->madeRows();
        QWidget *lastRow = rows.last();
        QTRY_VERIFY(lastRow->isVisible());
        QWidget *handle = lastRow->findChild<QLabel *>("overviewReorderHandle");
        // The row before the last, account 299. The list has at least two rows made at this point,
        // so the index is valid.
        QWidget *above = rows.at(rows.size() - 2);
        sendMouse(handle, QEvent::MouseButtonPress, handle->rect().center(), Qt::LeftButton);
        // Ten pixels above that row's centre, the mirror of the drag used elsewhere, so that the
        // last account lands before it.
        const QPoint higher = handle->mapFrom(above->parentWidget(), above->geometry().center() - QPoint(0, 10));
        sendMouse(handle, QEvent::MouseMove, higher, Qt::LeftButton);
        sendMouse(handle, QEvent::MouseButtonRelease, higher, Qt::NoButton);
        for (QPushButton *each : rig().host->window()->findChildren<QPushButton *>()) {
            if (each->text() == QStringLiteral("完成") && each->isVisible())
                each->click();
        }

        // Expected are 1 to 298, then 300 and 299. The accounts whose lines were given up or never
        // looked at have to be in the saved order too, not just those with a widget.
        QList<qint64> order;
        for (int id = 1; id <= count - 2; ++id)
            order.append(id);
        order << count << count - 1;
        QTRY_COMPARE(rig().shownIds(), order);
        QStringList saved;
        for (const qint64 id : order)
            saved.append(QString::number(id));
        QCOMPARE(AccountOverviewRig::preference("account_overview_order").toString(), saved.join(','));
    }

    void theTitleBarOffersReorderOnlyInTheCompactLayout()
    {
        rig().accounts = {AccountOverviewRig::account(1, "甲")};
        openLoaded(QSize(1200, 800), true);
        // The title bar is shown, so a null here means that the button is not offered in the wide
        // layout, where cards are dragged by their handles.
        QVERIFY(!toolButton("overviewReorder"));
        QVERIFY(toolButton("overviewRefresh")->isEnabled());
        QCOMPARE(toolButton("overviewRefresh")->toolTip(), QStringLiteral("刷新"));
        bool title = false;
        for (QLabel *label : page()->findChildren<QLabel *>())
            title = title || label->text() == QStringLiteral("账户总览");
        QVERIFY(title);
    }
};

VORNIC_TEST_MAIN(AccountOverviewViewsTest)
#include "tst_account_overview_views.moc"
