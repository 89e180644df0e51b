/*
 * Drives the review diary's tab and its add and edit dialog against a fake journal server, then
 * checks the widgets that result and the requests the server recorded. init() starts the server
 * with default replies, fixes the clock and shows a window with the bloc registry; cleanup() takes
 * these down again. A test fills m_reviews or m_market, or replaces a reply, before it calls
 * openTab() or openDialog(), since both start loading at once. Replies arrive through the event
 * loop, so results are polled for instead of being read straight after a call. The helpers build
 * JSON in the server's shape, and small event filters and a paint engine count layout and painting
 * work that no widget reports.
 */
#include "app_simple/widgets/review_indicator_tag.h"
#include "shared/bloc/bloc_registry.h"
#include "core/utils/clock.h"
#include "data/repositories/dashboard_repository_impl.h"
#include "features/dashboard/bloc/dashboard_bloc.h"
#include "features/dashboard/presentation/pages/review_diary_page.h"
#include "features/dashboard/presentation/review/review_card_header.h"
#include "features/dashboard/presentation/review/review_choices.h"
#include "features/dashboard/presentation/review/review_diary_card.h"
#include "features/dashboard/presentation/review/review_diary_dialog.h"
#include "features/dashboard/presentation/review/review_more_button.h"
#include "features/dashboard/presentation/review/review_stock_row.h"
#include "features/dashboard/presentation/review/review_suggestion_chip.h"
#include "core/utils/peer_text.h"
#include "core/utils/whole_characters.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/load_state_view.h"
#include "shared/widgets/scroll_feed.h"
#include "shared/widgets/tool_tip_text.h"
#include "support/after_first_shown.h"
#include "support/resize_count.h"
#include "support/client_replies.h"
#include "support/engine_device.h"
#include "support/journal_server_fixture.h"
#include "support/painted_texts.h"
#include "support/posted_work.h"
#include "support/settled_click.h"
#include "support/shown_widgets.h"
#include "support/test_main.h"
#include "support/text_entry.h"
#include "support/zone_scope.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPaintEngine>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <algorithm>
#include <climits>
#include <functional>

namespace {

// The stubs set in init() and the request counts in the tests name their endpoint through these
// constants, so a stub and the count made of it cannot drift apart.
const QString diariesPath = JournalServerFixture::api("/dashboard/reviewDiaries");
const QString positionsPath = JournalServerFixture::api("/dashboard/positions");
const QString stocksPath = JournalServerFixture::api("/account/stock/list");
const QString addPath = JournalServerFixture::api("/review/log/add");
// Ends in a slash because the review's id follows it: an edit of review 41 is looked for at this
// prefix plus "41". That is why init() stubs it by prefix and the other paths by their full text.
const QString updatePrefix = JournalServerFixture::api("/review/log/update/");

// Serves two purposes: it feeds plans to the client and it is the expected value for plans the
// dialog sends. The sent plans are compared as whole objects, so a member added here must also be
// one the client writes, or the save tests fail. The two defaults stand for a plan without a note
// and without greyed indicators.
QJsonObject suggestionJson(const QString &code, const QString &name, const QString &plan,
                           const QString &description = {}, const QJsonArray &inactive = {})
{
    return QJsonObject{{"stockCode", code},      {"stockName", name},           {"suggestion", plan},
                       {"addDescription", description}, {"inactiveIndicators", inactive}};
}

// A complete review as the client can read it; anUnreadableReviewIsLeftOut removes or spoils
// single members of it and expects the review to vanish. `reviewDate` is a number read as year,
// month and day, 20240105 for 5 January 2024. `accountId` decides which request init()'s handler
// returns it for, and the tests pass 0 for market reviews.
QJsonObject reviewJson(qint64 id, qint64 accountId, qint64 reviewDate, const QString &sentiment,
                       const QJsonArray &suggestions = {}, const QString &remark = {})
{
    // The casts on the two times pick the 64-bit constructor of QJsonValue. Where the bare literal
    // has type long, the call would be ambiguous between the number overloads.
    return QJsonObject{{"id", id},
                       {"partitionKey", 1},
                       {"userId", 3},
                       {"accountId", accountId},
                       {"reviewDate", reviewDate},
                       {"marketSentiment", sentiment},
                       {"isPublic", false},
                       {"stockSuggestions", suggestions},
                       {"reviewRemark", remark},
                       {"createTime", qint64(1700000000000)},
                       {"updateTime", qint64(1700000000000)},
                       {"isDeleted", 0}};
}

// The two stocks cover both ways to an impulse mark. 600519 has the flag off but "冲动买入" among its
// three indicators, which gives three tags with the mark moved to the front. 000001 has no
// indicators but the flag on, which gives the mark alone. Together that is the four tags
// chipsShowTheCurrentIndicatorsGreyedAsStored waits for.
QJsonArray positionsJson()
{
    return QJsonArray{QJsonObject{{"id", 1},
                                  {"stockCode", "600519"},
                                  {"stockName", "贵州茅台"},
                                  {"stockIndicators", QJsonArray{"放量突破", "均线多头排列向上", "冲动买入"}},
                                  {"impulseBuy", 0}},
                      QJsonObject{{"id", 2},
                                  {"stockCode", "000001"},
                                  {"stockName", "平安银行"},
                                  {"stockIndicators", QJsonArray{}},
                                  {"impulseBuy", 1}}};
}

// Holds `area`'s bar at its end, as a user drags it there and keeps it there; whether `reached` holds.
bool holdReviewBarAtTheEnd(QAbstractScrollArea *area, const std::function<bool()> &reached)
{
    // Meant to be polled. The maximum is read anew at each call because the list makes more cards
    // as it is scrolled, so one call reaches just the end of what is laid out so far.
    QScrollBar *bar = area->verticalScrollBar();
    bar->setValue(bar->maximum());
    return reached();
}

// The "加载更多" directly inside `within` (not one of a part inside it), when it is shown.
ReviewMoreButton *shownMoreButton(const QWidget *within)
{
    // A search through the whole tree could return the button of an indicator row nested in the
    // plans, and the test would then press the wrong one. A missing button and a hidden one both
    // give null, so callers can wait for either "shown" or "gone" with the same call.
    auto *more = within->findChild<ReviewMoreButton *>(QString(), Qt::FindDirectChildrenOnly);
    return more && more->isVisible() ? more : nullptr;
}

// Whether the open `card` shows its stocks' tags and is as high as it asks to be at its width. The tags come
// after the card, in a row that is shown at the next turn of the event loop, and the card grows to hold it at
// a later turn: a card looked at in between is one row short.
bool showsItsTags(const ReviewDiaryCard *card)
{
    // No tags counts as not ready, so this can be waited on just for a card whose stocks have
    // marks in the positions reply; for another card the wait would run into its time limit.
    const QList<ReviewIndicatorTag *> tags = card->findChildren<ReviewIndicatorTag *>();
    return !tags.isEmpty() && tags.first()->isVisible() && card->body()->isVisible()
        && card->height() == card->heightForWidth(card->width());
}

// The same two codes as positionsJson(), in the same order. This reply decides which rows the
// dialog gets and the positions supply their marks, so the tests can take row 0 as 600519 with
// three tags and row 1 as 000001 with one.
QJsonArray heldStocksJson()
{
    return QJsonArray{QJsonObject{{"id", 1}, {"stockCode", "600519"}, {"stockName", "贵州茅台"}},
                      QJsonObject{{"id", 2}, {"stockCode", "000001"}, {"stockName", "平安银行"}}};
}

// Counts the layout requests and the resizes of the widgets it watches.
class LayoutCount : public QObject
{
public:
    int layouts = 0;

protected:
    // Has to be installed on the widgets of interest after their layout has settled; events still
    // pending from earlier work would be counted too.
    bool eventFilter(QObject *, QEvent *event) override
    {
        layouts += event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize ? 1 : 0;
        // Returning false passes the event on. Swallowing a layout request or a resize would
        // change the very layout that is being counted.
        return false;
    }
};

// How many stock rows `dialog` had made when the first of them was shown.
class RowsMadeAtFirstShow : public QObject
{
public:
    // Goes on the application instead of on a row, because no row exists yet when the dialog has
    // just been opened.
    explicit RowsMadeAtFirstShow(const QWidget *dialog) : m_dialog(dialog) {}

    int made = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // -1 means that no row was shown yet, so the first show event fixes the number and later
        // ones leave it alone. The search includes rows that are made but still hidden: a dialog
        // that made 200 rows before showing the first would give 200 here, not its batch.
        if (made < 0 && event->type() == QEvent::Show && qobject_cast<ReviewStockRow *>(watched))
            made = int(m_dialog->findChildren<ReviewStockRow *>().size());
        return false;
    }

private:
    const QWidget *m_dialog;
};

// An engine that draws nothing and keeps the tallest picture drawn through it (the part of it drawn).
class TallestPictureEngine : public QPaintEngine
{
public:
    // Claiming all features makes QPainter hand its drawing straight to this engine. For a feature
    // an engine lacks, the painter emulates the drawing itself, and the pictures noted would then
    // be the painter's and not the card's.
    TallestPictureEngine() : QPaintEngine(AllFeatures) {}
    // begin() must report success, or the painter stays inactive and no drawing call arrives.
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPath(const QPainterPath &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    // Notes the part of the pixmap that is drawn, not the pixmap's full size or the area it
    // covers. A small piece stretched over a tall edge therefore counts with the piece's own
    // height.
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &source) override { note(source); }
    void drawImage(const QRectF &, const QImage &, const QRectF &source, Qt::ImageConversionFlags) override
    {
        note(source);
    }
    // A tiled fill has no source rectangle, so the tile itself is measured: a tile of 10 pixels
    // repeated over 30000 counts as 10.
    void drawTiledPixmap(const QRectF &, const QPixmap &pixmap, const QPointF &) override
    {
        note(pixmap.rect());
    }
    Type type() const override { return User; }

    int tallest = 0;
    // Lets a test tell "small pictures" from "no picture at all", since `tallest` is 0 in the
    // second case and would pass an upper bound.
    int pictures = 0;

private:
    void note(const QRectF &source)
    {
        tallest = std::max(tallest, int(source.height()));
        ++pictures;
    }
};

} // namespace

// Qt Test runs init() before and cleanup() after each test function, and again for each row of its
// data. A function ending in _data supplies the rows for the one of the same name and runs before
// init(), so it must not touch the server or the window.
class ReviewDiaryTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void tabShowsTheAccountsReviewsWithTheFirstOpen();
    void serverTextIsShownAsItIs();
    void dialogToolTipsShowServerTextAsItIs();
    void longServerTextIsCutWithItsWholeInTheTooltip();
    void openStateBelongsToPositionsAcrossReloads();
    void aCardOpenedOrClosedLooksAsOneMadeSo_data();
    void aCardOpenedOrClosedLooksAsOneMadeSo();
    void everyReviewPlanAndIndicatorIsReached();
    void marksThatComeLaterKeepTheCardsAndTheScroll();
    void headersTakeTheSentimentsColours_data();
    void headersTakeTheSentimentsColours();
    void chipsShowTheCurrentIndicatorsGreyedAsStored();
    void emptyAndFailedLoads();
    void anUnreadableReviewIsLeftOut_data();
    void anUnreadableReviewIsLeftOut();
    void anotherAccountsListNeverShows();

    void newReviewStartsFromTodaysMarketOnlyWhereUntouched();
    void checksComeBeforeAnyRequest();
    void missingPlansAskAndSkipSavesThemEmpty();
    void hundredsOfHeldStocksShowTheFirstRows();
    void theRowsFillABatchAtATimeInOrderToTheLast();
    void aSaveWhileTheRowsComeMakesNoRowAndSendsEveryPlanOnce();
    void aNewReviewSendsTheRequestModel();
    void editingSendsTheReviewBackUnchanged();
    void thePublicFlagShowsACheckWhenOn_data();
    void thePublicFlagShowsACheckWhenOn();
    void theHeldStocksLoadBehindASpinner_data();
    void theHeldStocksLoadBehindASpinner();
    void anEditWithoutLoadedStocksKeepsTheStoredPlans();
    void aFailedStocksLoadSaysSoAndRetries_data();
    void aFailedStocksLoadSaysSoAndRetries();
    void aFailedSaveStaysOpenAndADoublePressSendsOnce();
    void descriptionStopsAt500AndTheGripAtItsBounds();
    void aPastedDescriptionIsCutBetweenWholeCharacters_data();
    void aPastedDescriptionIsCutBetweenWholeCharacters();
    void aLongRemarkIsCutBetweenWholeCharacters_data();
    void aLongRemarkIsCutBetweenWholeCharacters();
    void indicatorTagsCutNamesBetweenWholeCharacters();
    void aLongStockNameEndsWithinItsCard_data();
    void aLongStockNameEndsWithinItsCard();
    void stockNotesKeepTheSharedRemarkLimit_data();
    void stockNotesKeepTheSharedRemarkLimit();
    void aFullDescriptionOrNoteKeepsItsTextWhereverMoreGoesIn_data();
    void aFullDescriptionOrNoteKeepsItsTextWhereverMoreGoesIn();
    void aRowsPlanListOpensPicksAndTintsTheBox_data();
    void aRowsPlanListOpensPicksAndTintsTheBox();
    void todaysReviewIsBeijingsDayWhateverTheComputersZone_data();
    void todaysReviewIsBeijingsDayWhateverTheComputersZone();
    void homeAndEndGoToTheFirstAndTheLastReview();
    void aPressOfLoadMoreGrowsTheCardOnce();
    void aPressOfLoadMoreOnTagsMakesOnlyItsBatch();
    void aClosedCardHoldsNoWidgetDrawnByASheet();
    void aTallCardsShadowIsPaintedFromPiecesOfAFixedSize_data();
    void aTallCardsShadowIsPaintedFromPiecesOfAFixedSize();

