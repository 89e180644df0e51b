/*
 * Drives the mobile fund pages through their own widgets against a local journal server with
 * prepared answers, and checks both what the pages show and what they send. Before a test runs,
 * the server gets default answers and a new window is shown; the test then replaces the answers it
 * cares about, puts a page into that window, clicks or types, and polls until the replies have
 * worked through. Answers a page needs at its start have to be set before the page is made. Some
 * answers are held back and released later, which fixes the moment a reply meets a user's action.
 * Where nothing may be sent, the posted work is run first, so that a late request would still be
 * counted.
 */
#include "data/repositories/account_repository_impl.h"
#include "features/account/bloc/account_bloc.h"
#include "features/fund/presentation/fund_trade_container.h"
#include "features/fund/presentation/rules/fund_trade_rules.h"
#include "presentation/mobile/dialogs/trade_image_recognize_dialog.h"
#include "core/network/network_managers.h"
#include "core/services/mobile_account_scope.h"
#include "core/utils/journal_time.h"
#include "presentation/mobile/pages/fund_trade_card_delegate.h"
#include "presentation/mobile/pages/mobile_fund_position_edit_page.h"
#include "presentation/mobile/pages/mobile_fund_trade_import_page.h"
#include "presentation/mobile/pages/mobile_fund_trade_list_page.h"
#include "presentation/mobile/pages/mobile_fund_trade_upload_page.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/file_drop_area.h"
#include "shared/widgets/load_state_view.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/push_page_or_dialog.h"
#include "shared/widgets/segmented_toggle.h"
#include "shared/widgets/transient_message_bar.h"
#include "support/after_first_shown.h"
#include "support/deferred_reply_releases.h"
#include "support/journal_notes.h"
#include "support/list_scrolling.h"
#include "support/file_drop.h"
#include "support/journal_server_fixture.h"
#include "support/open_dialogs.h"
#include "support/client_replies.h"
#include "support/posted_work.h"
#include "support/replies_in_flight.h"
#include "support/shown_widgets.h"
#include "support/trade_list_pages.h"
#include "support/test_main.h"

#include <QCalendarWidget>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <optional>

namespace {

// The recognition dialog is a window of its own, not a child of the page, so it is looked for
// among the application's top-level windows. Null while none is visible, which lets a caller poll
// for it.
TradeImageRecognizeDialog *shownRecognition()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<TradeImageRecognizeDialog *>(window);
        if (dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

const QString kNavPath = JournalServerFixture::api("/stock/base/fund/nav");
const QString kSearchPath = JournalServerFixture::api("/stock/base/fund/search");
const QString kPositionsPath = JournalServerFixture::api("/dashboard/positions");
const QString kImportPath = JournalServerFixture::api("/stock/trade/fund/import");
const QString kTradesPath = JournalServerFixture::api("/stock/trade/list");
const QString kKLinePath = JournalServerFixture::api("/stock/base/kline");
const QString kFundEditPath = JournalServerFixture::api("/dashboard/position/fundEdit");
const QString kFirstBuyPath = JournalServerFixture::api("/dashboard/position/firstBuyTime");
const QString kAccountListPath = JournalServerFixture::api("/account/list");
const QString kFundTradePath = JournalServerFixture::api("/stock/trade/buyOrSell");

// Text that does not parse, or whose root is not an object, gives an empty object and no error, so
// a typing slip in one of the literals below shows up as missing fields in the page under test.
QJsonObject fundPageObject(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

// The fund's NAV for a day: 1.2 plus the day of the month in ten-thousandths, in thousandths of a yuan.
FakeReply navReply(const RecordedRequest &request)
{
    // The date is a number such as 20240506, whose remainder by 100 is the day: 6 gives 1206,
    // shown as 1.2060. A look-up without a date reads as 0 and gets 1500, so the fund's latest NAV
    // (1.5000) can be told from a NAV of a day.
    const int date = request.queryValue(QStringLiteral("date")).toInt();
    const int nav = date == 0 ? 1500 : 1200 + date % 100;
    return FakeReply::envelope(QJsonObject{{"hasData", true}, {"nav", nav}});
}

// Account 3, a class C fund account ("C类 免申购费") with redemption tiers of its own: 0.1 % from 8 to 730
// days, where the dialog's defaults would take 0.5 %.
QJsonObject classCFundAccount()
{
    // The redemption tiers travel as a string that itself holds JSON, not as a nested array. The
    // subscription rate of 0.15 is there to be ignored: the fee tests expect a buy on this account
    // to cost nothing in spite of it.
    return QJsonObject{{"id", 3},
                       {"accountName", "C类基金"},
                       {"accountType", 6},
                       {"status", 1},
                       {"fundFeeMode", 3},
                       {"fundSubscribeRate", 0.15},
                       {"fundRedeemRules",
                        R"([{"days":7,"rate":1.5},{"days":730,"rate":0.1},{"days":999999,"rate":0.0}])"}};
}

// Every message a page shows, in order.
class Messages
{
public:
    // The page must already own its message bar, and the recorder has to be made before the action
    // whose message is wanted, because messages shown earlier are not collected.
    explicit Messages(QWidget *page)
    {
        QObject::connect(page->findChild<TransientMessageBar *>(), &TransientMessageBar::messageShown, page,
                         [this](const QString &text) { m_shown.append(text); });
    }
    const QStringList &shown() const { return m_shown; }
    // With nothing shown yet the index is -1, for which QStringList::value() gives an empty string
    // instead of asserting. That is what lets QTRY_COMPARE poll this before the first message has
    // come.
    QString last() const { return m_shown.value(m_shown.size() - 1); }

private:
    QStringList m_shown;
};

// The trade dialogs open over the windows.
int openTradeDialogs()
{
    // Counting, where a find would stop at the first match, is what shows that several clicks did
    // not stack several dialogs.
    int open = 0;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        // The container inside tells a trade dialog from the other overlay dialogs, such as the
        // batch dialog or a date picker, which are overlay windows too.
        if (window->isVisible() && qobject_cast<OverlayDialog *>(window) && window->findChild<FundTradeContainer *>())
            ++open;
    }
    return open;
}

// The visible button of `within` that reads `text`.
QPushButton *shownButton(const QWidget *within, const QString &text)
{
    // The text has to match in full, and a hidden button with the same text is passed over. Null
    // when there is none.
    for (QPushButton *button : within->findChildren<QPushButton *>()) {
        if (button->isVisible() && button->text() == text)
            return button;
    }
    return nullptr;
}

// Reads the labels of one object name that stand unhidden in their window. isVisibleTo() asks
// whether a label would be seen if its window were, so this also works on a page that has not been
// shown, while labels inside a hidden part of the page are left out.
QStringList texts(const QWidget *within, const char *name)
{
    QStringList found;
    for (const QLabel *label : within->findChildren<QLabel *>(QLatin1String(name))) {
        if (label->isVisibleTo(within->window()))
            found.append(label->text());
    }
    return found;
}

} // namespace

// Qt Test calls the private slots in the order they are declared, with init() and cleanup() around
// each of them and around each row of a `_data` table. The helpers at the end are kept out of the
// slots section so that they are not taken for tests.
class MobileFundPagesTest : public QObject
{
    Q_OBJECT

private slots:
    // A failed check here makes Qt Test skip the test function itself, so the tests can rely on a
    // running server and an exposed window. The window has to be really shown: many checks use
    // isVisible(), which is false for a child of a window that is not.
    void init()
    {
        QVERIFY2(m_fixture.start(), qPrintable(m_fixture.errorString()));
        m_fixture.server->setHandler("GET", kNavPath, navReply);
        // The two funds counted as held by default, one code bare and one with its ".OF" suffix,
        // so an import has to match holdings in both spellings. Tests about holdings replace this
        // answer.
        m_fixture.server->setReply("POST", kPositionsPath,
                                   FakeReply::envelope(QJsonArray{fundPageObject(R"({"id": 1, "stockCode": "110011"})"),
                                                                  fundPageObject(R"({"id": 2, "stockCode": "161725.OF"})")}));
        m_fixture.server->setReply("POST", kImportPath, FakeReply::envelope(true));
        m_window = std::make_unique<QWidget>();
        m_window->resize(1000, 800);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // The window goes first and takes the pages parented to it along, so the pages are gone before
    // the server they talk to is stopped.
    void cleanup()
    {
        m_window.reset();
        m_fixture.stop();
    }

    // ---- the multi-fund upload ----

    void recognitionGroupsRowsAndFillsNavs()
    {
        // The first two records name no fund and take the one given beside the list. The last two
        // carry "161725" and "161725.OF" and must land in one group, whose name comes from the
        // record that has one. That makes two groups out of four records.
        MobileFundTradeUploadPage *page = uploadPage();
        Messages messages(page);
        page->applyRecognizeResult(fundPageObject(R"({"fundCode": "110011", "fundName": "易方达中小盘", "records": [
            {"tradeType": "申购", "tradeDate": "2024-05-06", "tradeAmount": 5000, "navPrice": 1.8312},
            {"tradeType": "申购", "tradeDate": "2024-05-09", "tradeAmount": 5000},
            {"tradeType": "赎回", "tradeDate": "2024-05-08", "tradeAmount": 2000, "fundCode": "161725",
             "fundName": "招商白酒"},
            {"tradeType": "现金分红", "tradeDate": "2024-05-10", "tradeAmount": 35.2, "fundCode": "161725.OF"}]})"));

        QCOMPARE(messages.last(), QStringLiteral("已识别 4 条交易记录，已按基金自动分类"));
        QCOMPARE(texts(page, "uploadSummary"), QStringList{QStringLiteral("已识别 4 条交易记录，共 2 只基金")});
        QCOMPARE(texts(page, "groupTitle"), (QStringList{QStringLiteral("易方达中小盘 (110011.OF)"),
                                                         QStringLiteral("招商白酒 (161725.OF)")}));
        QTRY_COMPARE(texts(page, "latestNav"),
                     (QStringList{QStringLiteral("最新净值 1.5000"), QStringLiteral("最新净值 1.5000")}));
        // The first row keeps the NAV from the picture. The rows of 9 and 8 May get 1.2090 and
        // 1.2080 from navReply, and the dividend row hides its NAV field, which navInputs()
        // reports as "分红".
        QTRY_COMPARE(navInputs(page), (QStringList{"1.8312", "1.2090", "1.2080", "分红"}));
        // Neither the given NAV nor the dividend asked for one.
        QCOMPARE(m_fixture.server->requestsTo("GET", kNavPath).size(), 4);
    }

    // Given an answer listing a thousand trades of as many funds, each of which asks the server for
    // NAVs, then the first two hundred are grouped and looked up, and the message says how many were
    // left out.
    void aRecognitionAddsAtMostTwoHundredRows()
    {
        // Codes run from 100000 to 100999 and no record has a NAV. Without the limit this one
        // answer would cost two thousand look-ups; with it 200 records stay, 800 are reported as
        // left out, and 400 look-ups are made.
        QJsonArray records;
        for (int index = 0; index < 1000; ++index) {
            records.append(QJsonObject{{"tradeType", "申购"},
                                       {"tradeDate", "2024-05-06"},
                                       {"tradeAmount", 100},
                                       {"fundCode", QString::number(100000 + index)}});
        }
        m_fixture.server->setReply("POST", JournalServerFixture::api("/stock/trade/ai/recognize-trade"),
                                   FakeReply::envelope(QJsonObject{{"records", records}}));
        QTemporaryDir folder;
        const QString picture = folder.filePath(QStringLiteral("trades.png"));
        // The recognition's result is the server's prepared answer, so what the picture shows does
        // not matter; it only has to be a real image file that can be dropped.
        QImage(4, 4, QImage::Format_RGB32).save(picture, "PNG");
        MobileFundTradeUploadPage *page = uploadPage();
        Messages messages(page);
        // Made before the drop, so that the count of NAV replies the page has finished with covers
        // the whole run.
        const DeferredReplyReleases releases;

        page->findChild<QPushButton *>("uploadBox")->click();
        FileDropArea *area = nullptr;
        // QTRY_VERIFY evaluates its expression again on each poll, so the assignment inside it
        // both waits for the dialog and leaves the pointer set for the next line. The extra
        // parentheses mark the assignment as meant. The same form is used for the other dialogs
        // below.
        QTRY_VERIFY((area = OpenDialogs::find<FileDropArea>(QStringLiteral("imageDropArea"))));
        FileDrop::drop(area, {picture});

        QTRY_COMPARE(messages.last(),
                     QStringLiteral(
                         "已识别 200 条交易记录，已按基金自动分类；识别结果超过 200 条，另有 800 条未添加"));
        QCOMPARE(page->model().groups().size(), 200);
        // One latest NAV per fund and one NAV per row: 400 answers, all taken by the page before the case
        // ends, so that none of them is still on its way into the next case.
        QTRY_COMPARE(releases.paths().count(kNavPath), 400);
        QCOMPARE(m_fixture.server->requestsTo("GET", kNavPath).size(), 400);
    }

