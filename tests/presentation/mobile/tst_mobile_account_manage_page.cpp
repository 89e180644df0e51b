#include "shared/theme/app_theme.h"
#include "shared/bloc/bloc_registry.h"
#include "data/repositories/account_repository_impl.h"
#include "features/account/bloc/account_bloc.h"
#include "features/account/presentation/account_edit_page.h"
#include "features/account/presentation/form/account_field.h"
#include "features/account/presentation/form/account_form_texts.h"
#include "features/account/presentation/widgets/account_form_view.h"
#include "presentation/mobile/pages/mobile_account_manage_page.h"
#include "shared/widgets/elided_label.h"
#include "shared/widgets/load_state_view.h"
#include "presentation/mobile/widgets/mobile_reorder_list.h"
#include "shared/navigation/navigator.h"
#include "shared/widgets/platform_button.h"
#include "support/client_replies.h"
#include "support/journal_server_fixture.h"
#include "support/open_dialogs.h"
#include "support/posted_work.h"
#include "support/scroll_to_end.h"
#include "support/test_main.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLayout>
#include <QAbstractScrollArea>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

const QString kList = JournalServerFixture::api("/account/list");
const QString kOrderKey = QStringLiteral("pc_sort_account_7");
// Longer than any wait of the client's own between a failure and a request it would make of itself.
constexpr int kLateRetryAnswerMs = 1000;

// A login token of user 7; the client never checks the signature.
QString userToken()
{
    const auto part = [](const QByteArray &json) {
        return QString::fromLatin1(
            json.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    };
    return part(R"({"alg":"HS256"})") + QLatin1Char('.') + part(R"({"id":7,"exp":4102444800})")
           + QStringLiteral(".c2ln");
}

QJsonObject account(qint64 id, const QString &name, double totalAsset = 0)
{
    return {
        {"id", id}, {"accountName", name}, {"accountType", 1}, {"status", 1}, {"totalAsset", totalAsset}};
}

} // namespace

class TestMobileAccountManagePage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void savedOrderComesFirstThenNewAccounts();
    void totalAssetIsShortenedAndColoured_data();
    void totalAssetIsShortenedAndColoured();
    void withoutAListThePageAsksForItAndShowsItLoading();
    void aListThatFailedShowsItsMessageAndRetryLoadsItAgain();
    void aFailedLoadAndAFailedRetryAreOneMessageOnThePage();
    void noAccountsOnlyWhenTheServerListsNone();
    void manyAccountsAreRowsMadeAsTheListScrolls();
    void theLastOfManyAccountsIsReachedAndEdited();
    void aRowDraggedAmongManyKeepsTheOthersAfterIt();
    void draggingTheFirstRowBelowTheThirdStoresTheOrder();
    void dragBeforeTheSavedOrderArrivesIsKept();
    void pressingOutsideTheHandleMovesNothing();
    void savedEditReloadsTheEnabledAccounts_data();
    void savedEditReloadsTheEnabledAccounts();
    void backButtonLeavesThePage();

private:
    void openPage(AccountBloc *bloc = nullptr);
    void dragRow(int from, int below);
    void loadAccounts(const QJsonArray &accounts);
    QList<QWidget *> rows() const;
    QStringList shownNames() const;
    bool labelShown(const QString &text) const;
    LoadStateView *body() const { return m_page->findChild<LoadStateView *>(); }
    QWidget *row(int index) const { return rows().at(index); }

    std::unique_ptr<JournalServerFixture> m_rig;
    std::unique_ptr<QWidget> m_root;
    Navigator *m_navigator = nullptr;
    AccountBloc *m_bloc = nullptr;
    QPointer<MobileAccountManagePage> m_page;
};

void TestMobileAccountManagePage::initTestCase()
{
    m_rig = std::make_unique<JournalServerFixture>();
    QVERIFY2(m_rig->start(), qPrintable(m_rig->errorString()));
}

