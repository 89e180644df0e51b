/*
 * Drives the trade record page and the trade form against a fake HTTP server and compares what
 * they show with what they send. init() gives the server its default answers, a test swaps in its
 * own where it needs them, and openRecords() or openForm() then puts a page on the rig's
 * navigator. The answers have to be in place before the page opens, because opening the record
 * page starts its loads. From there a test works the widgets and reads the result from the
 * recorded requests, the table, the notes and the dialogs. The rig, the account list and the
 * pointers to the two pages are the state the tests share.
 */
#include "shared/widgets/account_list_model.h"
#include "shared/theme/app_theme.h"
#include "app_simple/widgets/trade_form_field.h"
#include "shared/widgets/table/fluent_table.h"
#include "shared/widgets/table/fluent_table_view.h"
#include "shared/widgets/load_state_view.h"
#include "shared/widgets/platform_button.h"
#include "shared/widgets/text_badge.h"
#include "trade/presentation/trade_edit_arguments.h"
#include "trade/presentation/trade_edit_page.h"
#include "trade/presentation/trade_record_page.h"
#include "trade/presentation/widgets/trade_record_filters.h"
#include "trade/presentation/widgets/trade_record_pager.h"
#include "trade/records_page_rig.h"
#include "support/client_replies.h"
#include "support/deferred_reply_releases.h"
#include "support/open_dialogs.h"
#include "support/posted_work.h"
#include "support/settled_click.h"
#include "support/test_main.h"
#include "support/text_entry.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

#include <memory>

namespace {

// These are bare paths. Handlers, ClientReplies and answeredTo() take them through
// RecordsPageRig::api(), while rig.requests() takes them as they stand; mixing the two up would
// make a count of zero pass for the wrong reason.
const QString accountsPath = QStringLiteral("/account/list");
const QString kRecordsListPath = QStringLiteral("/stock/trade/list");
const QString kRecordsCreatePath = QStringLiteral("/stock/trade/create");
const QString kRecordsEditPath = QStringLiteral("/stock/trade/edit");
const QString kRecordsDeletePath = QStringLiteral("/stock/trade/delete");
const QString kRecordsExportPath = QStringLiteral("/stock/trade/export");

// The status is 1 to agree with the page's account request, which asks for status=1.
QJsonObject accountJson(qint64 id, const QString &name)
{
    return QJsonObject{{"id", id}, {"accountName", name}, {"status", 1}};
}

// The figures agree with each other for a purchase: 1422.5 × 100 = 142250, and with the fee of
// 42.68 and no duty the total is 142292.68. Another type or code changes that one value and leaves
// the figures alone.
QJsonObject recordJson(qint64 id, const QString &type = QStringLiteral("买入"), const QString &code = QStringLiteral("SH600519"))
{
    return QJsonObject{{"id", id},          {"accountId", 1},       {"stockCode", code},
                       {"stockName", QStringLiteral("贵州茅台")}, {"tradeType", type}, {"price", 1422.5},
                       {"quantity", 100},   {"amount", 142250},     {"fee", 42.68},
                       {"stampDuty", 0},    {"totalCost", 142292.68}, {"tradeDate", "2024-03-05 10:01:02"}};
}

// The ids run on from firstId, so trades(5, 21) holds 21 to 25 and a test can tell from an id
// which answer a row came from.
QJsonArray trades(int count, qint64 firstId = 1)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(recordJson(firstId + i));
    return list;
}

// The trade the editing tests open. Its id 77 is expected in the PUT's query, and its time has
// seconds, which a new trade's time does not.
Trade storedTrade()
{
    Trade trade;
    trade.id = 77;
    trade.accountId = 1;
    trade.stockCode = QStringLiteral("SZ000001");
    trade.stockName = QStringLiteral("平安银行");
    trade.tradeType = QStringLiteral("卖出");
    trade.price = 12.5;
    trade.quantity = 300;
    trade.tradeDate = QStringLiteral("2024-03-05 10:01:02");
    trade.remark = QStringLiteral("止盈");
    return trade;
}

} // namespace

class TradePagesTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and again for each data row, so an answer
    // replaced by one test does not reach the next.
    void init()
    {
        // A server that cannot start skips the test instead of failing it, and QSKIP returns from
        // here before any handler is set.
        if (!rig.start())
            QSKIP(qPrintable(rig.fixture.errorString()));
        accounts = QJsonArray{accountJson(1, QStringLiteral("主账户")), accountJson(2, QStringLiteral("备用"))};
        // The handler reads the member when a request comes in, not when it is registered. A test
        // can therefore assign another list to `accounts` before it opens the page and needs no
        // handler of its own.
        rig.server().setHandler("GET", RecordsPageRig::api(accountsPath),
                                [this](const RecordedRequest &) { return FakeReply::envelope(accounts); });
        rig.server().setHandler("GET", RecordsPageRig::api(kRecordsListPath),
                                [](const RecordedRequest &) { return FakeReply::envelope(trades(3)); });
        // Tests that leave a form opened on its own through "返回列表" need this route: the navigator
        // has no list beneath the form then and makes one here.
        rig.routes.insert(QStringLiteral("/trade/record"), [](const QVariant &) { return new TradeRecordPage; });
    }

    void cleanup() { rig.stop(); }

    // ---- the trade record page

    void firstLoadTakesTheFirstAccountAndTheLastThirtyDays()
    {
        // Returns once the first list request has been recorded, so first() below has an element
        // to give.
        openRecords();
        QCOMPARE(rig.requests("GET", accountsPath).first().queryValue(QStringLiteral("status")), QStringLiteral("1"));
        const RecordedRequest load = rig.requests("GET", kRecordsListPath).first();
        QCOMPARE(load.queryValue(QStringLiteral("accountId")), QStringLiteral("1"));
        // The expected day is 2025-06-18, the one a new trade form shows as well. Thirty days back
        // from it: 18 days lead to 31 May, 12 more to 19 May.
        QCOMPARE(load.queryValue(QStringLiteral("startDate")), QStringLiteral("2025-05-19"));
        QCOMPARE(load.queryValue(QStringLiteral("endDate")), QStringLiteral("2025-06-18"));
        QCOMPARE(load.queryValue(QStringLiteral("page")), QStringLiteral("1"));
        QCOMPARE(load.queryValue(QStringLiteral("pageSize")), QStringLiteral("20"));
        // A filter that is not set is left out of the query altogether; an empty value would fail
        // here.
        QVERIFY(!load.query.hasQueryItem(QStringLiteral("tradeType")));
        QVERIFY(!load.query.hasQueryItem(QStringLiteral("stockCode")));
        QCOMPARE(records->selectedAccountId(), std::optional<qint64>(1));
    }

    void cellsShowTheTrade()
    {
        // One trade of each type is needed, since the badge colours of both are compared below.
        QJsonArray list = trades(2);
        list.replace(1, recordJson(2, QStringLiteral("卖出")));
        rig.server().setReply("GET", RecordsPageRig::api(kRecordsListPath), FakeReply::envelope(list));
        openRecords();
        QTRY_COMPARE(table()->items().size(), 2);
        QCOMPARE(cell(0, 0), QStringLiteral("1"));
        QCOMPARE(cell(1, 0), QStringLiteral("2"));
        QCOMPARE(cell(0, 1), QStringLiteral("2024-03-05"));
        // Prices and amounts have three decimals, so 1422.5 reads 1422.500. Amounts also get the
        // currency sign and grouped thousands, while the quantity stays a bare whole number.
        QCOMPARE(cell(0, 5), QStringLiteral("1422.500"));
        QCOMPARE(cell(0, 6), QStringLiteral("100"));
        QCOMPARE(cell(0, 7), QStringLiteral("¥142,250.000"));
        QCOMPARE(cell(0, 8), QStringLiteral("¥42.680"));
        QCOMPARE(cell(0, 11), QStringLiteral("-"));
        // Badges are gathered by their text, so the check does not depend on the column they sit
        // in. If one is missing, value() gives an invalid QColor, which does not match a theme
        // colour.
        QHash<QString, QColor> grounds;
        for (const TextBadge *badge : table()->findChildren<TextBadge *>())
            grounds.insert(badge->text(), badge->ground());
        QCOMPARE(grounds.value(QStringLiteral("买入")), AppTheme::success());
        QCOMPARE(grounds.value(QStringLiteral("卖出")), AppTheme::errorRed());
    }

    void filtersReachTheQuery()
    {
        openRecords();
        // Setting the code sends nothing. The change of type on the next line starts the load,
        // which takes the code with it, so the two changes make one request and the count goes
        // from 1 to 2.
        filters()->stockCodeEdit()->setText(QStringLiteral("  SZ000001 "));
        filters()->tradeTypeList()->setCurrentText(QStringLiteral("买入"));
        QTRY_COMPARE(rig.requests("GET", kRecordsListPath).size(), 2);
        RecordedRequest load = rig.requests("GET", kRecordsListPath).last();
        QCOMPARE(load.queryValue(QStringLiteral("tradeType")), QStringLiteral("买入"));
        QCOMPARE(load.queryValue(QStringLiteral("stockCode")), QStringLiteral("SZ000001"));
        // Blanks alone are trimmed to nothing and "全部" stands for no type, so both keys must
        // disappear from the query again.
        filters()->stockCodeEdit()->setText(QStringLiteral("   "));
        filters()->tradeTypeList()->setCurrentText(QStringLiteral("全部"));
        QTRY_COMPARE(rig.requests("GET", kRecordsListPath).size(), 3);
        load = rig.requests("GET", kRecordsListPath).last();
        QVERIFY(!load.query.hasQueryItem(QStringLiteral("tradeType")));
        QVERIFY(!load.query.hasQueryItem(QStringLiteral("stockCode")));
    }

    // Picked dates and a typed code load nothing by themselves: "筛选" loads with them.
    void filterLoadsWithThePickedDatesAndTheTypedCode()
    {
        openRecords();
        // Made after the first load, so that load is not in its count and the 0 expected below
        // covers what the filters do from here on.
        const ClientReplies replies;
        filters()->setStartDate(QDate(2025, 1, 2));
        filters()->stockCodeEdit()->setText(QStringLiteral(" SH600519 "));
        // Queued work has to run before the count is read: a load started from a posted event
        // would otherwise come too late to be seen, and the zero would prove nothing.
        QVERIFY(PostedWork::run());
        QCOMPARE(replies.madeTo("GET", RecordsPageRig::api(kRecordsListPath)), 0);
        QCOMPARE(rig.requests("GET", kRecordsListPath).size(), 1);
        RecordsPageRig::click(records->findChild<QPushButton *>(QStringLiteral("filterButton")));
        QTRY_COMPARE(rig.requests("GET", kRecordsListPath).size(), 2);
        const RecordedRequest load = rig.requests("GET", kRecordsListPath).last();
        QCOMPARE(load.queryValue(QStringLiteral("startDate")), QStringLiteral("2025-01-02"));
        // The end date was not touched and keeps its default, although the start date has moved.
        QCOMPARE(load.queryValue(QStringLiteral("endDate")), QStringLiteral("2025-06-18"));
        QCOMPARE(load.queryValue(QStringLiteral("stockCode")), QStringLiteral("SH600519"));
        QCOMPARE(load.queryValue(QStringLiteral("page")), QStringLiteral("1"));
    }

    void aFullPageOffersTheNextAndAFilterChangeGoesBackToPageOne()
    {
        // Page one holds 20 trades, as many as the page size asked for, so a next page may exist.
        // Page two holds 5, fewer than the size, which marks it as the last.
        rig.server().setHandler("GET", RecordsPageRig::api(kRecordsListPath), [](const RecordedRequest &request) {
            const bool first = request.queryValue(QStringLiteral("page")) == QStringLiteral("1");
            return FakeReply::envelope(first ? trades(20) : trades(5, 21));
        });
        openRecords();
        QTRY_COMPARE(table()->items().size(), 20);
        QTRY_VERIFY(pager()->nextButton()->isEnabled());
        QVERIFY(!pager()->previousButton()->isEnabled());
        QCOMPARE(pager()->pageText(), QStringLiteral("第 1 页"));
        RecordsPageRig::click(pager()->nextButton());
        QTRY_COMPARE(table()->items().size(), 5);
        QCOMPARE(rig.requests("GET", kRecordsListPath).last().queryValue(QStringLiteral("page")), QStringLiteral("2"));
        QCOMPARE(pager()->pageText(), QStringLiteral("第 2 页"));
        QVERIFY(!pager()->nextButton()->isEnabled());
        QVERIFY(pager()->previousButton()->isEnabled());
        // Twenty trades come before this one, and trades(5, 21) starts at id 21 too, so the first
        // cell reads 21.
        QCOMPARE(cell(0, 0), QStringLiteral("21"));
        // This is the third load: opening made the first and the next button the second. It has to
        // ask for page 1, since page 2 of the old filter may not exist under the new one.
        filters()->tradeTypeList()->setCurrentText(QStringLiteral("卖出"));
        QTRY_COMPARE(rig.requests("GET", kRecordsListPath).size(), 3);
        QCOMPARE(rig.requests("GET", kRecordsListPath).last().queryValue(QStringLiteral("page")), QStringLiteral("1"));
    }

    void anEmptyLaterPageKeepsThePager()
    {
        // The journal here ends exactly at a full page. Twenty trades on page one offer a next
        // page, and that page turns out to be empty.
        rig.server().setHandler("GET", RecordsPageRig::api(kRecordsListPath), [](const RecordedRequest &request) {
            const bool first = request.queryValue(QStringLiteral("page")) == QStringLiteral("1");
            return FakeReply::envelope(first ? trades(20) : QJsonArray{});
        });
        openRecords();
        QTRY_VERIFY(pager()->nextButton()->isEnabled());
        RecordsPageRig::click(pager()->nextButton());
        QTRY_COMPARE(table()->items().size(), 0);
        // If the pager were hidden along with the missing rows, there would be no way back from
        // the empty page to page one.
        QTRY_VERIFY(pager()->isVisible());
        QVERIFY(pager()->previousButton()->isEnabled());
    }

    void onlyTheNewestLoadIsDrawn()
    {
        // The first account's load is held by the server while the second's is answered at once,
        // so the older answer arrives last. The sizes and ids differ (4 from 100, 2 from 200),
        // which shows whose trades are drawn.
        rig.server().setHandler("GET", RecordsPageRig::api(kRecordsListPath), [](const RecordedRequest &request) {
            const bool slow = request.queryValue(QStringLiteral("accountId")) == QStringLiteral("1");
            FakeReply reply = FakeReply::envelope(slow ? trades(4, 100) : trades(2, 200));
            return slow ? reply.heldBack() : reply;
        });
        // Does not wait for the first load here; the test waits for the two accounts instead,
        // because it needs the second one to switch to.
        openRecords(false);
        QTRY_COMPARE(filters()->accountList()->count(), 2);
        filters()->accountList()->setCurrentIndex(1);
        QTRY_COMPARE(table()->items().size(), 2);
        // The first account's load answers last.
        QTRY_COMPARE(rig.server().heldCount(), 1);
        rig.server().releaseHeld();
        // Two answers went out for this path: the second account's straight away and the released
        // one of the first account. The table must still hold the second account's trades after
        // that.
        QTRY_COMPARE(rig.server().answeredTo("GET", RecordsPageRig::api(kRecordsListPath)).size(), 2);
        QCOMPARE(table()->items().size(), 2);
        QCOMPARE(table()->items().first().id, 200);
    }

    // A server may list tens of thousands of accounts: the account box is a view over a model of them,
    // which makes nothing per account, and the one picked is the one loaded.
    void theAccountBoxListsManyAccountsThroughAModel()
    {
        // Replaced before the page opens, since the page reads the list when it loads. The ids
        // start at 1, so an account's index in the box is its id less one.
        accounts = QJsonArray{};
        for (qint64 id = 1; id <= 5000; ++id)
            accounts.append(accountJson(id, QStringLiteral("账户%1").arg(id)));
        openRecords();
        QTRY_COMPARE(filters()->accountList()->count(), 5000);
        // A combo box filled item by item has Qt's own standard model, for which this cast gives
        // null.
        auto *model = qobject_cast<AccountListModel *>(filters()->accountList()->model());
        QVERIFY(model);
        QCOMPARE(model->accounts().size(), 5000);
        QCOMPARE(filters()->accountList()->currentText(), QStringLiteral("账户1"));

        // Index 4320 is the account with id 4321, which the query below has to name.
        filters()->accountList()->setCurrentIndex(4320);

        QTRY_COMPARE(rig.requests("GET", kRecordsListPath).size(), 2);
        QCOMPARE(rig.requests("GET", kRecordsListPath).last().queryValue(QStringLiteral("accountId")),
                 QStringLiteral("4321"));
        QCOMPARE(records->selectedAccountId(), std::optional<qint64>(4321));
    }

    // A delete the server answers with code 200 is done, whatever its `data` holds: the page says so and the
    // list, read again, no longer has the trade.
    void deleteAfterConfirmingAndReload_data()
    {
        // The whole body is given as raw bytes, so a row can set the type of `data` or leave the
        // key out.
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("data true") << QByteArray(R"({"code":200,"msg":"success","data":true})");
        QTest::newRow("data 1") << QByteArray(R"({"code":200,"msg":"success","data":1})");
        QTest::newRow("data \"ok\"") << QByteArray(R"({"code":200,"msg":"success","data":"ok"})");
        QTest::newRow("data {}") << QByteArray(R"({"code":200,"msg":"success","data":{}})");
        QTest::newRow("data null") << QByteArray(R"({"code":200,"msg":"success","data":null})");
        QTest::newRow("data missing") << QByteArray(R"({"code":200,"msg":"success"})");
    }

    void deleteAfterConfirmingAndReload()
    {
        QFETCH(QByteArray, answer);
        // Shared between the two handlers, which the server keeps beyond this scope: the DELETE
        // handler adds to the list and the GET handler reads it. A local captured by reference
        // would not live long enough.
        auto deleted = std::make_shared<QList<qint64>>();
        // Each request builds the list anew from ids 1 to 3 and drops the deleted ones, so after a
        // delete of 2 the page can show 1 and 3 only by reading the list again.
        rig.server().setHandler("GET", RecordsPageRig::api(kRecordsListPath), [deleted](const RecordedRequest &) {
            QJsonArray kept;
            for (const QJsonValue &trade : trades(3)) {
                if (!deleted->contains(trade.toObject().value("id").toInteger()))
                    kept.append(trade);
            }
            return FakeReply::envelope(kept);
        });
        rig.server().setHandler("DELETE", RecordsPageRig::api(kRecordsDeletePath),
                                [deleted, answer](const RecordedRequest &request) {
                                    deleted->append(request.queryValue(QStringLiteral("id")).toLongLong());
                                    // Sends the row's bytes unchanged with HTTP status 200, so the
                                    // page has just the code inside the body to go by.
                                    return FakeReply::raw(200, answer, "application/json");
                                });
        openRecords();
        QTRY_COMPARE(table()->items().size(), 3);
        // The button's name carries the trade's id, not its row, so this presses the one of trade
        // 2.
        RecordsPageRig::click(RecordsPageRig::shown<QPushButton>(table(), QStringLiteral("trade-2-Delete")));
        const QString warning = QStringLiteral("删除后交易记录将永久删除，是否继续？");
        QVERIFY(RecordsPageRig::answerWhenShown(warning, QStringLiteral("删除")));
        QTRY_COMPARE(rig.requests("DELETE", kRecordsDeletePath).size(), 1);
        QCOMPARE(rig.requests("DELETE", kRecordsDeletePath).first().queryValue(QStringLiteral("id")), QStringLiteral("2"));
        QTRY_COMPARE(table()->items().size(), 2);
        // One load from opening and one after the delete; a third would mean the list is read
        // twice for one change.
        QCOMPARE(rig.requests("GET", kRecordsListPath).size(), 2);
        QCOMPARE(table()->items().at(0).id, 1);
        QCOMPARE(table()->items().at(1).id, 3);
        QVERIFY(rig.notes().contains(QStringLiteral("交易记录删除成功")));
        // The success note alone is not enough: a page that also complained about the shape of
        // `data` would pass the check above. The joined notes are printed when this fails.
        QVERIFY2(!rig.notes().join(u'|').contains(QStringLiteral("失败")), qPrintable(rig.notes().join(u'|')));
        QCOMPARE(RecordsPageRig::errorDialogText(), QString());
    }

    void exportShowsTheServersText()
    {
        // The text has markup in it on purpose, so that showing it as rich text would change what
        // the user reads.
        rig.server().setReply("POST", RecordsPageRig::api(kRecordsExportPath),
                              FakeReply::envelope(QStringLiteral("/exports/<b>记录</b>.xlsx")));
        openRecords();
        // The code is typed without pressing "筛选", and the body expected below has no key for it.
        filters()->stockCodeEdit()->setText(QStringLiteral("SH600519"));
        RecordsPageRig::click(records->findChild<QPushButton *>(QStringLiteral("exportButton")));
        const QString shown = QStringLiteral("交易记录已导出至：/exports/<b>记录</b>.xlsx");
        QTRY_VERIFY(RecordsPageRig::dialogWith(shown));
        // The export leaves the trades the list showed.
        QCOMPARE(records->findChild<LoadStateView *>()->state(), LoadStateView::State::Content);
        QCOMPARE(table()->items().size(), 3);
        const QJsonObject body = rig.requests("POST", kRecordsExportPath).first().jsonBody().toObject();
        // The whole object is compared, so a key too many fails as well. The extra parentheses
        // keep the macro from splitting the braces at their commas.
        QCOMPARE(body, (QJsonObject{{"accountId", 1}, {"startDate", "2025-05-19"}, {"endDate", "2025-06-18"}}));
        // A QLabel left on its default of automatic format would take the <b> for rich text,
        // though text() would still return the same string. That is why the format is checked as
        // well.
        for (const QLabel *label : RecordsPageRig::dialogWith(shown)->findChildren<QLabel *>()) {
            if (label->text() == shown)
                QCOMPARE(label->textFormat(), Qt::PlainText);
        }
    }

    // A journal that goes back to the nineties: the start date is picked in 1999, and "筛选" lists the trade
    // of that year and "导出Excel" exports from that day.
    void aTradeOf1999IsListedAndExported()
    {
        // Trade 5 lies in 1999, and trade 6 keeps the default date of 2024-03-05. Both are outside
        // the range the page opens with.
        QJsonObject old = recordJson(5);
        old.insert("tradeDate", "1999-03-05 10:01:02");
        const QJsonArray journal{old, recordJson(6)};
        // Stands in for the server's own filtering by date. The first ten characters are the day,
        // and days written year first sort as text in the order of time, so plain string
        // comparison is enough.
        rig.server().setHandler("GET", RecordsPageRig::api(kRecordsListPath), [journal](const RecordedRequest &request) {
            const QString start = request.queryValue(QStringLiteral("startDate"));
            const QString end = request.queryValue(QStringLiteral("endDate"));
            QJsonArray listed;
            for (const QJsonValue &trade : journal) {
                const QString day = trade.toObject().value("tradeDate").toString().left(10);
                if (day >= start && day <= end)
                    listed.append(trade);
            }
            return FakeReply::envelope(listed);
        });
        rig.server().setReply("POST", RecordsPageRig::api(kRecordsExportPath),
                              FakeReply::envelope(QStringLiteral("/exports/1999.xlsx")));
        openRecords();
        QTRY_COMPARE(records->findChild<LoadStateView *>()->state(), LoadStateView::State::Content);
        // Neither trade lies between 2025-05-19 and 2025-06-18. An empty answer is still a loaded
        // list, so the state is Content and not Error.
        QCOMPARE(table()->items().size(), 0);

        pickDay(filters()->findChild<QLineEdit *>(QStringLiteral("startDate")), QDate(1999, 1, 4));
        // A failed check inside pickDay() returns from pickDay() only, so the test has to stop
        // itself here.
        if (QTest::currentTestFailed())
            return;

        QTRY_COMPARE(filters()->startDate(), QStringLiteral("1999-01-04"));
        RecordsPageRig::click(records->findChild<QPushButton *>(QStringLiteral("filterButton")));
        // With the start at 1999-01-04 and the end still at 2025-06-18 the range takes in both
        // trades.
        QTRY_COMPARE(table()->items().size(), 2);
        QCOMPARE(rig.requests("GET", kRecordsListPath).last().queryValue(QStringLiteral("startDate")),
                 QStringLiteral("1999-01-04"));
        QCOMPARE(table()->items().at(0).id, 5);
        QCOMPARE(cell(0, 1), QStringLiteral("1999-03-05"));

        RecordsPageRig::click(records->findChild<QPushButton *>(QStringLiteral("exportButton")));
        QTRY_VERIFY(RecordsPageRig::dialogWith(QStringLiteral("交易记录已导出至：/exports/1999.xlsx")));
        const QJsonObject body = rig.requests("POST", kRecordsExportPath).first().jsonBody().toObject();
        QCOMPARE(body, (QJsonObject{{"accountId", 1}, {"startDate", "1999-01-04"}, {"endDate", "2025-06-18"}}));
    }

    // A change that fails is told in a note over the list, which keeps the trades it showed.
    void aFailedChangeKeepsTheListAndSaysWhy_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        // The row supplies the method and path used both to set the refusal and to count the
        // requests afterwards.
        QTest::newRow("删除") << QStringLiteral("DELETE") << kRecordsDeletePath << QStringLiteral("记录已被锁定");
        QTest::newRow("导出Excel") << QStringLiteral("POST") << kRecordsExportPath << QStringLiteral("导出服务繁忙");
    }

    void aFailedChangeKeepsTheListAndSaysWhy()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, message);
        // The refusal carries code 500 and the row's own message, which is looked for in the
        // notes. The list's handler from init() still answers, so just the change fails.
        rig.server().setReply(method, RecordsPageRig::api(path), FakeReply::envelope(QJsonValue(), 500, message));
        openRecords();
        QTRY_COMPARE(table()->items().size(), 3);
        // A delete is sent once the warning has been confirmed, while an export goes out on the
        // first click.
        if (method == QStringLiteral("DELETE")) {
            RecordsPageRig::click(RecordsPageRig::shown<QPushButton>(table(), QStringLiteral("trade-2-Delete")));
            QVERIFY(RecordsPageRig::answerWhenShown(QStringLiteral("删除后交易记录将永久删除，是否继续？"),
                                                    QStringLiteral("删除")));
        } else {
            RecordsPageRig::click(records->findChild<QPushButton *>(QStringLiteral("exportButton")));
        }

        // Waits for the note first: the answer arrives some time after the click, and the state
        // checked before it would be the one from before the change.
        QTRY_VERIFY(rig.notes().join(QLatin1Char('\n')).contains(message));
        auto *area = records->findChild<LoadStateView *>();
        QCOMPARE(area->state(), LoadStateView::State::Content);
        QVERIFY(table()->isVisible());
        QCOMPARE(table()->items().size(), 3);
        // The refused change was sent once and is not repeated by itself.
        QCOMPARE(rig.requests(method, path).size(), 1);
    }

    // A list that did not load says why in its place, with "重试" that loads it again.
    void aFailedLoadSaysWhyAndRetries()
    {
        // The handler holds a copy of the pointer, so the test can let the server recover later by
        // changing the value, without setting a new handler.
        auto failing = std::make_shared<bool>(true);
        rig.server().setHandler("GET", RecordsPageRig::api(kRecordsListPath), [failing](const RecordedRequest &) {
            return *failing ? FakeReply::envelope(QJsonValue(), 500, QStringLiteral("查询超时"))
                            : FakeReply::envelope(trades(3));
        });
        openRecords();
        auto *area = records->findChild<LoadStateView *>();
        // openRecords() returns when the request is recorded, which can be before the page has its
        // answer, so the state is waited for.
        QTRY_COMPARE(area->state(), LoadStateView::State::Error);
        auto *message = area->findChild<QLabel *>(QStringLiteral("errorMessage"));
        QVERIFY(message->isVisible());
        QVERIFY2(message->text().contains(QStringLiteral("查询超时")), qPrintable(message->text()));
        QVERIFY(!table()->isVisible());
        *failing = false;
        // The server answers properly from here on, so the retry's outcome depends on the button
        // really loading again.
        RecordsPageRig::click(RecordsPageRig::shown<QPushButton>(area, QStringLiteral("retryButton")));

        QTRY_COMPARE(area->state(), LoadStateView::State::Content);
        QCOMPARE(table()->items().size(), 3);
        // A failed load is told in the list's place and not in a note, unlike a failed delete or
        // export.
        QVERIFY(rig.notes().isEmpty());
    }

    void withoutAnEnabledAccountNothingLoads()
    {
        accounts = QJsonArray{};
        // Made before the page opens, so that it sees the reply to the account request.
        const DeferredReplyReleases releases;
        // The helper must not wait here: it waits for a list request, and this test expects none.
        openRecords(false);
        // The page has the empty account list.
        QTRY_COMPARE(releases.paths().count(RecordsPageRig::api(accountsPath)), 1);
        // Checked after the page has dealt with the account reply. Earlier, an empty list of
        // requests could just mean the page was still waiting for its accounts.
        QVERIFY(rig.requests("GET", kRecordsListPath).isEmpty());
        for (const QString &name : {QStringLiteral("exportButton"), QStringLiteral("manualEntryButton")}) {
            RecordsPageRig::click(records->findChild<QPushButton *>(name));
            QCOMPARE(RecordsPageRig::errorDialogText(), QStringLiteral("提示：请先选择账户"));
            // Closed inside the loop so that the second button's message is its own and not the
            // one the first left open.
            RecordsPageRig::closeErrorDialogs();
        }
        QVERIFY(rig.requests("POST", kRecordsExportPath).isEmpty());
    }

    // ---- the trade form

    void previewFollowsTheFigures_data()
    {
        // The columns are the side, the two figures as typed, and the four preview lines in their
        // order: amount, fee, duty, total.
        QTest::addColumn<bool>("sell");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QStringList>("shown");
        // 10 × 100 gives 1,000. At the large sell's rate the fee would be 0.30, so the minimum of
        // 5 applies. A purchase has no duty and adds the fee: 1,005.
        QTest::newRow("buy under the minimum fee")
            << false << "10" << "100"
            << QStringList{"成交金额：¥1,000.000", "手续费：¥5.000", "印花税：¥0.000", "总成本：¥1,005.000"};
        // A sale also pays duty, 0.50 on 1,000, and its costs come off the amount: 1000 - 5 - 0.5
        // = 994.5.
        QTest::newRow("sell under the minimum fee")
            << true << "10" << "100"
            << QStringList{"成交金额：¥1,000.000", "手续费：¥5.000", "印花税：¥0.500", "总成本：¥994.500"};
        // Here the fee is above its minimum: 30 on 100,000 is 0.03 percent. The duty of 50 is 0.05
        // percent, and 100000 - 30 - 50 = 99920.
        QTest::newRow("large sell")
            << true << "100" << "1000"
            << QStringList{"成交金额：¥100,000.000", "手续费：¥30.000", "印花税：¥50.000", "总成本：¥99,920.000"};
        // A figure the form cannot read gives no amount, so no fee either: the figures of an empty form.
        const QStringList nothing{"成交金额：¥0.000", "手续费：¥0.000", "印花税：¥0.000", "总成本：¥0.000"};
        // Each of these rows must also be free of the minimum fee: with no amount the fee is 0 and
        // not 5.
        QTest::newRow("part of a share") << false << "10" << "1.5" << nothing;
        QTest::newRow("a price out of range") << false << "9999999999999999999999" << "1" << nothing;
        QTest::newRow("a sell at a price out of range") << true << "9999999999999999999999" << "100" << nothing;
        QTest::newRow("a price with four decimals") << false << "10.1234" << "100" << nothing;
        QTest::newRow("an amount too large to write") << false << "99999999999999" << "100" << nothing;
    }

    void previewFollowsTheFigures()
    {
        QFETCH(bool, sell);
        QFETCH(QString, price);
        QFETCH(QString, quantity);
        QFETCH(QStringList, shown);
        openForm(TradeEditArguments{1, std::nullopt});
        // Buying is the side a new form starts with, so just the sale needs a click.
        if (sell)
            form->findChild<QRadioButton *>(QStringLiteral("sellRadio"))->click();
        // Typed key by key, so the preview also passes through the figures on the way, such as a
        // price of 1 before 10, and has to end on the last ones.
        QTest::keyClicks(edit(QStringLiteral("priceField")), price);
        QTest::keyClicks(edit(QStringLiteral("quantityField")), quantity);
        QCOMPARE(form->previewTexts(), shown);
    }

    void badFieldsAreRefused_data()
    {
        // Each row spoils one field of an otherwise valid trade, so the message found under that
        // field can be put down to this text.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("no code") << "stockCodeField" << "" << "请输入股票代码";
        QTest::newRow("no name") << "stockNameField" << "" << "请输入股票名称";
        QTest::newRow("no price") << "priceField" << "" << "请输入成交价格";
        QTest::newRow("zero price") << "priceField" << "0" << "请输入有效价格";
        QTest::newRow("negative price") << "priceField" << "-1" << "请输入有效价格";
        // This is a number above zero, so it gets the message about the range and not the one
        // about an invalid price.
        QTest::newRow("price beyond the journal's range")
            << "priceField" << "99999999999999999999" << "成交价格超出可记录的范围，请检查输入";
        QTest::newRow("price finer than a thousandth") << "priceField" << "1422.2205" << "成交价格最多保留三位小数";
        // Number parsers commonly read 1e3 as 1000 and +12 as 12. The form takes plain digits with
        // a decimal point and refuses both spellings.
        QTest::newRow("price with an exponent") << "priceField" << "1e3" << "请输入有效价格";
        QTest::newRow("price with a plus") << "priceField" << "+12" << "请输入有效价格";
        QTest::newRow("code of no known form")
            << "stockCodeField" << "  abc!! " << "股票代码格式不正确，如：SH600519、600519、00700.HK、AAPL";
        // These have the right length and marks for a code, so the check of the form alone would
        // let them through; codes made up of zeros have a message of their own.
        QTest::newRow("a code of zeros") << "stockCodeField" << "000000" << "股票代码不能全为0";
        QTest::newRow("a code of zeros with its exchange") << "stockCodeField" << " SH000000 " << "股票代码不能全为0";
        QTest::newRow("a Hong Kong code of zeros") << "stockCodeField" << "00000.HK" << "股票代码不能全为0";
        QTest::newRow("a fund code of zeros") << "stockCodeField" << "000000.OF" << "股票代码不能全为0";
        QTest::newRow("no quantity") << "quantityField" << "" << "请输入成交数量";
        QTest::newRow("zero quantity") << "quantityField" << "0" << "请输入有效数量(≥1)";
        QTest::newRow("part share") << "quantityField" << "1.5" << "请输入有效数量(≥1)";
        QTest::newRow("quantity with a plus") << "quantityField" << "+100" << "请输入有效数量(≥1)";
    }

    void badFieldsAreRefused()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        openForm(TradeEditArguments{1, std::nullopt});
        // The valid values go in first and the bad one after, or the row's text would be
        // overwritten.
        fillValidTrade();
        edit(field)->setText(text);
        const ClientReplies replies;
        RecordsPageRig::click(form->saveButton());
        // Read without waiting: the form checks its fields within the click itself.
        QCOMPARE(fieldOf(field)->findChild<QLabel *>(QStringLiteral("fieldError"))->text(), message);
        // Gives a request queued by the click its chance to go out before the count of zero is
        // taken.
        QVERIFY(PostedWork::run());
        QCOMPARE(replies.madeTo("POST", RecordsPageRig::api(kRecordsCreatePath)), 0);
    }

    // The amount worked from price and quantity is told under the quantity, as every other message of
    // the form is told under its field, and goes once the quantity is mended.
    void anAmountBeyondTheJournalsRangeIsToldUnderTheQuantity()
    {
        const ClientReplies replies;
        const QLabel *error = saveWithAnAmountBeyondTheRange();
        QCOMPARE(error->text(), QStringLiteral("成交金额超出可记录的范围，请检查输入"));
        QCOMPARE(RecordsPageRig::errorDialogText(), QString());
        QVERIFY(PostedWork::run());
        QCOMPARE(replies.madeTo("POST", RecordsPageRig::api(kRecordsCreatePath)), 0);
        // setText() leaves the cursor at the end, so this removes the last digit. The label goes
        // with that edit, without another press of "保存".
        QTest::keyClick(edit(QStringLiteral("quantityField")), Qt::Key_Backspace);
        QVERIFY(error->isHidden());
    }

    void theAmountsMessageFollowsBothOfItsFields_data()
    {
        const QString tooLarge = QStringLiteral("成交金额超出可记录的范围，请检查输入");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // A price of 10 times the quantity 9999999999 is 99999999990, which is in range again. An
        // empty price leaves no amount to complain about, while 99999999 makes the amount bigger
        // still.
        QTest::newRow("price mended") << "priceField" << "10" << "";
        QTest::newRow("price emptied") << "priceField" << "" << "";
        QTest::newRow("price still too large") << "priceField" << "99999999" << tooLarge;
        // This quantity is a digit longer than the one refused, so the amount has grown, and the
        // message goes all the same because its own field was changed.
        QTest::newRow("quantity changed") << "quantityField" << "99999999999" << "";
    }

    // The amount's message under the quantity rests on the price too: a change of the price checks the
    // quantity again, so the message goes once the amount is in range and stays while it is not. A
    // change of the quantity itself takes it away, as it does every message of its field.
    void theAmountsMessageFollowsBothOfItsFields()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        const QLabel *error = saveWithAnAmountBeyondTheRange();
        QCOMPARE(error->text(), QStringLiteral("成交金额超出可记录的范围，请检查输入"));

        edit(field)->setText(text);

        // A hidden label counts as no message, whatever text it still holds. isVisibleTo() asks
        // whether the label would show with the form, so the window's own visibility does not
        // matter.
        QCOMPARE(error->isVisibleTo(form) ? error->text() : QString(), message);
    }

    // The forms a code takes in the stock search and the imports, trimmed; anything else is refused
    // under the field (the name stays as typed: it is shown as plain text wherever it appears).
    void onlyCodesOfKnownFormsAreSent_data()
    {
        // An empty `sent` marks a code that must be refused; otherwise it is what the body must
        // carry. Blanks around are dropped and the case is kept, so " sh600519 " is sent as
        // "sh600519".
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        QTest::newRow("exchange prefix, blanks around") << " sh600519 " << "sh600519";
        QTest::newRow("six digits") << "600519" << "600519";
        QTest::newRow("Hong Kong with its suffix") << "00700.HK" << "00700.HK";
        QTest::newRow("Hong Kong with an underscore") << "hk_00700" << "hk_00700";
        QTest::newRow("fund with its suffix") << "110011.OF" << "110011.OF";
        QTest::newRow("US ticker") << "AAPL" << "AAPL";
        QTest::newRow("Hong Kong with its prefix") << "HK00700" << "HK00700";
        // From here on the rows are refused. Most have a known prefix or suffix with the wrong
        // number of digits, or one that does not go with what it stands beside.
        QTest::newRow("exchange prefix with five digits") << "sh60051" << "";
        QTest::newRow("exchange prefix with Hong Kong's five") << "SZ00700" << "";
        QTest::newRow("exchange suffix with five digits") << "60051.SH" << "";
        QTest::newRow("fund suffix with five digits") << "11001.OF" << "";
        QTest::newRow("Hong Kong prefix with six digits") << "hk600519" << "";
        QTest::newRow("Hong Kong underscore with six digits") << "hk_600519" << "";
        QTest::newRow("Hong Kong suffix with six digits") << "600519.HK" << "";
        QTest::newRow("US mark before digits") << "us_00700" << "";
        QTest::newRow("exchange suffix after letters") << "AAPL.SZ" << "";
        QTest::newRow("marks around letters") << "  abc!! " << "";
        QTest::newRow("seven digits") << "6005190" << "";
        QTest::newRow("four digits") << "7000" << "";
        QTest::newRow("a blank inside") << "SH 600519" << "";
        QTest::newRow("a name for a code") << "贵州茅台" << "";
        // Unicode counts these as digits, and so does QChar::isDigit(), so a check built on that
        // would let them through.
        QTest::newRow("full-width digits") << "６００５１９" << "";
    }

    void onlyCodesOfKnownFormsAreSent()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        rig.server().setReply("POST", RecordsPageRig::api(kRecordsCreatePath), FakeReply::envelope(recordJson(9)));
        openForm(TradeEditArguments{1, std::nullopt});
        fillValidTrade();
        edit(QStringLiteral("stockCodeField"))->setText(typed);
        // The name holds an emoji and markup to show that the check of the code leaves it alone
        // and that it reaches the body unchanged.
        edit(QStringLiteral("stockNameField"))->setText(QStringLiteral("😀<b>茅台</b>"));
        RecordsPageRig::click(form->saveButton());
        // Taken right after the click, since a refusal is there at once. The same text serves both
        // branches: the refusal compares it, and the accepted case requires it to be empty.
        const QString error = fieldOf(QStringLiteral("stockCodeField"))->findChild<QLabel *>("fieldError")->text();
        if (sent.isEmpty()) {
            QCOMPARE(error, QStringLiteral("股票代码格式不正确，如：SH600519、600519、00700.HK、AAPL"));
            // Nothing runs: a save would keep "保存" inactive until its answer.
            QVERIFY(form->saveButton()->isEnabled());
            QVERIFY(rig.requests("POST", kRecordsCreatePath).isEmpty());
            return;
        }
        QTRY_COMPARE(rig.requests("POST", kRecordsCreatePath).size(), 1);
        const QJsonObject body = rig.requests("POST", kRecordsCreatePath).first().jsonBody().toObject();
        QCOMPARE(body.value("stockCode").toString(), sent);
        QCOMPARE(body.value("stockName").toString(), QStringLiteral("😀<b>茅台</b>"));
        QVERIFY(error.isEmpty());
    }

    // Text typed, pasted or committed by an input method in the middle of a full remark is refused, the box
    // says so, and the remark sent is the user's, to its last character.
    void aFullRemarkKeepsItsTextWhereverMoreGoesIn_data()
    {
        TextEntry::addWayRows();
    }

    void aFullRemarkKeepsItsTextWhereverMoreGoesIn()
    {
        // One row for each way text can get into the box; TextEntry supplies both the rows and the
        // action that goes with them.
        QFETCH(TextEntry::Way, way);
        rig.server().setReply("POST", RecordsPageRig::api(kRecordsCreatePath), FakeReply::envelope(recordJson(9)));
        openForm(TradeEditArguments{1, std::nullopt});
        fillValidTrade();
        const QString full = TextEntry::fullRemark();
        QLineEdit *remark = edit(QStringLiteral("remarkField"));
        remark->setText(full);
        TextEntry::enterInTheMiddle(remark, way);
        auto *reached = form->findChild<QLabel *>(QStringLiteral("remarkLimitReached"));
        // Waits for either outcome, so a box that wrongly takes the text fails at the comparison
        // below, which shows the difference, instead of running into the time limit.
        QTRY_VERIFY2(reached->isVisible() || remark->text() != full, "the edit refused or taken");
        QCOMPARE(remark->text(), full);
        QVERIFY(reached->isVisible());

        RecordsPageRig::click(form->saveButton());
        QTRY_COMPARE(rig.requests("POST", kRecordsCreatePath).size(), 1);
        QCOMPARE(rig.requests("POST", kRecordsCreatePath).first().jsonBody().toObject().value("remark").toString(),
                 full);
    }

    // The one remark limit of the program, counted in characters as they are seen (an emoji is one),
    // with its counter; what goes past it is cut, and the cut remark is what is sent.
    void theRemarkKeepsTheSharedLimit()
    {
        rig.server().setReply("POST", RecordsPageRig::api(kRecordsCreatePath), FakeReply::envelope(recordJson(9)));
        openForm(TradeEditArguments{1, std::nullopt});
        fillValidTrade();
        // Fifty characters and 150 emoji make 200 as a reader counts them. In QString units they
        // are 50 + 300 = 350, so a limit set on length() would cut this text too early.
        const QString kept = QString(50, QChar(u'备')) + QStringLiteral("😀").repeated(150);
        QLineEdit *remark = edit(QStringLiteral("remarkField"));
        remark->setFocus();
        // One key event carries the whole text, so it reaches the box as a single insertion of 204
        // characters, of which the last four have to go.
        QTest::sendKeyEvent(QTest::Click, remark, Qt::Key_unknown, kept + QStringLiteral("多出的字"), Qt::NoModifier);
        QTRY_COMPARE(remark->text(), kept);
        const QLabel *counter = form->findChild<QLabel *>(QStringLiteral("remarkCounter"));
        QVERIFY(counter && counter->isVisible());
        QCOMPARE(counter->text(), QStringLiteral("200/200"));
        RecordsPageRig::click(form->saveButton());
        QTRY_COMPARE(rig.requests("POST", kRecordsCreatePath).size(), 1);
        QCOMPARE(rig.requests("POST", kRecordsCreatePath).first().jsonBody().toObject().value("remark").toString(),
                 kept);
    }

    void withoutArgumentsTheFormCannotSave()
    {
        openForm(std::nullopt);
        // Without arguments the form does not fill in the time either; a new trade with an account
        // starts on the current one.
        QVERIFY(edit(QStringLiteral("dateTimeField"))->text().isEmpty());
        // The fields are valid, so what stops the save is the missing account and not a message
        // under a field.
        fillValidTrade();
        const ClientReplies replies;
        RecordsPageRig::click(form->saveButton());
        QCOMPARE(RecordsPageRig::errorDialogText(), QStringLiteral("提示：账户信息异常，请返回重试"));
        QVERIFY(PostedWork::run());
        QCOMPARE(replies.madeTo("POST", RecordsPageRig::api(kRecordsCreatePath)), 0);
    }

    void newTradeSendsItsBodyOnceAndOffersTheNextEntry()
    {
        // Held back so that the save is still waiting for its answer while the further clicks
        // arrive.
        rig.server().setReply("POST", RecordsPageRig::api(kRecordsCreatePath),
                              FakeReply::envelope(recordJson(9)).heldBack());
        openForm(TradeEditArguments{1, std::nullopt});
        // A new trade starts at the current time to the minute, without seconds.
        QCOMPARE(edit(QStringLiteral("dateTimeField"))->text(), QStringLiteral("2025-06-18 10:30"));
        fillValidTrade();
        form->findChild<QRadioButton *>(QStringLiteral("sellRadio"))->click();
        edit(QStringLiteral("remarkField"))->setText(QStringLiteral("  分红再投 "));
        const ClientReplies replies;
        // A double click and another click before any answer: the first press sends, and the
        // others must find the form busy.
        QTest::mouseDClick(form->saveButton(), Qt::LeftButton);
        RecordsPageRig::click(form->saveButton());
        QVERIFY(PostedWork::run());
        QCOMPARE(replies.madeTo("POST", RecordsPageRig::api(kRecordsCreatePath)), 1);
        // The request has to have reached the server before it is released; earlier there would be
        // nothing to let go.
        QTRY_COMPARE(rig.server().heldCount(), 1);
        rig.server().releaseHeld();
        QTRY_VERIFY(RecordsPageRig::dialogWith(QStringLiteral("交易记录创建成功")));
        QCOMPARE(rig.requests("POST", kRecordsCreatePath).size(), 1);
        const QJsonObject body = rig.requests("POST", kRecordsCreatePath).first().jsonBody().toObject();
        // Code and remark arrive without the blanks they were typed with. Fee, duty and total are
        // not in the body, although the form previews them.
        QCOMPARE(body, (QJsonObject{{"accountId", 1}, {"stockCode", "SH600519"}, {"stockName", "贵州茅台"},
                                    {"tradeType", "卖出"}, {"price", 1422.22}, {"quantity", 100},
                                    {"tradeDate", "2025-06-18 10:30"}, {"remark", "分红再投"}}));
        QVERIFY(RecordsPageRig::answer(QStringLiteral("交易记录创建成功"), QStringLiteral("继续录入")));
        QTRY_VERIFY(form->isVisible());
        // The next entry starts from empty fields, with the side back on buying. The time is not
        // in this list.
        for (const char *name : {"stockCodeField", "stockNameField", "priceField", "quantityField", "remarkField"})
            QTRY_VERIFY2(edit(QLatin1String(name))->text().isEmpty(), name);
        QCOMPARE(form->tradeType(), QStringLiteral("买入"));
        QCOMPARE(form->previewTexts().first(), QStringLiteral("成交金额：¥0.000"));
        QVERIFY(form->saveButton()->isEnabled());
    }

    void editingSendsOnlyWhatMayChange()
    {
        rig.server().setReply("PUT", RecordsPageRig::api(kRecordsEditPath), FakeReply::envelope(recordJson(77)));
        openForm(TradeEditArguments{1, storedTrade()});
        QCOMPARE(edit(QStringLiteral("priceField"))->text(), QStringLiteral("12.500"));
        QCOMPARE(edit(QStringLiteral("dateTimeField"))->text(), QStringLiteral("2024-03-05 10:01:02"));
        QCOMPARE(form->tradeType(), QStringLiteral("卖出"));
        QVERIFY(edit(QStringLiteral("stockCodeField"))->isReadOnly());
        QVERIFY(edit(QStringLiteral("stockNameField"))->isReadOnly());
        QVERIFY(!form->findChild<QRadioButton *>(QStringLiteral("buyRadio"))->isEnabled());
        // Read-only stops the user's typing but not setText(), so the field now really differs
        // from the stored code. The body expected below still has no code, which shows that
        // editing leaves it out.
        edit(QStringLiteral("stockCodeField"))->setText(QStringLiteral("SH999999"));
        edit(QStringLiteral("quantityField"))->setText(QStringLiteral("200"));
        // A remark that was cleared is sent as an empty string; left out of the body, it could not
        // be told from one that was not touched.
        edit(QStringLiteral("remarkField"))->clear();
        RecordsPageRig::click(form->saveButton());
        QTRY_VERIFY(RecordsPageRig::dialogWith(QStringLiteral("交易记录更新成功")));
        // Another entry is offered after a new trade only, not after an edit.
        QVERIFY(!RecordsPageRig::dialogButton(RecordsPageRig::dialogWith(QStringLiteral("交易记录更新成功")),
                                              QStringLiteral("继续录入")));
        const RecordedRequest sent = rig.requests("PUT", kRecordsEditPath).first();
        QCOMPARE(sent.queryValue(QStringLiteral("id")), QStringLiteral("77"));
        QCOMPARE(sent.jsonBody().toObject(), (QJsonObject{{"price", 12.5}, {"quantity", 200},
                                                          {"tradeDate", "2024-03-05 10:01:02"}, {"remark", ""}}));
        QVERIFY(RecordsPageRig::answer(QStringLiteral("交易记录更新成功"), QStringLiteral("返回列表")));
        QTRY_COMPARE(rig.navigator->currentRouteName(), QStringLiteral("/trade/record"));
        // The pointer is still set: the form was opened without a list beneath it, so the list
        // went on top and the form stays on the stack.
        QVERIFY(form);
    }

    // A quick triple click on "保存": the first click sends, the answer comes, and the other two land on
    // the answer's dialog, which neither goes away unread nor lets the saved form be sent again. Back on
    // the saved form, "保存" stays inactive until something in it changes.
    void aTripleClickSavesOnce_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::newRow("new trade") << false;
        QTest::newRow("edited trade") << true;
    }

    void aTripleClickSavesOnce()
    {
        QFETCH(bool, editing);
        const QString method = editing ? QStringLiteral("PUT") : QStringLiteral("POST");
        const QString path = editing ? kRecordsEditPath : kRecordsCreatePath;
        const QString saved = editing ? QStringLiteral("交易记录更新成功") : QStringLiteral("交易记录创建成功");
        // The answer carries the id that fits the case: 77 for the stored trade, 9 for a new one.
        rig.server().setReply(method, RecordsPageRig::api(path), FakeReply::envelope(recordJson(editing ? 77 : 9)));
        openForm(TradeEditArguments{1, editing ? std::optional(storedTrade()) : std::nullopt});
        // An edited trade opens with its fields filled, so just the new one needs values.
        if (!editing)
            fillValidTrade();
        // A point on the screen, taken while the button is uncovered. clickOnTop() presses
        // whatever lies there at the time, so the later clicks can land on the dialog as a real
        // hand's would.
        const QPoint onSave = form->saveButton()->mapToGlobal(form->saveButton()->rect().center());

        rig.clickOnTop(onSave);
        QTRY_VERIFY(RecordsPageRig::dialogWith(saved));
        rig.clickOnTop(onSave);
        rig.clickOnTop(onSave);

        QVERIFY(RecordsPageRig::answerWhenShown(saved, QStringLiteral("返回列表")));
        QTRY_COMPARE(rig.navigator->currentRouteName(), QStringLiteral("/trade/record"));
        // Counted after the dialog has been answered, so a second save let through by the extra
        // clicks would show up here.
        QCOMPARE(rig.requests(method, path).size(), 1);

        // Takes away the list that went on top and uncovers the saved form.
        rig.navigator->pop();
        QTRY_VERIFY(form->isVisible());
        QVERIFY(!form->saveButton()->isEnabled());
        // This click falls on the inactive button. That it sends nothing is shown by the count of
        // 2 further down, which would otherwise be 3.
        rig.clickOnTop(onSave);
        edit(QStringLiteral("remarkField"))->setText(QStringLiteral("再记一笔"));
        QVERIFY(form->saveButton()->isEnabled());
        rig.clickOnTop(onSave);
        QTRY_COMPARE(rig.requests(method, path).size(), 2);
        QCOMPARE(rig.requests(method, path).last().jsonBody().toObject().value("remark").toString(),
                 QStringLiteral("再记一笔"));
    }

    // The form opened from the list goes back to that list: a second list (or a saved form) left on the
    // stack would answer the next export twice and could send the saved trade again.
    void leavingTheFormReturnsToTheListBeneath_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("返回列表 after saving") << true;
        QTest::newRow("取消") << false;
    }

    void leavingTheFormReturnsToTheListBeneath()
    {
        QFETCH(bool, save);
        // Registered here because the record page itself asks for this route when "手动" entry is
        // pressed through its button; the arguments travel inside the QVariant.
        rig.routes.insert(QStringLiteral("/stock/trade/buyOrSell"), [](const QVariant &argument) {
            return new TradeEditPage(argument.value<TradeEditArguments>());
        });
        rig.server().setReply("POST", RecordsPageRig::api(kRecordsCreatePath), FakeReply::envelope(recordJson(9)));
        rig.server().setReply("POST", RecordsPageRig::api(kRecordsExportPath),
                              FakeReply::envelope(QStringLiteral("/exports/1.xlsx")));
        openRecords();
        // The stack's depth before the form opens, to be reached again exactly when it is left.
        const int pagesBefore = rig.navigator->count();
        RecordsPageRig::click(records->findChild<QPushButton *>(QStringLiteral("manualEntryButton")));
        QTRY_COMPARE(rig.navigator->currentRouteName(), QStringLiteral("/stock/trade/buyOrSell"));
        form = qobject_cast<TradeEditPage *>(rig.navigator->currentWidget());
        QVERIFY(form);
        if (save) {
            fillValidTrade();
            RecordsPageRig::click(form->saveButton());
            QVERIFY(RecordsPageRig::answerWhenShown(QStringLiteral("交易记录创建成功"), QStringLiteral("返回列表")));
        } else {
            RecordsPageRig::click(form->findChild<QPushButton *>(QStringLiteral("cancelTradeButton")));
        }
        // The pointer clears itself when the page is destroyed, so this waits until the form is
        // really gone and not just covered.
        QTRY_VERIFY(!form);
        // Compares the page object and not just the route, because a second list would have the
        // same route name.
        QCOMPARE(rig.navigator->currentWidget(), records.data());
        QCOMPARE(rig.navigator->count(), pagesBefore);

        RecordsPageRig::click(records->findChild<QPushButton *>(QStringLiteral("exportButton")));
        const QString shown = QStringLiteral("交易记录已导出至：/exports/1.xlsx");
        QTRY_VERIFY(RecordsPageRig::dialogWith(shown));
        QVERIFY(RecordsPageRig::answer(shown, QStringLiteral("确定")));
        // One answer has to leave no dialog with this text behind; a second list reacting to the
        // same export would have opened another.
        QTRY_VERIFY(!RecordsPageRig::dialogWith(shown));
        QCOMPARE(rig.requests("POST", kRecordsCreatePath).size(), save ? 1 : 0);
    }

    // 编辑 of a trade of 1999 reaches its own year: another day of it is picked and saved.
    void editingATradeOf1999PicksADayOfItsYear()
    {
        rig.server().setReply("PUT", RecordsPageRig::api(kRecordsEditPath), FakeReply::envelope(recordJson(77)));
        Trade trade = storedTrade();
        trade.tradeDate = QStringLiteral("1999-03-05 10:01:02");
        openForm(TradeEditArguments{1, trade});
        QCOMPARE(edit(QStringLiteral("dateTimeField"))->text(), QStringLiteral("1999-03-05 10:01:02"));

        pickDay(edit(QStringLiteral("dateTimeField")), QDate(1999, 3, 8));
        if (QTest::currentTestFailed())
            return;
        // The time is asked for in a dialog of its own after the day has been confirmed. It may
        // not exist yet, so the lookup is repeated inside the wait and checked for null before
        // use.
        QComboBox *hours = nullptr;
        QTRY_VERIFY((hours = OpenDialogs::find<QComboBox>(QStringLiteral("timePickHour"))) && hours->isVisible());
        // The boxes start at zero, so an index is the hour or minute itself: 9 and 30 give 09:30.
        hours->setCurrentIndex(9);
        OpenDialogs::find<QComboBox>(QStringLiteral("timePickMinute"))->setCurrentIndex(30);
        RecordsPageRig::click(OpenDialogs::buttonBeside(hours, QStringLiteral("确定")));
        QTRY_VERIFY(!OpenDialogs::find<QComboBox>(QStringLiteral("timePickHour")));

        // Picking a time replaces the stored 10:01:02, seconds included, with hours and minutes.
        QTRY_COMPARE(edit(QStringLiteral("dateTimeField"))->text(), QStringLiteral("1999-03-08 09:30"));
        RecordsPageRig::click(form->saveButton());
        QTRY_COMPARE(rig.requests("PUT", kRecordsEditPath).size(), 1);
        QCOMPARE(rig.requests("PUT", kRecordsEditPath).first().jsonBody().toObject().value("tradeDate").toString(),
                 QStringLiteral("1999-03-08 09:30"));
    }

    // Every picker of the trade pages opens on what its field holds, a day (and time) of 1999, and "确定"
    // without a change keeps it: the field and what is sent. 编辑 goes end to end: its PUT keeps the trade's
    // day and time as they were stored.
    void aPickerConfirmedUnchangedKeepsItsField_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("held");
        QTest::newRow("编辑's day and time") << QStringLiteral("dateTimeField") << QStringLiteral("1999-12-16 12:16");
        // The time boxes used here set hours and minutes. The stored 30 seconds survive only if an
        // unchanged confirmation leaves the text alone.
        QTest::newRow("编辑's day and time with the stored seconds")
            << QStringLiteral("dateTimeField") << QStringLiteral("1999-12-16 12:16:30");
        // The field's name is also the key of the query it ends up in, which the last line of the
        // test relies on.
        QTest::newRow("交易记录's start day") << QStringLiteral("startDate") << QStringLiteral("1999-12-16");
        QTest::newRow("交易记录's end day") << QStringLiteral("endDate") << QStringLiteral("1999-12-16");
    }

    void aPickerConfirmedUnchangedKeepsItsField()
    {
        QFETCH(QString, field);
        QFETCH(QString, held);
        const bool editing = field == QLatin1String("dateTimeField");
        QLineEdit *box = nullptr;
        if (editing) {
            rig.server().setReply("PUT", RecordsPageRig::api(kRecordsEditPath), FakeReply::envelope(recordJson(77)));
            Trade trade = storedTrade();
            trade.tradeDate = held;
            openForm(TradeEditArguments{1, trade});
            box = edit(field);
        } else {
            openRecords();
            box = records->findChild<QLineEdit *>(field);
            QVERIFY(box);
            // The day is set through the filters, so the box holds it before its calendar opens,
            // as it does in the editing rows.
            if (field == QLatin1String("startDate"))
                filters()->setStartDate(QDate(1999, 12, 16));
            else
                filters()->setEndDate(QDate(1999, 12, 16));
        }
        QCOMPARE(box->text(), held);

        QCalendarWidget *calendar = openCalendar(box);
        QVERIFY(calendar);
        QCOMPARE(calendar->selectedDate(), QDate(1999, 12, 16));
        QCOMPARE(calendar->yearShown(), 1999);
        QCOMPARE(calendar->monthShown(), 12);
        RecordsPageRig::click(OpenDialogs::buttonBeside(calendar, QStringLiteral("确定")));
        QTRY_VERIFY(!OpenDialogs::find<QCalendarWidget>(QStringLiteral("datePicker")));
        if (editing) {
            QComboBox *hours = nullptr;
            QTRY_VERIFY((hours = OpenDialogs::find<QComboBox>(QStringLiteral("timePickHour"))) && hours->isVisible());
            // The indexes are the held hour and minute, 12:16; a dialog opening on the current
            // time would show other values.
            QCOMPARE(hours->currentIndex(), 12);
            QCOMPARE(OpenDialogs::find<QComboBox>(QStringLiteral("timePickMinute"))->currentIndex(), 16);
            RecordsPageRig::click(OpenDialogs::buttonBeside(hours, QStringLiteral("确定")));
            QTRY_VERIFY(!OpenDialogs::find<QComboBox>(QStringLiteral("timePickHour")));
        }
        // Anything the dialogs left queued runs first, so a late write to the field would be
        // caught by the comparison.
        QVERIFY(PostedWork::run());
        QCOMPARE(box->text(), held);

        if (editing) {
            RecordsPageRig::click(form->saveButton());
            QTRY_COMPARE(rig.requests("PUT", kRecordsEditPath).size(), 1);
            QCOMPARE(rig.requests("PUT", kRecordsEditPath).first().jsonBody().toObject().value("tradeDate").toString(),
                     held);
            return;
        }
        // The dates reach the server with this click, making the second load after the one from
        // opening.
        RecordsPageRig::click(records->findChild<QPushButton *>(QStringLiteral("filterButton")));
        QTRY_COMPARE(rig.requests("GET", kRecordsListPath).size(), 2);
        QCOMPARE(rig.requests("GET", kRecordsListPath).last().queryValue(field), held);
    }

    void aRefusedSaveKeepsTheForm()
    {
        rig.server().setReply("POST", RecordsPageRig::api(kRecordsCreatePath),
                              FakeReply::envelope(QJsonValue(), 400, QStringLiteral("股票代码不存在")));
        openForm(TradeEditArguments{1, std::nullopt});
        fillValidTrade();
        RecordsPageRig::click(form->saveButton());
        // A refusal by the server comes up in a dialog, unlike the form's own checks, whose
        // messages stand under the fields.
        QTRY_VERIFY(RecordsPageRig::errorDialogText().contains(QStringLiteral("股票代码不存在")));
        // The blanks are still there: trimming is done for the request and does not rewrite what
        // the user typed.
        QCOMPARE(edit(QStringLiteral("stockCodeField"))->text(), QStringLiteral(" SH600519 "));
        // The trade was not saved, so "保存" must be usable again at once; after a successful save
        // it waits for a change.
        QVERIFY(form->saveButton()->isEnabled());
    }