    // Each row names one thing a user can do while the list is still being filled; the test body
    // branches on that word.
    void recognisedRowsComeAFewPerTurn_data()
    {
        QTest::addColumn<QString>("then"); // what the user does once the first rows show
        QTest::newRow("waits") << "wait";
        QTest::newRow("imports at once") << "import";
        QTest::newRow("leaves the page") << "hide";
        QTest::newRow("removes a row far down") << "remove";
    }

    // Given an answer of two hundred trades of one fund, then the fund's card and its first rows are made
    // and shown at once and the others come over later turns. An import pressed before they have all come
    // sends every trade in order; a page put out of sight makes no more until shown again; a row removed
    // far down the list leaves the list where it was.
    void recognisedRowsComeAFewPerTurn()
    {
        QFETCH(QString, then);
        const int count = 200;
        QJsonArray records;
        for (int index = 0; index < count; ++index) {
            // Amounts count up from 100 to 299, so the order of the imported trades can be read
            // off them. The NAV is given, so the rows themselves have none to look up.
            records.append(QJsonObject{{"tradeType", "申购"}, {"tradeDate", "2024-05-06"}, {"tradeAmount", 100 + index},
                                       {"navPrice", 1.25}, {"fundCode", "110011"}, {"fundName", "易方达"}});
        }
        m_fixture.server->setReply("POST", JournalServerFixture::api("/stock/trade/ai/recognize-trade"),
                                   FakeReply::envelope(QJsonObject{{"records", records}}));
        QTemporaryDir folder;
        const QString picture = folder.filePath(QStringLiteral("trades.png"));
        QImage(4, 4, QImage::Format_RGB32).save(picture, "PNG");
        MobileFundTradeUploadPage *page = uploadPage();
        Messages messages(page);
        // Counts the row widgets that exist, shown or not. The model holds the 200 trades well
        // before these widgets do, and the test is about the difference between the two.
        const auto made = [page] { return page->findChildren<QWidget *>(QStringLiteral("tradeRow")).size(); };
        qsizetype madeAtFirst = -1;
        qsizetype madeWhenHidden = -1;
        QStringList summaryAtFirst;
        // The callback runs when the first row comes into view, which is the moment the page is
        // only partly filled. It takes its samples there and also acts there; a click or a hide
        // done after a polling check could come too late, with the rows already made. It writes to
        // the locals above, so they have to be declared before it.
        AfterFirstShown firstShown(QStringLiteral("tradeRow"), [&] {
            madeAtFirst = made();
            summaryAtFirst = texts(page, "uploadSummary");
            if (then == u"import")
                page->findChild<QPushButton *>(QStringLiteral("importButton"))->click();
            if (then == u"hide") {
                page->hide();
                // Sampled after hide(), so the later comparison asks only whether more rows were
                // made while the page was out of sight.
                madeWhenHidden = made();
            }
        });

        page->findChild<QPushButton *>("uploadBox")->click();
        FileDropArea *area = nullptr;
        QTRY_VERIFY((area = OpenDialogs::find<FileDropArea>(QStringLiteral("imageDropArea"))));
        FileDrop::drop(area, {picture});

        QTRY_VERIFY2(firstShown.looked(), "no recognised row was shown");
        // Between 1 and 199 rows: none would mean the user looks at an empty card, and 200 would
        // mean that the whole list was built in one go.
        QVERIFY2(madeAtFirst > 0 && madeAtFirst < count, qPrintable(QString::number(madeAtFirst)));
        // The summary counts the model's trades, so it gives the full 200 while only the first
        // rows have widgets.
        QCOMPARE(summaryAtFirst, QStringList{QStringLiteral("已识别 200 条交易记录，共 1 只基金")});
        if (then == u"import") {
            QTRY_COMPARE(messages.last(), QStringLiteral("导入成功"));
            // The trades belong to one fund and so travel in one request. Its items must come from
            // the model, since part of the rows had no widget when the import was pressed.
            const QJsonArray sent = m_fixture.server->requestsTo("POST", kImportPath).first().jsonBody()["items"].toArray();
            QCOMPARE(sent.size(), count);
            for (int index = 0; index < count; ++index)
                QCOMPARE(sent.at(index)["tradeAmount"].toDouble(), 100.0 + index);
            // A finished import empties the page, so the row counts checked further down do not
            // apply to this case.
            return;
        }
        if (then == u"hide") {
            // Runs the work already posted, giving a page that went on building while hidden the
            // chance to show it before the count is compared.
            QVERIFY(PostedWork::run());
            QCOMPARE(made(), madeWhenHidden);
            page->show();
        }
        QTRY_COMPARE(made(), count);
        QTRY_VERIFY(page->findChildren<QWidget *>(QStringLiteral("tradeRow")).constLast()->isVisible());
        if (then != u"remove")
            return;
        auto *scroll = page->findChild<QScrollArea *>();
        QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > 0);
        // Half way down, so the list has room to move both ways and a jump to the top or the
        // bottom would change the value.
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 2);
        const int scrolled = scroll->verticalScrollBar()->value();
        QToolButton *remove = nullptr;
        for (QToolButton *candidate : page->findChildren<QToolButton *>(QStringLiteral("removeRow"))) {
            // A button's place is taken relative to the viewport, so it depends on the scrolling
            // just done. The first one below the middle belongs to a row well down the list, with
            // many rows above it that must not move.
            if (candidate->mapTo(scroll->viewport(), QPoint(0, 0)).y() > scroll->viewport()->height() / 2) {
                remove = candidate;
                break;
            }
        }
        QVERIFY(remove);
        remove->click();
        QCOMPARE(page->model().rowCount(), count - 1);
        // Compared right after the click, without polling: the list may not jump even for a
        // moment. The row's widget itself may go a little later, so the count after this is
        // polled.
        QCOMPARE(scroll->verticalScrollBar()->value(), scrolled);
        QTRY_COMPARE(made(), count - 1);
    }

    // Given a recognition of two hundred trades of as many funds, each wanting its fund's latest NAV and its
    // own, while the server holds every NAV answer, then the page asks a few at a time, the first funds of
    // the list first. The user types a NAV into the last row but one and removes the last fund meanwhile:
    // their look-ups, still waiting, ask nothing. Once the answers come, every other row and card is filled.
    // Four hundred look-ups at once made four hundred replies, most of them only waiting in Qt.
    void theNavsOfARecognitionAreAskedAFewAtATime()
    {
        const int funds = 200;
        const int most = MobileFundTradeUploadPage::mostNavsInFlight;
        QJsonArray records;
        for (int index = 0; index < funds; ++index) {
            records.append(QJsonObject{{"tradeType", "申购"}, {"tradeDate", "2024-05-06"}, {"tradeAmount", 100},
                                       {"fundCode", QString::number(100000 + index)}});
        }
        m_fixture.server->setReply("POST", JournalServerFixture::api("/stock/trade/ai/recognize-trade"),
                                   FakeReply::envelope(QJsonObject{{"records", records}}));
        // Holding the answers freezes the page with its first look-ups in flight. As none
        // finishes, whatever the page sends beyond its limit would be an error and not the next
        // look-up in turn.
        m_fixture.server->setHandler("GET", kNavPath,
                                     [](const RecordedRequest &request) { return navReply(request).heldBack(); });
        QTemporaryDir folder;
        const QString picture = folder.filePath(QStringLiteral("trades.png"));
        QImage(4, 4, QImage::Format_RGB32).save(picture, "PNG");
        MobileFundTradeUploadPage *page = uploadPage();
        const ClientReplies replies;
        const DeferredReplyReleases releases;
        // Watches how many NAV replies of the journal's network manager are open at once, over the
        // whole test. The exact count further down covers only the held phase; this one also
        // covers the run after the release.
        RepliesInFlight inFlight(NetworkManagers::journal(), kNavPath, *m_fixture.server);
        const auto made = [page] { return page->findChildren<QWidget *>(QStringLiteral("tradeRow")).size(); };

        page->findChild<QPushButton *>("uploadBox")->click();
        FileDropArea *area = nullptr;
        QTRY_VERIFY((area = OpenDialogs::find<FileDropArea>(QStringLiteral("imageDropArea"))));
        FileDrop::drop(area, {picture});

        QTRY_VERIFY2(m_fixture.server->heldCount() >= most, "the first NAV look-ups reached the server");
        // The server has the first look-ups by now, but the page could still have more queued to
        // send. Running the posted work brings those out, so that the exact count below means
        // something.
        QVERIFY(PostedWork::run());
        QCOMPARE(replies.madeTo("GET", kNavPath), most);
        // Each fund's latest NAV and its row's, fund after fund.
        QStringList asked;
        QStringList first;
        for (const RecordedRequest &request : m_fixture.server->requestsTo("GET", kNavPath))
            asked.append(request.queryValue(QStringLiteral("code")));
        // Two look-ups per fund, so index / 2 gives 100000, 100000, 100001, 100001 and so on up to
        // the limit.
        for (int index = 0; index < most; ++index)
            first.append(QStringLiteral("%1.OF").arg(100000 + index / 2));
        // Requests may reach the server in another order than they were sent, so both lists are
        // compared sorted. The expected one already is, because its codes rise and have the same
        // length.
        asked.sort();
        QCOMPARE(asked, first);

        QTRY_COMPARE(made(), funds);
        // Index 198 of 200: the last row is the one about to be removed with its fund, so this row
        // is the last that stays. Both lie far behind the first look-ups, so theirs have not been
        // sent yet.
        QLineEdit *typed = page->findChildren<QLineEdit *>(QStringLiteral("navInput")).at(funds - 2);
        QTest::keyClicks(typed, QStringLiteral("1.3"));
        page->findChildren<QToolButton *>(QStringLiteral("removeGroup")).constLast()->click();
        // Changed before the release, because the look-ups that follow as places become free must
        // be answered at once and not be held in turn.
        m_fixture.server->setHandler("GET", kNavPath, navReply);
        m_fixture.server->releaseHeld();

        // 199 rows are left. They were traded on 6 May, hence 1.2060, except the one at index 198,
        // which keeps what was typed. The typed text stays "1.3" and is not padded to four
        // decimals.
        QStringList filled(funds - 1, QStringLiteral("1.2060"));
        filled[funds - 2] = QStringLiteral("1.3");
        QTRY_COMPARE(navInputs(page), filled);
        QTRY_COMPARE(texts(page, "latestNav"), QStringList(funds - 1, QStringLiteral("最新净值 1.5000")));
        QVERIFY(PostedWork::run());
        // Two hundred funds would need 400 look-ups. The typed row saves its own one and the
        // removed fund saves two, its latest NAV and its row's, which leaves 397.
        const int lookUps = 2 * funds - 3;
        QCOMPARE(replies.madeTo("GET", kNavPath), lookUps);
        // Every answer taken by the page before the case ends, so that none is still on its way into the next.
        QTRY_COMPARE(releases.paths().count(kNavPath), lookUps);
        QVERIFY2(inFlight.most() <= most, qPrintable(QString::number(inFlight.most())));
    }

    // A NAV answer for a row whose NAV was typed meanwhile leaves the typed one.
    void aLateNavAnswerNeverOverwritesATypedNav()
    {
        MobileFundTradeUploadPage *page = uploadPage();
        const DeferredReplyReleases releases;
        page->applyRecognizeResult(fundPageObject(R"({"records": [{"tradeType": "买入", "tradeDate": "2024-05-06",
                                                           "tradeAmount": 100, "fundCode": "110011"}]})"));
        // Set before the event loop has run again, so neither answer can have been handled yet and
        // both arrive after the typing.
        page->findChild<QLineEdit *>("navInput")->setText(QStringLiteral("2.5"));
        // Both answers (the fund's latest NAV and the row's) taken by the page.
        QTRY_COMPARE(releases.paths().count(kNavPath), 2);
        QCOMPARE(page->findChild<QLineEdit *>("navInput")->text(), QStringLiteral("2.5"));
        // The model is checked beside the field, because the import takes its figures from there.
        QCOMPARE(page->model().groups().first().rows.first().navText, QStringLiteral("2.5"));
    }

    // After 3 pm on a Friday the NAV of the next Monday is asked for.
    void aTimeChangeFetchesTheConfirmationDayNav()
    {
        MobileFundTradeUploadPage *page = uploadPage();
        Messages messages(page);
        page->applyRecognizeResult(fundPageObject(R"({"records": [{"tradeType": "买入", "tradeDate": "2024-05-10",
                                                           "tradeAmount": 100, "navPrice": 1.1, "fundCode": "110011"}]})"));
        // 10 May 2024 is a Friday. The second segment moves the trade past three o'clock, so it is
        // confirmed on Monday the 13th, for which navReply gives 1200 + 13 = 1213, shown as
        // 1.2130.
        page->findChild<QPushButton *>("tradeTime")->click();
        SegmentedToggle *period = nullptr;
        QTRY_VERIFY((period = OpenDialogs::find<SegmentedToggle>(QStringLiteral("tradePeriod"))));
        period->segment(1)->click();
        OpenDialogs::button(QStringLiteral("确定"))->click();

        QTRY_COMPARE(messages.last(), QStringLiteral("已获取确认日净值 1.2130"));
        QCOMPARE(m_fixture.server->requestsTo("GET", kNavPath).last().queryValue("date"), QStringLiteral("20240513"));
        QCOMPARE(page->findChild<QPushButton *>("tradeTime")->text(), QStringLiteral("2024-05-10 三点后"));
        QCOMPARE(page->findChild<QLineEdit *>("navInput")->text(), QStringLiteral("1.2130"));

        m_fixture.server->setReply("GET", kNavPath, FakeReply::envelope(QJsonObject{{"hasData", false}}));
        // Confirming the dialog without changing anything asks for the NAV again. That lets the
        // same row go through the two other outcomes: an answer without data and a connection that
        // breaks off, each with a message of its own.
        page->findChild<QPushButton *>("tradeTime")->click();
        QTRY_VERIFY(OpenDialogs::button(QStringLiteral("确定")));
        OpenDialogs::button(QStringLiteral("确定"))->click();
        QTRY_COMPARE(messages.last(), QStringLiteral("未获取到确认日净值，请手动填写"));

        m_fixture.server->setReply("GET", kNavPath, FakeReply::dropped());
        page->findChild<QPushButton *>("tradeTime")->click();
        QTRY_VERIFY(OpenDialogs::button(QStringLiteral("确定")));
        OpenDialogs::button(QStringLiteral("确定"))->click();
        QTRY_COMPARE(messages.last(), QStringLiteral("获取净值失败，请手动填写"));
    }

    void removingRowsAndGroups()
    {
        // Three rows in two funds. Removing the first row leaves the first fund with one; removing
        // that fund then leaves one row in one fund, which is what the summary must say. The
        // widgets are polled for, as they may go later than the model's rows.
        MobileFundTradeUploadPage *page = uploadPage();
        page->applyRecognizeResult(twoFunds());
        QCOMPARE(page->findChildren<QWidget *>("tradeRow").size(), 3);
        page->findChild<QToolButton *>("removeRow")->click();
        QTRY_COMPARE(page->findChildren<QWidget *>("tradeRow").size(), 2);
        QCOMPARE(page->model().rowCount(), 2);
        page->findChild<QToolButton *>("removeGroup")->click();
        QTRY_COMPARE(page->findChildren<QWidget *>("groupCard").size(), 1);
        QCOMPARE(texts(page, "uploadSummary"), QStringList{QStringLiteral("已识别 1 条交易记录，共 1 只基金")});
    }

    void importRefusalsSendNothing()
    {
        // The refusals come in the order a user would meet them: no groups, a group whose row
        // lacks a NAV, then a group whose last row was removed. Such a group stays on the page
        // with no rows and still blocks the import.
        MobileFundTradeUploadPage *page = uploadPage();
        Messages messages(page);
        page->importAll();
        QCOMPARE(messages.last(), QStringLiteral("请先添加基金交易记录"));

        page->applyRecognizeResult(fundPageObject(R"({"records": [{"tradeType": "买入", "tradeDate": "2024-05-06",
            "tradeAmount": 100, "fundCode": "110011", "fundName": "易方达"}]})"));
        // The looked-up NAV has to be in the field before the field is cleared; otherwise the
        // answer could arrive between the clearing and the import.
        QTRY_COMPARE(page->findChild<QLineEdit *>("navInput")->text(), QStringLiteral("1.2060"));
        page->findChild<QLineEdit *>("navInput")->setText(QString());
        page->importAll();
        QTRY_COMPARE(messages.last(), QStringLiteral("易方达 第 1 行净值必须大于 0"));

        page->findChild<QToolButton *>("removeRow")->click();
        page->importAll();
        QTRY_COMPARE(messages.last(), QStringLiteral("易方达 暂无交易记录"));
        QVERIFY(m_fixture.server->requestsTo("POST", kImportPath).isEmpty());

        MobileAccountScope::id().set(std::nullopt);
        // Made without an account number, so it depends on the account scope, which was just
        // emptied. It is not shown: texts() judges visibility relative to the page's own window
        // and finds the label all the same.
        MobileFundTradeUploadPage noAccount;
        QCOMPARE(texts(&noAccount, "noAccountText"), QStringList{QStringLiteral("请先选择基金账户")});
    }

    // "1e3" and "+100" are numbers to a general parser, and "1e0" would even be a valid NAV of 1.
    // They stand here because the fields accept plain decimals only. The other two rows have one
    // decimal too many: three for an amount, five for a NAV.
    void importRefusesFiguresThatAreNoNumberOfTheirField_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("amount with an exponent") << "amountInput" << "1e3" << "易方达 第 1 行交易金额须为数字";
        QTest::newRow("NAV with an exponent") << "navInput" << "1e0" << "易方达 第 1 行净值须为数字";
        QTest::newRow("amount finer than the fen") << "amountInput" << "100.005" << "易方达 第 1 行交易金额最多保留两位小数";
        QTest::newRow("NAV finer than four decimals") << "navInput" << "1.23456" << "易方达 第 1 行净值最多保留四位小数";
        QTest::newRow("amount with a sign") << "amountInput" << "+100" << "易方达 第 1 行交易金额须为数字";
    }

    // The record is valid as recognised, NAV included, so the one changed field is the sole reason
    // for a refusal and the message must name that field.
    void importRefusesFiguresThatAreNoNumberOfTheirField()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        MobileFundTradeUploadPage *page = uploadPage();
        Messages messages(page);
        page->applyRecognizeResult(fundPageObject(R"({"records": [{"tradeType": "买入", "tradeDate": "2024-05-06",
            "tradeAmount": 100, "navPrice": 1.25, "fundCode": "110011", "fundName": "易方达"}]})"));
        page->findChild<QLineEdit *>(field)->setText(text);

        page->importAll();

        QTRY_COMPARE(messages.last(), message);
        QVERIFY(m_fixture.server->requestsTo("POST", kImportPath).isEmpty());
    }

    // Held funds go one request each, in order; the others are named; a code-less group gets its code
    // from the fund search.
    void importsHeldGroupsInOrderAndEmptiesThePage()
    {
        // The search answers with a fund of the default holdings, so the group without a code gets
        // past the check for held funds once it has a code.
        m_fixture.server->setReply("GET", kSearchPath,
                                   FakeReply::envelope(QJsonArray{fundPageObject(R"({"id": 1, "stockCode": "161725", "stockSymbol": "161725",
                                                 "stockName": "招商白酒", "stockNameCn": "招商白酒", "marketType": 6})")}));
        MobileFundTradeUploadPage *page = uploadPage();
        Messages messages(page);
        const int version = MobileAccountScope::dataVersion().value();
        const JournalNotes changed;
        // Three groups, three ways: 110011 is held and goes, "白酒" gets its code from the search
        // and then goes, and 000001 is not held and is skipped by name.
        page->applyRecognizeResult(fundPageObject(R"({"records": [
            {"tradeType": "买入", "tradeDate": "2024-05-06", "tradeAmount": 1000, "navPrice": 1.25, "fundCode": "110011", "fundName": "易方达"},
            {"tradeType": "现金分红", "tradeDate": "2024-05-07", "tradeAmount": 12.5, "fundName": "白酒"},
            {"tradeType": "卖出", "tradeDate": "2024-05-08", "tradeAmount": 10, "navPrice": 1, "fundCode": "000001", "fundName": "华夏"}]})"));
        page->importAll();

        QTRY_COMPARE(messages.last(), QStringLiteral("导入成功"));
        QVERIFY(messages.shown().contains(QStringLiteral("无持仓已跳过：华夏")));
        QCOMPARE(m_fixture.server->requestsTo("GET", kSearchPath).first().queryValue("stockStr"), QStringLiteral("白酒"));
        const QList<RecordedRequest> imports = m_fixture.server->requestsTo("POST", kImportPath);
        QCOMPARE(imports.size(), 2);
        // Compared as bytes, which also fixes the order of the keys and the way numbers are
        // written. The quantity is worked out from the amount and the NAV: 1000 / 1.25 = 800.0
        // shares.
        QCOMPARE(imports.at(0).body,
                 QByteArray(R"({"accountId":3,"stockCode":"110011.OF","stockName":"易方达","items":[{"tradeType":1,)"
                            R"("tradeDate":"2024-05-06","navPrice":1.25,"tradeQuantity":800.0,"tradeAmount":1000.0}]})"));
        QCOMPARE(imports.at(1).jsonBody()["stockCode"].toString(), QStringLiteral("161725.OF"));
        // A dividend has no NAV of its own; the item carries 0 for it.
        QCOMPARE(imports.at(1).jsonBody()["items"][0]["navPrice"].toDouble(), 0.0);
        // One step for the whole import, although two requests were sent: the version tells other
        // screens to read again and would make them do so twice if it rose per fund. The account
        // is noted once as well.
        QCOMPARE(MobileAccountScope::dataVersion().value(), version + 1);
        QCOMPARE(changed.accounts(), QList<qint64>{3});
        // The skipped fund leaves the page together with the imported ones, so a finished import
        // does not offer it again.
        QVERIFY(page->model().groups().isEmpty());
        QVERIFY(texts(page, "uploadSummary").isEmpty());
        QCOMPARE(texts(page, "emptyText"), QStringList{QStringLiteral("暂无交易记录，请上传截图识别导入")});
    }

    // A code-less group whose fund search fails stops the import with the failure: it is not a fund
    // without a match, skipped as one.
    void aFailedFundSearchStopsTheImportAndSaysWhy()
    {
        // An answer that arrives but carries the code 500 and a message, which the page must pass
        // on to the user behind its own words for the step that failed.
        m_fixture.server->setReply("GET", kSearchPath,
                                   FakeReply::envelope(QJsonValue::Null, 500, QStringLiteral("服务繁忙")));
        MobileFundTradeUploadPage *page = uploadPage();
        Messages messages(page);
        page->applyRecognizeResult(fundPageObject(R"({"records": [
            {"tradeType": "买入", "tradeDate": "2024-05-06", "tradeAmount": 1000, "navPrice": 1.25, "fundCode": "110011", "fundName": "易方达"},
            {"tradeType": "现金分红", "tradeDate": "2024-05-07", "tradeAmount": 12.5, "fundName": "白酒"}]})"));
        const ClientReplies replies;
        page->importAll();

        QTRY_COMPARE(messages.last(), QStringLiteral("导入失败: 搜索基金失败: 服务繁忙"));
        QVERIFY(!messages.shown().join(QLatin1Char('\n')).contains(QStringLiteral("未匹配到代码")));
        QVERIFY(PostedWork::run());
        // Not even the first fund was sent, although it has a code and is held: the codes are
        // settled before the first import request, so this failure leaves nothing half done.
        QCOMPARE(replies.madeTo(QStringLiteral("POST"), kImportPath), 0);
        QCOMPARE(page->model().groups().size(), 2);
        QCOMPARE(page->findChild<QPushButton *>("importButton")->text(), QStringLiteral("确认导入"));
    }

    void withoutHeldFundsNothingIsSent()
    {
        // The account holds one fund, but not one of the two that are imported. This is a proper
        // answer and so gets another message than holdings that could not be read.
        m_fixture.server->setReply("POST", kPositionsPath,
                                   FakeReply::envelope(QJsonArray{fundPageObject(R"({"stockCode": "000001"})")}));
        MobileFundTradeUploadPage *page = uploadPage();
        Messages messages(page);
        page->applyRecognizeResult(twoFunds());
        const ClientReplies replies;
        page->importAll();
        QTRY_COMPARE(messages.last(), QStringLiteral("当前账户无这些基金的持仓，未导入"));
        QVERIFY(PostedWork::run());
        QCOMPARE(replies.madeTo(QStringLiteral("POST"), kImportPath), 0);
        QCOMPARE(page->model().groups().size(), 2);
    }

    // Holdings that cannot be read stop the import with the failure: the account is not one without
    // these funds. What the user entered stays for another try.
    void aFailedHoldingsLoadStopsTheImportAndSaysWhy_data()
    {
        // A refusal by the server carries its message after the name of the step. A broken
        // connection has no such message and shows the general network text instead.
        QTest::addColumn<FakeReply>("failure");
        QTest::addColumn<QString>("message");
        QTest::newRow("refused") << FakeReply::envelope(QJsonValue::Null, 500, QStringLiteral("服务繁忙"))
                                 << QStringLiteral("导入失败: 获取持仓失败: 服务繁忙");
        QTest::newRow("dropped") << FakeReply::dropped() << QStringLiteral("导入失败: 网络连接失败，请检查WiFi/网线");
    }

    void aFailedHoldingsLoadStopsTheImportAndSaysWhy()
    {
        QFETCH(FakeReply, failure);
        QFETCH(QString, message);
        m_fixture.server->setReply("POST", kPositionsPath, failure);
        MobileFundTradeUploadPage *page = uploadPage();
        Messages messages(page);
        page->applyRecognizeResult(twoFunds());
        const ClientReplies replies;
        auto *import = page->findChild<QPushButton *>("importButton");
        // Clicked as a user would, not called through importAll(), because the test also wants the
        // button usable again afterwards, with its usual text.
        QTest::mouseClick(import, Qt::LeftButton);

        QTRY_COMPARE(messages.last(), message);
        QVERIFY(!messages.shown().contains(QStringLiteral("当前账户无这些基金的持仓，未导入")));
        QVERIFY(PostedWork::run());
        QCOMPARE(replies.madeTo(QStringLiteral("POST"), kImportPath), 0);
        QCOMPARE(page->model().groups().size(), 2);
        QCOMPARE(page->model().rowCount(), 3);
        QCOMPARE(import->text(), QStringLiteral("确认导入"));
        QVERIFY(import->isEnabled());
    }

    // A failing group stops the run; what went before leaves the page, so a retry sends it only once.
    void aFailingGroupKeepsTheRestForARetry()
    {
        // Three held funds, so the run can break in the middle: one goes, one fails and one has
        // not been tried.
        m_fixture.server->setReply("POST", kPositionsPath,
                                   FakeReply::envelope(QJsonArray{fundPageObject(R"({"stockCode": "110011"})"),
                                                                  fundPageObject(R"({"stockCode": "161725"})"),
                                                                  fundPageObject(R"({"stockCode": "000001"})")}));
        // Queued answers are used up in order, one per request, before the standing one set in
        // init() applies again. So the first import succeeds, the second fails, and the two of the
        // retry succeed.
        m_fixture.server->enqueueReply("POST", kImportPath, FakeReply::envelope(true));
        m_fixture.server->enqueueReply("POST", kImportPath,
                                       FakeReply::envelope(QJsonValue::Null, 500, QStringLiteral("净值不符")));
        MobileFundTradeUploadPage *page = uploadPage();
        Messages messages(page);
        QJsonObject reply = twoFunds();
        QJsonArray records = reply["records"].toArray();
        records.append(fundPageObject(R"({"tradeType": "买入", "tradeDate": "2024-05-08", "tradeAmount": 10,
                                  "navPrice": 1, "fundCode": "000001", "fundName": "华夏"})"));
        reply["records"] = records;
        page->applyRecognizeResult(reply);
        const int version = MobileAccountScope::dataVersion().value();
        const JournalNotes changed;
        page->importAll();

        QTRY_COMPARE(messages.last(), QStringLiteral("导入失败: 基金交易记录导入失败: 净值不符"));
        // Two and not three: after the failure the third fund is not tried.
        QCOMPARE(m_fixture.server->requestsTo("POST", kImportPath).size(), 2);
        // The group that went is the account's change, told as a whole import's is.
        QCOMPARE(MobileAccountScope::dataVersion().value(), version + 1);
        QCOMPARE(changed.accounts(), QList<qint64>{3});
        QCOMPARE(page->model().groups().size(), 2);
        QCOMPARE(page->model().groups().first().code, QStringLiteral("161725.OF"));
        QCOMPARE(page->findChild<QPushButton *>("importButton")->text(), QStringLiteral("确认导入"));

        page->importAll();
        QTRY_COMPARE(messages.last(), QStringLiteral("导入成功"));
        const QList<RecordedRequest> imports = m_fixture.server->requestsTo("POST", kImportPath);
        // Two requests from the first run and two from the retry. The retry starts with the fund
        // that failed; 110011 is not sent again, which would have recorded its trade twice.
        QCOMPARE(imports.size(), 4);
        QCOMPARE(imports.at(2).jsonBody()["stockCode"].toString(), QStringLiteral("161725.OF"));
        QCOMPARE(imports.at(3).jsonBody()["stockCode"].toString(), QStringLiteral("000001.OF"));
    }

    // The server took the import while the page was being closed: the import is the account's change all the
    // same, noted for the screen that opened the page to report.
    void anImportAnsweredAfterThePageWentIsNotedForItsAccount()
    {
        m_fixture.server->setReply("POST", kPositionsPath,
                                   FakeReply::envelope(QJsonArray{fundPageObject(R"({"stockCode": "110011"})"),
                                                                  fundPageObject(R"({"stockCode": "161725"})")}));
        // With the answer held back, the request is known to have reached the server while the
        // page still waits, which is the moment the page is then closed.
        m_fixture.server->setReply("POST", kImportPath, FakeReply::envelope(true).heldBack());
        QPointer<MobileFundTradeUploadPage> page = uploadPage();
        page->applyRecognizeResult(twoFunds());
        const JournalNotes changed;
        page->importAll();
        QTRY_COMPARE(m_fixture.server->heldCount(), 1);

        // Destroys the page while its import coroutine is waiting. The change must be noted
        // without the page, and the second fund must not be sent any more, hence the single import
        // request at the end.
        delete page.data();
        m_fixture.server->releaseHeld();
        QTRY_COMPARE(changed.accounts(), QList<qint64>{3});
        QCOMPARE(m_fixture.server->requestsTo("POST", kImportPath).size(), 1);
    }

    void theScreenshotButtonOpensTheRecognition()
    {
        MobileFundTradeUploadPage *page = uploadPage();
        page->findChild<QPushButton *>("uploadBox")->click();
        TradeImageRecognizeDialog *recognition = nullptr;
        QTRY_VERIFY((recognition = shownRecognition()));
        QCOMPARE(page->findChild<QPushButton *>("uploadBox")->text(), QStringLiteral("⌛ 识别中..."));
        // Closes the dialog without a result, as a user who cancels does: the button gets its text
        // back and no group appears.
        recognition->pop();
        QTRY_COMPARE(page->findChild<QPushButton *>("uploadBox")->text(), QStringLiteral("📷 上传交易截图"));
        QVERIFY(page->model().groups().isEmpty());
    }

    // ---- the trade list ----

    void listShowsEveryPageNewestFirstWithFilters()
    {
        // A page holds 500 trades. The first one is full (2 + 498), so the list has to ask for a
        // second; that one has a single trade and ends the reading. Its trade is the newest of
        // all, so the order can only be right if the list sorts across pages.
        m_fixture.server->setHandler("GET", kTradesPath, [](const RecordedRequest &request) {
            const int page = request.queryValue(QStringLiteral("page")).toInt();
            QJsonArray rows;
            if (page == 1) {
                rows.append(fundPageObject(R"({"tradeType": "现金分红", "tradeDate": "2024-01-05", "amount": 12.5,
                                       "stockName": "易方达"})"));
                rows.append(fundPageObject(R"({"tradeType": "卖出", "tradeDate": "2023-12-30", "quantity": 1000, "amount": 1})"));
                for (int i = 0; i < 498; ++i)
                    rows.append(fundPageObject(R"({"tradeType": "红利再投", "tradeDate": "2022-01-01"})"));
            } else {
                rows.append(fundPageObject(R"({"tradeType": "买入", "tradeDate": "2024-02-10", "quantity": 800000,
                                       "amount": 1000, "before3pm": 1, "stockName": "易方达"})"));
            }
            return FakeReply::envelope(rows);
        });
        auto *page = new MobileFundTradeListPage(3, QStringLiteral("天天基金"), QStringLiteral("110011.OF"),
                                                 QStringLiteral("易方达中小盘"));
        show(page);

        QCOMPARE(page->findChild<QLabel *>("appBarTitle")->text(), QStringLiteral("天天基金-交易记录"));
        auto *cards = page->findChild<QListView *>("tradeCards");
        QTRY_COMPARE(cards->model()->rowCount(), 501);
        QCOMPARE(m_fixture.server->requestsTo("GET", kTradesPath).size(), 2);
        QCOMPARE(m_fixture.server->requestsTo("GET", kTradesPath).first().queryValue("stockCode"),
                 QStringLiteral("110011.OF"));
        const QStringList details = ListScrolling::rows(cards, FundTradeCardDelegate::DetailRole);
        // Amounts come in yuan, quantities in thousandths of a share: 800000 reads "800.00份". The
        // third row shows that a trade without the before3pm mark counts as after three o'clock.
        QCOMPARE(details.at(0), QStringLiteral("2024-02-10 下午3点前   金额 1000.00 元"));
        QCOMPARE(details.at(1), QStringLiteral("2024-01-05 下午3点后"));
        QCOMPARE(details.at(2), QStringLiteral("2023-12-30 下午3点后   金额 1.00 元"));
        // A dividend has no shares, so its amount becomes the card's main figure; its detail line
        // above therefore leaves the amount out.
        QCOMPARE(ListScrolling::rows(cards, FundTradeCardDelegate::FigureRole).mid(0, 3),
                 (QStringList{"800.00份", "12.50元", "1.00份"}));
        QCOMPARE(ListScrolling::rows(cards, FundTradeCardDelegate::KindRole).mid(0, 4),
                 (QStringList{"加仓", "现金分红", "减仓", "红利再投"}));
        // This trade came without a name, so the card falls back on the fund name the page was
        // opened with.
        QCOMPARE(ListScrolling::rows(cards, FundTradeCardDelegate::NameRole).at(2),
                 QStringLiteral("易方达中小盘"));

        const QList<QPushButton *> chips = page->findChildren<QPushButton *>("kindChip");
        // The count left by each filter button in turn: all trades, the one buy, the one sale, and
        // two kinds that these trades do not contain. The last click therefore leaves the list
        // empty for the check after the loop.
        const QList<int> shown{501, 1, 1, 0, 0};
        for (int chip = 0; chip < chips.size(); ++chip) {
            chips.at(chip)->click();
            QTRY_COMPARE(cards->model()->rowCount(), shown.at(chip));
        }
        QCOMPARE(texts(page, "emptyText"), QStringList{QStringLiteral("暂无交易记录")});
        page->findChildren<QPushButton *>("topTab").at(1)->click();
        QCOMPARE(texts(page, "emptyText"), QStringList{QStringLiteral("暂无进行中的交易")});
        QVERIFY(!chips.first()->isVisible());
    }

    // 3,400 trades of one fund from a daily plan, read page by page: the list, newest first, scrolls to the oldest
    // trade under "全部" and to the oldest subscription under "加仓".
    void everyTradeIsReachedUnderAllAndUnderAChip()
    {
        // The trades are one day apart, the oldest first in the server's order, so a card's date
        // tells which trade it is.
        const QDate first(2023, 1, 1);
        m_fixture.server->setHandler("GET", kTradesPath, [first](const RecordedRequest &request) {
            const int page = request.queryValue(QStringLiteral("page")).toInt();
            QJsonArray rows;
            for (int index = (page - 1) * 500; index < std::min(3400, page * 500); ++index) {
                // Every fourth trade, starting with index 0, is a sale: 850 of 3,400, which leaves
                // 2,550 buys. The oldest trade is thus the sale of 2023-01-01 and the oldest buy
                // is index 1, on 2023-01-02.
                rows.append(QJsonObject{{"tradeType", index % 4 == 0 ? "卖出" : "买入"},
                                        {"tradeDate", first.addDays(index).toString(Qt::ISODate)},
                                        {"quantity", 1000},
                                        {"amount", 1}});
            }
            return FakeReply::envelope(rows);
        });
        auto *page = new MobileFundTradeListPage(3, QStringLiteral("天天基金"), QStringLiteral("110011.OF"),
                                                 QStringLiteral("易方达中小盘"));
        show(page);
        auto *cards = page->findChild<QListView *>("tradeCards");
        QTRY_COMPARE(cards->model()->rowCount(), 3400);

        const auto lastCard = [cards] {
            QStringList texts;
            const QModelIndex last = ListScrolling::toLastRow(cards);
            // If the last row could not be reached, the result stays empty and the comparison
            // reports it.
            if (last.isValid()) {
                texts << last.data(FundTradeCardDelegate::KindRole).toString()
                      << last.data(FundTradeCardDelegate::DetailRole).toString().section(u' ', 0, 0);
            }
            return texts;
        };
        QCOMPARE(lastCard(), (QStringList{"减仓", "2023-01-01"}));
        page->findChildren<QPushButton *>("kindChip").at(1)->click();
        QTRY_COMPARE(cards->model()->rowCount(), 2550);
        QCOMPARE(lastCard(), (QStringList{"加仓", "2023-01-02"}));
    }

    // Trades of one day keep the order the server sent them in, under the newer ones; each card keeps its
    // look: the surface inside its border, the kind in the accent on its patch.
    void tradesOfOneDayKeepTheServersOrderAndCardsTheirLook()
    {
        QJsonArray rows;
        // The quantity marks a trade's place in the server's answer. The one from March moves to
        // the top, and the three of 2 January stay as 1, 2, 4, so the sort by date has to be a
        // stable one.
        for (const auto &[day, quantity] : {std::pair{"2024-01-02", 1000}, {"2024-01-02", 2000},
                                             {"2024-03-01", 3000}, {"2024-01-02", 4000}}) {
            rows.append(fundPageObject(QStringLiteral(R"({"tradeType": "买入", "tradeDate": "%1", "quantity": %2,
                                                          "amount": 1})")
                                           .arg(QLatin1String(day))
                                           .arg(quantity)
                                           .toUtf8()));
        }
        m_fixture.server->setReply("GET", kTradesPath, FakeReply::envelope(rows));
        auto *page = new MobileFundTradeListPage(3, QStringLiteral("天天基金"), QStringLiteral("110011.OF"),
                                                 QStringLiteral("易方达中小盘"));
        show(page);
        auto *cards = page->findChild<QListView *>("tradeCards");
        QTRY_COMPARE(ListScrolling::rows(cards, FundTradeCardDelegate::FigureRole),
                     (QStringList{"3.00份", "1.00份", "2.00份", "4.00份"}));

        QTRY_VERIFY(cards->isVisible());
        auto *delegate = qobject_cast<FundTradeCardDelegate *>(cards->itemDelegate());
        // The delegate is asked for the same rectangles it paints with, so the pixels are read in
        // the right places without repeating its layout here. The row is widened to the viewport
        // because the card is laid out over the full width.
        QRect first = cards->visualRect(cards->model()->index(0, 0));
        first.setWidth(cards->viewport()->width());
        const QRect card = delegate->cardRect(first);
        const QRect kind = delegate->kindRect(card, QStringLiteral("加仓"));
        const QImage shown = cards->viewport()->grab().toImage();
        // Three pixels fix the look: a few below the top edge the card's surface, on the edge its
        // border, and just inside the kind's patch, above the letters, the patch's background.
        QCOMPARE(shown.pixelColor(card.center().x(), card.top() + 4), AppTheme::surface());
        QCOMPARE(shown.pixelColor(card.center().x(), card.top()), AppTheme::divider());
        QCOMPARE(shown.pixelColor(kind.center().x(), kind.top() + 1), AppTheme::compactAccentBackground());
        bool accent = false;
        // Letters are drawn with smoothed edges, and where their strokes fall depends on the font.
        // So the patch is searched for one pixel close to the accent: the differences in red,
        // green and blue may add up to 24 at most.
        for (int x = kind.left(); x <= kind.right() && !accent; ++x) {
            for (int y = kind.top(); y <= kind.bottom() && !accent; ++y) {
                const QColor pixel = shown.pixelColor(x, y);
                const QColor colour = AppTheme::compactAccent();
                accent = std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green())
                             + std::abs(pixel.blue() - colour.blue())
                         <= 24;
            }
        }
        QVERIFY2(accent, "the kind is written in the accent");
    }

    void listReloadsOnlyAfterAnImportAndReportsFailures()
    {
        m_fixture.server->setReply("GET", kTradesPath, FakeReply::envelope(QJsonArray{}));
        // The empty account name also checks the title's fallback, "默认".
        auto *page = new MobileFundTradeListPage(3, QString(), QStringLiteral("110011.OF"), QStringLiteral("易方达"));
        show(page);
        QCOMPARE(page->findChild<QLabel *>("appBarTitle")->text(), QStringLiteral("默认-交易记录"));
        QTRY_COMPARE(texts(page, "emptyText"), QStringList{QStringLiteral("暂无交易记录")});

        page->findChild<QPushButton *>("addTradeButton")->click();
        MobileFundTradeImportPage *import = nullptr;
        QTRY_VERIFY((import = OpenDialogs::find<MobileFundTradeImportPage>()));
        QPointer<QWidget> importWindow = import->window();
        qobject_cast<OverlayDialog *>(importWindow.data())->pop();
        // The dialog goes once the list has had its answer.
        QTRY_VERIFY(!importWindow);
        QCOMPARE(m_fixture.server->requestsTo("GET", kTradesPath).size(), 1);

        m_fixture.server->setReply("GET", kTradesPath, FakeReply::envelope(QJsonValue::Null, 500, QStringLiteral("无权限")));
        page->findChild<QPushButton *>("addTradeButton")->click();
        QTRY_VERIFY((import = OpenDialogs::find<MobileFundTradeImportPage>()));
        // Popping with true is the import page's way to say that something was imported. Compare
        // the plain pop() above, after which the list did not read again.
        Navigator::of(import)->pop(true);
        // The failure stands in the records' place, not "暂无交易记录", and "重试" reads them again.
        const auto *body = page->findChild<LoadStateView *>();
        QTRY_COMPARE(body->state(), LoadStateView::State::Error);
        QCOMPARE(body->errorMessage(), QStringLiteral("加载交易记录失败: Exception: 获取交易记录失败: 无权限"));
        QCOMPARE(m_fixture.server->requestsTo("GET", kTradesPath).size(), 2);
        QVERIFY(texts(page, "emptyText").isEmpty());
        m_fixture.server->setReply("GET", kTradesPath,
                                   FakeReply::envelope(QJsonArray{QJsonObject{{"tradeType", "买入"}, {"tradeDate", "2024-05-06"}}}));
        // The retry is served a good answer and brings the list from its error to its content,
        // which shows that a failed read does not leave the page stuck.
        QTest::mouseClick(shownButton(page, QStringLiteral("重试")), Qt::LeftButton);
        QTRY_COMPARE(body->state(), LoadStateView::State::Content);
        QCOMPARE(page->findChild<QListView *>("tradeCards")->model()->rowCount(), 1);
    }

    // A list closed by its "×" while a page of its trades is under way asks no further page, whenever that
    // page answers, and nothing of the read reaches into the closed list (the address sanitizer reports a use
    // after free when it does).
    void aListClosedBetweenTwoPagesAsksNoFurtherPage()
    {
        // The first page is answered at once and the second is held back, so the list is closed
        // while a read is under way. Two requests, and not a third, must be the total.
        m_fixture.server->setHandler("GET", kTradesPath, TradeListPages::handler(TradeListPages::honest(4000), 2));
        ClientReplies replies;
        auto *page = new MobileFundTradeListPage(3, QString(), QStringLiteral("110011.OF"), QStringLiteral("易方达"));
        // Follows the page without owning it and turns null when the page is deleted, which is how
        // the test knows that closing really destroyed it.
        QPointer<QWidget> shown = page;
        QCoro::Task<QVariant> dialog = pushPageOrDialog(m_window.get(), page);
        QTRY_COMPARE(m_fixture.server->heldCount(), 1);

        QToolButton *close = nullptr;
        // The click goes through the window's event handling, so the button first has to be on top
        // at its place, which takes until the dialog has opened fully.
        QTRY_VERIFY(ShownWidgets::underTheMouse(close = page->findChild<QToolButton *>("appBarClose")));
        QTest::mouseClick(close, Qt::LeftButton);
        QTRY_VERIFY2(!shown, "the closed list goes");
        m_fixture.server->releaseHeld();

        // Waits until the client is done with the released answer. Before that, a request for the
        // third page could still be about to come and the count would prove nothing.
        QTRY_COMPARE(replies.underWayTo("GET", kTradesPath), 0);
        QVERIFY(PostedWork::run());
        QCOMPARE(replies.madeTo("GET", kTradesPath), 2);
        QCOMPARE(m_fixture.server->requestsTo("GET", kTradesPath).size(), 2);
    }

    // Two pages the server sends in turn for ever: each trade is one card, and above the cards the list says
    // that more were not read.
    void pagesInTurnShowEachTradeOnceAndSayMoreWereNotRead()
    {
        m_fixture.server->setHandler("GET", kTradesPath, TradeListPages::handler(TradeListPages::alternates()));
        auto *page = new MobileFundTradeListPage(3, QString(), QStringLiteral("110011.OF"), QStringLiteral("易方达"));
        show(page);
        auto *cards = page->findChild<QListView *>("tradeCards");

        QTRY_COMPARE(cards->model()->rowCount(), 1000);
        // The third request brings the first page again. The list recognises that it has these
        // trades already and stops, where a reader waiting for a short page would go on without
        // end.
        QCOMPARE(m_fixture.server->requestsTo("GET", kTradesPath).size(), 3);
        QSet<QString> days;
        for (const QString &detail : ListScrolling::rows(cards, FundTradeCardDelegate::DetailRole))
            days.insert(detail.section(u' ', 0, 0));
        // Each trade has a day of its own, so a thousand different days among a thousand rows
        // means that none is shown twice.
        QCOMPARE(days.size(), 1000);
        auto *note = page->findChild<QLabel *>(QStringLiteral("unreadTradesNote"));
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(), QStringLiteral("仅读取到 1000 条交易记录，服务器上还有更多记录未能读取"));
    }

    // ---- the holding edit page ----

    void editPageShowsTheHolding()
    {
        servePositionsForEdit();
        MobileFundPositionEditPage *page = editPage();
        // The closes are 1.1 on 5 March and 1.0 on 4 March, which gives +10.00%. The served series
        // also has a row dated 0 with a close of 3, which must not count as the latest.
        QTRY_COMPARE(page->findChild<QLabel *>("navLine")->text(), QStringLiteral("最新净值 (03-05)：1.1000"));
        QCOMPARE(page->findChild<QLabel *>("navChange")->text(), QStringLiteral("+10.00%"));
        QCOMPARE(page->findChild<QLabel *>("fundCode")->text(), QStringLiteral("110011"));
        QCOMPARE(page->findChild<QLabel *>("rankValue")->text(), QStringLiteral("第2名"));
        QCOMPARE(page->findChild<QLabel *>("ratioValue")->text(), QStringLiteral("12.50%"));
        QCOMPARE(page->findChild<QLabel *>("rateValue")->text(), QStringLiteral("+3.20%"));
        // The holding's figures are thousandths: 1234567 is 1234.567 yuan, rounded to 1234.57 on
        // the card, and -34567 is -34.57. In the other mode 1000001 shows as 1000.00 shares and
        // 1269 as a cost of 1.2690.
        QCOMPARE(page->findChild<QPushButton *>("firstCard")->text(), QStringLiteral("持有金额：1234.57"));
        QCOMPARE(page->findChild<QPushButton *>("secondCard")->text(), QStringLiteral("持有收益：-34.57"));
        QCOMPARE(page->findChild<QPushButton *>("daysCard")->text(), QStringLiteral("持有天数：100天  ›"));
        page->findChild<QPushButton *>("modeSwitch")->click();
        QCOMPARE(page->findChild<QPushButton *>("firstCard")->text(), QStringLiteral("持有份额：1000.00"));
        QCOMPARE(page->findChild<QPushButton *>("secondCard")->text(), QStringLiteral("持仓成本：1.2690"));
    }

    // The spinner stands in the holding's place until the positions come.
    void theEditPageShowsItsSpinnerUntilTheHoldingComes()
    {
        servePositionsForEdit();
        MobileFundPositionEditPage *page = editPage();
        const auto *body = page->findChild<LoadStateView *>();
        auto *amount = page->findChild<QPushButton *>("firstCard");
        // Checked without polling: the event loop has not run since the page was made, so no
        // answer can have been handled and the loading state is certain.
        QCOMPARE(body->state(), LoadStateView::State::Loading);
        QVERIFY(!amount->isVisible());
        QTRY_COMPARE(body->state(), LoadStateView::State::Content);
        QVERIFY(amount->isVisible());
        QTRY_COMPARE(amount->text(), QStringLiteral("持有金额：1234.57"));
    }

    // Three ways a read can fail: a success status with a body that is no JSON, an error status
    // without a message, where the number takes its place, and an error code inside a proper
    // answer.
    void aFailedHoldingLoadSaysSoAndRetries_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("shown");
        QTest::newRow("unreadable") << FakeReply::raw(200, "<html>busy</html>", "text/html")
                                    << QStringLiteral("加载失败: 服务器返回异常");
        // A refusal by the server is no account without the fund: the page never says "暂无持仓" for it.
        QTest::newRow("refused with a status") << FakeReply::raw(500)
                                               << QStringLiteral("加载失败: Exception: 获取持仓失败: 500");
        QTest::newRow("refused with a code")
            << FakeReply::envelope(QJsonValue::Null, 500, QStringLiteral("服务繁忙"))
            << QStringLiteral("加载失败: Exception: 获取持仓失败: 服务繁忙");
    }

    // A holding that could not be read is not shown as none: the form's place says why, and "重试" reads it.
    void aFailedHoldingLoadSaysSoAndRetries()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, shown);
        servePositionsForEdit();
        // The failure is queued for the first request alone. The retry then gets the good holdings
        // served just before, so one set-up covers both halves of the test. Holding it back keeps
        // the loading state in place long enough to be checked.
        m_fixture.server->enqueueReply("POST", kPositionsPath, reply.heldBack());
        MobileFundPositionEditPage *page = editPage();
        const auto *body = page->findChild<LoadStateView *>();
        QTRY_COMPARE(m_fixture.server->heldCount(), 1);
        QCOMPARE(body->state(), LoadStateView::State::Loading);
        m_fixture.server->releaseHeld();
        QTRY_COMPARE(body->state(), LoadStateView::State::Error);
        QCOMPARE(body->errorMessage(), shown);
        QVERIFY(!page->findChild<QPushButton *>("firstCard")->isVisible());

        QTest::mouseClick(shownButton(page, QStringLiteral("重试")), Qt::LeftButton);
        // Checked straight after the click: the error must give way to the spinner at once, not
        // when the answer comes.
        QCOMPARE(body->state(), LoadStateView::State::Loading);
        QTRY_COMPARE(body->state(), LoadStateView::State::Content);
        QTRY_COMPARE(page->findChild<QPushButton *>("firstCard")->text(), QStringLiteral("持有金额：1234.57"));
        QCOMPARE(m_fixture.server->requestsTo("POST", kPositionsPath).size(), 2);
    }

    // Values not touched go as stored; the edited profit as typed; keys in their order.
    void savingSendsExactValuesInOrder()
    {
        servePositionsForEdit();
        m_fixture.server->setReply("POST", kFundEditPath, FakeReply::envelope(QJsonValue::Null));
        MobileFundPositionEditPage *page = editPage();
        Messages messages(page);
        QTRY_COMPARE(page->findChild<QPushButton *>("secondCard")->text(), QStringLiteral("持有收益：-34.57"));

        page->findChild<QPushButton *>("secondCard")->click();
        // The editor closes on "确定" whatever was typed, and the page checks the text afterwards. A
        // refused text and an empty one each get a message of their own and leave the card alone,
        // so the editor can be opened again for the next try.
        answerEditor(QStringLiteral("abc"));
        QTRY_COMPARE(messages.last(), QStringLiteral("数值格式不正确"));
        page->findChild<QPushButton *>("secondCard")->click();
        answerEditor(QString());
        QTRY_COMPARE(messages.last(), QStringLiteral("请输入内容"));
        page->findChild<QPushButton *>("secondCard")->click();
        answerEditor(QStringLiteral("-100.5"));
        QTRY_COMPARE(page->findChild<QPushButton *>("secondCard")->text(), QStringLiteral("持有收益：-100.5"));

        page->findChild<QPushButton *>("saveButton")->click();
        QTRY_COMPARE(messages.last(), QStringLiteral("已保存修改"));
        // The untouched amount goes with the precision it was loaded with, 1234567, and not as the
        // rounded 1234.57 on the card. The cost follows from the other figures: (1234567 + 100500)
        // / 1000001 is about 1.33507, sent as 1335, while the stored cost was 1269.
        QCOMPARE(m_fixture.server->requestsTo("POST", kFundEditPath).first().rawQuery,
                 QStringLiteral("positionId=5&amountHao=1234567&pnlHao=-100500&qtyHao=1000001&costHao=1335"));

        m_fixture.server->setReply("POST", kFundEditPath, FakeReply::envelope(QJsonValue::Null, 500, QStringLiteral("不允许")));
        // A successful save reads the holding again. The second save waits for that request, so it
        // does not overlap with the save before it.
        QTRY_COMPARE(m_fixture.server->requestsTo("POST", kPositionsPath).size(), 2);
        page->findChild<QPushButton *>("saveButton")->click();
        QTRY_COMPARE(messages.last(), QStringLiteral("保存失败: Exception: 保存修改失败: 不允许"));
    }

    // Texts that a lenient parser could take for numbers. The last one consists of full-width
    // digits, which Unicode also counts as digits.
    void theValueEditorTakesOnlyTypedNumbers_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("an exponent") << "1e3" << "数值格式不正确";
        QTest::newRow("a plus") << "+100" << "数值格式不正确";
        QTest::newRow("full-width digits") << "１００" << "数值格式不正确";
    }

    // An answer that is no number of the field leaves the card as it was, and a save sends what the
    // load put there.
    void theValueEditorTakesOnlyTypedNumbers()
    {
        QFETCH(QString, answer);
        QFETCH(QString, message);
        servePositionsForEdit();
        m_fixture.server->setReply("POST", kFundEditPath, FakeReply::envelope(QJsonValue::Null));
        MobileFundPositionEditPage *page = editPage();
        Messages messages(page);
        QTRY_COMPARE(page->findChild<QPushButton *>("firstCard")->text(), QStringLiteral("持有金额：1234.57"));

        page->findChild<QPushButton *>("firstCard")->click();
        answerEditor(answer);

        QTRY_COMPARE(messages.last(), message);
        QCOMPARE(page->findChild<QPushButton *>("firstCard")->text(), QStringLiteral("持有金额：1234.57"));
        page->findChild<QPushButton *>("saveButton")->click();
        QTRY_COMPARE(messages.last(), QStringLiteral("已保存修改"));
        // The exact loaded value, not the card's rounded text read back, which would have given
        // 1234570.
        QCOMPARE(m_fixture.server->requestsTo("POST", kFundEditPath).first().queryValue("amountHao"),
                 QStringLiteral("1234567"));
    }

    void aNegativeAmountIsRefusedAndNoHoldingSendsNothing()
    {
        // An account without this fund is a proper answer and not a failure: the page shows its
        // form with zeros, and with dashes where there is no figure to give.
        m_fixture.server->setReply("POST", kPositionsPath, FakeReply::envelope(QJsonArray{}));
        m_fixture.server->setReply("GET", kKLinePath, FakeReply::envelope(QJsonArray{}));
        MobileFundPositionEditPage *page = editPage();
        Messages messages(page);
        QTRY_COMPARE(page->findChild<QPushButton *>("firstCard")->text(), QStringLiteral("持有金额：0.00"));
        QCOMPARE(page->findChild<QLabel *>("navLine")->text(), QStringLiteral("最新净值 (--)：--"));
        QCOMPARE(page->findChild<QLabel *>("rankValue")->text(), QStringLiteral("--"));

        page->findChild<QPushButton *>("firstCard")->click();
        // A market value cannot be negative, while the profit card takes a minus sign, as the
        // saving test shows with -100.5. The check depends on the card that was opened.
        answerEditor(QStringLiteral("-1234.5"));
        QTRY_COMPARE(messages.last(), QStringLiteral("数值格式不正确"));
        page->findChild<QPushButton *>("saveButton")->click();
        // Compared without polling, since the page refuses before it sends anything. The days card
        // refuses in the same way and opens no calendar.
        QCOMPARE(messages.last(), QStringLiteral("暂无持仓记录，请先同步加仓"));
        page->findChild<QPushButton *>("daysCard")->click();
        QCOMPARE(messages.last(), QStringLiteral("暂无持仓记录，请先同步加仓"));
        QVERIFY(m_fixture.server->requestsTo("POST", kFundEditPath).isEmpty());
        QCOMPARE(page->toStockPosition(), std::nullopt);
    }

    void theFirstBuyDayIsSentAsLocalMidnight()
    {
        servePositionsForEdit();
        m_fixture.server->setReply("POST", kFirstBuyPath, FakeReply::envelope(QJsonValue::Null));
        MobileFundPositionEditPage *page = editPage();
        Messages messages(page);
        QTRY_COMPARE(page->findChild<QPushButton *>("daysCard")->text(), QStringLiteral("持有天数：100天  ›"));
        page->findChild<QPushButton *>("daysCard")->click();
        QCalendarWidget *calendar = nullptr;
        QTRY_VERIFY((calendar = OpenDialogs::find<QCalendarWidget>()));
        calendar->setSelectedDate(QDate(2024, 3, 5));
        OpenDialogs::buttonBeside(calendar, QStringLiteral("确定"))->click();
        QTRY_COMPARE(messages.last(), QStringLiteral("持有天数已更新"));
        const RecordedRequest sent = m_fixture.server->requestsTo("POST", kFirstBuyPath).first();
        // The expected value is worked out in the machine's own time zone with startOfDay(), so
        // the test holds wherever it runs. It is sent in milliseconds.
        QCOMPARE(sent.rawQuery, QStringLiteral("positionId=5&firstBuyTime=%1")
                                    .arg(QDate(2024, 3, 5).startOfDay().toMSecsSinceEpoch()));
    }

    // A fund first bought on 1999-12-16 at 12:16 opens its picker on that day, and "确定" keeps it, its time
    // of day included: nothing is sent. A picker that began in 2000 stored 2000-01-01 instead, and the day's
    // midnight would have counted other hold days.
    void aFirstBuyOf1999ConfirmedOnItsOwnDayIsKept()
    {
        const qint64 bought = JournalTime::of(QDate(1999, 12, 16), QTime(12, 16)).toMSecsSinceEpoch();
        servePositionsForEdit(bought);
        m_fixture.server->setReply("POST", kFirstBuyPath, FakeReply::envelope(QJsonValue::Null));
        MobileFundPositionEditPage *page = editPage();
        Messages messages(page);
        QTRY_COMPARE(page->findChild<QPushButton *>("firstCard")->text(),
                     QStringLiteral("持有金额：1234.57"));
        // Read from the card and not written into the test, because the days held since 1999 grow
        // with each day the test is run.
        const QString days = page->findChild<QPushButton *>("daysCard")->text();
        const ClientReplies replies;
        page->findChild<QPushButton *>("daysCard")->click();
        QCalendarWidget *calendar = nullptr;
        QTRY_VERIFY((calendar = OpenDialogs::find<QCalendarWidget>()));
        QCOMPARE(calendar->selectedDate(), QDate(1999, 12, 16));
        OpenDialogs::buttonBeside(calendar, QStringLiteral("确定"))->click();
        QTRY_VERIFY(!OpenDialogs::find<QCalendarWidget>());

        // The calendar has gone and the work it posted has run, so a request set off by "确定" would
        // have been counted by now.
        QVERIFY(PostedWork::run());
        QCOMPARE(replies.madeTo("POST", kFirstBuyPath), 0);
        QVERIFY(!messages.shown().contains(QStringLiteral("持有天数已更新")));
        QCOMPARE(page->findChild<QPushButton *>("daysCard")->text(), days);
    }

    void theTradeDialogGetsTheBuiltPosition()
    {
        m_fixture.server->setReply("GET", kAccountListPath, FakeReply::envelope(QJsonArray{classCFundAccount()}));
        servePositionsForEdit();
        AccountBloc bloc(std::make_shared<AccountRepositoryImpl>());
        MobileFundPositionEditPage *page = editPage(&bloc);
        QTRY_COMPARE(page->findChild<QPushButton *>("firstCard")->text(), QStringLiteral("持有金额：1234.57"));
        // Copied out once the card shows the loaded amount; before that there is no position and
        // the optional is empty. The quantity stays in thousandths as stored, while the market
        // value is turned into yuan: 1234567 becomes 1234.567.
        const StockPosition position = *page->toStockPosition();
        QCOMPARE(position.id, 5);
        QCOMPARE(position.accountId, 3);
        QCOMPARE(position.holdQuantity, 1000001);
        QCOMPARE(position.currentMarketValue, 1234.567);

        page->findChild<QPushButton *>("sellTile")->click();
        FundTradeContainer *trade = nullptr;
        QTRY_VERIFY((trade = OpenDialogs::find<FundTradeContainer>()));
        // 2 stands for a sale and 1 for a buy, as the fee tests below use them too. The holding
        // must arrive in the dialog already selected, under its own number.
        QCOMPARE(trade->rules().tradeType(), 2);
        QTRY_VERIFY(trade->rules().selectedPosition().has_value());
        QCOMPARE(trade->rules().selectedPosition()->id, 5);
        qobject_cast<OverlayDialog *>(trade->window())->pop();
    }

    // The fund dialogs the page opens name its account, as the main screen's do.
    void theDialogsItOpensNameTheAccount()
    {
        m_fixture.server->setReply("GET", kAccountListPath, FakeReply::envelope(QJsonArray{classCFundAccount()}));
        servePositionsForEdit();
        AccountBloc bloc(std::make_shared<AccountRepositoryImpl>());
        MobileFundPositionEditPage *page = editPage(&bloc);
        QTRY_COMPARE(page->findChild<QPushButton *>("firstCard")->text(), QStringLiteral("持有金额：1234.57"));

        page->findChild<QPushButton *>("buyTile")->click();
        QLabel *subtitle = nullptr;
        QTRY_VERIFY((subtitle = OpenDialogs::find<QLabel>(QStringLiteral("dialogSubtitle"))));
        QCOMPARE(subtitle->text(), QStringLiteral("场外基金 · C类基金"));
        qobject_cast<OverlayDialog *>(subtitle->window())->pop();
        // The first dialog has to be gone before the next is opened, so that the second search
        // cannot run into what is left of the first.
        QTRY_VERIFY(!OpenDialogs::find<QLabel>(QStringLiteral("dialogSubtitle")));

        page->findChild<QPushButton *>("batchTile")->click();
        QLabel *account = nullptr;
        QTRY_VERIFY((account = OpenDialogs::find<QLabel>(QStringLiteral("accountLine"))));
        QCOMPARE(account->text(), QStringLiteral("账户：C类基金"));
        qobject_cast<OverlayDialog *>(account->window())->pop();
    }

    // A class C account with tiers of its own: a buy pays no fee, and 1000 shares at 1.25 held for
    // about 100 days pay the account's 0.1 %, not the default 0.5 %, also when the trade is clicked while
    // the account list is still on its way.
    void theTradeDialogAppliesTheAccountsFees_data()
    {
        QTest::addColumn<int>("tradeType");
        QTest::addColumn<bool>("listLate");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("rateShown");
        QTest::addColumn<QString>("feeShown");
        QTest::addColumn<qint64>("totalFee");
        // The sale is worth 1000 × 1.25 = 1250 yuan, and 0.1 % of that is 1.25 yuan, recorded as
        // 1250 thousandths. The default rate of 0.5 % would give 6.25 yuan, so the two cannot be
        // mixed up.
        const QString tier = QStringLiteral(" · 0.1000%");
        QTest::newRow("加仓, the list at hand") << 1 << false << "10000" << "0.00%" << "¥0.00" << qint64(0);
        QTest::newRow("减仓, the list at hand") << 2 << false << "1000" << tier << "¥1.2500" << qint64(1250);
        QTest::newRow("加仓 while the list comes") << 1 << true << "10000" << "0.00%" << "¥0.00" << qint64(0);
        QTest::newRow("减仓 while the list comes") << 2 << true << "1000" << tier << "¥1.2500" << qint64(1250);
    }

    void theTradeDialogAppliesTheAccountsFees()
    {
        QFETCH(int, tradeType);
        QFETCH(bool, listLate);
        QFETCH(QString, typed);
        QFETCH(QString, rateShown);
        QFETCH(QString, feeShown);
        QFETCH(qint64, totalFee);
        // A late list comes only once the trade was asked for.
        FakeReply list = FakeReply::envelope(QJsonArray{classCFundAccount()});
        m_fixture.server->setReply("GET", kAccountListPath, listLate ? list.heldBack() : list);
        serveFundTrade();
        servePositionsForEdit();
        AccountBloc bloc(std::make_shared<AccountRepositoryImpl>());
        MobileFundPositionEditPage *page = editPage(&bloc);
        QTRY_VERIFY(page->toStockPosition().has_value());
        // Makes sure the click really meets the case its row names: a list that is already loaded,
        // or one still under way because its answer is held back.
        if (!listLate)
            QTRY_VERIFY(std::holds_alternative<AccountListSuccess>(bloc.state()));
        else
            QVERIFY(std::holds_alternative<AccountLoading>(bloc.state()));

        page->findChild<QPushButton *>(tradeType == 1 ? "buyTile" : "sellTile")->click();
        if (listLate) {
            QTRY_COMPARE(m_fixture.server->heldCount(), 1);
            m_fixture.server->releaseHeld();
        }

        FundTradeContainer *trade = nullptr;
        QTRY_VERIFY((trade = OpenDialogs::find<FundTradeContainer>()));
        // The shares and the fee depend on the NAV, so nothing is typed before the dialog has it.
        QTRY_VERIFY(trade->rules().nav().has_value());
        const bool buy = tradeType == 1;
        QTest::keyClicks(trade->findChild<QLineEdit *>(buy ? "fundAmountEdit" : "fundSharesEdit"), typed);
        // A buy shows its rate in a label of its own; for a sale the rate ends the line about the
        // days held, so only the end of the text is compared.
        QVERIFY(
            trade->findChild<QLabel *>(buy ? "buyRateText" : "redeemHolding")->text().endsWith(rateShown));
        QCOMPARE(trade->findChild<QLabel *>("summaryValue2")->text(), feeShown);
        QTest::mouseClick(trade->findChild<QPushButton *>("confirmButton"), Qt::LeftButton);
        checkRecordedFee(totalFee);
    }

    // The account list failed to load: a trade click asks for it again and never opens the dialog on its
    // default fees (a class C account would record 15 yuan on 10,000). While the list still fails, the page
    // says so and opens nothing; a click once the list comes records the account's own fee.
    void aFailedAccountListIsAskedAgainBeforeATrade_data()
    {
        // At the account's rate of 0.15 the buy of 10,000 yuan would cost 15 yuan, so a fee of 0
        // shows that the fee mode was applied. The sale's 1250 is 0.1 % of 1250 yuan, in
        // thousandths.
        QTest::addColumn<int>("tradeType");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("totalFee");
        QTest::newRow("同步加仓") << 1 << "10000" << qint64(0);
        QTest::newRow("同步减仓") << 2 << "1000" << qint64(1250);
    }

    void aFailedAccountListIsAskedAgainBeforeATrade()
    {
        QFETCH(int, tradeType);
        QFETCH(QString, typed);
        QFETCH(qint64, totalFee);
        m_fixture.server->setReply("GET", kAccountListPath,
                                   FakeReply::envelope(QJsonValue::Null, 500, QStringLiteral("服务繁忙")));
        serveFundTrade();
        servePositionsForEdit();
        AccountBloc bloc(std::make_shared<AccountRepositoryImpl>());
        MobileFundPositionEditPage *page = editPage(&bloc);
        Messages messages(page);
        QTRY_VERIFY(page->toStockPosition().has_value());
        QTRY_VERIFY(std::holds_alternative<AccountFailure>(bloc.state()));
        // Counts the answers the server has given, not the requests it has received. One at this
        // point means the failure is settled, so a second one can only come from the click.
        QCOMPARE(m_fixture.server->answeredTo("GET", kAccountListPath).size(), 1);
        const char *tile = tradeType == 1 ? "buyTile" : "sellTile";

        page->findChild<QPushButton *>(tile)->click();
        QTRY_COMPARE(m_fixture.server->answeredTo("GET", kAccountListPath).size(), 2);
        QTRY_COMPARE(messages.last(), QStringLiteral("账户费率设置加载失败，请重试"));
        QVERIFY(!OpenDialogs::find<FundTradeContainer>());

        m_fixture.server->setReply("GET", kAccountListPath, FakeReply::envelope(QJsonArray{classCFundAccount()}));
        page->findChild<QPushButton *>(tile)->click();
        FundTradeContainer *trade = nullptr;
        QTRY_VERIFY((trade = OpenDialogs::find<FundTradeContainer>()));
        // One request when the page opened, one from the click that failed and one from the click
        // that worked. Opening the dialog adds none of its own.
        QCOMPARE(m_fixture.server->requestsTo("GET", kAccountListPath).size(), 3);
        QTRY_VERIFY(trade->rules().nav().has_value());
        QTest::keyClicks(trade->findChild<QLineEdit *>(tradeType == 1 ? "fundAmountEdit" : "fundSharesEdit"), typed);
        QTest::mouseClick(trade->findChild<QPushButton *>("confirmButton"), Qt::LeftButton);
        checkRecordedFee(totalFee);
    }

    // Clicks while the account list is on its way again: the clicked tile turns its ring and the page's
    // other openers take no click, so two clicks on "同步加仓" and one on "同步减仓" open one dialog, which
    // records one trade; a wait that fails says so and opens nothing.
    void aWaitingTradeOpensOneDialog_data()
    {
        // Both answers are held back, so the clicks fall into the wait in either case; the rows
        // differ in what the wait ends with.
        QTest::addColumn<FakeReply>("list");
        QTest::addColumn<bool>("opens");
        QTest::newRow("the list comes") << FakeReply::envelope(QJsonArray{classCFundAccount()}).heldBack() << true;
        QTest::newRow("the list fails again")
            << FakeReply::envelope(QJsonValue::Null, 500, QStringLiteral("服务繁忙")).heldBack() << false;
    }

    void aWaitingTradeOpensOneDialog()
    {
        QFETCH(FakeReply, list);
        QFETCH(bool, opens);
        m_fixture.server->setReply("GET", kAccountListPath,
                                   FakeReply::envelope(QJsonValue::Null, 500, QStringLiteral("服务繁忙")));
        serveFundTrade();
        servePositionsForEdit();
        AccountBloc bloc(std::make_shared<AccountRepositoryImpl>());
        MobileFundPositionEditPage *page = editPage(&bloc);
        Messages messages(page);
        QTRY_VERIFY(page->toStockPosition().has_value());
        QTRY_VERIFY(std::holds_alternative<AccountFailure>(bloc.state()));
        m_fixture.server->setReply("GET", kAccountListPath, list);
        auto *buy = page->findChild<QPushButton *>("buyTile");
        auto *sell = page->findChild<QPushButton *>("sellTile");

        // Clicked in one go, with no polling between. The page has to close its openers within the
        // first click's handler, because the next clicks arrive before any answer does.
        QTest::mouseClick(buy, Qt::LeftButton);
        QTest::mouseClick(buy, Qt::LeftButton);
        QTest::mouseClick(sell, Qt::LeftButton);

        // Followed by a QPointer, since the ring is expected to be deleted when the wait ends and
        // not merely hidden.
        QPointer<QWidget> ring = buy->findChild<QWidget *>("openerWaitRing");
        QVERIFY2(ring && ring->isVisible(), "the clicked tile shows that it waits");
        QVERIFY(buy->text().isEmpty());
        // The openers include the cards that bring up an editor or the calendar: a second dialog
        // of another sort must not open over the coming trade dialog either.
        for (const char *opener : {"sellTile", "dipTile", "batchTile", "firstCard", "daysCard"})
            QVERIFY2(!page->findChild<QPushButton *>(opener)->isEnabled(), opener);
        QTRY_COMPARE(m_fixture.server->heldCount(), 1);
        m_fixture.server->releaseHeld();
        QTRY_COMPARE(m_fixture.server->answeredTo("GET", kAccountListPath).size(), 2);
        QTRY_VERIFY(!ring);
        QCOMPARE(buy->text(), QStringLiteral("同步加仓"));
        // The openers come back whether the list arrived or failed, so a failed wait can be tried
        // again.
        for (const char *opener : {"buyTile", "sellTile", "dipTile", "batchTile", "firstCard", "daysCard"})
            QVERIFY2(page->findChild<QPushButton *>(opener)->isEnabled(), opener);
        if (!opens) {
            QTRY_COMPARE(messages.last(), QStringLiteral("账户费率设置加载失败，请重试"));
            QCOMPARE(openTradeDialogs(), 0);
            return;
        }

        FundTradeContainer *trade = nullptr;
        QTRY_VERIFY((trade = OpenDialogs::find<FundTradeContainer>()));
        QCOMPARE(openTradeDialogs(), 1);
        QCOMPARE(trade->rules().tradeType(), 1);
        QTRY_VERIFY(trade->rules().nav().has_value());
        QTest::keyClicks(trade->findChild<QLineEdit *>("fundAmountEdit"), QStringLiteral("10000"));
        QTest::mouseClick(trade->findChild<QPushButton *>("confirmButton"), Qt::LeftButton);
        checkRecordedFee(0);
        // The page reads the holding again once the dialog has gone; nothing else opens meanwhile.
        QTRY_COMPARE(m_fixture.server->requestsTo("POST", kPositionsPath).size(), 2);
        QCOMPARE(openTradeDialogs(), 0);
        // Two clicks on the buy tile ended in one recorded trade, which is the point of closing
        // the openers.
        QCOMPARE(m_fixture.server->requestsTo("POST", kFundTradePath).size(), 1);
    }

    // "批量同步操作" opens the holdings snapshot, whose second tab is the upload for this account, and
    // reloads when it closes; "同步转换" only says it is not there yet.
    void theBatchDialogHoldsTheUploadAndReloadsAfter()
    {
        servePositionsForEdit();
        m_fixture.server->setReply("GET", JournalServerFixture::api("/account/snapshot"), FakeReply::envelope(QJsonValue::Null));
        MobileFundPositionEditPage *page = editPage();
        Messages messages(page);
        // Reading this first load before anything is clicked gives the count at the end a firm
        // start: one for the page, one when the import checks what is held, and one when the
        // dialog closes.
        QTRY_COMPARE(m_fixture.server->requestsTo("POST", kPositionsPath).size(), 1);
        page->findChild<QPushButton *>("convertTile")->click();
        QCOMPARE(messages.last(), QStringLiteral("转换同步暂未开放，请先同步减仓再同步加仓"));

        page->findChild<QPushButton *>("batchTile")->click();
        MobileFundTradeUploadPage *upload = nullptr;
        QTRY_VERIFY((upload = OpenDialogs::find<MobileFundTradeUploadPage>()));
        upload->applyRecognizeResult(twoFunds());
        upload->importAll();
        // One request per fund, and the account number in it must be the page's own, handed on
        // through the dialog to the upload.
        QTRY_COMPARE(m_fixture.server->requestsTo("POST", kImportPath).size(), 2);
        QCOMPARE(m_fixture.server->requestsTo("POST", kImportPath).first().jsonBody()["accountId"].toInt(), 3);
        QTRY_VERIFY(upload->model().groups().isEmpty());
        // A point near the window's corner, outside the dialog's box. Such a click must not close
        // the dialog, as it would throw away the recognised trades with it.
        QTest::mouseClick(upload->window(), Qt::LeftButton, {}, QPoint(2, 2));
        QVERIFY(PostedWork::run());
        QVERIFY2(OpenDialogs::find<MobileFundTradeUploadPage>(), "a click beside the batch dialog closed it");
        qobject_cast<OverlayDialog *>(upload->window())->pop();
        QTRY_COMPARE(m_fixture.server->requestsTo("POST", kPositionsPath).size(), 3);
    }

    // The pages ask for the enabled accounts unless the list is loaded; the trade dialog gets the page's.
    void theAccountListIsEnsured()
    {
        const QString listPath = JournalServerFixture::api("/account/list");
        m_fixture.server->setReply("GET", listPath,
                                   FakeReply::envelope(QJsonArray{QJsonObject{{"id", 3}, {"accountName", "天天基金"},
                                                                              {"accountType", 6}, {"status", 1}}}));
        m_fixture.server->setReply("GET", kTradesPath, FakeReply::envelope(QJsonArray{}));
        servePositionsForEdit();
        AccountBloc bloc(std::make_shared<AccountRepositoryImpl>());
        auto *page = new MobileFundPositionEditPage(3, QStringLiteral("天天基金"), QStringLiteral("110011.OF"),
                                                    QStringLiteral("易方达"), nullptr, &bloc);
        show(page);
        QTRY_VERIFY(std::holds_alternative<AccountListSuccess>(bloc.state()));
        // The status of 1 in the query limits the list to the enabled accounts.
        QCOMPARE(m_fixture.server->requestsTo("GET", listPath).first().queryValue("status"), QStringLiteral("1"));
        QCOMPARE(page->readAccount()->accountName, QStringLiteral("天天基金"));

        auto *list = new MobileFundTradeListPage(3, QStringLiteral("天天基金"), QStringLiteral("110011.OF"),
                                                 QStringLiteral("易方达"), nullptr, &bloc);
        show(list);
        QTRY_COMPARE(m_fixture.server->requestsTo("GET", kTradesPath).size(), 1);
        // The second page finds the list loaded in the shared bloc and uses it. Its trades request
        // has been seen by then, so it has started up without asking for the accounts a second
        // time.
        QCOMPARE(m_fixture.server->requestsTo("GET", listPath).size(), 1);
    }