private:
    void servePositions();
    void holdOneStockOfIndicators(int indicators, int impulseBuy);
    ReviewDiaryPage *openTab(qint64 accountId);
    ReviewDiaryDialog *openDialog(std::optional<ReviewDiary> review);
    // Looks the bloc up through the window's registry, the one init() filled, so a test can send
    // it events directly and read its states beside an open page.
    DashboardBloc &bloc() const { return BlocRegistry::of(m_window).get<DashboardBloc>(); }
    // Needs a page: without one findChild gives null and the call crashes, so openTab() comes
    // first. With two pages open it would answer for just the one found first, which is why tests
    // that open a second tab ask that page for its cards.
    QList<ReviewDiaryCard *> cards() const { return m_window->findChild<ReviewDiaryPage *>()->cards(); }
    QWidget *visibleDialogOtherThan(QWidget *except) const;
    void press(QWidget *dialog, const QString &label);
    void fill(ReviewDiaryDialog *dialog, const QString &description, int sentiment);
    QList<ReviewStockRow *> rows(ReviewDiaryDialog *dialog) const;
    FakeJournalServer &server() { return *m_fixture.server; }

    JournalServerFixture m_fixture;
    QWidget *m_window = nullptr;
    // The diary the fake server holds. The handler reads it at the moment of a request, so a test
    // can change it and then ask the bloc to fetch again. Reviews of several accounts may be mixed
    // in it.
    QJsonArray m_reviews;
    // The answer to a request on the same path that names no account: the market's reviews, from
    // which a new review takes its first values.
    QJsonArray m_market;
};

void ReviewDiaryTest::init()
{
    // On failure the macro leaves init() here, before the window is made. m_window is then still
    // null, and cleanup() deletes a null pointer, which does nothing.
    QVERIFY2(m_fixture.start(), qPrintable(m_fixture.errorString()));
    // The tests' literal dates hang on this day: 20240305 is "today" in the requests and in the
    // market's reviews, and "3.5" in the dialog's title. Moving it breaks them together.
    Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(15, 30)));
    m_reviews = {};
    m_market = {};
    // The handler captures `this` and keeps no copy of the reviews, so what a test assigns after
    // init() is what gets served.
    server().setHandler("POST", diariesPath, [this](const RecordedRequest &request) {
        if (request.queryValue("accountId").isEmpty())
            return FakeReply::envelope(m_market);
        QJsonArray own;
        for (const QJsonValue &review : std::as_const(m_reviews)) {
            // The query holds text and the JSON a number, so the id is turned into text first: 12
            // becomes "12". Reviews of other accounts are dropped and the rest keep their order,
            // on which the checks of card order rely.
            if (QString::number(review.toObject().value("accountId").toInteger()) == request.queryValue("accountId"))
                own.append(review);
        }
        return FakeReply::envelope(own);
    });
    servePositions();
    // These are defaults that suit a plain run: two held stocks with marks, and saves that
    // succeed. A test that needs something else sets its own reply before it opens the tab or the
    // dialog.
    server().setReply("GET", stocksPath, FakeReply::envelope(heldStocksJson()));
    server().setReply("POST", addPath, FakeReply::envelope(88));
    server().setPrefixHandler("PUT", updatePrefix,
                              [](const RecordedRequest &) { return FakeReply::envelope(QJsonValue::Null); });
    m_window = new QWidget;
    m_window->resize(1200, 800);
    // The registry is tied to the window and filled before a page or dialog is opened in it. The
    // bloc is given as a factory, so its making is left to the registry.
    auto *registry = new BlocRegistry(m_window);
    registry->provide<DashboardBloc>([] { return new DashboardBloc(std::make_shared<DashboardRepositoryImpl>()); });
    m_window->show();
    // The tests click, grab pictures and ask isVisible(), which need a window that is really on
    // the screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void ReviewDiaryTest::cleanup()
{
    // The window goes first, while the server still runs, so its pages and dialogs are gone before
    // the server they talk to is stopped. The pointer is then cleared, so a later init() that
    // fails early leaves no dangling pointer for the next cleanup().
    delete m_window;
    m_window = nullptr;
    m_fixture.stop();
    // The fixed time is static state of Clock and would outlive this test if it were not taken
    // back.
    Clock::reset();
}

void ReviewDiaryTest::servePositions()
{
    server().setReply("POST", positionsPath, FakeReply::envelope(positionsJson()));
}

// The account holds 浦发银行 alone, with that many indicators named 指标1, 指标2 and so on.
void ReviewDiaryTest::holdOneStockOfIndicators(int indicators, int impulseBuy)
{
    QJsonArray names;
    // Counted from 1, so the last name carries the number asked for: 45 indicators end in "指标45",
    // which the tests look for on the last tag. The stock's code is 600000, the same as that of
    // the first plan in the long generated lists, so that plan is the one that gets the tags.
    for (int i = 1; i <= indicators; ++i)
        names.append(QStringLiteral("指标%1").arg(i));
    server().setReply("POST", positionsPath,
                      FakeReply::envelope(QJsonArray{QJsonObject{{"id", 1},
                                                                 {"stockCode", "600000"},
                                                                 {"stockName", "浦发银行"},
                                                                 {"stockIndicators", names},
                                                                 {"impulseBuy", impulseBuy}}}));
}

// Returns before the reviews have come, so callers wait for cards or for a message. The page is a
// child of the window and is deleted with it. Its fixed size keeps the view far shorter than a
// list of hundreds of cards, so such a list has to be scrolled.
ReviewDiaryPage *ReviewDiaryTest::openTab(qint64 accountId)
{
    auto *page = new ReviewDiaryPage(accountId, ApiService(), m_window);
    page->resize(900, 700);
    page->show();
    return page;
}

// No value opens the dialog for a new review, a value opens it to edit that one; the account is 12
// in both cases. show() returns at once, with the held stocks still loading, which some tests use
// to act before the answer comes.
ReviewDiaryDialog *ReviewDiaryTest::openDialog(std::optional<ReviewDiary> review)
{
    auto *dialog = new ReviewDiaryDialog(ApiService(), 12, std::move(review), m_window);
    dialog->show();
    return dialog;
}