void TestMobileAccountManagePage::init()
{
    await(StorageUtils::saveToken(userToken()));
    StorageUtils::preferences().remove(kOrderKey);
    m_rig->server->clearRoutes();
    m_rig->server->clearRequests();
    m_root = std::make_unique<QWidget>();
    auto *registry = new BlocRegistry(m_root.get());
    registry->provide<AccountBloc>(
        [] { return new AccountBloc(std::make_shared<AccountRepositoryImpl>()); });
    auto *layout = new QVBoxLayout(m_root.get());
    m_navigator = new Navigator;
    layout->addWidget(m_navigator);
    // The screen the page is pushed over, as the main screen would be.
    m_navigator->addWidget(new QWidget);
    m_root->resize(420, 720);
    m_root->show();
    m_bloc = &registry->get<AccountBloc>();
}

// Pages are popped first, so that every push completes before the navigator goes; a push hears of its
// pop before the page is deleted.
void TestMobileAccountManagePage::cleanup()
{
    while (m_navigator->canPop())
        m_navigator->pop();
    QTRY_VERIFY(m_page.isNull());
    m_root.reset();
}

void TestMobileAccountManagePage::openPage(AccountBloc *bloc)
{
    m_page = new MobileAccountManagePage(bloc);
    m_navigator->push(m_page, QStringLiteral("/mobile/accounts"));
}

// What the main screen does before it pushes the page.
void TestMobileAccountManagePage::loadAccounts(const QJsonArray &accounts)
{
    m_rig->server->setReply("GET", kList, FakeReply::envelope(accounts));
    m_bloc->add(AccountGetListEvent{1, std::nullopt});
    QTRY_VERIFY(std::holds_alternative<AccountListSuccess>(m_bloc->state()));
}

QList<QWidget *> TestMobileAccountManagePage::rows() const
{
    return m_page->findChild<MobileReorderList *>()->madeRows();
}

QStringList TestMobileAccountManagePage::shownNames() const
{
    QStringList names;
    for (QWidget *each : rows())
        names.append(each->findChild<ElidedLabel *>(QStringLiteral("accountName"))->text());
    return names;
}

bool TestMobileAccountManagePage::labelShown(const QString &text) const
{
    for (QLabel *label : m_page->findChildren<QLabel *>()) {
        if (label->text() == text && label->isVisible())
            return true;
    }
    return false;
}

void TestMobileAccountManagePage::savedOrderComesFirstThenNewAccounts()
{
    StorageUtils::preferences().setValue(kOrderKey, QStringLiteral("[3,99,1]"));
    loadAccounts({account(1, "一号"), account(2, "二号"), account(3, "三号"), account(4, "四号")});

    openPage();

    QTRY_COMPARE(shownNames(), (QStringList{"三号", "一号", "二号", "四号"}));
    QVERIFY(labelShown(QStringLiteral("账户管理")));
    QVERIFY(m_page->findChild<PlatformButton *>(QStringLiteral("addAccountButton"))->isVisible());
}

void TestMobileAccountManagePage::totalAssetIsShortenedAndColoured_data()
{
    QTest::addColumn<double>("totalAsset");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("colour");

    QTest::newRow("hundred millions") << 123456789.0 << "总资产 1.23亿" << AppTheme::rise();
    QTest::newRow("exactly a hundred million") << 100000000.0 << "总资产 1.00亿" << AppTheme::rise();
    QTest::newRow("ten thousands") << 56789.0 << "总资产 5.68万" << AppTheme::rise();
    QTest::newRow("just below ten thousand") << 9999.5 << "总资产 9999.50" << AppTheme::rise();
    QTest::newRow("negative ten thousands") << -20000.0 << "总资产 -2.00万" << AppTheme::fall();
    QTest::newRow("small loss") << -0.5 << "总资产 -0.50" << AppTheme::fall();
    QTest::newRow("zero") << 0.0 << "总资产 0.00" << AppTheme::secondaryText();
}