private:
    // For account 3, the number the import tests then expect in the requests. The page belongs to
    // the test's window and is deleted with it in cleanup().
    MobileFundTradeUploadPage *uploadPage()
    {
        auto *page = new MobileFundTradeUploadPage(3);
        show(page);
        return page;
    }

    // Without an AccountBloc the page works on the holding alone; the tests about fees and account
    // names pass one in. The bare part of "110011.OF" is what the page shows as the fund's code.
    MobileFundPositionEditPage *editPage(AccountBloc *accounts = nullptr)
    {
        auto *page = new MobileFundPositionEditPage(3, QStringLiteral("C类基金"), QStringLiteral("110011.OF"),
                                                    QStringLiteral("易方达中小盘"), nullptr, accounts);
        show(page);
        return page;
    }

    // The fund trade dialog's NAV of 1.25 and its trade taken.
    void serveFundTrade()
    {
        // Takes the place of the NAV handler from init(): 1250 whatever the date, so the expected
        // fees do not depend on the day the test runs.
        m_fixture.server->setReply("GET", kNavPath, FakeReply::envelope(QJsonObject{{"hasData", true}, {"nav", 1250}}));
        m_fixture.server->setReply("POST", kFundTradePath, FakeReply::envelope(true));
    }

    // One trade recorded, for account 3 with this fee.
    void checkRecordedFee(qint64 totalFee)
    {
        QTRY_COMPARE(m_fixture.server->requestsTo("POST", kFundTradePath).size(), 1);
        const QJsonObject sent = m_fixture.server->requestsTo("POST", kFundTradePath).first().jsonBody().toObject();
        QCOMPARE(sent.value("accountId").toInteger(), 3);
        // A missing fee reads as -1 and not as 0, since 0 is the right fee for a buy and a missing
        // one would pass for it. A failed check here marks the test as failed but returns only
        // from this helper.
        QCOMPARE(sent.value("totalFee").toInteger(-1), totalFee);
    }

    void show(QWidget *page)
    {
        // The window becomes the page's owner. setParent() hides the widget it moves, so show()
        // has to come after it, and the page is given the window's size by hand because no layout
        // does it.
        page->setParent(m_window.get());
        page->resize(m_window->size());
        page->show();
    }

    // Three trades in two groups, two for 110011 and one for 161725, each with its NAV given, so
    // an import can be started at once without waiting for look-ups.
    static QJsonObject twoFunds()
    {
        return fundPageObject(R"({"records": [
            {"tradeType": "买入", "tradeDate": "2024-05-06", "tradeAmount": 100, "navPrice": 1.1, "fundCode": "110011", "fundName": "易方达"},
            {"tradeType": "买入", "tradeDate": "2024-05-07", "tradeAmount": 100, "navPrice": 1.1, "fundCode": "110011", "fundName": "易方达"},
            {"tradeType": "卖出", "tradeDate": "2024-05-08", "tradeAmount": 10, "navPrice": 1, "fundCode": "161725", "fundName": "白酒"}]})");
    }

    // The text of each NAV field in the order of the rows. A dividend row keeps its field hidden,
    // so "分红" stands in its place and the list still has one entry per row. Visibility is judged
    // relative to the page, so rows scrolled out of view count as well.
    static QStringList navInputs(QWidget *page)
    {
        QStringList found;
        for (const QLineEdit *input : page->findChildren<QLineEdit *>("navInput"))
            found.append(input->isVisibleTo(page) ? input->text() : QStringLiteral("分红"));
        return found;
    }

    static void answerEditor(const QString &text)
    {
        QLineEdit *field = nullptr;
        QTRY_VERIFY((field = OpenDialogs::find<QLineEdit>(QStringLiteral("valueEditField"))));
        field->setText(text);
        OpenDialogs::buttonBeside(field, QStringLiteral("确定"))->click();
        // Waits for the editor to be gone, because the next call looks for a field of the same
        // name and must not find the old one.
        QTRY_VERIFY(!OpenDialogs::find<QLineEdit>(QStringLiteral("valueEditField")));
    }

    // The holding edited was first bought at `firstBuy` (100 days ago when none is given).
    void servePositionsForEdit(std::optional<qint64> firstBuy = std::nullopt)
    {
        // JSON numbers are doubles, which hold a time in milliseconds exactly; the day is 24 hours
        // in milliseconds.
        const double now = double(QDateTime::currentMSecsSinceEpoch());
        const double day = 86'400'000;
        QJsonObject own = fundPageObject(R"({"id": 5, "stockCode": "110011.OF", "stockName": "易方达中小盘",
            "currentMarketValue": 1234567, "holdQuantity": 1000001, "floatingProfitLoss": -34567,
            "averageCost": 1269, "positionRatio": 12.5, "floatingProfitLossRate": 3.2})");
        // One second more than 100 days, so the count of whole days does not hang on the very
        // millisecond and reads 100 while the test runs.
        own["firstBuyTime"] = firstBuy ? double(*firstBuy) : now - 100 * day - 1000;
        m_fixture.server->setReply(
            "POST", kPositionsPath,
            FakeReply::envelope(QJsonArray{QJsonObject{{"id", 4}, {"stockCode", "161725"}, {"firstBuyTime", now - 300 * day}},
                                           own}));
        m_fixture.server->setReply("GET", kKLinePath,
                                   FakeReply::envelope(QJsonArray{fundPageObject(R"({"tradeDate": 20240305, "close": 1.1})"),
                                                                  fundPageObject(R"({"tradeDate": 20240304, "close": 1.0})"),
                                                                  fundPageObject(R"({"tradeDate": 0, "close": 3})")}));
    }

    // The window is declared after the fixture and so is destroyed before it, the same order that
    // cleanup() keeps.
    JournalServerFixture m_fixture;
    std::unique_ptr<QWidget> m_window;
};

// The class with Q_OBJECT is defined in a source file and not in a header, so its moc output has
// to be included here, after the class, for the test to link.
VORNIC_TEST_MAIN(MobileFundPagesTest)
#include "tst_mobile_fund_pages.moc"
