/*
 * Drives LoadStateView through its loading, empty, error and content states and compares what is
 * visible with what each state should show. Most tests work on a view that init() builds anew, and
 * read it back through visibleTexts() and spinnerShown(). One test puts the view inside
 * AccountShelf, a small page whose load() asks a fake server, so that a click on the retry button
 * runs the whole path from click to request to new state. The views must be shown before they are
 * read, because a child of a hidden window does not count as visible.
 */
#include "app_simple/services/api_service.h"
#include "shared/widgets/load_state_view.h"
#include "shared/widgets/spinner.h"
#include "shared/widgets/text_label.h"
#include "support/journal_server_fixture.h"
#include "support/test_main.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

namespace {

// The labels and buttons of the view as the user sees them now.
QStringList visibleTexts(const QWidget *view)
{
    // Labels come first and buttons after them, whatever their place on screen, so an expected
    // list names the message before the button's caption.
    QStringList texts;
    for (const QLabel *label : view->findChildren<QLabel *>()) {
        // isVisible() is false as soon as one ancestor is hidden, which leaves out the labels of
        // states not shown now. Labels without text are skipped too.
        if (label->isVisible() && !label->text().isEmpty())
            texts.append(label->text());
    }
    for (const QAbstractButton *button : view->findChildren<QAbstractButton *>()) {
        if (button->isVisible())
            texts.append(button->text());
    }
    return texts;
}

bool spinnerShown(const QWidget *view)
{
    // The list is kept in a variable because both iterators must come from the same one; two calls
    // of findChildren() would give two lists.
    const auto spinners = view->findChildren<Spinner *>();
    return std::any_of(spinners.cbegin(), spinners.cend(), [](const Spinner *spinner) { return spinner->isVisible(); });
}

const QString overviewPath = JournalServerFixture::api("/dashboard/accountOverview");

// A page as the program builds one: it asks the server for the accounts' overview and shows their
// names, that there are none, or why it could not.
class AccountShelf : public QWidget
{
public:
    // m_names is declared before m_state and so is set first. The order of the two members
    // matters, since the view is built around the label.
    AccountShelf()
        : m_names(TextLabel::plain()), m_state(new LoadStateView(m_names))
    {
        m_state->setEmptyView(TextLabel::plain(QStringLiteral("暂无账户")));
        m_state->setRetry(QStringLiteral("重试"), [this] { load(); });
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(m_state);
    }

    LoadStateView *state() const { return m_state; }

    // Runs at once up to the co_await, so the spinner is up when the call returns. The callers
    // drop the returned task, and the coroutine goes on without it until one of the three other
    // states is shown.
    QCoro::Task<> load()
    {
        m_state->showLoading();
        // The page may be destroyed while the request is under way. The guard lives in the
        // coroutine, turns null with the page, and is checked before any member is touched again.
        QPointer guard(this);
        const auto accounts = co_await ApiService().getAccountOverview(false);
        if (!guard)
            co_return;
        // The error is handled before the list is looked at, because an expected without a value
        // must not be dereferenced.
        if (!accounts) {
            m_state->showError(QStringLiteral("加载失败: ") + accounts.error().printed());
            co_return;
        }
        if (accounts->isEmpty()) {
            m_state->showEmpty();
            co_return;
        }
        QStringList names;
        for (const QJsonObject &account : *accounts)
            names.append(account.value("name").toString());
        // The names are set before the content is shown, so a reload does not show the previous
        // names for a moment. Two accounts read "沪深账户、港股账户".
        m_names->setText(names.join(u'、'));
        m_state->showContent();
    }

private:
    QLabel *m_names;
    LoadStateView *m_state;
};

// Builds the server's list in the order of the names, with ids counting from 1: the second of two
// names gets id 2. The page reads only the name.
QJsonArray accountsNamed(const QStringList &names)
{
    QJsonArray accounts;
    for (qsizetype i = 0; i < names.size(); ++i)
        accounts.append(QJsonObject{{"id", i + 1}, {"name", names.at(i)}});
    return accounts;
}

} // namespace

class TestLoadStateView : public QObject
{
    Q_OBJECT