void TestMobileAccountManagePage::totalAssetIsShortenedAndColoured()
{
    QFETCH(double, totalAsset);
    QFETCH(QString, text);
    QFETCH(QColor, colour);
    loadAccounts({account(1, "一号", totalAsset)});

    openPage();

    QTRY_COMPARE(rows().size(), 1);
    const QLabel *asset = row(0)->findChild<QLabel *>(QStringLiteral("totalAsset"));
    QCOMPARE(asset->text(), text);
    QCOMPARE(asset->palette().color(QPalette::WindowText), colour);
    QCOMPARE(row(0)->findChild<QToolButton *>(QStringLiteral("editAccountButton"))->toolTip(),
             QStringLiteral("修改账户"));
}

// Opened before any list was asked for, the page asks for the enabled accounts and says that they load;
// it never says that there are none while they come.
void TestMobileAccountManagePage::withoutAListThePageAsksForItAndShowsItLoading()
{
    m_rig->server->setReply("GET", kList, FakeReply::envelope(QJsonArray{account(1, "一号")}).heldBack());

    openPage();

    QTRY_COMPARE(m_rig->server->requestsTo("GET", kList).size(), 1);
    QCOMPARE(m_rig->server->requestsTo("GET", kList).first().queryValue("status"), QStringLiteral("1"));
    QVERIFY(!labelShown(QStringLiteral("暂无账户")));
    QVERIFY(body());
    QCOMPARE(body()->state(), LoadStateView::State::Loading);
    QTRY_COMPARE(m_rig->server->heldCount(), 1);
    m_rig->server->releaseHeld();
    QTRY_COMPARE(shownNames(), QStringList{"一号"});
    QCOMPARE(body()->state(), LoadStateView::State::Content);
}

// A list that failed shows the server's message with "重试", which asks for the list again.
void TestMobileAccountManagePage::aListThatFailedShowsItsMessageAndRetryLoadsItAgain()
{
    m_rig->server->setReply("GET", kList, FakeReply::envelope(QJsonValue(), 500, QStringLiteral("服务器繁忙")));

    openPage();

    QTRY_COMPARE(m_rig->server->requestsTo("GET", kList).size(), 1);
    QVERIFY(body());
    QTRY_COMPARE(body()->state(), LoadStateView::State::Error);
    QVERIFY(body()->errorMessage().contains(QStringLiteral("服务器繁忙")));
    QVERIFY(!labelShown(QStringLiteral("暂无账户")));
    QAbstractButton *retry = nullptr;
    for (QAbstractButton *button : body()->findChildren<QAbstractButton *>())
        retry = button->text() == QStringLiteral("重试") && button->isVisible() ? button : retry;
    QVERIFY(retry);
    m_rig->server->setReply("GET", kList, FakeReply::envelope(QJsonArray{account(1, "一号"), account(2, "二号")}));

    QTest::mouseClick(retry, Qt::LeftButton);

    QTRY_COMPARE(shownNames(), (QStringList{"一号", "二号"}));
    QCOMPARE(m_rig->server->requestsTo("GET", kList).size(), 2);
    QCOMPARE(body()->state(), LoadStateView::State::Content);
}