private:
    // Waits until the first list request is recorded, not until its trades are drawn, so tests
    // that go on to read the table wait for its rows. Pass false when no load is expected or the
    // test has its own condition to wait for.
    void openRecords(bool waitForTrades = true)
    {
        records = rig.open(new TradeRecordPage, QStringLiteral("/trade/record"));
        if (waitForTrades)
            QTRY_COMPARE(rig.requests("GET", kRecordsListPath).size(), 1);
    }

    // Puts a form on the navigator by itself, with no list beneath. Arguments without a trade make
    // a new entry, a trade inside them makes an edit, and nullopt stands for a form opened with
    // nothing.
    void openForm(std::optional<TradeEditArguments> arguments)
    {
        form = rig.open(new TradeEditPage(std::move(arguments)), QStringLiteral("/stock/trade/buyOrSell"));
        // Lets events queued by the opening run before a test touches the fields.
        QCoreApplication::processEvents();
    }

    // Fills the fields a save needs; the remark stays empty. The blanks around the code are
    // deliberate, so that saving has to trim them.
    void fillValidTrade()
    {
        edit(QStringLiteral("stockCodeField"))->setText(QStringLiteral(" SH600519 "));
        edit(QStringLiteral("stockNameField"))->setText(QStringLiteral("贵州茅台"));
        edit(QStringLiteral("priceField"))->setText(QStringLiteral("1422.22"));
        edit(QStringLiteral("quantityField"))->setText(QStringLiteral("100"));
    }

    // Opens a new trade whose price times quantity is beyond the journal's range and presses "保存";
    // gives the quantity's message label.
    const QLabel *saveWithAnAmountBeyondTheRange()
    {
        openForm(TradeEditArguments{1, std::nullopt});
        fillValidTrade();
        // Each figure passes its own field's check, but 9999999 × 9999999999 is about 1e17, so it
        // is the product that is refused.
        edit(QStringLiteral("priceField"))->setText(QStringLiteral("9999999"));
        edit(QStringLiteral("quantityField"))->setText(QStringLiteral("9999999999"));
        RecordsPageRig::click(form->saveButton());
        return fieldOf(QStringLiteral("quantityField"))->findChild<QLabel *>(QStringLiteral("fieldError"));
    }

    // Opens the calendar of a date field by its button, as a hand would; null when none opened.
    static QCalendarWidget *openCalendar(QLineEdit *field)
    {
        QCalendarWidget *calendar = nullptr;
        // On failure the Qt Test macros do a plain return, which does not fit a function that
        // returns a pointer. Inside this void lambda they can, and `calendar` is then still null
        // for the caller to check.
        [&] {
            QVERIFY(field);
            QToolButton *button = nullptr;
            // QLineEdit makes a tool button for each action added to it. The calendar's button is
            // recognised by its default action being one of the field's own, which passes over
            // unrelated tool buttons among the children.
            for (QToolButton *candidate : field->findChildren<QToolButton *>()) {
                if (candidate->defaultAction() && field->actions().contains(candidate->defaultAction()))
                    button = candidate;
            }
            QVERIFY2(button, "the field has its calendar button");
            // The click waits for the button to settle, since one made while the page is still
            // being laid out could miss it.
            QVERIFY(SettledClick::clickWhenSettled(button, "the date field's calendar button"));
            QTRY_VERIFY2((calendar = OpenDialogs::find<QCalendarWidget>(QStringLiteral("datePicker"))),
                         "the calendar opens");
        }();
        return calendar;
    }

    // Opens the calendar of a date field by its button, as a hand would, picks `day` and presses "确定".
    static void pickDay(QLineEdit *field, QDate day)
    {
        // The macros here return from this helper only, so callers look at
        // QTest::currentTestFailed() before they go on.
        QCalendarWidget *calendar = openCalendar(field);
        QVERIFY(calendar);
        calendar->setSelectedDate(day);
        // Shows that the calendar took the day: one outside its range would not remain selected,
        // and the failure would then appear here and not later in the field.
        QCOMPARE(calendar->selectedDate(), day);
        RecordsPageRig::click(OpenDialogs::buttonBeside(calendar, QStringLiteral("确定")));
        // Waits for the calendar to close, so that the caller does not act on a page still behind
        // the dialog.
        QTRY_VERIFY(!OpenDialogs::find<QCalendarWidget>(QStringLiteral("datePicker")));
    }

    // Finds a field by its object name below the open form, so openForm() has to come first. The
    // name must exist, since edit() uses the result directly.
    TradeFormField *fieldOf(const QString &name) const { return form->findChild<TradeFormField *>(name); }
    QLineEdit *edit(const QString &name) const { return fieldOf(name)->lineEdit(); }

    // This and the lookups below go through `records`, so they need openRecords() first.
    TradeRecordFilters *filters() const { return records->filters(); }
    TradeRecordPager *pager() const { return records->findChild<TradeRecordPager *>(); }
    // The name is needed besides the type: moc gives a class template no meta object of its own,
    // so the row type cannot be told apart by the lookup.
    FluentTable<Trade> *table() const { return records->findChild<FluentTable<Trade> *>(QStringLiteral("tradeTable")); }

    // Reads the display text from the view's model, so it does not matter whether the row is
    // scrolled into view.
    QString cell(int row, int column) const
    {
        return table()->view()->model()->index(row, column).data(Qt::DisplayRole).toString();
    }

    RecordsPageRig rig;
    // What the account handler answers with. init() sets two accounts, and a test that wants
    // others assigns them before it opens a page.
    QJsonArray accounts;
    // The navigator can destroy a page while a test still runs. QPointer turns null when that
    // happens, so tests can wait for it instead of holding a dangling pointer.
    QPointer<TradeRecordPage> records;
    QPointer<TradeEditPage> form;
};

// The class with Q_OBJECT is declared in a .cpp file, so the code moc generates for it has to be
// included here, after the class.
VORNIC_TEST_MAIN(TradePagesTest)
#include "tst_trade_pages.moc"