// Finds the question or alert that the review dialog puts over itself: both are overlay dialogs of
// the same window, so the review dialog has to be excluded. Null means that nothing else is open,
// which the tests also check for.
QWidget *ReviewDiaryTest::visibleDialogOtherThan(QWidget *except) const
{
    for (OverlayDialog *dialog : m_window->findChildren<OverlayDialog *>()) {
        if (dialog != except && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

void ReviewDiaryTest::press(QWidget *dialog, const QString &label)
{
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        if (button->text() == label) {
            // click() triggers the button without a mouse event, so its place on the screen does
            // not matter; a disabled button ignores it.
            button->click();
            return;
        }
    }
    // QFAIL marks the test as failed but returns just from this helper. The calling test goes on
    // to its next line.
    QFAIL(qPrintable("no button " + label));
}

void ReviewDiaryTest::fill(ReviewDiaryDialog *dialog, const QString &description, int sentiment)
{
    dialog->descriptionBox()->setPlainText(description);
    dialog->sentimentBox()->setCurrentIndex(sentiment);
    // Setting the index from code changes the box but does not emit activated(), which QComboBox
    // keeps for a choice made by the user. It is emitted by hand so that the dialog takes the
    // sentiment as chosen. Index 3, for example, is "56-75情绪贪婪".
    emit dialog->sentimentBox()->activated(sentiment);
}

// Leaves out rows that are made but not shown yet, so a wait on the size is a wait for rows the
// user can see. To count rows as made, the tests search the dialog directly.
QList<ReviewStockRow *> ReviewDiaryTest::rows(ReviewDiaryDialog *dialog) const
{
    QList<ReviewStockRow *> shown;
    for (ReviewStockRow *row : dialog->findChildren<ReviewStockRow *>()) {
        if (row->isVisible())
            shown.append(row);
    }
    return shown;
}

// The list in server order, the first card open; dates as yyyy-MM-dd when they have eight digits.
void ReviewDiaryTest::tabShowsTheAccountsReviewsWithTheFirstOpen()
{
    // The second date has seven digits, so it cannot be split into year, month and day and is
    // expected as it stands, "2024104", while 20240105 becomes "2024-01-05".
    m_reviews = {reviewJson(3, 12, 20240105, "76-100情绪沸点",
                            {suggestionJson("600519", "贵州茅台", "加仓", "回踩加")}, "放量上攻"),
                 reviewJson(2, 12, 2024104, "", {}), reviewJson(1, 12, 20240103, "46-55情绪平稳")};
    openTab(12);
    QTRY_COMPARE(cards().size(), 3);
    QCOMPARE(cards().at(0)->isOpen(), true);
    QCOMPARE(cards().at(1)->isOpen(), false);
    QCOMPARE(cards().at(2)->isOpen(), false);
    QStringList dates;
    for (ReviewDiaryCard *card : cards())
        dates.append(card->findChild<ReviewCardHeader *>()->dayText());
    QCOMPARE(dates, (QStringList{"2024-01-05", "2024104", "2024-01-03"}));
    QCOMPARE(cards().at(0)->findChild<ReviewCardHeader *>()->countText(), QStringLiteral("1 只个股建议"));
    // Painted, the day and the count still reach a screen reader.
    QCOMPARE(cards().at(0)->findChild<ReviewCardHeader *>()->accessibleName(),
             QStringLiteral("2024-01-05，1 只个股建议"));
    QCOMPARE(cards().at(0)->findChild<QLabel *>("reviewRemark")->text(), QStringLiteral("放量上攻"));
    // A closed card has no body, so the "无个股建议" label does not exist until this click opens the
    // card. The click waits for the layout to settle, or it could land where the toggle no longer
    // is.
    if (!SettledClick::clickWhenSettled(cards().at(1)->findChild<QWidget *>("reviewToggle"), "the second card's toggle"))
        return;
    QCOMPARE(cards().at(1)->findChild<QLabel *>("noSuggestions")->text(), QStringLiteral("无个股建议"));
    QCOMPARE(cards().at(0)->findChild<QLabel *>("suggestionBadge")->text(), QStringLiteral("加仓"));
}

// Everything a card shows comes from the server: drawn as it is, never as markup.
void ReviewDiaryTest::serverTextIsShownAsItIs()
{
    // Each text field of the review carries its own tag pair, so a label that drew its text as
    // markup would be found under its own string.
    m_reviews = {reviewJson(3, 12, 20240105, "<b>情绪沸点</b>",
                            {suggestionJson("600519", "<i>贵州茅台</i>", "<u>加仓</u>", "<s>回踩加</s>")},
                            "<b>放量</b>上攻")};
    openTab(12);
    QTRY_COMPARE(cards().size(), 1);
    QVERIFY(cards().first()->isOpen());

    for (const QString text : {"<b>情绪沸点</b>", "<i>贵州茅台</i>", "<u>加仓</u>", "<s>回踩加</s>", "<b>放量</b>"}) {
        // This check has to come with the next: a card that lacked the text altogether would draw
        // no markup either, and the empty list below would prove nothing.
        QVERIFY2(!ShownWidgets::labelsShowing(cards().first(), text).isEmpty(), qPrintable(text));
        QCOMPARE(ShownWidgets::markupDrawn(cards().first(), text), QStringList());
    }
}

// Stock names and indicators of the positions show in tooltips as they are, never as markup.
void ReviewDiaryTest::dialogToolTipsShowServerTextAsItIs()
{
    // The stock's name is marked up in both replies, the positions here and the held stocks below,
    // so the row shows the marked-up name whichever of the two it takes it from.
    server().setReply("POST", positionsPath,
                      FakeReply::envelope(QJsonArray{QJsonObject{{"id", 1},
                                                                 {"stockCode", "600519"},
                                                                 {"stockName", "<b>贵州茅台</b>"},
                                                                 {"stockIndicators", QJsonArray{"<i>放量突破</i>"}},
                                                                 {"impulseBuy", 0}}}));
    server().setReply("GET", stocksPath,
                      FakeReply::envelope(QJsonArray{
                          QJsonObject{{"id", 1}, {"stockCode", "600519"}, {"stockName", "<b>贵州茅台</b>"}}}));
    QPointer<ReviewDiaryDialog> dialog = openDialog(std::nullopt);
    QTRY_COMPARE(rows(dialog).size(), 1);
    QTRY_COMPARE(rows(dialog).first()->findChildren<ReviewIndicatorTag *>().size(), 1);

    QStringList tips;
    for (const QWidget *widget : rows(dialog).first()->findChildren<QWidget *>()) {
        // Tooltips without "<" are passed over, since just the two server texts matter here.
        // toolTipRead() gives the text as the user reads it, which is then compared with the raw
        // server string.
        if (widget->toolTip().contains("<"))
            tips.append(ShownWidgets::toolTipRead(widget));
    }
    tips.sort();
    QCOMPARE(tips, (QStringList{"<b>贵州茅台</b>", "<i>放量突破</i>"}));
}

// A sentiment and a plan of a server's that run far past a word are cut with "…" between whole characters,
// whole in their tooltips; a held stock's name of thousands of characters gives a tooltip of its bound.
void ReviewDiaryTest::longServerTextIsCutWithItsWholeInTheTooltip()
{
    // One repeat is four characters but eight UTF-16 units: two for the words, two for the emoji,
    // four for the flag. A cut made by units can therefore fall inside an emoji or between the
    // halves of a flag.
    const QString sentiment = QStringLiteral("情绪😀🇨🇳").repeated(60);
    const QString plan = QStringLiteral("加仓&<b>x</b>").repeated(40);
    m_reviews = {reviewJson(3, 12, 20240105, sentiment, {suggestionJson("600519", "贵州茅台", plan, "")}, "")};
    openTab(12);
    QTRY_COMPARE(cards().size(), 1);
    QVERIFY(cards().first()->isOpen());

    for (const auto &[name, whole] : {std::pair{"sentimentBadge", sentiment}, std::pair{"suggestionBadge", plan}}) {
        auto *badge = cards().first()->findChild<QLabel *>(name);
        QVERIFY2(badge, name);
        const QString shown = badge->text();
        // The bound of 40 counts units and includes the "…"; the whole texts have 480 and 440
        // units, so an uncut badge fails here.
        QVERIFY2(shown.endsWith(u'…') && shown.size() < 40, qPrintable(shown));
        QVERIFY2(whole.startsWith(shown.chopped(1)), qPrintable(shown));
        // A high surrogate at the end would be the first half of an emoji whose second half was
        // cut off.
        QVERIFY2(!shown.chopped(1).back().isHighSurrogate(), qPrintable(shown));
        QCOMPARE(ShownWidgets::toolTipRead(badge), whole);
    }

    server().setReply("POST", positionsPath,
                      FakeReply::envelope(QJsonArray{QJsonObject{{"id", 1},
                                                                 {"stockCode", "600519"},
                                                                 {"stockName", QStringLiteral("茅").repeated(5000)},
                                                                 {"impulseBuy", 0}}}));
    server().setReply("GET", stocksPath,
                      FakeReply::envelope(QJsonArray{QJsonObject{
                          {"id", 1}, {"stockCode", "600519"}, {"stockName", QStringLiteral("茅").repeated(5000)}}}));
    QPointer<ReviewDiaryDialog> dialog = openDialog(std::nullopt);
    QString tip;
    // The rows may show some turns after the dialog opens, so the tooltip is looked for again at
    // each poll and kept once it starts with the repeated name.
    const bool shown = TestWait::until("the held stock's row shows", [&] {
        for (ReviewStockRow *row : rows(dialog)) {
            const QString read = ShownWidgets::toolTipRead(row->findChild<QLabel *>("rowStockName"));
            if (read.startsWith(QStringLiteral("茅茅茅")))
                tip = read;
        }
        return !tip.isEmpty();
    });
    if (!shown)
        return;
    QVERIFY2(tip.size() <= ToolTipText::maxLength, qPrintable(QString::number(tip.size())));
}

// A year of daily reviews and more, the oldest of hundreds of plans, one stock of dozens of indicators,
// with long remarks: the cards are made as the user scrolls, down to the last review, which opens with
// every plan and every indicator, "加载更多" bringing the next ones; nothing is left out, and a long
// remark is cut.
void ReviewDiaryTest::everyReviewPlanAndIndicatorIsReached()
{
    // Gives the stock 600000 its 45 indicators. That is the first of the 230 plans built below, so
    // plans and tags can both be paged through on one card.
    holdOneStockOfIndicators(45, 0);
    QJsonArray suggestions;
    for (int i = 0; i < 230; ++i)
        suggestions.append(
            suggestionJson(QString::number(600000 + i), QStringLiteral("股票%1").arg(i), QStringLiteral("加仓")));
    const QString remark = QStringLiteral("复盘").repeated(3000);
    // The ids run down from 300, and the server's order is kept, so the review with id 1 is the
    // last card. It alone carries the plans, which means they can be reached just by making all
    // the cards before it.
    for (int id = 300; id >= 1; --id)
        m_reviews.append(reviewJson(id, 12, 20240105, "", id == 1 ? suggestions : QJsonArray{}, remark));
    ReviewDiaryPage *page = openTab(12);
    QTRY_VERIFY(!cards().isEmpty());
    // Fewer than 300 cards at first shows that they are made on demand. The wait below then has to
    // keep the bar at the end while batch after batch is added.
    QVERIFY(cards().size() < 300);

    auto *area = page->findChild<QScrollArea *>();
    QTRY_VERIFY2(holdReviewBarAtTheEnd(area, [this] { return cards().size() == 300; }), "all 300 cards made");
    ReviewDiaryCard *last = cards().last();
    QCOMPARE(last->property("reviewId").toLongLong(), 1);
    QTRY_VERIFY2(last->isVisible(), "the last card shown");
    QCOMPARE(page->findChildren<QLabel *>(QStringLiteral("leftOutNote")), QList<QLabel *>());

    // The rows laid out after the bar reached the end may have moved the last card below the view.
    if (!SettledClick::scrollToAndClickWhenSettled(last->findChild<QWidget *>("reviewToggle"),
                                                   "the last card's toggle"))
        return;
    QVERIFY(last->isOpen());
    // The body fades in through a graphics effect. An effect that is gone means that the fade is
    // over and that the content stands still for the clicks that follow.
    QTRY_VERIFY2(last->body()->isVisible() && !last->body()->graphicsEffect(), "the last card's body shown");
    QCOMPARE(last->findChild<QLabel *>("reviewRemark")->text(),
             PeerText::bounded(remark, ReviewDiaryCard::maxRemarkLength));
    auto *plans = last->findChild<QWidget *>("reviewSuggestions");
    QCOMPARE(last->findChildren<ReviewSuggestionChip *>().size(), ReviewDiaryCard::planBatch);
    ReviewMoreButton *more = nullptr;
    // `made` follows the expected count and is moved on inside the comparison below, where min()
    // covers a last batch that is not full. The loop ends once all 230 plans are accounted for.
    for (qsizetype made = ReviewDiaryCard::planBatch; made < 230;) {
        QTRY_VERIFY2((more = shownMoreButton(plans)), "the plans' 加载更多 shown");
        if (!SettledClick::scrollToAndClickWhenSettled(more, "the plans' 加载更多"))
            return;
        // A tap on a card opens or closes it, so the press of "加载更多" must not reach the card as
        // such a tap.
        QVERIFY(last->isOpen());
        QCOMPARE(last->findChildren<ReviewSuggestionChip *>().size(),
                 (made = std::min<qsizetype>(230, made + ReviewDiaryCard::planBatch)));
    }
    QTRY_VERIFY2(!shownMoreButton(plans), "the plans' 加载更多 gone after the last batch");
    const QList<ReviewSuggestionChip *> chips = last->findChildren<ReviewSuggestionChip *>();
    QCOMPARE(chips.size(), 230);
    // The names count from 0, so the 230th plan is "股票229". Together with the size this shows that
    // the last batch ran to the very end.
    QCOMPARE(chips.last()->findChild<QLabel *>("suggestionStock")->text(), QStringLiteral("股票229"));

    // The first stock's 45 indicators: twenty, then the rest at "加载更多".
    ReviewSuggestionChip *first = chips.first();
    QTRY_VERIFY2(first->findChild<QWidget *>("indicatorRow"), "the first plan's indicator row made");
    QWidget *tags = first->findChild<QWidget *>("indicatorRow");
    QCOMPARE(tags->findChildren<ReviewIndicatorTag *>().size(), ReviewSuggestionChip::tagBatch);
    // With a batch of twenty the count goes 20, 40, 45: the last press adds five. As above, the
    // comparison inside the loop moves `made` on.
    for (qsizetype made = ReviewSuggestionChip::tagBatch; made < 45;) {
        QTRY_VERIFY2((more = shownMoreButton(tags)), "the tags' 加载更多 shown");
        if (!SettledClick::scrollToAndClickWhenSettled(more, "the tags' 加载更多"))
            return;
        QCOMPARE(tags->findChildren<ReviewIndicatorTag *>().size(),
                 (made = std::min<qsizetype>(45, made + ReviewSuggestionChip::tagBatch)));
    }
    QCOMPARE(tags->findChildren<ReviewIndicatorTag *>().last()->indicator(), QStringLiteral("指标45"));
    QTRY_VERIFY(!shownMoreButton(tags));
    QVERIFY(last->isOpen());
}

// The stocks' marks that come after the cards go into the cards made: none is made again, the scroll
// stays where the user left it, and a card opened meanwhile shows its stocks' indicators.
void ReviewDiaryTest::marksThatComeLaterKeepTheCardsAndTheScroll()
{
    // The positions' answer is kept at the server until releaseHeld(), which makes "the marks come
    // after the cards" a certain order and not a race.
    server().setReply("POST", positionsPath, FakeReply::envelope(positionsJson()).heldBack());
    for (int id = 120; id >= 1; --id)
        m_reviews.append(reviewJson(id, 12, 20240105, "平稳", {suggestionJson("600519", "贵州茅台", "加仓")}));
    ReviewDiaryPage *page = openTab(12);
    QTRY_VERIFY(!cards().isEmpty());
    auto *area = page->findChild<QScrollArea *>();
    QTRY_VERIFY(holdReviewBarAtTheEnd(area, [this] { return cards().size() > 80; }));
    // A guarded pointer, because the question is whether this very card survives: had the list
    // been built anew, the pointer would be null.
    QPointer<ReviewDiaryCard> opened = cards().at(80);
    QTRY_VERIFY2(opened->isVisible(), "the 81st card shown");
    if (!SettledClick::scrollToAndClickWhenSettled(opened->findChild<QWidget *>("reviewToggle"),
                                                   "the 81st card's toggle"))
        return;
    QTRY_VERIFY2(opened->body()->isVisible() && !opened->body()->graphicsEffect(), "the 81st card's body shown");
    // No marks yet, as their reply is still held. Without this check the tags counted later could
    // have been there from the start.
    QVERIFY(opened->findChildren<ReviewIndicatorTag *>().isEmpty());
    QPointer<ReviewDiaryCard> first = cards().first();
    const qsizetype made = cards().size();
    // Read after the card has been opened and its fade is over, so that a later change of the
    // place can come just from the marks.
    const int place = area->verticalScrollBar()->value();

    QTRY_COMPARE(server().heldCount(), 1);
    server().releaseHeld();
    // The first half ends the wait at once if the card was deleted. The check after it then names
    // that as the failure, where the wait would otherwise just run out of time.
    QTRY_VERIFY(!opened || opened->findChildren<ReviewIndicatorTag *>().size() == 3);
    QVERIFY(opened && first);
    QCOMPARE(cards().first(), first.data());
    // More cards may have been made in the meantime, so the count may grow; it must not shrink.
    QVERIFY(cards().size() >= made);
    QVERIFY(opened->isOpen());
    QCOMPARE(area->verticalScrollBar()->value(), place);
}

void ReviewDiaryTest::openStateBelongsToPositionsAcrossReloads()
{
    for (int id = 1; id <= 4; ++id)
        m_reviews.append(reviewJson(id, 12, 20240100 + id, "平稳"));
    ReviewDiaryPage *page = openTab(12);
    QTRY_COMPARE(cards().size(), 4);
    // The first card is open from the start, so the places now read open, closed, open, closed.
    if (!SettledClick::clickWhenSettled(cards().at(2)->findChild<QWidget *>("reviewToggle"), "the third card's toggle"))
        return;
    QVERIFY(cards().at(2)->isOpen());
    // The new review pushes the others down by one: place 2 held id 3 and now holds id 2. The
    // expected list keeps the third place open all the same, as the state goes with the place and
    // not with the review.
    m_reviews.prepend(reviewJson(9, 12, 20240110, "贪婪"));
    bloc().add(FetchReviewDiaries{12});
    QTRY_COMPARE(cards().size(), 5);
    QList<bool> open;
    for (ReviewDiaryCard *card : cards())
        open.append(card->isOpen());
    QCOMPARE(open, (QList<bool>{true, false, true, false, false}));

    // A shorter list forgets the places past its end; a longer one then shows them closed.
    m_reviews = {reviewJson(1, 12, 20240101, "平稳")};
    bloc().add(FetchReviewDiaries{12});
    QTRY_COMPARE(cards().size(), 1);
    // One entry is left for the one review. Had the old third entry stayed, the card that returns
    // to that place below would come up open.
    QCOMPARE(page->expansion().size(), 1);
    for (int id = 2; id <= 3; ++id)
        m_reviews.append(reviewJson(id, 12, 20240100 + id, "平稳"));
    bloc().add(FetchReviewDiaries{12});
    QTRY_COMPARE(cards().size(), 3);
    QCOMPARE(cards().at(2)->isOpen(), false);
}

// A tap on a card opens or closes it; once its fade ends it looks as a card that was made open or
// closed does: its edge, ground, badge and button.
void ReviewDiaryTest::aCardOpenedOrClosedLooksAsOneMadeSo_data()
{
    QTest::addColumn<QString>("sentiment");
    QTest::newRow("hot") << QStringLiteral("76-100情绪沸点");
    QTest::newRow("none") << QString();
}

void ReviewDiaryTest::aCardOpenedOrClosedLooksAsOneMadeSo()
{
    QFETCH(QString, sentiment);
    const QJsonArray plans{suggestionJson("600519", "贵州茅台", "加仓", "回踩五日线加仓")};
    // Three cards of the same content: the first is made open, the other two closed. Equal content
    // and width are what let pictures of different cards be compared pixel by pixel.
    for (int id = 1; id <= 3; ++id)
        m_reviews.append(reviewJson(id, 12, 20240105, sentiment, plans, QStringLiteral("放量上攻")));
    openTab(12);
    QTRY_COMPARE(cards().size(), 3);
    // The open card shows the stock's indicators once they have come, laid out with them.
    QTRY_VERIFY(showsItsTags(cards().at(0)));
    // Both reference pictures are taken before the first tap. The third card is not tapped at all,
    // so it stays the example of a card made closed.
    const QImage madeOpen = cards().at(0)->grab().toImage();
    const QImage madeClosed = cards().at(2)->grab().toImage();
    const QSize openSize = cards().at(0)->size();
    const QSize closedSize = cards().at(2)->size();
    // On the header's right, away from the button; the fade over and the list laid out again (a later
    // turn of the event loop, which a busy machine may not have reached when the fade ends).
    auto tap = [](ReviewDiaryCard *card) { QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() - 20, 20)); };
    auto settled = [](ReviewDiaryCard *card, bool open, QSize size) {
        // The order of the conditions matters: a card that was not opened yet has no body, and the
        // open state, compared first, stops the expression before the body is used.
        return card->isOpen() == open && card->body()->isVisible() == open && !card->body()->graphicsEffect()
            && card->size() == size;
    };
    // Crossed on purpose: the card made open is closed and compared with the one made closed, then
    // the second card, made closed, is opened and compared with the first as it was.
    tap(cards().at(0));
    QTRY_VERIFY(settled(cards().at(0), false, closedSize));
    QCOMPARE(cards().at(0)->grab().toImage(), madeClosed);
    tap(cards().at(1));
    QTRY_VERIFY(settled(cards().at(1), true, openSize));
    QCOMPARE(cards().at(1)->grab().toImage(), madeOpen);
}

void ReviewDiaryTest::headersTakeTheSentimentsColours_data()
{
    QTest::addColumn<QString>("sentiment");
    QTest::addColumn<QColor>("ground");
    QTest::addColumn<QColor>("bar");
    QTest::addColumn<bool>("badge");
    QTest::newRow("沸点") << "76-100情绪沸点" << QColor(0xFFFFF1F0u) << QColor(0xFFFF4D4Fu) << true;
    QTest::newRow("贪婪") << "56-75情绪贪婪" << QColor(0xFFFFF7E6u) << QColor(0xFFFA8C16u) << true;
    QTest::newRow("平稳") << "46-55情绪平稳" << QColor(0xFFE6F4FFu) << QColor(0xFF1890FFu) << true;
    QTest::newRow("恐慌") << "26-45情绪恐慌" << QColor(0xFFFAFAFAu) << QColor(0xFF8C8C8Cu) << true;
    QTest::newRow("冰点") << "0-25情绪冰点" << QColor(0xFFF6FFEDu) << QColor(0xFF00A854u) << true;
    // Words outside the known sentiments keep their badge but get the neutral colours. No
    // sentiment, in the next row, shares the neutral bar but has a white ground and no badge.
    QTest::newRow("other words") << "随便" << QColor(0xFFF5F5F5u) << QColor(0xFF78909Cu) << true;
    QTest::newRow("none") << "" << QColor(Qt::white) << QColor(0xFF78909Cu) << false;
}

