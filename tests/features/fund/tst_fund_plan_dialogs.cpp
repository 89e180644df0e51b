/*
 * Opens the plan list, the plan editor and the fund picker under one parent window, works them as
 * a user would, and checks both the labels they show and the requests the server records. Each
 * test first sets the server's replies, then opens a dialog, clicks or types, and waits with the
 * QTRY macros, because answers come back through the event loop. Money in the JSON is in
 * thousandths of a yuan, so 500000 is shown as 500.00. Widgets are found by object name, so
 * renaming one in a dialog breaks the tests that look for it.
 */
#include "core/utils/clock.h"
#include "features/fund/presentation/dip/fund_dip_edit_dialog.h"
#include "features/fund/presentation/dip/fund_dip_list_dialog.h"
#include "features/fund/presentation/dip/fund_pick_dialog.h"
#include "features/fund/presentation/widgets/fund_search_hits.h"
#include "shared/widgets/load_state_view.h"
#include "support/client_replies.h"
#include "support/journal_server_fixture.h"
#include "support/posted_work.h"
#include "support/shown_widgets.h"
#include "support/scroll_to_end.h"
#include "support/test_main.h"

#include <QAbstractScrollArea>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QTest>

using namespace ShownWidgets;

namespace {

// Replies and recorded requests are looked up by method and path together. The plan list is read
// with POST although it changes nothing, while the fund search and the kline are read with GET.
const QString kListPath = JournalServerFixture::api("/fund/dip/list");
const QString kSavePath = JournalServerFixture::api("/fund/dip/save");
const QString kSearchPath = JournalServerFixture::api("/stock/base/fund/search");
const QString kKlinePath = JournalServerFixture::api("/stock/base/kline");

// Turns a JSON literal into an object. A literal with a syntax error does not stop the test here:
// fromJson gives a null document, whose object() is empty, and the mistake only shows later as a
// plan without any fields.
QJsonObject planObject(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

// The visible "重试" of a load-state view.
QPushButton *retryOf(const LoadStateView *body)
{
    // The result is null both when there is no such button and when it is hidden. Tests that click
    // the result directly must therefore first wait for the view's Error state, or for this
    // function to return a button.
    auto *retry = body->findChild<QPushButton *>(QStringLiteral("retryButton"));
    return retry && retry->isVisible() ? retry : nullptr;
}

// The plans differ on purpose, and the expected texts lean on that. The first runs monthly and has
// a name, the second is paused, daily and has an empty name, and the third leaves out name, status
// and cycle, so the dialog has to fall back on defaults. Their ids are the card index plus one,
// which the action test uses to work out the id it expects.
QJsonArray threePlans()
{
    return QJsonArray{planObject(R"({"id": 1, "fundCode": "sh000001.OF", "fundName": "某基金", "totalAmount": 1000000,
                                 "status": 0, "cycleType": "month", "executeDay": "15", "planAmount": 500000,
                                 "paidCount": 2, "nextPayDate": 20250215})"),
                      planObject(R"({"id": 2, "fundCode": "000001.OF", "fundName": "", "totalAmount": 2500500,
                                 "status": 1, "cycleType": "day", "planAmount": 1000000, "nextPayDate": 20250122})"),
                      planObject(R"({"id": 3, "fundCode": "161725", "totalAmount": 0, "planAmount": 1000000})")};
}

// Two hits whose codes are written differently, one with a market prefix and one with a suffix.
// The picker's rows show the stockSymbol, while the chosen result carries the stockCode.
QJsonArray searchHits()
{
    return QJsonArray{planObject(R"({"id": 1, "stockCode": "sz123456", "stockName": "深证基金", "stockSymbol": "123456",
                                 "marketType": 6})"),
                      planObject(R"({"id": 2, "stockCode": "000001.OF", "stockName": "华夏成长", "stockSymbol": "000001",
                                 "marketType": 6})")};
}

} // namespace

// QTest runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row, with init() before and cleanup() after each run, so
// no row sees the requests or replies of another.
class FundPlanDialogsTest : public QObject
{
    Q_OBJECT

private slots:
    // Gives each test a started server with three plans, two kline days and an accepted save.
    // Tests that need something else replace a reply with setReply or queue one-time replies with
    // enqueueReply, which are used up in order before the standing reply. If the server fails to
    // start, QTest skips the test function.
    void init()
    {
        QVERIFY2(m_fixture.start(), qPrintable(m_fixture.errorString()));
        m_fixture.server->setReply("POST", kListPath, FakeReply::envelope(threePlans()));
        // Two closes are enough for a daily change: (1.2 - 1.188) / 1.188 is 0.0101, which the
        // editor shows as +1.01%. The later day also supplies the value and date in the list's
        // head.
        m_fixture.server->setReply("GET", kKlinePath,
                                   FakeReply::envelope(QJsonArray{planObject(R"({"tradeDate": 20250121, "close": 1.188})"),
                                                                  planObject(R"({"tradeDate": 20250122, "close": 1.2})")}));
        m_fixture.server->setReply("POST", kSavePath, FakeReply::envelope(77));
        m_window = std::make_unique<QWidget>();
        m_window->resize(1000, 800);
        m_window->show();
    }

    // Runs after failed tests too, where a QVERIFY or QCOMPARE has returned before the test's own
    // delete. The clock is global, so a fixed time left behind would leak into the next test. The
    // window goes before the server stops, taking along the dialogs it still owns.
    void cleanup()
    {
        Clock::reset();
        m_window.reset();
        m_fixture.stop();
    }