// A list that did not load, and a "重试" that failed again, each say so once: in the rows' place, with
// "重试", and in no dialog.
void TestMobileAccountManagePage::aFailedLoadAndAFailedRetryAreOneMessageOnThePage()
{
    m_rig->server->enqueueReply("GET", kList, FakeReply::envelope(QJsonValue(), 500, QStringLiteral("服务器繁忙")));
    m_rig->server->enqueueReply("GET", kList, FakeReply::envelope(QJsonValue(), 500, QStringLiteral("稍后再试")));
    // The user's next 重试 is answered a second late. The server answers on this thread, so its answer comes after
    // whatever the client set going for less than that: a request asked for after the second failure is made
    // before the list is shown.
    m_rig->server->enqueueReply("GET", kList,
                                FakeReply::envelope(QJsonArray{account(1, "一号")}).withDelay(kLateRetryAnswerMs));
    m_rig->server->setReply("GET", kList, FakeReply::envelope(QJsonArray{account(1, "一号")}));
    const ClientReplies replies;

    openPage();

    QTRY_VERIFY(body() && body()->state() == LoadStateView::State::Error);
    QVERIFY(body()->errorMessage().contains(QStringLiteral("服务器繁忙")));
    QVERIFY(PostedWork::run());
    QVERIFY(!OpenDialogs::find<QWidget>());
    auto *retry = body()->findChild<QAbstractButton *>(QStringLiteral("retryButton"));
    QVERIFY(retry && retry->isVisible());

    QTest::mouseClick(retry, Qt::LeftButton);

    QTRY_VERIFY(body()->errorMessage().contains(QStringLiteral("稍后再试")));
    QCOMPARE(body()->state(), LoadStateView::State::Error);
    QVERIFY(PostedWork::run());
    QVERIFY(!OpenDialogs::find<QWidget>());
    // What the client asked, once it has no list on its way: a request that a loop of retries made after the
    // second failure may not have reached the server yet.
    QTRY_VERIFY2(replies.underWayTo("GET", kList) == 0, "the client's list requests ended");
    QVERIFY(PostedWork::run());
    QCOMPARE(replies.madeTo("GET", kList), 2);

    QTest::mouseClick(retry, Qt::LeftButton);

    QTRY_COMPARE(shownNames(), QStringList{"一号"});
    QCOMPARE(body()->state(), LoadStateView::State::Content);
    // The user's 重试 was the next list request, and none came beside it while its answer was awaited.
    QVERIFY(PostedWork::run());
    QCOMPARE(replies.madeTo("GET", kList), 3);
    QCOMPARE(m_rig->server->requestsTo("GET", kList).size(), 3);
}

void TestMobileAccountManagePage::noAccountsOnlyWhenTheServerListsNone()
{
    loadAccounts({account(1, "一号")});
    openPage();
    QTRY_COMPARE(shownNames(), QStringList{"一号"});
    QVERIFY(!labelShown(QStringLiteral("暂无账户")));

    loadAccounts({});

    QTRY_VERIFY(labelShown(QStringLiteral("暂无账户")));
    QVERIFY(body());
    QCOMPARE(body()->state(), LoadStateView::State::Empty);
}

// A server may list tens of thousands of accounts: the page makes rows, in the saved order, as the list
// is scrolled toward its end.
void TestMobileAccountManagePage::manyAccountsAreRowsMadeAsTheListScrolls()
{
    StorageUtils::preferences().setValue(kOrderKey, QStringLiteral("[5000,4999]"));
    QJsonArray accounts;
    for (qint64 id = 1; id <= 5000; ++id)
        accounts.append(account(id, QStringLiteral("账户%1").arg(id)));
    loadAccounts(accounts);

    openPage();

    QTRY_COMPARE(shownNames().mid(0, 3), (QStringList{"账户5000", "账户4999", "账户1"}));
    QTRY_VERIFY(m_page->isVisible());
    QCOMPARE(m_page->findChild<MobileReorderList *>()->rowCount(), 5000);
    QVERIFY(rows().size() < 5000);
    QVERIFY(!labelShown(QStringLiteral("另有 4900 个账户未列出")));
}

// The last of 150 accounts is reached by scrolling and edited from its own row.
void TestMobileAccountManagePage::theLastOfManyAccountsIsReachedAndEdited()
{
    QJsonArray accounts;
    for (qint64 id = 1; id <= 150; ++id)
        accounts.append(account(id, QStringLiteral("账户%1").arg(id)));
    loadAccounts(accounts);
    openPage();
    QTRY_VERIFY(m_page->isVisible());
    QVERIFY(ScrollToEnd::until(m_page->findChild<MobileReorderList *>()->scrollArea(), [this] {
        return !rows().isEmpty() && rows().last()->objectName() == QStringLiteral("accountRow_150");
    }));
    QWidget *last = rows().last();
    QVERIFY(rows().size() < 150);
    auto *edit = last->findChild<QToolButton *>(QStringLiteral("editAccountButton"));
    QTRY_VERIFY(edit->isVisible());
    m_rig->server->clearRequests();

    QTest::mouseClick(edit, Qt::LeftButton);

    QTRY_COMPARE(m_navigator->currentWidget()->objectName(), QStringLiteral("AccountEditPage"));
    auto *editor = qobject_cast<AccountEditPage *>(m_navigator->currentWidget());
    QVERIFY(editor && editor->isEditing());
    QCOMPARE(editor->formView()->form().texts.at(std::size_t(AccountField::AccountName)),
             QStringLiteral("账户150"));
    m_navigator->pop(true);
    // The saved edit reloads the enabled accounts (the editor itself reads the whole list).
    const auto reloadedEnabled = [this] {
        const QList<RecordedRequest> asked = m_rig->server->requestsTo("GET", kList);
        return std::any_of(asked.cbegin(), asked.cend(),
                           [](const RecordedRequest &request) { return request.queryValue("status") == "1"; });
    };
    QTRY_VERIFY(reloadedEnabled());
}