void ReviewDiaryTest::headersTakeTheSentimentsColours()
{
    QFETCH(QString, sentiment);
    QFETCH(QColor, ground);
    QFETCH(QColor, bar);
    QFETCH(bool, badge);
    m_reviews = {reviewJson(1, 12, 20240105, sentiment)};
    openTab(12);
    QTRY_COMPARE(cards().size(), 1);
    QCOMPARE(cards().first()->findChild<QWidget *>("reviewHeader")->property("ground").value<QColor>(), ground);
    QCOMPARE(cards().first()->findChild<ReviewCardHeader *>()->barColour(), bar);
    // The badge is expected not to exist, not merely to be hidden, when there is no sentiment.
    QCOMPARE(cards().first()->findChild<QLabel *>("sentimentBadge") != nullptr, badge);
}

// Tags come from the positions as they are now, the impulse mark first; only the greying is stored.
void ReviewDiaryTest::chipsShowTheCurrentIndicatorsGreyedAsStored()
{
    // The three plans cover a held stock with one indicator stored as greyed, a held stock without
    // a plan, and a stock missing from the positions that has no name either.
    m_reviews = {reviewJson(1, 12, 20240105, "平稳",
                            {suggestionJson("600519", "贵州茅台", "卖出", "", {"放量突破"}),
                             suggestionJson("000001", "平安银行", ""), suggestionJson("300750", "", "观望")})};
    openTab(12);
    QTRY_COMPARE(cards().size(), 1);
    // value(0) gives null instead of failing when the list is empty at a poll. Four is the sum of
    // three tags for 600519 and one for 000001.
    QTRY_COMPARE(cards().value(0) ? cards().value(0)->findChildren<ReviewIndicatorTag *>().size() : 0, 4);
    // The indicators and the impulse flags come from one positions request.
    QCOMPARE(server().requestsTo("POST", positionsPath).size(), 1);
    const QList<QWidget *> chips = cards().first()->findChildren<QWidget *>("suggestionChip");
    QCOMPARE(chips.size(), 3);
    QList<ReviewIndicatorTag *> tags = chips.at(0)->findChildren<ReviewIndicatorTag *>();
    QCOMPARE(tags.size(), 3);
    QCOMPARE(tags.at(0)->kind(), ReviewIndicatorTag::Kind::Impulse);
    QCOMPARE(tags.at(1)->text(), QStringLiteral("放量突破"));
    QVERIFY(!tags.at(1)->isActive());
    // The name has eight characters and the tag shows the first five.
    QCOMPARE(tags.at(2)->text(), QStringLiteral("均线多头排"));
    QVERIFY(tags.at(2)->isActive());
    // Flagged as an impulse buy without indicators: the mark alone.
    tags = chips.at(1)->findChildren<ReviewIndicatorTag *>();
    QCOMPARE(tags.size(), 1);
    QCOMPARE(tags.first()->kind(), ReviewIndicatorTag::Kind::Impulse);
    QCOMPARE(chips.at(1)->findChild<QLabel *>("suggestionBadge")->text(), QStringLiteral("—"));
    // No longer held: no indicator row; no name: the code stands in.
    QVERIFY(!chips.at(2)->findChild<QWidget *>("indicatorRow"));
    QCOMPARE(chips.at(2)->findChild<QLabel *>("suggestionStock")->text(), QStringLiteral("300750"));
}

void ReviewDiaryTest::emptyAndFailedLoads()
{
    ReviewDiaryPage *page = openTab(12);
    QTRY_VERIFY(page->findChild<QWidget *>("reviewEmpty")->isVisible());
    // The second tab is opened for another account, so it loads for itself and meets the failing
    // reply while the first tab already shows its empty state.
    server().setReply("POST", diariesPath, FakeReply::raw(500));
    auto *other = openTab(13);
    // The message's label may not exist before the failure is known, so it is tested for null
    // before it is asked whether it shows.
    QTRY_VERIFY(other->findChild<QLabel *>("errorMessage") && other->findChild<QLabel *>("errorMessage")->isVisible());
    QCOMPARE(other->findChild<QLabel *>("errorMessage")->text(), QStringLiteral("加载失败: 未知错误"));
    // The working reply has to be in place before the retry button is pressed, as the press sends
    // the request again.
    server().setReply("POST", diariesPath, FakeReply::envelope(QJsonArray{reviewJson(5, 13, 20240105, "平稳")}));
    QCOMPARE(other->findChild<QPushButton *>("retryButton")->text(), QStringLiteral("重新加载"));
    other->findChild<QPushButton *>("retryButton")->click();
    QTRY_COMPARE(other->cards().size(), 1);
}

void ReviewDiaryTest::anUnreadableReviewIsLeftOut_data()
{
    QTest::addColumn<QJsonObject>("unreadable");
    QJsonObject review = reviewJson(2, 12, 20240104, "平稳");
    // Each of these five is removed from an otherwise complete review, so a row fails because of
    // that one member alone.
    for (const char *member : {"userId", "partitionKey", "createTime", "isDeleted", "marketSentiment"}) {
        QJsonObject missing = review;
        missing.remove(QLatin1String(member));
        QTest::addRow("without %s", member) << missing;
    }
    QJsonObject wrongType = review;
    wrongType.insert("isPublic", "否");
    QTest::newRow("isPublic as text") << wrongType;
    QJsonObject badSuggestions = review;
    // The suggestions come as a text here, and one that breaks off before its closing bracket, so
    // it cannot be parsed as a list.
    badSuggestions.insert("stockSuggestions", "[1, 2");
    QTest::newRow("suggestions not JSON") << badSuggestions;
    QJsonObject suggestionOfNumbers = review;
    suggestionOfNumbers.insert("stockSuggestions", QJsonArray{7});
    QTest::newRow("a suggestion that is no object") << suggestionOfNumbers;
}

// A review the client cannot read is left out: the others stay on the tab, and alone it leaves the tab
// without reviews rather than failed.
void ReviewDiaryTest::anUnreadableReviewIsLeftOut()
{
    QFETCH(QJsonObject, unreadable);
    // The unreadable review stands between two good ones, which shows that reading goes on after
    // it and that the others keep their order.
    m_reviews = {reviewJson(3, 12, 20240105, "平稳"), unreadable, reviewJson(1, 12, 20240103, "贪婪")};
    ReviewDiaryPage *page = openTab(12);
    QTRY_COMPARE(page->cards().size(), 2);
    QCOMPARE(page->cards().at(0)->property("reviewId").toLongLong(), 3);
    QCOMPARE(page->cards().at(1)->property("reviewId").toLongLong(), 1);

    // Moved to account 13, so that the handler returns it alone to the second tab. This changes
    // the test's own copy of the row's data.
    unreadable.insert("accountId", 13);
    m_reviews = {unreadable};
    page = openTab(13);

    QTRY_VERIFY(page->findChild<QWidget *>("reviewEmpty")->isVisible());
    // The label may be missing altogether when nothing failed, and that counts as no error too.
    const QLabel *error = page->findChild<QLabel *>("errorMessage");
    QVERIFY(!error || !error->isVisible());
}

// Until the bloc answers for this account, another account's list never shows.
void ReviewDiaryTest::anotherAccountsListNeverShows()
{
    m_reviews = {reviewJson(1, 12, 20240105, "平稳"), reviewJson(2, 13, 20240105, "贪婪")};
    bloc().add(FetchReviewDiaries{12});
    // The other account's list has to be in the bloc before the tab opens; otherwise there would
    // be nothing foreign that the tab could show.
    QTRY_VERIFY(bloc().latestState<ReviewDiariesLoaded>(12).has_value());
    // What the page shows when its own list is asked for, before the answer.
    ReviewDiaryPage *page = nullptr;
    // Empty until the server is asked. A request that did not come would leave them empty and fail
    // the comparisons below, where a plain bool could pass by chance.
    std::optional<bool> loadingWhenAsked;
    std::optional<qsizetype> cardsWhenAsked;
    // Looks at the page while its own request is being answered, the one moment when it has
    // nothing of its own to show. `page` is captured by reference because it is set after this,
    // and the handler runs later, from the event loop.
    server().setHandler("POST", diariesPath, [&](const RecordedRequest &) {
        loadingWhenAsked = page->findChild<QWidget *>("loadingView")->isVisible();
        cardsWhenAsked = page->cards().size();
        return FakeReply::envelope(QJsonArray{m_reviews.at(1)});
    });
    page = openTab(13);
    QTRY_COMPARE(page->cards().size(), 1);
    QCOMPARE(loadingWhenAsked, std::optional(true));
    QCOMPARE(cardsWhenAsked, std::optional<qsizetype>(0));
    QCOMPARE(page->cards().first()->property("reviewId").toLongLong(), 2);
}

void ReviewDiaryTest::newReviewStartsFromTodaysMarketOnlyWhereUntouched()
{
    // Two market reviews, of yesterday and of today. Just the one whose date matches the fixed
    // clock may fill the dialog, so picking the first of the list would give the wrong sentiment.
    m_market = {reviewJson(7, 0, 20240304, "0-25情绪冰点", {}, "昨天"),
                reviewJson(8, 0, 20240305, "56-75情绪贪婪", {}, "今日放量")};
    ReviewDiaryDialog *dialog = openDialog(std::nullopt);
    QCOMPARE(dialog->findChild<QLabel *>("reviewDialogTitle")->text(), QStringLiteral("3.5复盘日记"));
    QCOMPARE(dialog->findChild<QLabel *>("reviewDialogSubtitle")->text(), QStringLiteral("新增今日复盘日记"));
    QTRY_COMPARE(dialog->sentiment(), std::optional<QString>("56-75情绪贪婪"));
    QCOMPARE(dialog->descriptionBox()->toPlainText(), QStringLiteral("今日放量"));
    QCOMPARE(dialog->sentimentBox()->currentText(), QStringLiteral("56-75情绪贪婪"));
    dialog->pop();

    // Typed before the answer came: the description stays the user's, the sentiment is filled.
    server().setHandler("POST", diariesPath, [this](const RecordedRequest &) {
        // Held back so that the text below is in the box before the market's answer, whatever the
        // speed of the machine.
        return FakeReply::envelope(m_market).heldBack();
    });
    dialog = openDialog(std::nullopt);
    dialog->descriptionBox()->setPlainText("我自己写的");
    QTRY_COMPARE(server().heldCount(), 1);
    server().releaseHeld();
    QTRY_COMPARE(dialog->sentiment(), std::optional<QString>("56-75情绪贪婪"));
    QCOMPARE(dialog->descriptionBox()->toPlainText(), QStringLiteral("我自己写的"));
    dialog->pop();

    // An edit never asks for the market.
    const qsizetype asked = server().requestsTo("POST", diariesPath).size();
    ReviewDiary stored;
    stored.id = 5;
    stored.marketSentiment = QStringLiteral("26-45情绪恐慌");
    stored.reviewRemark = QStringLiteral("原来的");
    dialog = openDialog(stored);
    // Loading has to be over before the requests are counted, or a request still on its way would
    // be missed and the count would look right too early.
    QTRY_VERIFY(!dialog->isLoading());
    QCOMPARE(server().requestsTo("POST", diariesPath).size(), asked);
    QCOMPARE(dialog->descriptionBox()->toPlainText(), QStringLiteral("原来的"));
    QCOMPARE(dialog->sentiment(), std::optional<QString>("26-45情绪恐慌"));
}

void ReviewDiaryTest::checksComeBeforeAnyRequest()
{
    // The sentiment is empty, so the market fills just the description and the dialog stays
    // without a sentiment. That leaves the sentiment check something to catch.
    m_market = {reviewJson(8, 0, 20240305, "", {}, "只有描述")};
    ReviewDiaryDialog *dialog = openDialog(std::nullopt);
    QTRY_COMPARE(dialog->descriptionBox()->toPlainText(), QStringLiteral("只有描述"));
    QCOMPARE(dialog->sentiment(), std::nullopt);
    QTRY_VERIFY(!dialog->isLoading());
    // Blanks alone count as no description. The error appears beside the box, and no alert may
    // come with it, since the checks stop at the first one that fails.
    dialog->descriptionBox()->setPlainText("   ");
    dialog->findChild<QPushButton *>("saveReviewButton")->click();
    QTRY_VERIFY(dialog->findChild<QLabel *>("descriptionError")->isVisible());
    QCOMPARE(dialog->findChild<QLabel *>("descriptionError")->text(), QStringLiteral("请输入复盘描述"));
    QVERIFY(!visibleDialogOtherThan(dialog));

    dialog->descriptionBox()->setPlainText("有内容");
    dialog->findChild<QPushButton *>("saveReviewButton")->click();
    QWidget *alert = nullptr;
    // The assignment inside the condition keeps the dialog found at the successful poll; the extra
    // parentheses mark it as intended.
    QTRY_VERIFY((alert = visibleDialogOtherThan(dialog)));
    QCOMPARE(alert->findChild<QLabel *>("reviewAlertText")->text(), QStringLiteral("请选择交易情绪"));
    press(alert, "确定");
    QTRY_VERIFY(!visibleDialogOtherThan(dialog));
    QTRY_VERIFY(!dialog->isSaving());
    // Checked after the saving state has ended, so a request sent late by either press would have
    // been seen.
    QVERIFY(server().requestsTo("POST", addPath).isEmpty());
}

void ReviewDiaryTest::missingPlansAskAndSkipSavesThemEmpty()
{
    ReviewDiaryDialog *dialog = openDialog(std::nullopt);
    QTRY_COMPARE(rows(dialog).size(), 2);
    fill(dialog, "复盘", 2);
    // Index 1 is "加仓". Just the first stock gets a plan, so the question has to name the second
    // alone.
    rows(dialog).at(0)->suggestionBox()->setCurrentIndex(1);
    dialog->findChild<QPushButton *>("saveReviewButton")->click();
    QWidget *alert = nullptr;
    QTRY_VERIFY((alert = visibleDialogOtherThan(dialog)));
    QCOMPARE(alert->findChild<QLabel *>("reviewAlertText")->text(), QStringLiteral("以下股票未选择操作建议：\n平安银行"));
    press(alert, "返回修改");
    // Going back must end the saving state, or the second press of the button below would be
    // ignored.
    QTRY_VERIFY(!dialog->isSaving());
    QVERIFY(server().requestsTo("POST", addPath).isEmpty());

    dialog->findChild<QPushButton *>("saveReviewButton")->click();
    QTRY_VERIFY((alert = visibleDialogOtherThan(dialog)));
    press(alert, "跳过保存");
    QTRY_COMPARE(server().requestsTo("POST", addPath).size(), 1);
    const QJsonArray sent
        = server().requestsTo("POST", addPath).first().jsonBody().toObject().value("stockSuggestions").toArray();
    // The plan chosen before the question survives both the way back and the skip; skipping leaves
    // empty just what was not chosen.
    QCOMPARE(sent.at(0).toObject().value("suggestion").toString(), QStringLiteral("加仓"));
    QCOMPARE(sent.at(1).toObject().value("suggestion").toString(), QString());
}