    void allFundsHeaderAndCards()
    {
        auto *dialog = new FundDipListDialog(m_window.get(), 5, ApiService());
        dialog->show();

        // The sum covers paused plans as well: 1000000 + 2500500 + 0 = 3500500 thousandths, shown
        // as 3,500.50.
        QTRY_COMPARE(labelText(dialog, "totalAmount"), QStringLiteral("3,500.50"));
        // Two of the three plans count as running: the first has status 0 and the third has no
        // status, which is read as running. The second has status 1 and is left out.
        QCOMPARE(labelText(dialog, "totalCaption"), QStringLiteral("累计定投(元) · 2个进行中"));
        QWidget *first = dialog->findChild<QWidget *>("planCard0");
        QVERIFY(first);
        // The code is shown bare: sh000001.OF loses both its market prefix and its suffix. The
        // second card has no name to show, so there the full code stands alone as the title.
        QCOMPARE(labelText(first, "cardTitle"), QStringLiteral("某基金 (000001)"));
        QCOMPARE(labelText(first, "ruleLine"), QStringLiteral("每月15 日定投 500.00 元"));
        QCOMPARE(labelText(first, "stateChip"), QStringLiteral("进行中"));
        QWidget *second = dialog->findChild<QWidget *>("planCard1");
        QCOMPARE(labelText(second, "cardTitle"), QStringLiteral("000001.OF"));
        QCOMPARE(labelText(second, "stateChip"), QStringLiteral("已暂停"));
        QCOMPARE(labelText(second, "ruleLine"), QStringLiteral("每日定投 1,000.00 元"));
        QCOMPARE(labelText(second, "nextDateLine"), QStringLiteral("下次转入时间：2025-01-22 (周三)"));
        // A paused plan keeps its next date on the card but strikes it out, as no transfer will
        // take place on that day.
        QVERIFY(second->findChild<QLabel *>("nextDateLine")->font().strikeOut());
        // The dialog was opened without a fund, so its request must not name one; a fundCode here
        // would narrow the list to a single fund. This reads the last request of all, so it relies
        // on the plan load being the last thing the dialog asks for.
        const QByteArray asked = m_fixture.server->lastRequest().body;
        QVERIFY2(!asked.contains("fundCode"), asked.constData());
        delete dialog;
    }

    // The server may list tens of thousands of plans: cards are made for those in view, the totals count
    // all of them, and the last plan is reached by scrolling, opened and edited.
    void theLastOfManyPlansIsOpenedAndEdited()
    {
        QJsonArray plans;
        // Each plan has its own planAmount, id times 1000, so the edited plan can be told from its
        // neighbours. The totals are equally easy to check: 250 plans of 1000 thousandths make
        // 250000, shown as 250.00.
        for (int id = 1; id <= 250; ++id)
            plans.append(QJsonObject{{"id", id}, {"fundCode", "000001.OF"},
                                     {"fundName", QStringLiteral("基金%1").arg(id)}, {"totalAmount", 1000},
                                     {"status", 0}, {"cycleType", "day"}, {"planAmount", id * 1000},
                                     {"nextPayDate", 20250122}});
        m_fixture.server->setReply("POST", kListPath, FakeReply::envelope(plans));
        auto *dialog = new FundDipListDialog(m_window.get(), 5, ApiService());
        dialog->show();

        QTRY_COMPARE(labelText(dialog, "totalCaption"), QStringLiteral("累计定投(元) · 250个进行中"));
        QCOMPARE(labelText(dialog, "totalAmount"), QStringLiteral("250.00"));
        // Card names count from zero, so planCard249 is the 250th plan. It must not exist yet, or
        // the scrolling below would prove nothing.
        QVERIFY(!dialog->findChild<QWidget *>(QStringLiteral("planCard249")));
        auto *cards = dialog->findChild<QAbstractScrollArea *>(QStringLiteral("planCards"));
        QVERIFY(ScrollToEnd::until(cards, [dialog] { return dialog->findChild<QWidget *>("planCard249"); }));
        auto *last = dialog->findChild<QPushButton *>(QStringLiteral("planCard249"));
        QCOMPARE(labelText(last, "cardTitle"), QStringLiteral("基金250 (000001)"));
        // The card may exist before it has been laid out and shown. The mouse click below is sent
        // to the widget's centre, so the card has to be visible first.
        QTRY_VERIFY(last->isVisible());
        // Scrolling through the whole list must not pile up cards: those out of view are given up
        // again. The scroll area's own name, planCards, matches the pattern too, but it is not a
        // QPushButton and so is not counted.
        QVERIFY(dialog->findChildren<QPushButton *>(QRegularExpression("^planCard")).size() < 30);

        QTest::mouseClick(last, Qt::LeftButton);
        QTRY_VERIFY(visibleDialog("DipPlanActionSheet"));
        visibleDialog("DipPlanActionSheet")->findChild<QPushButton *>("action_edit")->click();
        QTRY_VERIFY(visibleDialog("FundDipEditDialog"));
        QWidget *editor = visibleDialog("FundDipEditDialog");
        QCOMPARE(labelText(editor, "dialogTitle"), QStringLiteral("修改定投计划"));
        editor->findChild<QLineEdit *>("amountField")->setText(QStringLiteral("300"));
        editor->findChild<QPushButton *>("saveButton")->click();

        QTRY_COMPARE(m_fixture.server->requestsTo("POST", kSavePath).size(), 1);
        const QByteArray body = m_fixture.server->requestsTo("POST", kSavePath).first().body;
        // 300 yuan is sent as 300000, replacing the plan's former 250000. The comma in the
        // searched text ends the number, so 3000000 would not match.
        QVERIFY2(body.contains(R"("id":250)") && body.contains(R"("planAmount":300000,)"), body.constData());
        // The first request is the opening load, the second the reload that follows a successful
        // save.
        QTRY_COMPARE(m_fixture.server->requestsTo("POST", kListPath).size(), 2);
        delete dialog;
    }

    // One row per entry of the action sheet. The card is chosen so that the entry is offered:
    // resume needs the paused plan on card 1, while paid and pause use the running plan on card 0.
    void actions_data()
    {
        QTest::addColumn<int>("card");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("confirmation"); // empty: the action runs at once
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("message");
        QTest::newRow("paid") << 0 << "action_paid" << "记本期已投" << "paid" << "记期成功";
        QTest::newRow("pause") << 0 << "action_pause" << "暂停定投" << "pause" << "已暂停";
        QTest::newRow("resume") << 1 << "action_resume" << "" << "resume" << "已恢复";
        QTest::newRow("delete") << 2 << "action_delete" << "删除定投计划" << "delete" << "定投计划已删除";
    }