void TestMobileAccountManagePage::aRowDraggedAmongManyKeepsTheOthersAfterIt()
{
    QJsonArray accounts;
    QStringList ids;
    for (qint64 id = 1; id <= 150; ++id) {
        accounts.append(account(id, QStringLiteral("账户%1").arg(id)));
        ids.append(QString::number(id));
    }
    loadAccounts(accounts);
    openPage();
    QTRY_VERIFY(rows().size() > 3);
    QTRY_VERIFY(row(2)->y() > row(1)->y() && row(1)->y() > 0);

    dragRow(0, 2);

    ids.move(0, 2);
    QTRY_COMPARE(StorageUtils::preferences().value(kOrderKey).toString(),
                 QStringLiteral("[%1]").arg(ids.join(QLatin1Char(','))));
    QCOMPARE(shownNames().mid(0, 3), (QStringList{"账户2", "账户3", "账户1"}));
}

// Drags a row by its handle and drops it just above the bottom of another row.
void TestMobileAccountManagePage::dragRow(int from, int below)
{
    auto *handle = row(from)->findChild<QLabel *>(QStringLiteral("dragHandle"));
    const QPoint inList(20, row(below)->geometry().bottom() - 2);
    const QPoint drop = handle->mapFrom(row(from)->parentWidget(), inList);
    QTest::mousePress(handle, Qt::LeftButton);
    QTest::mouseMove(handle, drop);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, drop);
}

void TestMobileAccountManagePage::draggingTheFirstRowBelowTheThirdStoresTheOrder()
{
    StorageUtils::preferences().setValue(kOrderKey, QStringLiteral("[4,3,2,1]"));
    loadAccounts({account(1, "一号"), account(2, "二号"), account(3, "三号"), account(4, "四号")});
    openPage();
    QTRY_COMPARE(shownNames(), (QStringList{"四号", "三号", "二号", "一号"}));
    QTRY_VERIFY(row(2)->y() > row(1)->y() && row(1)->y() > 0);

    dragRow(0, 2);

    QCOMPARE(shownNames(), (QStringList{"三号", "二号", "四号", "一号"}));
    QTRY_COMPARE(StorageUtils::preferences().value(kOrderKey).toString(), QStringLiteral("[3,2,4,1]"));
    QTRY_VERIFY(row(2)->y() > row(1)->y());
    QCOMPARE(row(2)->objectName(), QStringLiteral("accountRow_4"));
}

// The stored order is read through the secure store; a drag made before it answers is the newer order.
void TestMobileAccountManagePage::dragBeforeTheSavedOrderArrivesIsKept()
{
    StorageUtils::preferences().setValue(kOrderKey, QStringLiteral("[3,2,1]"));
    loadAccounts({account(1, "一号"), account(2, "二号"), account(3, "三号")});
    // As at the start of a run, the sign-in is still to be read from the secure store.
    m_rig->newRun();
    openPage(m_bloc);
    // Lays the rows out without letting the secure store answer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCOMPARE(shownNames(), (QStringList{"一号", "二号", "三号"}));
    QVERIFY(row(2)->y() > row(1)->y() && row(1)->y() > 0);

    dragRow(0, 1);

    QCOMPARE(shownNames(), (QStringList{"二号", "一号", "三号"}));
    QTRY_COMPARE(StorageUtils::preferences().value(kOrderKey).toString(), QStringLiteral("[2,1,3]"));
    QCOMPARE(shownNames(), (QStringList{"二号", "一号", "三号"}));
}