// Hundreds of held stocks, as the bounds let through: rows for the first 200 and a line naming how many
// more there are; the save still sends a plan for every stock, and the question before it names ten.
void ReviewDiaryTest::hundredsOfHeldStocksShowTheFirstRows()
{
    QJsonArray held;
    QStringList named;
    for (int i = 0; i < 230; ++i) {
        held.append(QJsonObject{{"id", i + 1}, {"stockCode", QString::number(600000 + i)},
                                {"stockName", QStringLiteral("股票%1").arg(i)}});
        // The question names the first ten stocks and then gives the total, so the expected text
        // needs just these ten.
        if (i < 10)
            named.append(QStringLiteral("股票%1").arg(i));
    }
    server().setReply("GET", stocksPath, FakeReply::envelope(held));
    ReviewDiaryDialog *dialog = openDialog(std::nullopt);
    // 200 rows and a note for the other 30 make up the 230 held. The save further down has to send
    // 230 plans, so the stocks without a row are not lost with it.
    QTRY_COMPARE(rows(dialog).size(), 200);
    QCOMPARE(dialog->findChild<QLabel *>("leftOutNote")->text(), QStringLiteral("另有 30 只股票未显示"));

    fill(dialog, "复盘", 2);
    dialog->findChild<QPushButton *>("saveReviewButton")->click();
    QWidget *alert = nullptr;
    QTRY_VERIFY((alert = visibleDialogOtherThan(dialog)));
    QCOMPARE(alert->findChild<QLabel *>("reviewAlertText")->text(),
             QStringLiteral("以下股票未选择操作建议：\n") + named.join(u'、') + QStringLiteral("等230只"));
    press(alert, "跳过保存");
    QTRY_COMPARE(server().requestsTo("POST", addPath).size(), 1);
    const QJsonArray sent
        = server().requestsTo("POST", addPath).first().jsonBody().toObject().value("stockSuggestions").toArray();
    QCOMPARE(sent.size(), 230);
}

// The rows come a batch per turn: the first are shown before the others are made, and the table fills in
// the stocks' order down to the last row, with the line naming the stocks left out under it.
void ReviewDiaryTest::theRowsFillABatchAtATimeInOrderToTheLast()
{
    QJsonArray held;
    for (int i = 0; i < 230; ++i)
        held.append(QJsonObject{{"id", i + 1}, {"stockCode", QString::number(600000 + i)},
                                {"stockName", QStringLiteral("股票%1").arg(i)}});
    server().setReply("GET", stocksPath, FakeReply::envelope(held));
    ReviewDiaryDialog *dialog = openDialog(std::nullopt);
    RowsMadeAtFirstShow firstShow(dialog);
    // Set before the event loop runs again. The rows follow from the stocks' reply, which is
    // delivered there, so the first show event cannot be missed.
    qApp->installEventFilter(&firstShow);
    QTRY_VERIFY2(!rows(dialog).isEmpty(), "the first rows were not shown");
    qApp->removeEventFilter(&firstShow);
    QCOMPARE(firstShow.made, ReviewDiaryDialog::rowBatch);

    // The note is the last thing to appear, after the rows, which makes it the sign that the table
    // is full.
    QTRY_VERIFY2(dialog->findChild<QLabel *>("leftOutNote") && dialog->findChild<QLabel *>("leftOutNote")->isVisible(),
                 "the table was not filled to its last row");
    QList<ReviewStockRow *> shown = rows(dialog);
    QCOMPARE(shown.size(), 200);
    // The order of a search follows the tree of objects, not the screen. Sorting by height within
    // the dialog gives the rows in the order the user sees them.
    std::sort(shown.begin(), shown.end(), [dialog](const QWidget *a, const QWidget *b) {
        return a->mapTo(dialog, QPoint()).y() < b->mapTo(dialog, QPoint()).y();
    });
    for (int i = 0; i < shown.size(); ++i)
        QCOMPARE(shown.at(i)->findChild<QLabel *>("rowStockName")->text(), QStringLiteral("股票%1").arg(i));
    const QLabel *note = dialog->findChild<QLabel *>("leftOutNote");
    // The note's top edge must lie at or below the bottom edge of the last row, both measured in
    // the dialog.
    QVERIFY(note->mapTo(dialog, QPoint()).y() >= shown.last()->mapTo(dialog, QPoint(0, shown.last()->height())).y());
}

// A save pressed while the rows still come makes none of the rows left (two hundred made in one turn held the
// window): it sends every stock's plan once, the one the user set on a row, the stored ones of the stocks still
// to get a row, a stored note longer than a row keeps cut as the row's box cuts it.
void ReviewDiaryTest::aSaveWhileTheRowsComeMakesNoRowAndSendsEveryPlanOnce()
{
    QJsonArray held;
    for (int i = 0; i < 230; ++i)
        held.append(QJsonObject{{"id", i + 1}, {"stockCode", QString::number(600000 + i)},
                                {"stockName", QStringLiteral("股票%1").arg(i)}});
    server().setReply("GET", stocksPath, FakeReply::envelope(held));
    // 150 plain characters and 50 emoji: 200 characters as seen, but 250 UTF-16 units. The four
    // characters added further down are what a row's box cuts off, and a limit that counted units
    // would cut into the emoji.
    const QString kept = QString(150, QChar(u'注')) + QStringLiteral("😀").repeated(50);
    ReviewDiary stored;
    stored.id = 44;
    stored.accountId = 12;
    stored.reviewDate = 20240305;
    stored.marketSentiment = QStringLiteral("0-25情绪冰点");
    stored.reviewRemark = QStringLiteral("早盘恐慌");
    // Place 150 is among the 200 stocks that get a row but comes late enough not to have one at
    // the save. Place 220 is beyond the rows altogether.
    for (const int place : {150, 220}) {
        StockSuggestion plan;
        plan.stockCode = QString::number(600000 + place);
        plan.stockName = QStringLiteral("股票%1").arg(place);
        plan.suggestion = QStringLiteral("观望");
        plan.addDescription = kept + QStringLiteral("多出的字");
        stored.stockSuggestions.append(plan);
    }
    ReviewDiaryDialog *dialog = nullptr;
    qsizetype rowsBefore = -1;
    qsizetype rowsAfter = -1;
    // The callback reads `dialog` by reference. The variable is still null here and is set by
    // openDialog() below, before a row can be shown.
    AfterFirstShown pressed(QStringLiteral("reviewStockRow"), [&] {
        rowsBefore = dialog->findChildren<ReviewStockRow *>().size();
        rows(dialog).at(0)->suggestionBox()->setCurrentIndex(1);
        dialog->findChild<QPushButton *>("saveReviewButton")->click();
        // Counted right after the press, in the same turn of the event loop, so rows made by the
        // save itself would show up as a difference.
        rowsAfter = dialog->findChildren<ReviewStockRow *>().size();
    });
    dialog = openDialog(stored);

    QTRY_VERIFY(pressed.looked());
    // Between none and 200 shows that the save really came while the table was being filled;
    // without that the next comparison would hold for any save.
    QVERIFY2(rowsBefore > 0 && rowsBefore < 200, qPrintable(QString::number(rowsBefore)));
    QCOMPARE(rowsAfter, rowsBefore);
    QWidget *alert = nullptr;
    QTRY_VERIFY((alert = visibleDialogOtherThan(dialog)));
    press(alert, "跳过保存");
    QTRY_COMPARE(server().requestsTo("PUT", updatePrefix + "44").size(), 1);
    const QJsonArray sent = server().requestsTo("PUT", updatePrefix + "44").first().jsonBody().toObject()
                                .value("stockSuggestions").toArray();
    QCOMPARE(sent.size(), 230);
    for (int i = 0; i < sent.size(); ++i) {
        const QJsonObject plan = sent.at(i).toObject();
        QCOMPARE(plan.value("stockCode").toString(), QString::number(600000 + i));
        // Row 0 has the plan picked in the callback, the two stored stocks keep theirs, and the
        // remaining 227 go out empty because the question was skipped.
        const QString expected = i == 0 ? QStringLiteral("加仓") : i == 150 || i == 220 ? QStringLiteral("观望") : QString();
        QCOMPARE(plan.value("suggestion").toString(), expected);
    }
    // Stock 150 gets a row, not made at the save; stock 220 is past the rows and keeps its note as stored.
    QCOMPARE(sent.at(150).toObject().value("addDescription").toString(), kept);
    QCOMPARE(sent.at(220).toObject().value("addDescription").toString(), kept + QStringLiteral("多出的字"));
}

void ReviewDiaryTest::aNewReviewSendsTheRequestModel()
{
    QPointer<ReviewDiaryDialog> dialog = openDialog(std::nullopt);
    QTRY_COMPARE(rows(dialog).size(), 2);
    ReviewStockRow *maotai = rows(dialog).at(0);
    QList<ReviewIndicatorTag *> tags = maotai->findChildren<ReviewIndicatorTag *>();
    QCOMPARE(tags.size(), 3);
    QCOMPARE(tags.at(0)->kind(), ReviewIndicatorTag::Kind::Impulse);
    QCOMPARE(tags.at(2)->toolTip(), QStringLiteral("均线多头排列向上"));
    // One click greys the first indicator; two clicks on the next one grey it and bring it back.
    // So just "放量突破" is expected among the inactive ones.
    tags.at(1)->click();
    tags.at(2)->click();
    tags.at(2)->click();
    // The second stock has no indicators but an impulse mark, which is enough for the row not to
    // say that there are none.
    QVERIFY(rows(dialog).at(1)->findChild<QLabel *>("noIndicators") == nullptr);
    maotai->suggestionBox()->setCurrentIndex(1);
    maotai->remarkBox()->setPlainText("回踩再加");
    rows(dialog).at(1)->suggestionBox()->setCurrentIndex(4);
    // A new review starts as public, so one click turns the flag off, and false is expected in the
    // request.
    dialog->findChild<QCheckBox *>("publicBox")->click();
    fill(dialog, "大盘放量", 3);
    bool saved = false;
    // The result has to be read while the dialog reports that it finished. The guarded pointer
    // above accounts for the dialog going away afterwards.
    connect(dialog, &QDialog::finished, this, [&] { saved = dialog->popResult().toBool(); });
    dialog->findChild<QPushButton *>("saveReviewButton")->click();
    QTRY_COMPARE(server().requestsTo("POST", addPath).size(), 1);
    const QJsonObject body = server().requestsTo("POST", addPath).first().jsonBody().toObject();
    const QJsonObject expected{
        {"accountId", 12},
        {"reviewDate", 20240305},
        {"marketSentiment", "56-75情绪贪婪"},
        {"stockSuggestions", QJsonArray{suggestionJson("600519", "贵州茅台", "加仓", "回踩再加", {"放量突破"}),
                                        suggestionJson("000001", "平安银行", "观望")}},
        {"isPublic", false},
        {"reviewRemark", "大盘放量"}};
    // Compares the whole body, so a member too many fails as well as one that is missing or
    // different.
    QCOMPARE(body, expected);
    QVERIFY(body.value("reviewDate").isDouble());
    QTRY_VERIFY(saved);
}

void ReviewDiaryTest::todaysReviewIsBeijingsDayWhateverTheComputersZone_data()
{
    QTest::addColumn<QByteArray>("zone");
    for (const auto &[name, zone] : ZoneScope::farZones())
        QTest::newRow(name) << zone;
}

// Given a computer in another zone at 00:30 in Beijing (the day before in UTC), today's review is titled
// and saved with Beijing's day.
void ReviewDiaryTest::todaysReviewIsBeijingsDayWhateverTheComputersZone()
{
    QFETCH(QByteArray, zone);
    // In force before the clock is set below: toLocalTime() converts with the zone of that moment,
    // so the other order would give a clock in the wrong zone.
    const ZoneScope computer(zone);
    // As the computer's clock reads it: in its own zone.
    Clock::setFixed(ZoneScope::beijing(QDate(2024, 3, 6), QTime(0, 30)).toLocalTime());
    QPointer<ReviewDiaryDialog> dialog = openDialog(std::nullopt);
    QCOMPARE(dialog->findChild<QLabel *>("reviewDialogTitle")->text(), QStringLiteral("3.6复盘日记"));
    QTRY_COMPARE(rows(dialog).size(), 2);
    rows(dialog).at(0)->suggestionBox()->setCurrentIndex(1);
    rows(dialog).at(1)->suggestionBox()->setCurrentIndex(4);
    fill(dialog, "收盘后复盘", 3);

    dialog->findChild<QPushButton *>("saveReviewButton")->click();

    QTRY_COMPARE(server().requestsTo("POST", addPath).size(), 1);
    QCOMPARE(server().requestsTo("POST", addPath).first().jsonBody().toObject().value("reviewDate").toInteger(),
             20240306);
}

void ReviewDiaryTest::editingSendsTheReviewBackUnchanged()
{
    ReviewDiary stored;
    stored.id = 41;
    stored.accountId = 12;
    stored.reviewDate = 20240305;
    stored.marketSentiment = QStringLiteral("0-25情绪冰点");
    stored.isPublic = false;
    stored.reviewRemark = QStringLiteral("早盘恐慌");
    StockSuggestion maotai;
    maotai.stockCode = QStringLiteral("600519");
    maotai.stockName = QStringLiteral("贵州茅台");
    maotai.suggestion = QStringLiteral("减仓");
    maotai.addDescription = QStringLiteral("破位");
    // The third tag of this stock, after the impulse mark and "放量突破". It is checked as greyed in
    // the row and must come back in the request in the same list.
    maotai.inactiveIndicators = {QStringLiteral("均线多头排列向上")};
    stored.stockSuggestions = {maotai};
    // 平安银行 was bought after the review: it starts without a plan and is asked about.
    ReviewDiaryDialog *dialog = openDialog(stored);
    QCOMPARE(dialog->findChild<QLabel *>("reviewDialogSubtitle")->text(), QStringLiteral("修改今日复盘日记"));
    QCOMPARE(dialog->findChild<QPushButton *>("saveReviewButton")->text(), QStringLiteral("保存修改"));
    QVERIFY(!dialog->findChild<QCheckBox *>("publicBox")->isChecked());
    QTRY_COMPARE(rows(dialog).size(), 2);
    QCOMPARE(rows(dialog).at(0)->suggestionBox()->currentText(), QStringLiteral("减仓"));
    QCOMPARE(rows(dialog).at(0)->remarkBox()->toPlainText(), QStringLiteral("破位"));
    QVERIFY(!rows(dialog).at(0)->findChildren<ReviewIndicatorTag *>().at(2)->isActive());
    dialog->findChild<QPushButton *>("saveReviewButton")->click();
    QWidget *alert = nullptr;
    QTRY_VERIFY((alert = visibleDialogOtherThan(dialog)));
    press(alert, "跳过保存");
    QTRY_COMPARE(server().requestsTo("PUT", updatePrefix + "41").size(), 1);
    const QJsonObject body = server().requestsTo("PUT", updatePrefix + "41").first().jsonBody().toObject();
    QCOMPARE(body.value("marketSentiment").toString(), QStringLiteral("0-25情绪冰点"));
    QCOMPARE(body.value("reviewRemark").toString(), QStringLiteral("早盘恐慌"));
    QCOMPARE(body.value("isPublic").toBool(), false);
    // Compared as a whole object with the stored plan: opening and saving without a change must
    // not alter it.
    QCOMPARE(body.value("stockSuggestions").toArray().first().toObject(),
             suggestionJson("600519", "贵州茅台", "减仓", "破位", {"均线多头排列向上"}));
    QVERIFY(server().requestsTo("POST", addPath).isEmpty());
}