    std::unique_ptr<LoadStateView> m_view;
    // Counts the calls of the callback given in init(). Qt Test runs the tests on one object, so
    // the count must be set back before each.
    int m_retries = 0;

    // Looks the button up at each call instead of keeping a pointer, and gives null while the view
    // has none.
    QAbstractButton *retryButton() const { return m_view->findChild<QAbstractButton *>("retryButton"); }

private slots:
    // Runs before each test and each data row, so no state is carried from one to the next. If the
    // window is not exposed in time, the test itself is not run.
    void init()
    {
        m_retries = 0;
        m_view = std::make_unique<LoadStateView>(TextLabel::plain(QStringLiteral("三只持仓")));
        m_view->setEmptyView(TextLabel::plain(QStringLiteral("当前账户暂无持仓")));
        m_view->setRetry(QStringLiteral("重新加载"), [this] { ++m_retries; });
        m_view->resize(400, 300);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    }

    // Runs after a failed test as well, so its window does not stay open beside the next one.
    void cleanup() { m_view.reset(); }

    void eachStateShowsItsOwnView_data()
    {
        QTest::addColumn<LoadStateView::State>("state");
        QTest::addColumn<bool>("spinner");
        QTest::addColumn<QStringList>("texts");

        QTest::newRow("loading") << LoadStateView::State::Loading << true << QStringList{};
        QTest::newRow("empty") << LoadStateView::State::Empty << false << QStringList{"当前账户暂无持仓"};
        // The error is the one row with two texts: the message, then the caption of the retry
        // button set in init().
        QTest::newRow("error") << LoadStateView::State::Error << false
                               << QStringList{"加载失败: 服务繁忙", "重新加载"};
        QTest::newRow("content") << LoadStateView::State::Content << false << QStringList{"三只持仓"};
    }

    // Whatever came before, a state shows its own view and nothing of the others.
    void eachStateShowsItsOwnView()
    {
        QFETCH(LoadStateView::State, state);
        QFETCH(bool, spinner);
        QFETCH(QStringList, texts);
        // Indexed below by the number of the state, so the order must follow the values of
        // LoadStateView::State: loading, empty, error, content.
        const QList<std::function<void()>> ways{
            [this] { m_view->showLoading(); }, [this] { m_view->showEmpty(); },
            [this] { m_view->showError(QStringLiteral("加载失败: 服务繁忙")); }, [this] { m_view->showContent(); }};

        // Each row reaches its state from all four, itself included, which makes sixteen
        // transitions over the four rows. A part left over from the state before would show up in
        // the texts or as a spinner.
        for (const auto &before : ways) {
            before();
            ways.at(int(state))();

            QCOMPARE(m_view->state(), state);
            QCOMPARE(spinnerShown(m_view.get()), spinner);
            QCOMPARE(visibleTexts(m_view.get()), texts);
        }
    }

    void retryCallsBackAndShowsTheNewestMessage()
    {
        // Two different messages with a loading state between them: if the first were kept
        // anywhere, one of the comparisons below would find "第一次".
        m_view->showError(QStringLiteral("加载失败: 第一次"));
        m_view->showLoading();
        m_view->showError(QStringLiteral("加载失败: 第二次"));

        // The click is delivered before this call returns, so the count can be compared without
        // waiting. The callback only counts, which is why the error is still shown afterwards.
        QTest::mouseClick(retryButton(), Qt::LeftButton);

        QCOMPARE(m_retries, 1);
        QCOMPARE(m_view->errorMessage(), QStringLiteral("加载失败: 第二次"));
        QCOMPARE(visibleTexts(m_view.get()), (QStringList{"加载失败: 第二次", "重新加载"}));
    }

    void aRetryAsksTheServerAgainAndShowsItsAnswer_data()
    {
        QTest::addColumn<FakeReply>("second");
        QTest::addColumn<LoadStateView::State>("state");
        QTest::addColumn<QStringList>("texts");

        // The last two columns say what the page makes of the second reply: two accounts become
        // one joined line, and an empty array becomes the empty view, not content without text.
        QTest::newRow("accounts") << FakeReply::envelope(accountsNamed({"沪深账户", "港股账户"}))
                                  << LoadStateView::State::Content << QStringList{"沪深账户、港股账户"};
        QTest::newRow("none") << FakeReply::envelope(QJsonArray{}) << LoadStateView::State::Empty
                              << QStringList{"暂无账户"};
    }