    void actions()
    {
        QFETCH(int, card);
        QFETCH(QString, entry);
        QFETCH(QString, confirmation);
        QFETCH(QString, action);
        QFETCH(QString, message);
        // The action's name is the last part of its path, so one test body serves all four rows.
        // The reply has to be set before the dialog is used, as init() sets none for these paths.
        const QString actionPath = JournalServerFixture::api("/fund/dip/") + action;
        m_fixture.server->setReply("POST", actionPath, FakeReply::envelope(QJsonValue::Null));
        auto *dialog = new FundDipListDialog(m_window.get(), 5, ApiService());
        dialog->show();
        QTRY_VERIFY(dialog->findChild<QPushButton *>(QStringLiteral("planCard%1").arg(card)));

        dialog->findChild<QPushButton *>(QStringLiteral("planCard%1").arg(card))->click();
        QTRY_VERIFY(visibleDialog("DipPlanActionSheet"));
        visibleDialog("DipPlanActionSheet")->findChild<QPushButton *>(entry)->click();
        if (!confirmation.isEmpty()) {
            QTRY_VERIFY(visibleButton("确认"));
            // With the question on screen, nothing may have been sent yet. Without this check, an
            // action that ran before the user agreed would still pass.
            QVERIFY(m_fixture.server->requestsTo("POST", actionPath).isEmpty());
            visibleButton("确认")->click();
        }

        QTRY_COMPARE(m_fixture.server->requestsTo("POST", actionPath).size(), 1);
        // The plans' ids start at 1 and the cards at 0, so card 2 must send {"id":3}. The whole
        // body is compared, so an extra field fails the test as well.
        const int id = card + 1;
        QCOMPARE(m_fixture.server->requestsTo("POST", actionPath).first().body,
                 QByteArray(R"({"id":)") + QByteArray::number(id) + "}");
        QTRY_VERIFY(noteShown(message));
        // A successful action reads the list again, which makes two loads with the opening one.
        // The cards are redrawn from the server's answer, not patched in place.
        QTRY_COMPARE(m_fixture.server->requestsTo("POST", kListPath).size(), 2);
        delete dialog;
    }

    // Goes through the delete twice on the same card: first declined, where no request may leave,
    // then confirmed but refused by the server, where the message is shown and the list is not
    // read again.
    void aDeclinedDeleteAndAFailedActionChangeNothing()
    {
        const QString deletePath = JournalServerFixture::api("/fund/dip/delete");
        m_fixture.server->setReply("POST", deletePath,
                                   FakeReply::envelope(QJsonValue::Null, 500, QStringLiteral("计划不存在")));
        auto *dialog = new FundDipListDialog(m_window.get(), 5, ApiService());
        dialog->show();
        QTRY_VERIFY(dialog->findChild<QPushButton *>("planCard0"));

        dialog->findChild<QPushButton *>("planCard0")->click();
        QTRY_VERIFY(visibleDialog("DipPlanActionSheet"));
        visibleDialog("DipPlanActionSheet")->findChild<QPushButton *>("action_delete")->click();
        QTRY_VERIFY(visibleButton("取消"));
        visibleButton("取消")->click();
        // Waits until the first question is gone. Otherwise the second round could find a button
        // of the old question and click that.
        QTRY_VERIFY(!visibleButton("取消"));
        QVERIFY(m_fixture.server->requestsTo("POST", deletePath).isEmpty());

        dialog->findChild<QPushButton *>("planCard0")->click();
        QTRY_VERIFY(visibleDialog("DipPlanActionSheet"));
        visibleDialog("DipPlanActionSheet")->findChild<QPushButton *>("action_delete")->click();
        QTRY_VERIFY(visibleButton("确认"));
        visibleButton("确认")->click();
        // The note joins three parts: the dialog's own words, the name of the failed operation and
        // the server's message, which must reach the user unchanged.
        QTRY_VERIFY(noteShown(QStringLiteral("操作失败: Exception: 删除定投计划失败: 计划不存在")));
        // Only the opening load was made. A failed action changed nothing on the server, so there
        // is nothing new to read.
        QCOMPARE(m_fixture.server->requestsTo("POST", kListPath).size(), 1);
        delete dialog;
    }

    // The body turns its spinner while the plans load. A failed load, the first or the one after a
    // change, is never told as "暂无定投计划": the plans' place says why, and "重试" reads them again.
    void aFailedLoadSaysSoAndRetries()
    {
        const QString failure = QStringLiteral("加载定投计划失败: Exception: 获取定投计划失败: ");
        m_fixture.server->setReply("POST", JournalServerFixture::api("/fund/dip/resume"),
                                   FakeReply::envelope(QJsonValue::Null));
        // Queued for one request only. Once it is used up, the standing reply from init() would
        // answer again, so a later failure needs a queued reply of its own.
        m_fixture.server->enqueueReply("POST", kListPath,
                                       FakeReply::envelope(QJsonValue::Null, 500, QStringLiteral("服务繁忙")));
        auto *first = new FundDipListDialog(m_window.get(), 5, ApiService());
        first->show();
        const auto *body = first->findChild<LoadStateView *>("planBody");
        // Compared at once, without waiting: the load has to be under way as soon as the dialog is
        // shown, before the event loop has had a turn to handle an answer.
        QCOMPARE(body->state(), LoadStateView::State::Loading);
        QTRY_COMPARE(body->state(), LoadStateView::State::Error);
        QCOMPARE(body->errorMessage(), failure + QStringLiteral("服务繁忙"));
        QVERIFY(!first->findChild<QLabel *>("emptyText")->isVisible());
        m_fixture.server->enqueueReply("POST", kListPath, FakeReply::envelope(threePlans()));
        retryOf(body)->click();
        QTRY_COMPARE(body->state(), LoadStateView::State::Content);
        QVERIFY(first->findChild<QPushButton *>("planCard2")->isVisible());
        delete first;

        // Two replies in the order they will be used: the opening load succeeds, and the reload
        // after the resume fails. Swapping them would leave no card to click.
        m_fixture.server->enqueueReply("POST", kListPath, FakeReply::envelope(threePlans()));
        m_fixture.server->enqueueReply("POST", kListPath,
                                       FakeReply::envelope(QJsonValue::Null, 500, QStringLiteral("稍后再试")));
        auto *second = new FundDipListDialog(m_window.get(), 5, ApiService());
        second->show();
        QTRY_VERIFY(second->findChild<QPushButton *>("planCard1"));
        // Card 1 is the paused plan, so its sheet offers the resume entry, which runs without a
        // question. The action itself succeeds here; only the reload after it fails.
        second->findChild<QPushButton *>("planCard1")->click();
        QTRY_VERIFY(visibleDialog("DipPlanActionSheet"));
        visibleDialog("DipPlanActionSheet")->findChild<QPushButton *>("action_resume")->click();
        const auto *secondBody = second->findChild<LoadStateView *>("planBody");
        // A failed reload replaces the cards already drawn with the error, rather than leaving the
        // state from before the change on screen as if it were current.
        QTRY_COMPARE(secondBody->state(), LoadStateView::State::Error);
        QCOMPARE(secondBody->errorMessage(), failure + QStringLiteral("稍后再试"));
        m_fixture.server->enqueueReply("POST", kListPath, FakeReply::envelope(threePlans()));
        retryOf(secondBody)->click();
        QTRY_COMPARE(secondBody->state(), LoadStateView::State::Content);
        QVERIFY(second->findChild<QPushButton *>("planCard2")->isVisible());
        delete second;
    }