// The flag's square: blue with a white check when on, white inside a grey border when off.
void ReviewDiaryTest::thePublicFlagShowsACheckWhenOn_data()
{
    QTest::addColumn<bool>("on");

    QTest::newRow("on") << true;
    QTest::newRow("off") << false;
}

void ReviewDiaryTest::thePublicFlagShowsACheckWhenOn()
{
    QFETCH(bool, on);
    ReviewDiaryDialog *dialog = openDialog(std::nullopt);
    auto *flag = dialog->findChild<QCheckBox *>("publicBox");
    // The grab further down needs a window that has been laid out and shown.
    QVERIFY(QTest::qWaitForWindowExposed(flag->window()));
    QStyleOptionButton option;
    option.initFrom(flag);
    // The style says where the square lies inside the check box, so the test depends neither on
    // the text's width nor on margins. The rectangle is in widget coordinates, which match the
    // picture's pixels at a device pixel ratio of 1.
    const QRect square = flag->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, flag);
    QVERIFY(flag->isChecked());
    if (!on)
        QTest::mouseClick(flag, Qt::LeftButton, {}, square.center());
    QCOMPARE(flag->isChecked(), on);

    const QImage image = flag->grab().toImage();
    // The darkest of the three channels has to be nearly full, which lets slightly smoothed edges
    // of the check pass but not the blue or a grey.
    const auto isWhite = [](QColor colour) { return std::min({colour.red(), colour.green(), colour.blue()}) > 235; };
    int blue = 0;
    int white = 0;
    // Two pixels are left out on each side, so the border and its smoothing are not counted.
    for (int y = square.top() + 2; y <= square.bottom() - 2; ++y) {
        for (int x = square.left() + 2; x <= square.right() - 2; ++x) {
            const QColor colour = image.pixelColor(x, y);
            blue += colour == AppTheme::accent();
            white += isWhite(colour);
        }
    }
    const QColor edge = image.pixelColor(square.left(), square.center().y());
    if (on) {
        QVERIFY2(blue > white, "the square is blue");
        QVERIFY2(white >= 3, "a white check stands on it");
        QCOMPARE(edge, AppTheme::accent());
        return;
    }
    QCOMPARE(blue, 0);
    // Two pixels off each side leave width minus 4 by height minus 4: a square of 18 would give 14
    // by 14, 196 pixels, all of which have to be white.
    QVERIFY2(white == (square.width() - 4) * (square.height() - 4), "the square is white inside");
    // Red and blue close to each other mean a colour without a tint, which together with "not
    // white" is a grey.
    QVERIFY2(!isWhite(edge) && qAbs(edge.red() - edge.blue()) < 16, "its border is grey");
}

void ReviewDiaryTest::theHeldStocksLoadBehindASpinner_data()
{
    QTest::addColumn<FakeReply>("stocks");
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<LoadStateView::State>("shown");
    QTest::newRow("held") << FakeReply::envelope(heldStocksJson()) << 2 << LoadStateView::State::Content;
    QTest::newRow("none held") << FakeReply::envelope(QJsonArray{}) << 0 << LoadStateView::State::Empty;
    // A load that failed is never told as an account that holds none.
    QTest::newRow("stocks failed") << FakeReply::raw(500) << 0 << LoadStateView::State::Error;
}

void ReviewDiaryTest::theHeldStocksLoadBehindASpinner()
{
    QFETCH(FakeReply, stocks);
    QFETCH(int, rowCount);
    QFETCH(LoadStateView::State, shown);
    server().setReply("GET", stocksPath, stocks);
    ReviewDiaryDialog *dialog = openDialog(std::nullopt);
    auto *table = dialog->findChild<LoadStateView *>("stockTable");
    QVERIFY(table);
    // Read before the event loop has run, so the reply cannot have arrived and the spinner must be
    // there from the start.
    QCOMPARE(table->state(), LoadStateView::State::Loading);

    QTRY_VERIFY(!dialog->isLoading());
    QCOMPARE(table->state(), shown);
    QTRY_COMPARE(rows(dialog).size(), rowCount);
    // The label exists in all three cases and is shown in one, so its visibility is what tells an
    // empty account from a failed load.
    QCOMPARE(dialog->findChild<QLabel *>("noStocks")->isVisible(), shown == LoadStateView::State::Empty);
}

void ReviewDiaryTest::anEditWithoutLoadedStocksKeepsTheStoredPlans()
{
    // The held stocks do not load, so the dialog gets no rows and has just the stored review to
    // save from.
    server().setReply("GET", stocksPath, FakeReply::raw(500));
    ReviewDiary stored;
    stored.id = 42;
    stored.marketSentiment = QStringLiteral("46-55情绪平稳");
    stored.reviewRemark = QStringLiteral("平");
    StockSuggestion plan;
    plan.stockCode = QStringLiteral("600519");
    plan.stockName = QStringLiteral("贵州茅台");
    plan.suggestion = QStringLiteral("继续持有");
    plan.inactiveIndicators = {QStringLiteral("放量突破")};
    stored.stockSuggestions = {plan};
    ReviewDiaryDialog *dialog = openDialog(stored);
    QTRY_VERIFY(!dialog->isLoading());
    QCOMPARE(dialog->findChild<LoadStateView *>("stockTable")->state(), LoadStateView::State::Error);
    dialog->findChild<QPushButton *>("saveReviewButton")->click();
    // The stored stock has a plan, so no question comes between the press and the request.
    QTRY_COMPARE(server().requestsTo("PUT", updatePrefix + "42").size(), 1);
    QCOMPARE(server().requestsTo("PUT", updatePrefix + "42").first().jsonBody().toObject().value("stockSuggestions"),
             QJsonValue(QJsonArray{suggestionJson("600519", "贵州茅台", "继续持有", "", {"放量突破"})}));
}

void ReviewDiaryTest::aFailedStocksLoadSaysSoAndRetries_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("shown");
    // A refusal inside a successful answer: a code and a message. raw(500) is a refusal by HTTP
    // status without a message, which is why the expected text ends in the number there and in the
    // message here.
    const FakeReply busy = FakeReply::envelope(QJsonValue::Null, 500, "服务繁忙");
    QTest::newRow("stocks refused") << "GET" << stocksPath << busy
                                    << QStringLiteral("加载失败: Exception: Failed to load stocks: 服务繁忙");
    // The positions give the stocks' marks: refused, they are no positions without any.
    QTest::newRow("positions refused with a status") << "POST" << positionsPath << FakeReply::raw(500)
                                                     << QStringLiteral("加载失败: Exception: 获取持仓失败: 500");
    QTest::newRow("positions refused with a code") << "POST" << positionsPath << busy
                                                   << QStringLiteral("加载失败: Exception: 获取持仓失败: 服务繁忙");
}

// The stocks' place says why they did not load, and "重试" reads them again.
void ReviewDiaryTest::aFailedStocksLoadSaysSoAndRetries()
{
    QFETCH(QString, method);
    QFETCH(QString, path);
    QFETCH(FakeReply, reply);
    QFETCH(QString, shown);
    // Queued for one request, so the retry meets the working default set in init(). Replacing the
    // default would make the retry fail as well.
    server().enqueueReply(method, path, reply);
    ReviewDiaryDialog *dialog = openDialog(std::nullopt);
    auto *table = dialog->findChild<LoadStateView *>("stockTable");
    QTRY_COMPARE(table->state(), LoadStateView::State::Error);
    QCOMPARE(table->errorMessage(), shown);
    QVERIFY(!dialog->findChild<QLabel *>("noStocks")->isVisible());

    auto *retry = table->findChild<QPushButton *>("retryButton");
    QVERIFY(retry && retry->isVisible());
    QTest::mouseClick(retry, Qt::LeftButton);
    QTRY_COMPARE(table->state(), LoadStateView::State::Content);
    QTRY_COMPARE(rows(dialog).size(), 2);
    // One request for the failure and one for the retry; more would mean that the dialog asked
    // again by itself.
    QCOMPARE(server().requestsTo(method, path).size(), 2);
    // The marks came with the retry: the indicators of the first, the impulse buy of the second.
    QTRY_COMPARE(rows(dialog).at(0)->findChildren<ReviewIndicatorTag *>().size(), 3);
    const QList<ReviewIndicatorTag *> impulse = rows(dialog).at(1)->findChildren<ReviewIndicatorTag *>();
    QCOMPARE(impulse.size(), 1);
    QCOMPARE(impulse.first()->kind(), ReviewIndicatorTag::Kind::Impulse);
}

void ReviewDiaryTest::aFailedSaveStaysOpenAndADoublePressSendsOnce()
{
    // Without held stocks there are no plans to ask about, so the press leads straight to the
    // request.
    server().setReply("GET", stocksPath, FakeReply::envelope(QJsonArray{}));
    server().setReply("POST", addPath, FakeReply::envelope(QJsonValue::Null, 500, "日期已存在").heldBack());
    ReviewDiaryDialog *dialog = openDialog(std::nullopt);
    QTRY_VERIFY(!dialog->isLoading());
    fill(dialog, "复盘", 0);
    auto *save = dialog->findChild<QPushButton *>("saveReviewButton");
    // Counts on the client's side, and has to exist before the presses it counts.
    const ClientReplies replies;
    save->click();
    save->click();
    // Lets work that the two presses posted run, so a second request would have been made by the
    // time it is counted. The reply is held, so the first save is still open at that point.
    QVERIFY(PostedWork::run());
    QCOMPARE(replies.madeTo("POST", addPath), 1);
    QTRY_COMPARE(server().heldCount(), 1);
    server().releaseHeld();
    QTRY_VERIFY(dialog->findChild<QLabel *>("saveFailure")->isVisible());
    QCOMPARE(server().requestsTo("POST", addPath).size(), 1);
    QCOMPARE(dialog->findChild<QLabel *>("saveFailure")->text(),
             QStringLiteral("保存失败: Exception: Failed to add review log: 日期已存在"));
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->descriptionBox()->toPlainText(), QStringLiteral("复盘"));
    // The button works again after the failure, so the user can correct the review and save it
    // once more.
    QVERIFY(save->isEnabled());
}

void ReviewDiaryTest::descriptionStopsAt500AndTheGripAtItsBounds()
{
    ReviewDiaryDialog *dialog = openDialog(std::nullopt);
    // Two short of the limit: of the four letters typed, "a" and "b" fit and the other two are
    // refused. These characters take one unit each, so size() counts characters here.
    dialog->descriptionBox()->setPlainText(QString(498, u'字'));
    dialog->descriptionBox()->moveCursor(QTextCursor::End);
    QTest::keyClicks(dialog->descriptionBox(), "abcd");
    QCOMPARE(dialog->descriptionBox()->toPlainText().size(), 500);
    QCOMPARE(dialog->findChild<QLabel *>("descriptionCounter")->text(), QStringLiteral("500/500"));
    QTRY_COMPARE(rows(dialog).size(), 2);
    ReviewStockRow *row = rows(dialog).first();
    row->dragRemark(1000);
    QCOMPARE(row->remarkBox()->height(), 200);
    row->dragRemark(-1000);
    QCOMPARE(row->remarkBox()->height(), 32);
    // The drags past the bounds leave no remainder: after the pull to the lower bound of 32, 40
    // more gives exactly 72.
    row->dragRemark(40);
    QCOMPARE(row->remarkBox()->height(), 72);
}

// A paste past the 500 characters is cut between whole characters, counted as they are seen: what is
// saved is valid text, and the card shows it without a broken character.
void ReviewDiaryTest::aPastedDescriptionIsCutBetweenWholeCharacters_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QString>("counter");
    const QString laugh = QStringLiteral("复😀");
    // Two characters but three units per repeat: 400 characters are under the limit although they
    // take 600 units, so nothing may be cut.
    QTest::newRow("emoji within the limit, past it in units") << laugh.repeated(200) << laugh.repeated(200)
                                                               << QStringLiteral("400/500");
    QTest::newRow("an emoji at the limit") << laugh.repeated(300) << laugh.repeated(250) << QStringLiteral("500/500");
    // The single letter in front shifts the flags: 1 and 499 flags make 500 characters. Each flag
    // takes four units, so the kept text has 1997.
    QTest::newRow("a flag at the limit") << QStringLiteral("a") + QStringLiteral("🇨🇳").repeated(600)
                                         << QStringLiteral("a") + QStringLiteral("🇨🇳").repeated(499)
                                         << QStringLiteral("500/500");
    QTest::newRow("an accent at the limit") << QStringLiteral("e\u0301").repeated(600)
                                            << QStringLiteral("e\u0301").repeated(500) << QStringLiteral("500/500");
    QTest::newRow("chinese") << QStringLiteral("复").repeated(600) << QStringLiteral("复").repeated(500)
                             << QStringLiteral("500/500");
    // Mixes a library's boundaries split: a flag after an emoji (the flag counted as two), Thai or Devanagari
    // beside an emoji (a boundary between its halves).
    QTest::newRow("flags after emoji at the limit") << QStringLiteral("😀🇨🇳").repeated(300)
                                                    << QStringLiteral("😀🇨🇳").repeated(250) << QStringLiteral("500/500");
    QTest::newRow("Thai beside emoji at the limit") << QStringLiteral("ก😀").repeated(300)
                                                    << QStringLiteral("ก😀").repeated(250) << QStringLiteral("500/500");
    QTest::newRow("Devanagari beside emoji at the limit")
        << QStringLiteral("😀कि").repeated(300) << QStringLiteral("😀कि").repeated(250) << QStringLiteral("500/500");
}