    // The first load fails; the user's click on "重试" shows the spinner, asks the server again, then shows
    // what the server answered.
    void aRetryAsksTheServerAgainAndShowsItsAnswer()
    {
        QFETCH(FakeReply, second);
        QFETCH(LoadStateView::State, state);
        QFETCH(QStringList, texts);
        JournalServerFixture fixture;
        QVERIFY2(fixture.start(), qPrintable(fixture.errorString()));
        // Both replies are queued before the page loads: the first request gets the failure with
        // status 500, the retry gets the row's reply.
        fixture.server->enqueueReply("GET", overviewPath, FakeReply::envelope(QJsonValue(), 500, QStringLiteral("维护中")));
        fixture.server->enqueueReply("GET", overviewPath, second);
        AccountShelf shelf;
        shelf.resize(400, 300);
        shelf.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shelf));

        shelf.load();
        // The answer arrives through the event loop, which this macro keeps running until the
        // state is reached or the time is up.
        QTRY_COMPARE(shelf.state()->state(), LoadStateView::State::Error);
        const QStringList failed = visibleTexts(&shelf);
        // The size is checked first, since first() and last() need a list that is not empty.
        QCOMPARE(failed.size(), 2);
        QVERIFY2(failed.first().startsWith(QStringLiteral("加载失败: ")) && failed.first().contains(QStringLiteral("维护中")),
                 qPrintable(failed.first()));
        QCOMPARE(failed.last(), QStringLiteral("重试"));

        QTest::mouseClick(shelf.findChild<QAbstractButton *>("retryButton"), Qt::LeftButton);

        // Nothing has turned the event loop since the click, so the second answer cannot have
        // arrived yet and the loading state can be seen. Waiting here would let it pass unseen.
        QVERIFY(spinnerShown(&shelf));
        QVERIFY(visibleTexts(&shelf).isEmpty());
        // Two requests in all: the failed one and the one from the click.
        QTRY_COMPARE(fixture.server->requestsTo("GET", overviewPath).size(), 2);
        QTRY_COMPARE(shelf.state()->state(), state);
        QCOMPARE(visibleTexts(&shelf), texts);
        QVERIFY(!spinnerShown(&shelf));
    }

    // A page that cannot load again says only what went wrong.
    void withoutRetryTheErrorOffersNone()
    {
        // The test needs a view of its own, because the one from init() already has a retry.
        LoadStateView view;
        view.showError(QStringLiteral("加载失败: 未知错误"));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        QCOMPARE(visibleTexts(&view), QStringList{"加载失败: 未知错误"});
        // The button must not exist at all; visibleTexts() alone would also be satisfied by a
        // hidden one.
        QVERIFY(!view.findChild<QAbstractButton *>());
    }

    // A retry given while the error shows is offered at once, with the same message.
    void aRetryGivenLaterJoinsTheShownError()
    {
        LoadStateView view;
        view.showError(QStringLiteral("加载失败: 未知错误"));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        int retries = 0;

        view.setRetry(QStringLiteral("重试"), [&retries] { ++retries; });
        // Waits for the button, so it may join the error in a later turn of the event loop.
        QTRY_VERIFY(view.findChild<QAbstractButton *>("retryButton"));
        QTest::mouseClick(view.findChild<QAbstractButton *>("retryButton"), Qt::LeftButton);

        QCOMPARE(retries, 1);
        QTRY_COMPARE(visibleTexts(&view), (QStringList{"加载失败: 未知错误", "重试"}));
    }

    // The server's words are shown as they came, never read as markup.
    void aServerTextWithMarkupStaysPlain()
    {
        // Holds a tag, an image and an entity, each of which would read differently as rich text.
        const QString message = QStringLiteral("加载失败: <b>服务</b><img src=x>&amp;");
        m_view->showError(message);

        auto *label = m_view->findChild<QLabel *>("errorMessage");
        QCOMPARE(label->text(), message);
        // text() gives back the string as it was set, in any format. Only the format proves that
        // the label does not render it as markup, which the default, Qt::AutoText, could do.
        QCOMPARE(label->textFormat(), Qt::PlainText);
    }

    // There is no row for the error: the test picks among three builders and would take
    // onlyContent() for any other state.
    void aViewOfOneStateIsAsHighAsThatView_data()
    {
        QTest::addColumn<LoadStateView::State>("state");
        QTest::addRow("loading") << LoadStateView::State::Loading;
        QTest::addRow("empty") << LoadStateView::State::Empty;
        QTest::addRow("content") << LoadStateView::State::Content;
    }

    // A place built anew at every change (a table's detail row) is as high as what it shows now: a short
    // "无交易记录" is not raised to the height of a spinner it does not show.
    void aViewOfOneStateIsAsHighAsThatView()
    {
        QFETCH(LoadStateView::State, state);
        QLabel *shown = TextLabel::plain(QStringLiteral("无交易记录"));
        // Measured before the label goes into the view, as the height and width the view must then
        // have without adding any of its own.
        const QSize natural = shown->sizeHint();
        std::unique_ptr<LoadStateView> view(state == LoadStateView::State::Loading ? LoadStateView::onlyLoading(shown)
                                            : state == LoadStateView::State::Empty ? LoadStateView::onlyEmpty(shown)
                                                                                   : LoadStateView::onlyContent(shown));
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));

        QCOMPARE(view->state(), state);
        QCOMPARE(view->currentView(), shown);
        QCOMPARE(view->sizeHint(), natural);
        // Holds for the loading row too: there the label itself is the loading view, so no spinner
        // is made.
        QVERIFY(!view->findChild<Spinner *>());
        QCOMPARE(visibleTexts(view.get()), QStringList{"无交易记录"});
    }

    // At the end of a list that reads its rows a page at a time, a failed page is one line under the rows:
    // the message with its button beside it, no taller than the button.
    void aCompactErrorIsOneLineUnderTheRows()
    {
        m_view->showError(QStringLiteral("加载失败: 服务繁忙"));
        // Called while the error is already shown, so the change must reach the current view and
        // not just the next error.
        m_view->setCompactError();
        QAbstractButton *retry = nullptr;
        // The pointer is read again at each try, so the checks below use the button that is there
        // after the change, even if it was replaced.
        QTRY_VERIFY((retry = retryButton()) && retry->isVisible());
        const auto *message = m_view->findChild<QLabel *>("errorMessage");
        QCOMPARE(visibleTexts(m_view.get()), (QStringList{"加载失败: 服务繁忙", "重新加载"}));
        QCOMPARE(m_view->currentView()->sizeHint().height(), retry->sizeHint().height());
        // geometry() is relative to the parent, so the comparison needs the message and the button
        // to share one. It waits because a layout may place them in a later turn of the event
        // loop.
        QTRY_VERIFY(retry->geometry().left() > message->geometry().right());
        // Centres are rounded to whole pixels. A button on rows 0 to 31 has its centre at 15, and
        // a label on rows 8 to 24 at 16, though neither could sit better.
        QVERIFY(std::abs(retry->geometry().center().y() - message->geometry().center().y()) <= 1);

        QTest::mouseClick(retry, Qt::LeftButton);
        QCOMPARE(m_retries, 1);
    }

    // The page's own loading view (a caption, a queue) stands in place of the bare spinner.
    void aPageOwnLoadingViewReplacesTheSpinner()
    {
        m_view->setLoadingView(TextLabel::plain(QStringLiteral("加载中…")));
        // Leaves for another state and comes back, so the given view must be the one used on a
        // return to loading.
        m_view->showEmpty();
        m_view->showLoading();

        QCOMPARE(visibleTexts(m_view.get()), QStringList{"加载中…"});
        // The spinner must leave the view altogether, not just be hidden; the wait allows for a
        // deletion put off to the event loop.
        QTRY_VERIFY(!m_view->findChild<Spinner *>());
    }
};

// The .moc include after this line is needed because the class with Q_OBJECT is defined in a .cpp.
VORNIC_TEST_MAIN(TestLoadStateView)
#include "tst_load_state_view.moc"