    // A user with 34,000.00 in one running plan never sees "0.00" or "0个进行中": no figure while the plans
    // load, none after the load failed (the plans' place says why, with "重试"), and the totals once read.
    void theTotalsShowOnlyOnceThePlansAreRead()
    {
        const QJsonArray onePlan{planObject(R"({"id": 9, "fundCode": "000001.OF", "fundName": "华夏成长",
                                            "totalAmount": 34000000, "status": 0, "cycleType": "month",
                                            "executeDay": "15", "planAmount": 1000000, "nextPayDate": 20250215})")};
        const QString unknownCaption = QStringLiteral("累计定投(元) · --个进行中");
        // Three replies for three loads, used strictly in order: the first dialog's load is held,
        // the second dialog's opening load fails, and its retry succeeds. An extra load anywhere
        // would shift the later ones onto the wrong reply.
        m_fixture.server->enqueueReply("POST", kListPath, FakeReply::envelope(onePlan).heldBack());
        m_fixture.server->enqueueReply("POST", kListPath,
                                       FakeReply::envelope(QJsonValue::Null, 500, QStringLiteral("服务繁忙")));
        m_fixture.server->enqueueReply("POST", kListPath, FakeReply::envelope(onePlan));
        auto *dialog = new FundDipListDialog(m_window.get(), 5, ApiService());
        dialog->show();
        // The request must have reached the server before the reply is released, and only then is
        // it certain that the dashes are seen during a load and not before one has begun.
        QTRY_COMPARE(m_fixture.server->requestsTo("POST", kListPath).size(), 1);
        QCOMPARE(labelText(dialog, "totalAmount"), QStringLiteral("--"));
        QCOMPARE(labelText(dialog, "totalCaption"), unknownCaption);

        m_fixture.server->releaseHeld();

        QTRY_COMPARE(labelText(dialog, "totalAmount"), QStringLiteral("34,000.00"));
        QCOMPARE(labelText(dialog, "totalCaption"), QStringLiteral("累计定投(元) · 1个进行中"));
        delete dialog;

        // A new dialog starts again without figures. It must show the dashes after its failure and
        // not the totals the first dialog had read.
        auto *failed = new FundDipListDialog(m_window.get(), 5, ApiService());
        failed->show();
        const auto *body = failed->findChild<LoadStateView *>("planBody");
        QTRY_COMPARE(body->state(), LoadStateView::State::Error);
        QCOMPARE(labelText(failed, "totalAmount"), QStringLiteral("--"));
        QCOMPARE(labelText(failed, "totalCaption"), unknownCaption);

        retryOf(body)->click();

        QTRY_COMPARE(labelText(failed, "totalAmount"), QStringLiteral("34,000.00"));
        QCOMPARE(labelText(failed, "totalCaption"), QStringLiteral("累计定投(元) · 1个进行中"));
        QCOMPARE(body->state(), LoadStateView::State::Content);
        delete failed;
    }

    void oneFundAddsAtOnceAndOnlyTheNewestLoadIsDrawn()
    {
        // The opening load answers late with the old list, once the test lets it; the load after the save
        // answers at once.
        m_fixture.server->enqueueReply("POST", kListPath,
                                       FakeReply::envelope(QJsonArray{threePlans().at(0)}).heldBack());
        m_fixture.server->enqueueReply("POST", kListPath, FakeReply::envelope(threePlans()));
        auto *dialog = new FundDipListDialog(m_window.get(), 5, ApiService(), QStringLiteral("000001.OF"),
                                             QStringLiteral("华夏成长"));
        // The add button is clicked straight after show(), with no wait between them: adding a
        // plan must not depend on the list having been loaded.
        dialog->show();
        dialog->findChild<QPushButton *>("addPlanButton")->click();
        QTRY_VERIFY(visibleDialog("FundDipEditDialog"));
        QWidget *editor = visibleDialog("FundDipEditDialog");
        QCOMPARE(labelText(editor, "dialogTitle"), QStringLiteral("新增定投计划"));
        QTRY_COMPARE(labelText(editor, "navChange"), QStringLiteral("+1.01%"));
        // The first date is filled in a little later than the dialog opens. Saving before that
        // would be refused for want of a date, so the test waits for the placeholder to go.
        QTRY_VERIFY(!labelText(editor, "dateRowText").contains(QStringLiteral("选择首期定投日期")));
        editor->findChild<QLineEdit *>("amountField")->setText(QStringLiteral("1000"));
        // The fee is the amount times the rate: 1000 × 0.120% = 1.20. The rate of 0.12 is the
        // default for a new plan, as none was entered.
        QCOMPARE(labelText(editor, "feeLine"), QStringLiteral("估算手续费：¥1.20（定投金额 × 买入费率 0.120%）"));
        editor->findChild<QPushButton *>("saveButton")->click();

        QTRY_VERIFY(noteShown(QStringLiteral("定投计划已保存")));
        // Only the start of the body is compared. The clock is not fixed in this test, so the date
        // after nextPayDate depends on the day it runs. Week and day 1 are the defaults of a new
        // plan.
        const QByteArray body = m_fixture.server->requestsTo("POST", kSavePath).first().body;
        QVERIFY2(body.startsWith(R"({"accountId":5,"fundCode":"000001.OF","fundName":"华夏成长","planAmount":1000000,)"
                                 R"("buyFeeRate":0.12,"cycleType":"week","executeDay":"1","nextPayDate":)"),
                 body.constData());
        QTRY_VERIFY(dialog->findChild<QPushButton *>("planCard2"));
        QTRY_COMPARE(m_fixture.server->requestsTo("POST", kListPath).size(), 2);
        // The late answer of the opening load arrives and must not be drawn.
        m_fixture.server->releaseHeld();
        // Waits until the late answer has been sent as well, so that the checks below can catch
        // it. It holds a single plan, so drawing it would remove planCard2.
        QTRY_COMPARE(m_fixture.server->answeredTo("POST", kListPath).size(), 2);
        QVERIFY(dialog->findChild<QPushButton *>("planCard2"));
        // In the list of one fund the head already names the fund, so the cards carry a general
        // title instead of repeating it.
        QCOMPARE(labelText(dialog->findChild<QWidget *>("planCard0"), "cardTitle"), QStringLiteral("定投计划"));
        QCOMPARE(labelText(dialog, "navValue"), QStringLiteral("1.2000"));
        QCOMPARE(labelText(dialog, "navDate"), QStringLiteral("净值 01-22"));
        delete dialog;
    }