void ReviewDiaryTest::aPastedDescriptionIsCutBetweenWholeCharacters()
{
    QFETCH(QString, pasted);
    QFETCH(QString, saved);
    QFETCH(QString, counter);
    ReviewDiaryDialog *dialog = openDialog(std::nullopt);
    QTRY_COMPARE(rows(dialog).size(), 2);
    // The plans are set first so that the save asks no question. The sentiment is set by hand as
    // in fill(), since that helper would also write the description, which has to come from the
    // paste.
    for (ReviewStockRow *row : rows(dialog))
        row->suggestionBox()->setCurrentIndex(1);
    dialog->sentimentBox()->setCurrentIndex(2);
    emit dialog->sentimentBox()->activated(2);
    QGuiApplication::clipboard()->setText(pasted);
    dialog->descriptionBox()->setFocus();
    // Pastes through the keyboard, the way a user does. Setting the text from code would not pass
    // through the paste handling.
    QTest::keyClick(dialog->descriptionBox(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(dialog->descriptionBox()->toPlainText(), saved);
    QCOMPARE(dialog->findChild<QLabel *>("descriptionCounter")->text(), counter);

    dialog->findChild<QPushButton *>("saveReviewButton")->click();
    QTRY_COMPARE(server().requestsTo("POST", addPath).size(), 1);
    const QString sent
        = server().requestsTo("POST", addPath).first().jsonBody().toObject().value("reviewRemark").toString();
    QCOMPARE(sent, saved);
    // A character cut in half would leave a single surrogate, which makes the text invalid.
    QVERIFY(sent.isValidUtf16());

    // The text sent comes back as a stored review, so the path from the box through the request to
    // the card is followed once round.
    m_reviews = {reviewJson(88, 12, 20240305, "46-55情绪平稳", {}, sent)};
    openTab(12);
    QTRY_COMPARE(cards().size(), 1);
    const QString shown = cards().first()->findChild<QLabel *>("reviewRemark")->text();
    QCOMPARE(shown, saved);
    QVERIFY(shown.isValidUtf16());
}

// A remark longer than a card shows is cut between whole characters, counted as they are seen.
void ReviewDiaryTest::aLongRemarkIsCutBetweenWholeCharacters_data()
{
    QTest::addColumn<QString>("character");
    QTest::newRow("emoji") << QStringLiteral("😀");
    QTest::newRow("flags") << QStringLiteral("🇨🇳");
    QTest::newRow("accents") << QStringLiteral("e\u0301");
    QTest::newRow("chinese") << QStringLiteral("复");
}

void ReviewDiaryTest::aLongRemarkIsCutBetweenWholeCharacters()
{
    QFETCH(QString, character);
    m_reviews = {reviewJson(3, 12, 20240105, "", {}, character.repeated(3000))};
    openTab(12);
    QTRY_COMPARE(cards().size(), 1);
    // The "…" takes one place of the limit: one character fewer than the maximum is kept, and the
    // result is as long as the maximum.
    QCOMPARE(cards().first()->findChild<QLabel *>("reviewRemark")->text(),
             character.repeated(ReviewDiaryCard::maxRemarkLength - 1) + QStringLiteral("…"));
}

// A stock's name on a review card is plain text; a long one ends in "…" between whole characters at the card's
// edge, and the pointer resting on it shows it whole.
void ReviewDiaryTest::aLongStockNameEndsWithinItsCard_data()
{
    // The ampersand could be taken for a keyboard shortcut and the tags for formatting, so both
    // have to be painted as they are. The long names test the cut.
    QTest::addColumn<QString>("name");
    QTest::newRow("an ampersand") << QStringLiteral("A&B");
    QTest::newRow("markup") << QStringLiteral("<b>x</b>");
    QTest::newRow("200 characters") << QStringLiteral("贵州茅台😀").repeated(40);
    QTest::newRow("a flag after an emoji") << QStringLiteral("😀🇨🇳").repeated(100);
}

void ReviewDiaryTest::aLongStockNameEndsWithinItsCard()
{
    QFETCH(QString, name);
    m_reviews = {reviewJson(3, 12, 20240105, "平稳", {suggestionJson("600519", name, "加仓", "回踩加")})};
    openTab(12);
    QTRY_COMPARE(cards().size(), 1);
    QVERIFY(cards().first()->isOpen());
    QWidget *chip = nullptr;
    QTRY_VERIFY((chip = cards().first()->findChild<QWidget *>("suggestionChip")) && chip->isVisible());
    auto *shownName = chip->findChild<QLabel *>("suggestionStock");
    auto *code = chip->findChild<QLabel *>("suggestionCode");
    QVERIFY(shownName && code);
    // The casts give the two labels one common type, which the list of the loop needs.
    for (const QWidget *part : {static_cast<QWidget *>(shownName), static_cast<QWidget *>(code)}) {
        const QRect inChip(part->mapTo(chip, QPoint(0, 0)), part->size());
        // The position is worked out again at each poll, since the layout may still be moving.
        // `inChip` is a single earlier reading used for the message.
        QTRY_VERIFY2(chip->contentsRect().contains(QRect(part->mapTo(chip, QPoint(0, 0)), part->size())),
                     qPrintable(QStringLiteral("%1 in %2 wide").arg(inChip.right()).arg(chip->width())));
    }
    // What is painted is read, not the label's text, because the label may hold the full name and
    // shorten it just while painting.
    const QString painted = PaintedTexts::of(shownName).join(QString());
    if (painted.endsWith(QChar(0x2026))) {
        QVERIFY2(name.startsWith(painted.chopped(1)), qPrintable(painted));
        // Shows that the cut falls between whole characters. A cut through the flag of "😀🇨🇳" would
        // leave four units that count as two characters, while the second character of the name
        // ends at unit six.
        QCOMPARE(WholeCharacters::endOf(name, WholeCharacters::count(painted.chopped(1))), painted.size() - 1);
    } else {
        QCOMPARE(painted, name);
    }
    QCOMPARE(PaintedTexts::of(code).join(QString()), QStringLiteral("600519"));
    QCOMPARE(ShownWidgets::toolTipRead(shownName), name);
}

// A buy indicator's tag shows the first five characters of a longer name, whole.
void ReviewDiaryTest::indicatorTagsCutNamesBetweenWholeCharacters()
{
    // The first keeps its emoji as one of five characters, six units in all. The second has six
    // flags, of which five stay, 20 units.
    const QStringList names{QStringLiteral("均线😀多头排列"), QStringLiteral("🇨🇳").repeated(6)};
    server().setReply("POST", positionsPath,
                      FakeReply::envelope(QJsonArray{QJsonObject{{"id", 1},
                                                                 {"stockCode", "600519"},
                                                                 {"stockName", "贵州茅台"},
                                                                 {"stockIndicators", QJsonArray::fromStringList(names)},
                                                                 {"impulseBuy", 0}}}));
    ReviewDiaryDialog *dialog = openDialog(std::nullopt);
    QTRY_COMPARE(rows(dialog).size(), 2);
    QStringList shown;
    for (const ReviewIndicatorTag *tag : rows(dialog).first()->findChildren<ReviewIndicatorTag *>())
        shown.append(tag->text());
    QCOMPARE(shown, (QStringList{QStringLiteral("均线😀多头"), QStringLiteral("🇨🇳").repeated(5)}));
}

// Text typed, pasted or committed by an input method at the start of a full description (500) or of a full
// stock's note (200) is refused whole: the box keeps the user's text to its last character and says that the
// limit is reached, and the review saved sends it so.
void ReviewDiaryTest::aFullDescriptionOrNoteKeepsItsTextWhereverMoreGoesIn_data()
{
    QTest::addColumn<bool>("note");
    QTest::addColumn<TextEntry::Way>("way");
    // Two boxes for each way of entering text, so a way added to the list is tested on both.
    for (const bool note : {false, true}) {
        for (const TextEntry::Way way : TextEntry::kAllWays)
            QTest::addRow("%s, %s", note ? "a stock's note" : "the description", TextEntry::name(way)) << note << way;
    }
}

void ReviewDiaryTest::aFullDescriptionOrNoteKeepsItsTextWhereverMoreGoesIn()
{
    QFETCH(bool, note);
    QFETCH(TextEntry::Way, way);
    // Exactly at the limits, 500 here and 200 below. The two different characters at the end show
    // whether the end was pushed out, which a text of equal characters would hide from the eye.
    const QString description = QString(498, QChar(u'复')) + QStringLiteral("尾完");
    const QString stockNote = QString(198, QChar(u'注')) + QStringLiteral("尾完");
    ReviewDiary stored;
    stored.id = 41;
    stored.accountId = 12;
    stored.reviewDate = 20240305;
    stored.marketSentiment = QStringLiteral("0-25情绪冰点");
    stored.reviewRemark = description;
    StockSuggestion maotai;
    maotai.stockCode = QStringLiteral("600519");
    maotai.stockName = QStringLiteral("贵州茅台");
    maotai.suggestion = QStringLiteral("减仓");
    maotai.addDescription = stockNote;
    stored.stockSuggestions = {maotai};
    ReviewDiaryDialog *dialog = openDialog(stored);
    QTRY_COMPARE(rows(dialog).size(), 2);
    // The stock without a stored plan gets one, so that the save goes out without a question.
    rows(dialog).at(1)->suggestionBox()->setCurrentIndex(1);
    QPlainTextEdit *box = note ? rows(dialog).at(0)->remarkBox() : dialog->descriptionBox();
    // Each stock's row has its own limit label, so for a note it must be looked for in that row
    // and not in the whole dialog.
    QWidget *boxArea = note ? static_cast<QWidget *>(rows(dialog).at(0)) : dialog;
    const QString full = note ? stockNote : description;

    // At the start of the text, because text let in here would push the last characters over the
    // limit.
    TextEntry::placeCursor(box, 0);
    TextEntry::enter(box, QStringLiteral("新新新新新"), way);
    QCOMPARE(box->toPlainText(), full);
    const QString word = note ? QStringLiteral("remarkLimitReached") : QStringLiteral("descriptionLimitReached");
    QVERIFY(boxArea->findChild<QLabel *>(word)->isVisible());
    if (!note)
        QCOMPARE(dialog->findChild<QLabel *>("descriptionCounter")->text(), QStringLiteral("500/500"));

    dialog->findChild<QPushButton *>("saveReviewButton")->click();
    QTRY_COMPARE(server().requestsTo("PUT", updatePrefix + "41").size(), 1);
    const QJsonObject body = server().requestsTo("PUT", updatePrefix + "41").first().jsonBody().toObject();
    QCOMPARE(body.value("reviewRemark").toString(), description);
    QCOMPARE(body.value("stockSuggestions").toArray().first().toObject().value("addDescription").toString(),
             stockNote);
}

// A stock's note keeps the one remark limit of the program, with its counter: typed past it, or stored
// longer before there was one, it is cut, and the cut note is what is saved.
void ReviewDiaryTest::stockNotesKeepTheSharedRemarkLimit_data()
{
    QTest::addColumn<bool>("stored");
    QTest::newRow("typed") << false;
    QTest::newRow("stored longer") << true;
}

void ReviewDiaryTest::stockNotesKeepTheSharedRemarkLimit()
{
    QFETCH(bool, stored);
    // 50 plain characters and 150 emoji are 200 characters as seen but 350 units. The four added
    // below are the excess.
    const QString kept = QString(50, QChar(u'注')) + QStringLiteral("😀").repeated(150);
    const QString tooLong = kept + QStringLiteral("多出的字");
    std::optional<ReviewDiary> review;
    if (stored) {
        review.emplace();
        review->id = 43;
        StockSuggestion maotai;
        maotai.stockCode = QStringLiteral("600519");
        maotai.stockName = QStringLiteral("贵州茅台");
        maotai.addDescription = tooLong;
        review->stockSuggestions = {maotai};
    }
    QPointer<ReviewDiaryDialog> dialog = openDialog(review);
    QTRY_COMPARE(rows(dialog).size(), 2);
    QPlainTextEdit *note = rows(dialog).at(0)->remarkBox();
    if (!stored) {
        note->setFocus();
        // Sends the whole text in one key event, so the box has to cut a single entry that runs
        // past the limit instead of refusing further single keys.
        QTest::sendKeyEvent(QTest::Click, note, Qt::Key_unknown, tooLong, Qt::NoModifier);
    }
    QCOMPARE(note->toPlainText(), kept);
    const QLabel *counter = rows(dialog).at(0)->findChild<QLabel *>(QStringLiteral("remarkCounter"));
    QVERIFY(counter && counter->isVisible());
    QCOMPARE(counter->text(), QStringLiteral("200/200"));

    rows(dialog).at(0)->suggestionBox()->setCurrentIndex(1);
    rows(dialog).at(1)->suggestionBox()->setCurrentIndex(4);
    // The stored review here has neither description nor sentiment, and a new one has none either,
    // so both need these before the save's checks pass.
    fill(dialog, QStringLiteral("大盘放量"), 3);
    dialog->findChild<QPushButton *>("saveReviewButton")->click();
    const QString method = stored ? QStringLiteral("PUT") : QStringLiteral("POST");
    const QString path = stored ? updatePrefix + "43" : addPath;
    QTRY_COMPARE(server().requestsTo(method, path).size(), 1);
    const QJsonArray sent
        = server().requestsTo(method, path).first().jsonBody().toObject().value("stockSuggestions").toArray();
    QCOMPARE(sent.at(0).toObject().value("addDescription").toString(), kept);
}

// The plan list of a row opens on a click, takes the plan clicked in it and takes that plan's colours,
// as it shows a stored plan's from the start.
void ReviewDiaryTest::aRowsPlanListOpensPicksAndTintsTheBox_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("picked");
    QTest::newRow("none, then sell") << QString() << QStringLiteral("卖出");
    QTest::newRow("add, then hold") << QStringLiteral("加仓") << QStringLiteral("继续持有");
}

void ReviewDiaryTest::aRowsPlanListOpensPicksAndTintsTheBox()
{
    QFETCH(QString, stored);
    QFETCH(QString, picked);
    ReviewDiary review;
    review.id = 44;
    StockSuggestion maotai;
    maotai.stockCode = QStringLiteral("600519");
    maotai.stockName = QStringLiteral("贵州茅台");
    maotai.suggestion = stored;
    review.stockSuggestions = {maotai};
    QPointer<ReviewDiaryDialog> dialog = openDialog(review);
    QTRY_COMPARE(rows(dialog).size(), 2);
    QComboBox *box = rows(dialog).at(0)->suggestionBox();
    // Inside the border and its rounded corners, left of the text.
    const QPoint ground(4, box->height() / 2);
    // Grabs the box anew at each call, so that the colour after the pick is read from a fresh
    // picture.
    auto groundOf = [box, ground] { return box->grab().toImage().pixelColor(ground); };
    QCOMPARE(groundOf(), ReviewChoices::suggestionTint(stored).background);

    // Opened from the keyboard: a click that opens it keeps the next release from picking for a moment.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_F4);
    QAbstractItemView *list = box->view();
    QTRY_VERIFY(list->isVisible());
    // The list shows the plans in the order of suggestions(), so the index in one is the row in
    // the other.
    const int place = int(ReviewChoices::suggestions().indexOf(picked));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(place, 0)).center());
    QTRY_VERIFY(!list->isVisible());
    QCOMPARE(box->currentText(), picked);
    QCOMPARE(groundOf(), ReviewChoices::suggestionTint(picked).background);

    // The other stock needs a plan too, or the save would stop at the question.
    rows(dialog).at(1)->suggestionBox()->setCurrentIndex(4);
    fill(dialog, QStringLiteral("大盘放量"), 3);
    dialog->findChild<QPushButton *>("saveReviewButton")->click();
    QTRY_COMPARE(server().requestsTo("PUT", updatePrefix + "44").size(), 1);
    const QJsonArray sent
        = server().requestsTo("PUT", updatePrefix + "44").first().jsonBody().toObject().value("stockSuggestions").toArray();
    QCOMPARE(sent.at(0).toObject().value("suggestion").toString(), picked);
}