void TestMobileAccountManagePage::pressingOutsideTheHandleMovesNothing()
{
    loadAccounts({account(1, "一号"), account(2, "二号"), account(3, "三号")});
    openPage();
    QTRY_COMPARE(rows().size(), 3);
    QTRY_VERIFY(row(2)->y() > row(1)->y() && row(1)->y() > 0);
    auto *name = row(0)->findChild<ElidedLabel *>(QStringLiteral("accountName"));
    const QPoint belowLast
        = name->mapFrom(row(0)->parentWidget(), QPoint(60, row(2)->geometry().bottom() - 2));

    QTest::mousePress(name, Qt::LeftButton);
    QTest::mouseMove(name, belowLast);
    QTest::mouseRelease(name, Qt::LeftButton, {}, belowLast);

    QCOMPARE(shownNames(), (QStringList{"一号", "二号", "三号"}));
    QVERIFY(!StorageUtils::preferences().contains(kOrderKey));
}

void TestMobileAccountManagePage::savedEditReloadsTheEnabledAccounts_data()
{
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QVariant>("result");
    QTest::addColumn<int>("reloads");

    QTest::newRow("edit saved") << "editAccountButton" << QVariant(true) << 1;
    QTest::newRow("edit left") << "editAccountButton" << QVariant() << 0;
    QTest::newRow("add saved") << "addAccountButton" << QVariant(true) << 1;
    QTest::newRow("add left") << "addAccountButton" << QVariant(false) << 0;
}

void TestMobileAccountManagePage::savedEditReloadsTheEnabledAccounts()
{
    QFETCH(QString, opener);
    QFETCH(QVariant, result);
    QFETCH(int, reloads);
    loadAccounts({account(1, "一号")});
    openPage();
    QTRY_COMPARE(rows().size(), 1);
    m_rig->server->clearRequests();
    QSignalSpy blocStates(m_bloc, &AccountBloc::stateChanged);
    // A row is laid out on a later turn of the event loop than the one that made it.
    QAbstractButton *button = m_page->findChild<QAbstractButton *>(opener);
    QTRY_VERIFY(button->isVisible() && !button->rect().isEmpty());

    QTest::mouseClick(button, Qt::LeftButton);

    QTRY_COMPARE(m_navigator->currentWidget()->objectName(), QStringLiteral("AccountEditPage"));
    QPointer<QWidget> editor = m_navigator->currentWidget();
    auto *accountEditor = qobject_cast<AccountEditPage *>(editor);
    QVERIFY(accountEditor);
    QCOMPARE(accountEditor->isEditing(), opener == QStringLiteral("editAccountButton"));
    m_navigator->pop(result);
    QCOMPARE(m_navigator->currentWidget(), m_page.data());
    // The page hears of the result before the editor is deleted.
    QTRY_VERIFY(editor.isNull());
    if (reloads == 0) {
        QVERIFY(blocStates.isEmpty());
        return;
    }
    // The editor of an account reads the raw list (no status) for its initial fund.
    const auto reloadsOfEnabled = [this] {
        int count = 0;
        for (const RecordedRequest &request : m_rig->server->requestsTo("GET", kList))
            count += request.queryValue("status") == QStringLiteral("1") ? 1 : 0;
        return count;
    };
    QTRY_COMPARE(reloadsOfEnabled(), 1);
    QTRY_COMPARE(rows().size(), 1);
}

void TestMobileAccountManagePage::backButtonLeavesThePage()
{
    openPage();
    QTRY_VERIFY(m_page->isVisible());

    QTest::mouseClick(m_page->findChild<QToolButton *>(QStringLiteral("backButton")), Qt::LeftButton);

    QTRY_VERIFY(m_page.isNull());
    QCOMPARE(m_navigator->count(), 1);
}

VORNIC_TEST_MAIN(TestMobileAccountManagePage)
#include "tst_mobile_account_manage_page.moc"