    // The head names the fund beside its code, whether a plan is made, changed or listed.
    void theHeadShowsTheWholeFundName_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<bool>("withPlan");
        QTest::addColumn<QString>("name");
        const QString usual = QStringLiteral("招商中证白酒指数(LOF)A");
        QTest::newRow("new plan") << "editor" << false << usual;
        QTest::newRow("changed plan") << "editor" << true << usual;
        QTest::newRow("one fund's plans") << "list" << false << usual;
        // Six copies of the name are wider than the line, which leads the test into its second
        // branch, where the name is cut and the code must still fit.
        QTest::newRow("a name longer than the line") << "editor" << false << usual.repeated(6);
    }

    void theHeadShowsTheWholeFundName()
    {
        QFETCH(QString, dialog);
        QFETCH(bool, withPlan);
        QFETCH(QString, name);
        // Owned here and not left to the parent window, so the dialog is also deleted when a check
        // returns early.
        std::unique_ptr<QWidget> shown;
        if (dialog == QLatin1String("list")) {
            shown.reset(new FundDipListDialog(m_window.get(), 5, ApiService(), QStringLiteral("161725"), name));
        } else {
            // An empty optional opens the editor for a new plan, and a given object opens it for
            // changing that plan. The head has to be the same in both cases.
            std::optional<QJsonObject> plan;
            if (withPlan)
                plan = planObject(R"({"id": 9, "cycleType": "week", "executeDay": "3", "planAmount": 500000})");
            shown.reset(new FundDipEditDialog(m_window.get(), ApiService(), 5, QStringLiteral("161725"), name, plan));
        }
        shown->show();
        // Widths are only meaningful once the window is on screen and its layout has run.
        QVERIFY(QTest::qWaitForWindowExposed(shown.get()));

        auto *nameLabel = shown->findChild<QLabel *>(QStringLiteral("fundName"));
        QVERIFY(nameLabel);
        // The label's text stays the full name even where the line is too short. The cutting
        // happens when it is drawn, so the widths have to be measured separately.
        QCOMPARE(nameLabel->text(), name);
        QCOMPARE(labelText(shown.get(), "fundCode"), QStringLiteral("(161725)"));
        QTRY_VERIFY(nameLabel->isVisible());
        auto *codeLabel = shown->findChild<QLabel *>(QStringLiteral("fundCode"));
        // The code is never cut. When the space is short, the name gives way first.
        QTRY_VERIFY(codeLabel->width() >= codeLabel->fontMetrics().horizontalAdvance(codeLabel->text()));
        const int nameWidth = nameLabel->fontMetrics().horizontalAdvance(name);
        // A name narrower than half the dialog must be shown whole. A wider one need only get more
        // than a third of the width, so that it is cut but not squeezed away by the code.
        if (nameWidth < shown->width() / 2) {
            QTRY_VERIFY2(nameLabel->width() >= nameWidth,
                         qPrintable(QStringLiteral("the name is %1 px wide").arg(nameLabel->width())));
        } else {
            // Cut with an ellipsis, beside the whole code.
            QTRY_VERIFY(nameLabel->width() > shown->width() / 3);
            QVERIFY(codeLabel->geometry().right() <= codeLabel->parentWidget()->width());
        }
    }

    void closingAPlanDialogStopsItsReads_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("held");
        QTest::addColumn<bool>("escape");
        // Both ways of closing are run for each of the four dialogs, eight rows in all, since
        // Escape and the close button can take different paths through a dialog.
        for (const bool escape : {false, true}) {
            const char *way = escape ? "Escape" : "the close button";
            QTest::addRow("the list of one fund, its NAV, %s", way) << "oneFund" << kKlinePath << escape;
            QTest::addRow("the list of every fund, its plans, %s", way) << "everyFund" << kListPath << escape;
            QTest::addRow("the editor, the fund's NAV, %s", way) << "editor" << kKlinePath << escape;
            QTest::addRow("the fund picker, its search, %s", way) << "picker" << kSearchPath << escape;
        }
    }

    // Given a read of a plan dialog held by the server, when the user closes the dialog, then the client
    // aborts it and asks nothing after it: the list of one fund asks its plans once the NAV is in, and the
    // picker the text typed while it searched.
    void closingAPlanDialogStopsItsReads()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, held);
        QFETCH(bool, escape);
        const QString method = held == kListPath ? QStringLiteral("POST") : QStringLiteral("GET");
        m_fixture.server->setReply("GET", kSearchPath, FakeReply::envelope(searchHits()));
        // Set after the plain search reply, so in the picker's rows, where both have the same
        // method and path, the held one replaces it.
        m_fixture.server->setReply(method, held, FakeReply::envelope(QJsonArray()).heldBack());
        // Must exist before the dialog does, so that it sees the dialog's first request. The final
        // check compares the complete list of requests.
        const ClientReplies replies;
        // A QPointer turns null if the dialog deletes itself after closing, and the delete at the
        // end then does nothing.
        QPointer<QDialog> shown;
        if (dialog == u"oneFund")
            shown = new FundDipListDialog(m_window.get(), 5, ApiService(), QStringLiteral("000001.OF"),
                                          QStringLiteral("华夏成长"));
        else if (dialog == u"everyFund")
            shown = new FundDipListDialog(m_window.get(), 5, ApiService());
        else if (dialog == u"editor")
            shown = new FundDipEditDialog(m_window.get(), ApiService(), 5, QStringLiteral("000001.OF"),
                                          QStringLiteral("华夏成长"), std::nullopt);
        else
            shown = new FundPickDialog(m_window.get(), ApiService(), 5);
        shown->show();
        if (dialog == u"picker") {
            auto *field = shown->findChild<QLineEdit *>("searchField");
            QTRY_VERIFY(field->hasFocus());
            // One character starts no search, so the first request is sent for 00, at the second
            // key.
            QTest::keyClicks(field, QStringLiteral("00"));
            // Typed while the first search runs: searched when it ends.
            QTest::keyClicks(field, QStringLiteral("01"));
        }
        // Closing before the read has arrived would test something else: there would be no request
        // under way at the server to abort.
        QTRY_VERIFY2(m_fixture.server->heldCount() == 1, "the read reached the server");

        if (escape)
            QTest::keyClick(shown, Qt::Key_Escape);
        else
            shown->findChild<QToolButton *>("closeButton")->click();
        QVERIFY(!shown->isVisible());

        QTRY_VERIFY2(replies.abortedTo(method, held) == 1, "the client aborted the read under way");
        // The abort comes first, then the release and the posted work. This gives a late answer
        // every chance to set off a follow-up request, which would show up as a second entry in
        // the list below.
        m_fixture.server->releaseHeld();
        QVERIFY(PostedWork::run());
        QCOMPARE(replies.requests(), QStringList{method + u' ' + held});
        delete shown;
    }

    // Walks through the refusals in the order the editor checks them: the amount first, then the
    // date, and last the server's own refusal. The editor must stay open after each one, with the
    // input untouched.
    void editorRefusalsAndSaveFailure()
    {
        m_fixture.server->setReply("POST", kSavePath,
                                   FakeReply::envelope(QJsonValue::Null, 500, QStringLiteral("金额过大")));
        m_fixture.server->setReply("GET", kKlinePath, FakeReply::envelope(QJsonArray()));
        const QJsonObject plan = planObject(R"({"id": 9, "cycleType": "month", "executeDay": 15, "planAmount": 0,
                                            "buyFeeRate": 0.15})");
        auto *editor = new FundDipEditDialog(m_window.get(), ApiService(), 5, QStringLiteral("000001.OF"),
                                             QStringLiteral("华夏成长"), plan);
        editor->show();
        QCOMPARE(labelText(editor, "dialogTitle"), QStringLiteral("修改定投计划"));
        // A planAmount of 0 leaves the field empty instead of showing 0.00, and with no amount the
        // fee line gives the rate and the rule but no estimate.
        QCOMPARE(editor->findChild<QLineEdit *>("amountField")->text(), QString());
        QCOMPARE(labelText(editor, "feeLine"), QStringLiteral("买入费率 0.150%，定投金额 × 费率自动计算手续费"));
        // executeDay is a number here and a string in the other plans; both must be read as the
        // 15th.
        QCOMPARE(labelText(editor, "cycleRowText"), QStringLiteral("每月15 日"));

        editor->findChild<QPushButton *>("saveButton")->click();
        QTRY_VERIFY(noteShown(QStringLiteral("请输入有效的定投金额")));
        // The amount is now valid, so the save gets as far as the next check. The plan came
        // without a nextPayDate, and so the date is what is missing.
        editor->findChild<QLineEdit *>("amountField")->setText(QStringLiteral("12.3456"));
        editor->findChild<QPushButton *>("saveButton")->click();
        QTRY_VERIFY(noteShown(QStringLiteral("请选择下次定投时间")));
        QVERIFY(m_fixture.server->requestsTo("POST", kSavePath).isEmpty());

        editor->findChild<QPushButton *>("cycleRow")->click();
        QTRY_VERIFY(visibleDialog("DipCyclePicker"));
        visibleDialog("DipCyclePicker")->findChild<QPushButton *>("confirmButton")->click();
        // Confirming a cycle fills in the date. The clock is running freely, so only the start of
        // the year can be compared.
        QTRY_VERIFY(labelText(editor, "dateRowText").startsWith(QLatin1String("20")));
        editor->findChild<QPushButton *>("saveButton")->click();
        QTRY_VERIFY(noteShown(QStringLiteral("保存失败: Exception: 保存定投计划失败: 金额过大")));
        QVERIFY(editor->isVisible());
        // The button has to be usable again after the failure, or the user could correct the
        // amount but not send it.
        QVERIFY(editor->findChild<QPushButton *>("saveButton")->isEnabled());
        QCOMPARE(editor->findChild<QLineEdit *>("amountField")->text(), QStringLiteral("12.3456"));
        // 12.3456 yuan is 12345.6 thousandths, which is rounded to 12346 in the request, while the
        // field keeps the text as it was typed.
        QVERIFY(m_fixture.server->requestsTo("POST", kSavePath).first().body.contains(R"("planAmount":12346,)"));
        delete editor;
    }

    // An amount with an exponent is no amount: no fee is estimated from it and the save refuses it.
    void anAmountWithAnExponentIsRefused()
    {
        m_fixture.server->setReply("GET", kKlinePath, FakeReply::envelope(QJsonArray()));
        const QJsonObject plan
            = planObject(R"({"id": 9, "cycleType": "month", "executeDay": 15, "buyFeeRate": 0.15})");
        auto *editor = new FundDipEditDialog(m_window.get(), ApiService(), 5, QStringLiteral("000001.OF"),
                                             QStringLiteral("华夏成长"), plan);
        editor->show();

        // Typed key by key and not put in with setText, so the text passes through the field's own
        // input handling. Common number parsing would take 1e3 for 1000, and the fee line would
        // then show an estimate.
        QTest::keyClicks(editor->findChild<QLineEdit *>("amountField"), QStringLiteral("1e3"));
        QCOMPARE(labelText(editor, "feeLine"),
                 QStringLiteral("买入费率 0.150%，定投金额 × 费率自动计算手续费"));
        editor->findChild<QPushButton *>("saveButton")->click();

        // The plan has no next date either, but the amount is checked first, so this is the
        // message to expect.
        QTRY_VERIFY(noteShown(QStringLiteral("请输入有效的定投金额")));
        QVERIFY(m_fixture.server->requestsTo("POST", kSavePath).isEmpty());
        delete editor;
    }

    void cyclePickerAndDatePicker()
    {
        // 15 January 2025 is a Wednesday. The time is fixed so that the dates offered, and with
        // them the complete body of the save, can be compared exactly.
        Clock::setFixed(QDateTime(QDate(2025, 1, 15), QTime(10, 0)));
        const QJsonObject plan = planObject(R"({"id": 9, "cycleType": "week", "executeDay": "3", "planAmount": 500000,
                                            "nextPayDate": 20250129})");
        auto *editor = new FundDipEditDialog(m_window.get(), ApiService(), 5, QStringLiteral("000001.OF"),
                                             QStringLiteral("华夏成长"), plan);
        editor->show();
        QCOMPARE(labelText(editor, "dateRowText"), QStringLiteral("2025-01-29 (周三)"));
        QCOMPARE(editor->findChild<QLineEdit *>("amountField")->text(), QStringLiteral("500.00"));

        // Confirming without a change still moves the date to the first candidate.
        editor->findChild<QPushButton *>("cycleRow")->click();
        QTRY_VERIFY(visibleDialog("DipCyclePicker"));
        visibleDialog("DipCyclePicker")->findChild<QPushButton *>("confirmButton")->click();
        // The plan runs on day 3, Wednesday. Today is a Wednesday too but is not offered, so the
        // first candidate is the 22nd, a week earlier than the date the plan came with.
        QTRY_COMPARE(labelText(editor, "dateRowText"), QStringLiteral("2025-01-22 (周三)"));

        editor->findChild<QPushButton *>("cycleRow")->click();
        QTRY_VERIFY(visibleDialog("DipCyclePicker"));
        QWidget *cycles = visibleDialog("DipCyclePicker");
        cycles->findChild<QPushButton *>("cycle_month")->click();
        // Day 3 belonged to the weekly cycle. Switching to months starts again at the 1st instead
        // of carrying the old day over.
        QVERIFY(cycles->findChild<QPushButton *>("day_1")->isChecked());
        cycles->findChild<QPushButton *>("day_31")->click();
        cycles->findChild<QPushButton *>("confirmButton")->click();
        QTRY_COMPARE(labelText(editor, "cycleRowText"), QStringLiteral("每月31 日"));
        QCOMPARE(labelText(editor, "dateRowText"), QStringLiteral("2025-01-31 (周五)"));

        editor->findChild<QPushButton *>("dateRow")->click();
        QTRY_VERIFY(visibleDialog("DipDatePicker"));
        QWidget *dates = visibleDialog("DipDatePicker");
        const QList<QLabel *> rows = dates->findChildren<QLabel *>("dateText");
        QCOMPARE(rows.size(), 8);
        // February 2025 has no 31st, so that month's date falls on its last day, the 28th. The
        // picker offers eight dates and the first is 31 January.
        QCOMPARE(rows.at(1)->text(), QStringLiteral("2025-02-28 (周五)"));
        dates->findChild<QPushButton *>("cancelButton")->click();
        QTRY_VERIFY(!visibleDialog("DipDatePicker"));
        // Cancelling the date picker must leave the date as it was.
        QCOMPARE(labelText(editor, "dateRowText"), QStringLiteral("2025-01-31 (周五)"));

        editor->findChild<QPushButton *>("saveButton")->click();
        QTRY_COMPARE(m_fixture.server->requestsTo("POST", kSavePath).size(), 1);
        // The complete body. The unchanged amount comes back from 500.00 as 500000, the plan
        // without a fee rate is sent with the default 0.12, the day is sent as text and the date
        // as the number 20250131.
        QCOMPARE(m_fixture.server->requestsTo("POST", kSavePath).first().body,
                 QByteArray(R"({"id":9,"accountId":5,"fundCode":"000001.OF","fundName":"华夏成长","planAmount":500000,)"
                            R"("buyFeeRate":0.12,"cycleType":"month","executeDay":"31","nextPayDate":20250131})"));
        QTRY_VERIFY(noteShown(QStringLiteral("定投计划已保存")));
    }

    void pickDialogSearchRules()
    {
        // This reply stays in force, so every search is held until it is released. That lets the
        // test type while a search is certain to be under way.
        m_fixture.server->setReply("GET", kSearchPath, FakeReply::envelope(searchHits()).heldBack());
        auto *dialog = new FundPickDialog(m_window.get(), ApiService(), 5);
        dialog->show();
        auto *field = dialog->findChild<QLineEdit *>("searchField");
        QTRY_VERIFY(field->hasFocus());

        // A single character is too short to search, so the hint is shown and no request is made.
        // The requests counted below begin with 00.
        field->setText(QStringLiteral("0"));
        QCOMPARE(labelText(dialog, "emptyText"), QStringLiteral("搜索基金代码或名称"));
        field->setText(QStringLiteral("00"));
        field->setText(QStringLiteral("000"));
        field->setText(QStringLiteral("0000"));
        // The texts typed while the first search is answered are searched once it is, the newest only.
        QTRY_COMPARE(m_fixture.server->heldCount(), 1);
        m_fixture.server->releaseHeld();
        // The second search is sent only after the first has been answered, so it has to arrive
        // before there is anything to release again.
        QTRY_COMPARE(m_fixture.server->requestsTo("GET", kSearchPath).size(), 2);
        QTRY_COMPARE(m_fixture.server->heldCount(), 1);
        m_fixture.server->releaseHeld();
        QTRY_VERIFY(dialog->findChild<QLabel *>("hitCode"));
        const auto asked = m_fixture.server->requestsTo("GET", kSearchPath);
        QCOMPARE(asked.at(0).queryValue(QStringLiteral("stockStr")), QStringLiteral("00"));
        // The text 000 was replaced by 0000 before the first answer came, so it is never sent.
        // Four typed texts lead to two requests.
        QCOMPARE(asked.at(1).queryValue(QStringLiteral("stockStr")), QStringLiteral("0000"));
        QCOMPARE(dialog->findChildren<QLabel *>("hitCode").first()->text(), QStringLiteral("123456"));
        QCOMPARE(dialog->findChildren<QLabel *>("hitCode").last()->text(), QStringLiteral("000001"));

        // Shortening the text below two characters clears the hits and brings the hint back, with
        // no further search.
        field->setText(QStringLiteral("0"));
        QCOMPARE(labelText(dialog, "emptyText"), QStringLiteral("搜索基金代码或名称"));
        delete dialog;
    }

    // A search the server answers with thousands of funds: rows for the first ones and a line saying how
    // many more there are and how to narrow them.
    void pickDialogOfManyHitsListsTheFirst()
    {
        QJsonArray hits;
        // The codes run from 100000 to 100499, so the last row shows exactly where the list was
        // cut: 500 hits less the 300 left out make 200 rows, and the last of them is 100199.
        for (int index = 0; index < 500; ++index)
            hits.append(QJsonObject{{"id", index + 1}, {"stockCode", QStringLiteral("%1.OF").arg(100000 + index)},
                                    {"stockName", QStringLiteral("基金%1").arg(index)},
                                    {"stockSymbol", QString::number(100000 + index)}, {"marketType", 6}});
        m_fixture.server->setReply("GET", kSearchPath, FakeReply::envelope(hits));
        auto *dialog = new FundPickDialog(m_window.get(), ApiService(), 5);
        dialog->show();
        dialog->findChild<QLineEdit *>("searchField")->setText(QStringLiteral("基金"));

        QTRY_VERIFY(dialog->findChild<QLabel *>("leftOutNote"));
        QCOMPARE(labelText(dialog, "leftOutNote"), QStringLiteral("另有 300 只基金未显示，输入更完整的代码或名称可缩小范围"));
        QCOMPARE(dialog->findChildren<QLabel *>("hitCode").size(), int(FundSearchHits::maxShown));
        QCOMPARE(dialog->findChildren<QLabel *>("hitCode").last()->text(), QStringLiteral("100199"));
        delete dialog;
    }

    // No match says so; a failed search says why, keeps the text and 重试 searches it again.
    void pickDialogNoMatchFailureAndChoice()
    {
        // One reply for each search to come: no match for zz, a failure for zzz, and the hits for
        // the retry.
        m_fixture.server->enqueueReply("GET", kSearchPath, FakeReply::envelope(QJsonArray()));
        m_fixture.server->enqueueReply("GET", kSearchPath,
                                       FakeReply::envelope(QJsonValue::Null, 500, QStringLiteral("服务繁忙")));
        m_fixture.server->enqueueReply("GET", kSearchPath, FakeReply::envelope(searchHits()));
        std::optional<StockSearchResult> chosen;
        // Tells a finished choice from one still pending. The result is an empty optional both
        // before the picker closes and when nothing was chosen.
        bool done = false;
        // The coroutine reads its captures through the lambda object, so that object needs a name
        // and must live until the coroutine ends. Calling a temporary lambda would leave the
        // captures dangling after the first suspension.
        auto run = [&]() -> QCoro::Task<> {
            chosen = co_await FundPickDialog::choose(m_window.get(), ApiService(), 5);
            done = true;
        };
        // A QCoro task starts at once and runs to its first suspension, so the picker opens
        // without anything awaiting the task. The test then goes on while the coroutine waits for
        // the choice.
        run();
        QTRY_VERIFY(visibleDialog("FundPickDialog"));
        QWidget *dialog = visibleDialog("FundPickDialog");
        auto *field = dialog->findChild<QLineEdit *>("searchField");

        field->setText(QStringLiteral("zz"));
        QTRY_COMPARE(labelText(dialog, "emptyText"), QStringLiteral("未找到匹配的基金"));
        field->setText(QStringLiteral("zzz"));
        auto *area = dialog->findChild<LoadStateView *>();
        QTRY_VERIFY(retryOf(area));
        QCOMPARE(labelText(area, "errorMessage"), QStringLiteral("搜索失败: Exception: 搜索基金失败: 服务繁忙"));
        QVERIFY(!dialog->findChild<QLabel *>("emptyText")->isVisible());
        QCOMPARE(field->text(), QStringLiteral("zzz"));
        retryOf(area)->click();
        QTRY_VERIFY(dialog->findChild<QPushButton *>("hitRow1"));
        const auto asked = m_fixture.server->requestsTo("GET", kSearchPath);
        QCOMPARE(asked.size(), 3);
        // The retry sends the text that failed, without the user typing it again.
        QCOMPARE(asked.at(2).queryValue(QStringLiteral("stockStr")), QStringLiteral("zzz"));
        dialog->findChild<QPushButton *>("hitRow1")->click();

        QTRY_VERIFY(done);
        QVERIFY(chosen);
        // Row 1 is the second hit. The caller gets its full code, 000001.OF, and not the bare
        // symbol the row shows.
        QCOMPARE(chosen->stockCode, QStringLiteral("000001.OF"));
    }

private:
    // One fixture serves the whole class, started and stopped around each test run.
    JournalServerFixture m_fixture;
    // Parent of the dialogs under test. It is made anew for each run, so a dialog left open by a
    // failed test cannot be found by the next one.
    std::unique_ptr<QWidget> m_window;
};

// The class with Q_OBJECT is defined in this source file and not in a header, so its moc file has
// to be included here, below the complete class.
VORNIC_TEST_MAIN(FundPlanDialogsTest)
#include "tst_fund_plan_dialogs.moc"