// Home and End in the tab, pressed on a card's button (after a tab to it) as on the list: End brings the very
// last review into view, the cards before it made a batch at a time; Home brings the first back.
void ReviewDiaryTest::homeAndEndGoToTheFirstAndTheLastReview()
{
    for (int id = 400; id >= 1; --id)
        m_reviews.append(reviewJson(id, 12, 20240105, "46-55情绪平稳",
                                    {suggestionJson("600519", "贵州茅台", "加仓", "回踩加")}, "放量上攻"));
    ReviewDiaryPage *page = openTab(12);
    // A widget gets the keyboard focus just in an active window, and the keys below are sent to
    // the widget that holds it.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    QTRY_VERIFY(!cards().isEmpty() && cards().first()->isVisible());
    QVERIFY(cards().size() < 400);
    // The stocks' marks in: a first card that grows after End moves every card below it.
    QTRY_VERIFY(showsItsTags(cards().first()));
    auto *area = page->findChild<QScrollArea *>();
    auto *feed = page->findChild<ScrollFeed *>();
    // Records the batches as they are made. The second argument of the signal is the number of
    // cards in a batch, which is held against the limit below.
    QSignalSpy made(feed, &ScrollFeed::rowsMade);
    QWidget *button = cards().first()->findChild<QWidget *>("reviewToggle");
    button->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(button->hasFocus());

    // Sent to the widget with the focus, not to the page, so the key has to find its way from the
    // card's button to the list. The focus is looked up again for Home, as it may have moved.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTRY_VERIFY2(cards().size() == 400 && ShownWidgets::wholeInView(area, cards().last()),
                 "the last review was not brought into view");
    QCOMPARE(cards().last()->property("reviewId").toLongLong(), 1);
    for (const QList<QVariant> &batch : std::as_const(made))
        QVERIFY(batch.at(1).toInt() <= ScrollFeed::defaultBatch);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    const auto *firstHeader = cards().first()->findChild<ReviewCardHeader *>();
    QTRY_VERIFY2(area->verticalScrollBar()->value() == 0 && ShownWidgets::wholeInView(area, firstHeader),
                 "the first review was not brought back into view");
    QCOMPARE(cards().first()->property("reviewId").toLongLong(), 400);
}

// Hundreds of plans: a press of "加载更多" lays the card out once, with its batch. Shown one by one into the
// plans shown, each plan laid out the card and everything around it again, so that a press cost more the
// more plans it followed (seconds at two thousand).
void ReviewDiaryTest::aPressOfLoadMoreGrowsTheCardOnce()
{
    QJsonArray suggestions;
    for (int i = 0; i < 200; ++i)
        suggestions.append(suggestionJson(QString::number(600000 + i), QStringLiteral("股票%1").arg(i), "加仓"));
    m_reviews = {reviewJson(1, 12, 20240105, "46-55情绪平稳", suggestions)};
    ReviewDiaryPage *page = openTab(12);
    // A closed card has no body, so the pointer is checked before it is used.
    QTRY_VERIFY(!cards().isEmpty() && cards().first()->body() && cards().first()->body()->isVisible());
    ReviewDiaryCard *card = cards().first();
    auto *area = page->findChild<QScrollArea *>();
    auto *plans = card->findChild<QWidget *>("reviewSuggestions");
    // Each press has to add a full batch, so 200 must stay a multiple of the batch size for the
    // comparison below to hold at the last press.
    for (qsizetype made = ReviewDiaryCard::planBatch; made < 200; made += ReviewDiaryCard::planBatch) {
        ReviewMoreButton *more = nullptr;
        // Looks the button up at each poll and does not trust an earlier pointer, since the button
        // may be replaced or hidden between batches. It is also scrolled to, as the card grows
        // past the view.
        const auto moreInView = [&more, area, plans] {
            if (!(more = shownMoreButton(plans)))
                return false;
            area->ensureWidgetVisible(more);
            return ShownWidgets::wholeInView(area, more);
        };
        QTRY_VERIFY2(moreInView(), "加载更多 was not shown in view");
        // Laid out with the plans made so far: the press alone grows it.
        QTRY_VERIFY(card->height() == card->heightForWidth(card->width()));
        if (!SettledClick::scrollToAndWaitUntilSettled(more, "加载更多"))
            return;
        ResizeCount count;
        card->installEventFilter(&count);
        // The plans shown before the press are neither laid out again nor squeezed while the card grows.
        LayoutCount shownLayouts;
        // Several plans can share one parent, and the set names it once. These parents are what
        // would be laid out again if the new plans were put among the old ones.
        QSet<QWidget *> holders;
        for (ReviewSuggestionChip *chip : card->findChildren<ReviewSuggestionChip *>())
            holders.insert(chip->parentWidget());
        for (QWidget *holder : std::as_const(holders))
            holder->installEventFilter(&shownLayouts);
        QTest::mouseClick(more, Qt::LeftButton);
        const QList<ReviewSuggestionChip *> chips = card->findChildren<ReviewSuggestionChip *>();
        // Read directly after the click: the plans are made within the press, and just their
        // layout comes later.
        QCOMPARE(chips.size(), made + ReviewDiaryCard::planBatch);
        QTRY_VERIFY2(chips.last()->isVisible() && card->height() == card->heightForWidth(card->width()),
                     "the batch was not laid out");
        // Once for the batch; a second time at most as the list's bar follows the taller card.
        QVERIFY2(count.resizes <= 2, qPrintable(QString::number(count.resizes)));
        // The filters are local to this round of the loop and are taken off again before the next
        // round starts its own count.
        card->removeEventFilter(&count);
        QCOMPARE(shownLayouts.layouts, 0);
        for (QWidget *holder : std::as_const(holders))
            holder->removeEventFilter(&shownLayouts);
    }
    QCOMPARE(card->findChildren<ReviewSuggestionChip *>().last()->stockCode(), QStringLiteral("600199"));
}

// A stock of dozens of indicators: a press of the tags' "加载更多" makes the next batch of tags and leaves those
// shown as they are, neither made again nor laid out again, however many there are.
void ReviewDiaryTest::aPressOfLoadMoreOnTagsMakesOnlyItsBatch()
{
    // 65 indicators and the impulse flag: the mark is counted on top, which is the 1 added to the
    // tag counts below. With a batch of twenty the indicators shown go 20, 40, 60, 65.
    holdOneStockOfIndicators(65, 1);
    m_reviews = {reviewJson(1, 12, 20240105, "46-55情绪平稳", {suggestionJson("600000", "浦发银行", "加仓")})};
    ReviewDiaryPage *page = openTab(12);
    QTRY_VERIFY(!cards().isEmpty() && showsItsTags(cards().first()));
    auto *area = page->findChild<QScrollArea *>();
    QWidget *row = cards().first()->findChild<QWidget *>("indicatorRow");
    // The impulse mark and the first batch.
    QCOMPARE(row->findChildren<ReviewIndicatorTag *>().size(), 1 + ReviewSuggestionChip::tagBatch);
    for (qsizetype made = ReviewSuggestionChip::tagBatch; made < 65;) {
        ReviewMoreButton *more = nullptr;
        const auto moreInView = [&more, area, row] {
            if (!(more = shownMoreButton(row)))
                return false;
            area->ensureWidgetVisible(more);
            return ShownWidgets::wholeInView(area, more);
        };
        QTRY_VERIFY2(moreInView(), "加载更多 was not shown in view");
        // Counted from a settled layout: what the batch before still had to lay out is not this press's.
        if (!SettledClick::scrollToAndWaitUntilSettled(more, "the tags' 加载更多"))
            return;
        const QList<ReviewIndicatorTag *> before = row->findChildren<ReviewIndicatorTag *>();
        // Guarded pointers, because a tag deleted and made again could land at the same address
        // and pass a comparison of plain pointers.
        QList<QPointer<ReviewIndicatorTag>> kept(before.begin(), before.end());
        LayoutCount count;
        QSet<QWidget *> holders;
        for (ReviewIndicatorTag *tag : before)
            holders.insert(tag->parentWidget());
        for (QWidget *holder : std::as_const(holders))
            holder->installEventFilter(&count);
        QTest::mouseClick(more, Qt::LeftButton);
        made = std::min<qsizetype>(65, made + ReviewSuggestionChip::tagBatch);
        const QList<ReviewIndicatorTag *> after = row->findChildren<ReviewIndicatorTag *>();
        QCOMPARE(after.size(), 1 + made);
        QTRY_VERIFY2(after.last()->isVisible(), "the batch was not shown");
        // Delivers the layout requests still waiting, so that one caused by the press is counted
        // before the total is read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        for (const QPointer<ReviewIndicatorTag> &tag : std::as_const(kept))
            QVERIFY(tag && after.contains(tag.data()));
        QCOMPARE(count.layouts, 0);
        for (QWidget *holder : std::as_const(holders))
            holder->removeEventFilter(&count);
    }
    const QList<ReviewIndicatorTag *> tags = row->findChildren<ReviewIndicatorTag *>();
    QCOMPARE(tags.first()->kind(), ReviewIndicatorTag::Kind::Impulse);
    QCOMPARE(tags.last()->indicator(), QStringLiteral("指标65"));
    QTRY_VERIFY(!shownMoreButton(row));
}

// A tab brought to the end of a long diary holds thousands of closed cards: a closed card makes no body and
// none of its widgets is drawn by a style sheet, which keeps tens of kilobytes of rules for each; an open
// card's plans still take the cards' looks.
void ReviewDiaryTest::aClosedCardHoldsNoWidgetDrawnByASheet()
{
    const QJsonArray plans{suggestionJson("600519", "贵州茅台", "加仓", "回踩五日线加仓")};
    // The middle review has no sentiment, so of the two closed cards one has a badge and one has
    // none, and both kinds are checked.
    for (int id = 3; id >= 1; --id)
        m_reviews.append(reviewJson(id, 12, 20240105, id == 2 ? QString() : QStringLiteral("76-100情绪沸点"), plans,
                                    QStringLiteral("放量上攻")));
    openTab(12);
    QTRY_COMPARE(cards().size(), 3);
    QTRY_VERIFY(showsItsTags(cards().first()));
    const auto drawnBySheet = [](QWidget *card) {
        QStringList drawn;
        QList<QWidget *> widgets = card->findChildren<QWidget *>();
        // findChildren() gives the widgets below the card but not the card, so the card is added
        // by hand.
        widgets.prepend(card);
        for (QWidget *widget : std::as_const(widgets)) {
            // Qt puts this internal style on a widget that a style sheet applies to. The list
            // collects name and class, so a failure says which widgets they are.
            if (widget->style()->inherits("QStyleSheetStyle"))
                drawn.append(widget->objectName() + QLatin1Char(':') + widget->metaObject()->className());
        }
        return drawn;
    };
    for (ReviewDiaryCard *closed : {cards().at(1), cards().at(2)}) {
        QVERIFY(!closed->isOpen());
        QVERIFY(!closed->body());
        QCOMPARE(drawnBySheet(closed), QStringList());
    }
    const auto *chip = cards().first()->findChild<QWidget *>("suggestionChip");
    // The counterpart to the empty lists above: the plan of the open card is drawn by a sheet,
    // which also shows that the check can find such a widget.
    QVERIFY(chip && chip->style()->inherits("QStyleSheetStyle"));
}

// A card of two thousand plans is tens of thousands of pixels high: its shadow is painted from pieces of a
// size that does not grow with it. Blurred whole, it was made again at every paint (a click on "加载更多",
// a scroll), as large as the card.
void ReviewDiaryTest::aTallCardsShadowIsPaintedFromPiecesOfAFixedSize_data()
{
    QTest::addColumn<bool>("open");
    QTest::newRow("open") << true;
    QTest::newRow("closed") << false;
}

void ReviewDiaryTest::aTallCardsShadowIsPaintedFromPiecesOfAFixedSize()
{
    QFETCH(bool, open);
    ReviewDiary review;
    review.id = 1;
    review.reviewDate = 20240105;
    review.marketSentiment = QStringLiteral("46-55情绪平稳");
    // Made on its own, without server, page or window: just the painting is measured, and the
    // height is set by hand instead of by thousands of plans.
    ReviewDiaryCard card(review, open, {}, {});
    card.setFixedSize(600, 30000);
    // 100 larger than the card both ways and painted from (50, 50), so 50 pixels are left on each
    // side for a shadow that reaches past the card.
    EngineDevice<TallestPictureEngine> device(QSize(700, 30100));
    card.render(&device, QPoint(50, 50));
    QVERIFY(device.engine().pictures > 0);
    // A picture as high as the card would measure about 30000, so the bound is far from both a
    // whole shadow and a small piece.
    QVERIFY2(device.engine().tallest < 1000, qPrintable(QString::number(device.engine().tallest)));
}

VORNIC_TEST_MAIN(ReviewDiaryTest)
#include "tst_review_diary.moc"
