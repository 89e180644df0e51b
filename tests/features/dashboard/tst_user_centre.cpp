/*
 * Runs the user centre against a rig whose server gives prepared answers and records the requests
 * it gets, with the real application window, its blocs and its stored preferences in between. A
 * page test first registers the answers, then opens a host page with a token in storage, waits
 * until the profile has arrived and clicks an avatar to reach the pop-over, its dialogs or the
 * sign-out. The masking, letter and picture tests need no application and call the classes
 * directly. Rig and application are made anew for each data row, but singletons and preferences
 * outlive them, which is why the clean-up and the sign-out checks look at those too.
 */
#include "app/stock_trade_app.h"
#include "core/utils/worker_pools.h"
#include "shared/bloc/bloc_registry.h"
#include "app_simple/services/account_data_cache.h"
#include "core/services/wp_config_service.h"
#include "features/account/bloc/account_bloc.h"
#include "features/auth/auth_test_rig.h"
#include "features/auth/auth_ui.h"
#include "features/auth/bloc/auth_bloc.h"
#include "features/auth/presentation/dialogs/change_password_dialog.h"
#include "features/auth/presentation/dialogs/change_phone_dialog.h"
#include "features/auth/presentation/pages/login_page.h"
#include "features/dashboard/bloc/dashboard_bloc.h"
#include "features/dashboard/presentation/overview/account_overview_store.h"
#include "features/dashboard/presentation/user/user_avatar.h"
#include "features/dashboard/presentation/user/user_avatar_loader.h"
#include "features/dashboard/presentation/user/user_centre.h"
#include "features/dashboard/presentation/user/user_menu_panel.h"
#include "shared/widgets/spinner.h"
#include "support/client_replies.h"
#include "support/deferred_reply_releases.h"
#include "support/held_workers.h"
#include "support/large_pictures.h"
#include "support/posted_work.h"
#include "support/shown_widgets.h"
#include "support/test_main.h"
#include "support/window_turns.h"

#include <QBuffer>
#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QJsonArray>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <memory>

namespace {

// The full path, as the server's setReply() expects it. The rig's requestsTo() is given the short
// "/user/current" instead, so the two forms can't be swapped.
const QString currentUserPath = AuthTestRig::api("/user/current");
// fillJournalCaches() writes each of these preferences and signOutForgetsTheJournal() expects each
// to be gone. Both loop over this one list, so a key added here is filled and checked together.
const QStringList overviewKeys{"account_overview_cache_date", "account_overview_data_cache",
                               "account_overview_order", "account_overview_collapsed",
                               "account_overview_table", "account_overview_table_col_collapsed",
                               "account_overview_cache_user"};

// Encodes a small red picture in memory, so no test needs a picture file on disk. The buffer
// writes straight into bytes, which is declared before it and so outlives it.
QByteArray pngBytes()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// One position row of the given account. The row's id is derived from the account, 1200 for
// account 12 and 3400 for account 34, so rows of different accounts never share an id. The buying
// time is cast because it doesn't fit 32 bits and a plain long literal would be ambiguous among
// QJsonValue's constructors.
QJsonObject positionJson(qint64 accountId)
{
    return QJsonObject{{"id", accountId * 100},
                       {"stockCode", "600519"},
                       {"stockName", "贵州茅台"},
                       {"accountId", accountId},
                       {"firstBuyTime", qint64(1700000000000)},
                       {"holdQuantity", 100},
                       {"currentPrice", 1688500}};
}

// Answers with a position of whichever account the query names, so one registration serves several
// accounts. A missing or non-numeric accountId turns into account 0, as toLongLong() gives 0 on
// failure.
FakeReply centrePositionsOfAccount(const RecordedRequest &request)
{
    const qint64 accountId = request.queryValue("accountId").toLongLong();
    return FakeReply::envelope(QJsonArray{positionJson(accountId)});
}

// A main screen as far as the user centre sees it: the compact avatar at the left of a top bar and
// the wide one at its right.
class HostPage : public QWidget
{
public:
    // The centre is made first because it creates both avatars. The stretch between them pushes
    // the avatars to opposite edges, and the one below keeps the bar at the top; the position
    // tests rely on both, as they expect the panel under the avatar, cut off at the left edge in
    // one case and aligned to the right in the other.
    HostPage() : centre(new UserCentre(this))
    {
        auto *bar = new QHBoxLayout;
        mobileAvatar = centre->createMobileAvatar(this);
        topBarAvatar = centre->createTopBarAvatar(this);
        bar->addWidget(mobileAvatar);
        bar->addStretch();
        bar->addWidget(topBarAvatar);
        auto *layout = new QVBoxLayout(this);
        layout->addLayout(bar);
        layout->addStretch();
    }

    UserCentre *centre;
    QWidget *mobileAvatar;
    QWidget *topBarAvatar;
};

} // namespace

class UserCentreTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each data row as well as before each plain test, so a row never
    // sees the replies or requests of the one before it. If the rig fails to start, the test
    // function of that row is not run.
    void init()
    {
        m_rig = std::make_unique<AuthTestRig>();
        QVERIFY(m_rig->start());
        await(WpConfigService::instance().init());
    }

    // Runs after failed tests too, and after tests that never made an application, where the first
    // reset does nothing. The application goes before the rig because its page and blocs talk to
    // the rig's server. The account cache is a singleton that would carry its entry for account 12
    // into the next test, so it is emptied by hand.
    void cleanup()
    {
        m_app.reset();
        AuthUi::closeAllDialogs();
        m_rig.reset();
        AccountDataCache::instance().clear();
    }

    // The avatar without a picture shows the name's first character, whole.
    void theAvatarShowsAWholeFirstCharacter_data()
    {
        // Each name starts with a character that a cut after one UTF-16 unit could break. The
        // emoji is a surrogate pair, the flag is two code points of two units each, and the
        // accented letter is an "e" followed by a combining mark.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("chinese") << QStringLiteral("张三") << QStringLiteral("张");
        QTest::newRow("an emoji") << QStringLiteral("😀张") << QStringLiteral("😀");
        QTest::newRow("a flag") << QStringLiteral("🇨🇳张") << QStringLiteral("🇨🇳");
        QTest::newRow("a letter and its accent") << QStringLiteral("e\u0301a") << QStringLiteral("e\u0301");
        QTest::newRow("empty") << QString() << QString();
    }

    void theAvatarShowsAWholeFirstCharacter()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QCOMPARE(UserAvatar::firstCharacter(name), shown);
    }

    void masksThePhone_data()
    {
        // Masking starts at 8 characters and keeps the first three and the last four. The stars
        // are always four, whatever they replace: 13800001 hides a single 0 and 13812345678 hides
        // 1234, and both get "****".
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("7 characters") << "1380000" << "1380000";
        QTest::newRow("8 characters") << "13800001" << "138****0001";
        QTest::newRow("11 digits") << "13812345678" << "138****5678";
        // Characters are counted, not UTF-16 units. The three kept in front are 1, 2 and the
        // emoji, the four at the end 5678, and only the 4 is hidden; taking three units would have
        // cut the emoji in half.
        QTest::newRow("an emoji among the first three") << "12😀45678" << "12😀****5678";
        QTest::newRow("an emoji among the last four") << "1234567😀" << "123****567😀";
    }

    void masksThePhone()
    {
        QFETCH(QString, phone);
        QFETCH(QString, shown);
        QCOMPARE(UserCentre::maskPhone(phone), shown);
    }

    void masksTheEmail_data()
    {
        // The local part is masked only if it has more than two characters, and its first two
        // stay: "al" is left alone while "ali" becomes "al****". The domain is never masked, and
        // an empty one doesn't prevent the masking.
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no @") << "alice.example.com" << "alice.example.com";
        QTest::newRow("local part of 2") << "al@example.com" << "al@example.com";
        QTest::newRow("local part of 3") << "ali@example.com" << "al****@example.com";
        QTest::newRow("empty local part") << "@example.com" << "@example.com";
        QTest::newRow("nothing after @") << "alice@" << "al****@";
        // The domain is what stands between the first and the second @, so "b.com" is dropped from
        // the result.
        QTest::newRow("a second @ ends the domain") << "alice@a.com@b.com" << "al****@a.com";
        QTest::newRow("an emoji in the local part") << "a😀b@example.com" << "a😀****@example.com";
        // Two emoji are four UTF-16 units but two characters, so this local part is still too
        // short to be masked.
        QTest::newRow("a local part of two emoji") << "😀😀@example.com" << "😀😀@example.com";
    }

    void masksTheEmail()
    {
        QFETCH(QString, email);
        QFETCH(QString, shown);
        QCOMPARE(UserMenuPanel::maskEmail(email), shown);
    }

    void theServersProfileUpdatesWhatTheTokenSaid_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<std::optional<UserProfile>>("expected");
        // The rows start from id 7, name "demo" and phone 13800000000. The fields treat a missing
        // key differently: name and id keep their old value, the phone is erased and the points go
        // back to 0. An explicit null erases name, id and phone.
        const UserProfile known = knownProfile();
        UserProfile full;
        full.userId = 8;
        full.userName = QStringLiteral("alice");
        full.avatarUrl = QStringLiteral("https://cdn.example.com/a.png");
        full.phone = QStringLiteral("13911112222");
        full.email = QStringLiteral("alice@example.com");
        full.points = 50;
        QTest::newRow("everything") << QJsonObject{{"id", 8},
                                                   {"username", "alice"},
                                                   {"phone", "13911112222"},
                                                   {"email", "alice@example.com"},
                                                   {"points", 50},
                                                   {"avatar", "https://cdn.example.com/a.png"}}
                                    << std::optional(full);
        // Expected by two rows, as a phone that is missing and a phone that is null must give the
        // same profile. Name and id stay those of the token because neither answer mentions them.
        UserProfile noPhone = known;
        noPhone.phone.reset();
        noPhone.points = 3;
        QTest::newRow("no username keeps the token's name, no phone erases it")
            << QJsonObject{{"points", 3}} << std::optional(noPhone);
        QTest::newRow("a null phone erases it") << QJsonObject{{"phone", QJsonValue::Null}, {"points", 3}}
                                                << std::optional(noPhone);
        // Built on the profile without a phone because this answer has no phone either. The points
        // are set back from 3 to 0, since the answer names none.
        UserProfile nameless = noPhone;
        nameless.userName.reset();
        nameless.userId.reset();
        nameless.points = 0;
        QTest::newRow("null name and id")
            << QJsonObject{{"username", QJsonValue::Null}, {"id", QJsonValue::Null}}
            << std::optional(nameless);
        // From here on one value of the wrong type makes the whole result empty instead of a
        // profile updated in part. Text is not converted to a number, nor a number to text, and a
        // null is not accepted for points although it is for the phone.
        QTest::newRow("points as text drop the answer") << QJsonObject{{"points", "5"}}
                                                         << std::optional<UserProfile>();
        QTest::newRow("null points drop the answer") << QJsonObject{{"points", QJsonValue::Null}}
                                                      << std::optional<UserProfile>();
        QTest::newRow("a fractional id drops the answer") << QJsonObject{{"id", 1.5}}
                                                           << std::optional<UserProfile>();
        QTest::newRow("a phone as a number drops the answer") << QJsonObject{{"phone", 13911112222.0}}
                                                               << std::optional<UserProfile>();
    }

    void theServersProfileUpdatesWhatTheTokenSaid()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(std::optional<UserProfile>, expected);
        QVERIFY(knownProfile().updatedBy(answer) == expected);
    }

    // The token and the server name different phones, 13800000000 and 13911112222, so the panel's
    // text tells which of the two it took.
    void thePopOverShowsTheServersProfile()
    {
        m_rig->server.setReply("GET", currentUserPath,
                               FakeReply::envelope(QJsonObject{{"id", 7},
                                                               {"username", "alice"},
                                                               {"phone", "13911112222"},
                                                               {"email", "alice@example.com"},
                                                               {"points", 88},
                                                               {"avatar", ""}}));
        HostPage *host = signedInHost(AuthTestRig::userPayload(QStringLiteral("13800000000")));

        // The profile arrives asynchronously. Waiting for the server's name before the click means
        // that the panel is opened on the final profile, and that the request counted next has
        // already been made.
        QTRY_COMPARE(host->centre->profile().userName, std::optional<QString>(QStringLiteral("alice")));
        QCOMPARE(m_rig->requestsTo("GET", "/user/current").size(), 1);
        QVERIFY(
            m_rig->requestsTo("GET", "/user/current").first().header("Authorization").startsWith("Bearer "));
        UserMenuPanel *panel = openByClick(host->topBarAvatar, host->centre);

        QCOMPARE(label(panel, "userName"), QStringLiteral("alice"));
        QCOMPARE(label(panel, "pointsValue"), QStringLiteral("88"));
        QCOMPARE(label(panel, "phoneValue"), QStringLiteral("139****2222"));
        QCOMPARE(label(panel, "emailValue"), QStringLiteral("al****@example.com"));
    }

    // A name longer than the panel's line is cut with "…" and shows whole in the tooltip over it.
    void aLongNameIsCutAndWholeInItsTooltip()
    {
        // 180 characters, far more than fit on one line of a panel that is 280 pixels wide.
        const QString name = QStringLiteral("长名字").repeated(60);
        m_rig->server.setReply("GET", currentUserPath,
                               FakeReply::envelope(QJsonObject{{"id", 7}, {"username", name}, {"points", 1}}));
        HostPage *host = signedInHost(AuthTestRig::userPayload(QStringLiteral("13800000000")));
        QTRY_COMPARE(host->centre->profile().userName, std::optional<QString>(name));

        UserMenuPanel *panel = openByClick(host->topBarAvatar, host->centre);

        auto *shown = panel->findChild<QLabel *>(QStringLiteral("userName"));
        QVERIFY(shown);
        // The text without its last character, the ellipsis U+2026, must be a beginning of the
        // name. That holds wherever the cut falls, so the check doesn't depend on the font's
        // widths.
        QVERIFY2(shown->text().endsWith(QChar(0x2026)) && name.startsWith(shown->text().chopped(1)),
                 qPrintable(shown->text()));
        QCOMPARE(ShownWidgets::toolTipOver(shown), name);
    }

    void aFailedProfileLeavesWhatTheTokenSaid_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("name");
        QTest::newRow("a readable token")
            << AuthTestRig::tokenFor(AuthTestRig::userPayload(QStringLiteral("13800000000"))) << "demo";
        // A JWT has three parts separated by dots and this has two, so no name can be read from it
        // and the placeholder name is shown, the same as without a token.
        QTest::newRow("an unreadable token") << "a.b" << "未知用户";
        QTest::newRow("no token") << QString() << "未知用户";
    }

    void aFailedProfileLeavesWhatTheTokenSaid()
    {
        QFETCH(QString, token);
        QFETCH(QString, name);
        m_rig->server.setReply("GET", currentUserPath, FakeReply::json(QJsonObject{{"msg", "错误"}}, 500));
        HostPage *host = signedInHostWithToken(token);

        QTRY_COMPARE(m_rig->requestsTo("GET", "/user/current").size(), 1);
        UserMenuPanel *panel = openByClick(host->topBarAvatar, host->centre);

        // The readable token carries the phone 13800000000, yet the checks below expect no phone
        // line for it either: when the server's profile fails, the panel takes the name from the
        // token but not the phone.
        QCOMPARE(label(panel, "userName"), name);
        QCOMPARE(label(panel, "pointsValue"), QStringLiteral("0"));
        // With neither a phone nor an e-mail the information block has no lines.
        QVERIFY(!panel->findChild<QLabel *>(QStringLiteral("phoneValue")));
        QVERIFY(!panel->findChild<QLabel *>(QStringLiteral("emailValue")));
    }

    void avatarsFallBackToALetter_data()
    {
        // The two kinds differ in their letters: the top bar turns "alice" into "A" and shows "?"
        // without a name, while the compact bar keeps "a" and shows "用".
        QTest::addColumn<UserAvatar::Kind>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("letter");
        QTest::newRow("top bar") << UserAvatar::Kind::TopBar << "alice" << "A";
        QTest::newRow("top bar without a name") << UserAvatar::Kind::TopBar << "" << "?";
        QTest::newRow("top bar, Chinese name") << UserAvatar::Kind::TopBar << "张三" << "张";
        // U+20000 is a single character made of two UTF-16 units. Both must come through, and the
        // upper-casing of the top bar must leave them as they are.
        QTest::newRow("top bar, a character outside the basic plane")
            << UserAvatar::Kind::TopBar << QString::fromUtf8("\U00020000x")
            << QString::fromUtf8("\U00020000");
        QTest::newRow("compact bar keeps the case") << UserAvatar::Kind::Mobile << "alice" << "a";
        QTest::newRow("compact bar without a name") << UserAvatar::Kind::Mobile << "" << "用";
    }

    void avatarsFallBackToALetter()
    {
        QFETCH(UserAvatar::Kind, kind);
        QFETCH(QString, name);
        QFETCH(QString, letter);
        // The test program has no default avatar asset beside it.
        const QString asset = QCoreApplication::applicationDirPath() + "/assets/images/default_avatar.png";
        // The letters are expected only as long as this file is missing, so the test checks that
        // condition before it relies on it.
        QVERIFY(!QFile::exists(asset));
        UserAvatarLoader loader;
        UserAvatar avatar(kind, loader);

        avatar.setSource(QString(), name);

        QCOMPARE(avatar.fallbackText(), letter);
        QCOMPARE(avatar.toolTip(), kind == UserAvatar::Kind::TopBar ? QStringLiteral("用户中心") : QString());
    }

    void anAvatarPictureIsLoadedWithARingMeanwhile()
    {
        // Holding the answer back keeps the loading state in place until releaseHeld(), so the
        // ring can be checked without racing against the download.
        m_rig->server.setReply("GET", "/avatar/me.png",
                               FakeReply::raw(200, pngBytes(), "image/png").heldBack());
        UserAvatarLoader loader;
        UserAvatar avatar(UserAvatar::Kind::TopBar, loader);
        // The spinner is a child widget, and isVisible() is false for any child of a window that
        // isn't shown. Without this line the checks of the ring would fail.
        avatar.show();

        avatar.setSource(m_rig->server.url("/avatar/me.png").toString(), QStringLiteral("alice"));

        // Checked before the event loop has run: the ring must appear with setSource() itself, not
        // only once the request has reached the server, which is the next check.
        QVERIFY(avatar.isLoadingPicture());
        QVERIFY(avatar.findChild<Spinner *>()->isVisible());
        QTRY_COMPARE(m_rig->server.heldCount(), 1);
        QVERIFY(avatar.findChild<Spinner *>()->isVisible());
        m_rig->server.releaseHeld();
        QTRY_VERIFY(!avatar.isLoadingPicture());
        QVERIFY(!avatar.findChild<Spinner *>()->isVisible());
        QCOMPARE(loader.picture(avatar.avatarUrl()).status, UserAvatarLoader::Status::Loaded);
        // The picture's host is not the journal server's business: no credential goes there.
        QVERIFY(m_rig->server.requestsTo("GET", "/avatar/me.png").first().header("Authorization").isEmpty());
    }

    // Mend: the picture was decoded on the window's thread as its download ended: a 10000 x 10000 avatar
    // from the server held the window for most of a second. A worker decodes it: with every worker busy, the
    // download's end leaves the avatar turning its ring while the window turns, and once a worker is free
    // both avatars of the bar show the picture.
    void aLargeAvatarIsReadWhileTheWindowTurns()
    {
        // PNG is lossless, so a drawn pixel can be compared with exactly this colour at the end.
        const QColor colour(0x33, 0x99, 0x66);
        const QString path = QStringLiteral("/avatar/large.png");
        m_rig->server.setReply(
            "GET", path, FakeReply::raw(200, LargePictures::png(QSize(10000, 10000), colour), "image/png").heldBack());
        const QString address = m_rig->server.url(path).toString();
        m_rig->server.setReply("GET", currentUserPath,
                               FakeReply::envelope(QJsonObject{{"username", "alice"}, {"avatar", address}}));
        // Made before the page opens, so that the avatar's download is counted from its start.
        const ClientReplies replies;
        HostPage *host = signedInHost(AuthTestRig::userPayload(QStringLiteral("13800000000")));
        auto *topBar = static_cast<UserAvatar *>(host->topBarAvatar);
        // Two avatars show this address but one request is expected, as they share the download;
        // the count of requests made is compared with 1 again further down.
        QTRY_VERIFY2(m_rig->server.heldCount() == 1, "the avatar was not asked for");
        // The order matters here. The workers are occupied while the download is still held back,
        // so when it ends the decoding finds no free worker and can only wait. Released first, the
        // picture might be decoded before the checks begin.
        HeldWorkers workers(WorkerPools::pictures(), TestWait::limitMs);
        QVERIFY2(workers.held(), "a worker stayed busy with an earlier step");

        m_rig->server.releaseHeld();

        // The server having sent the answer is not enough. The client must have finished with it
        // too, otherwise the avatar would still be loading merely because of the network.
        QTRY_VERIFY2(replies.madeTo("GET", path) == 1 && replies.underWayTo("GET", path) == 0,
                     "the avatar's download did not end");
        QVERIFY(PostedWork::run());
        QVERIFY(topBar->isLoadingPicture());
        // The avatar's loading state is handed over as the condition, since a window that turns
        // after the picture is ready would prove nothing.
        const WindowTurns turns([topBar] { return topBar->isLoadingPicture(); });
        QTRY_VERIFY2(turns.count() > 0, "the window did not turn while the avatar waited for a worker");
        QVERIFY(topBar->findChild<Spinner *>()->isVisible());
        workers.release();
        // The picture has 100 million pixels, about 400 MB at four bytes each, and a slow machine
        // may need much longer for it than the five seconds QTRY_VERIFY2 allows.
        QTRY_VERIFY2_WITH_TIMEOUT(!topBar->isLoadingPicture(), "the avatar was not read", 120000);
        QVERIFY(!topBar->findChild<Spinner *>()->isVisible());
        QCOMPARE(topBar->fallbackText(), QString());
        // The centre is taken from the grabbed image and not from the widget, because on a scaled
        // screen the image has more pixels than the widget has units.
        for (QWidget *avatar : {host->topBarAvatar, host->mobileAvatar}) {
            const QImage shown = avatar->grab().toImage();
            QCOMPARE(shown.pixelColor(shown.rect().center()), colour);
        }
    }

    // The loader's await resumes inside the reply's finished signal (also inside the abort of a
    // picture that is too large): the reply must go through the event loop, not at once.
    void anAvatarReplyIsReleasedThroughTheEventLoop_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<UserAvatarLoader::Status>("status");
        QTest::newRow("loaded") << pngBytes() << UserAvatarLoader::Status::Loaded;
        // One byte over the limit is the smallest body that the size check must refuse.
        QTest::newRow("too large, aborted")
            << QByteArray(UserAvatarLoader::maxBytes + 1, 'x') << UserAvatarLoader::Status::Failed;
    }

    void anAvatarReplyIsReleasedThroughTheEventLoop()
    {
        QFETCH(QByteArray, body);
        QFETCH(UserAvatarLoader::Status, status);
        m_rig->server.setReply("GET", "/avatar/me.png", FakeReply::raw(200, body, "image/png"));
        // Has to exist before the request is made, and being declared before the loader it also
        // outlives it, so no release is missed.
        const DeferredReplyReleases releases;
        UserAvatarLoader loader;
        const QString address = m_rig->server.url("/avatar/me.png").toString();

        // The first call starts the download. The calls in the wait below ask for the same address
        // again and only read how far it is; exactly one released reply is expected in the end,
        // not one for each call.
        loader.picture(address);

        QTRY_COMPARE(loader.picture(address).status, status);
        QTRY_COMPARE(releases.paths(), QStringList{"/avatar/me.png"});
    }

    void anAvatarThatCannotBeLoadedShowsTheBrokenPicture_data()
    {
        // The second column says whether a request may reach the server at all. Addresses that
        // aren't web addresses must fail without one.
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("asked");
        QTest::newRow("not found") << "/avatar/missing.png" << true;
        QTest::newRow("not a picture") << "/avatar/text.png" << true;
        QTest::newRow("not a web address") << "file:///etc/passwd" << false;
        QTest::newRow("another scheme") << "ftp://127.0.0.1/a.png" << false;
    }

    void anAvatarThatCannotBeLoadedShowsTheBrokenPicture()
    {
        QFETCH(QString, url);
        QFETCH(bool, asked);
        m_rig->server.setReply("GET", "/avatar/text.png", FakeReply::raw(200, "hello", "text/plain"));
        // Paths that start with a slash are completed with the address of the rig's server, while
        // the others are handed to the avatar unchanged.
        const QString address = url.startsWith('/') ? m_rig->server.url(url).toString() : url;
        UserAvatarLoader loader;
        UserAvatar avatar(UserAvatar::Kind::TopBar, loader);

        avatar.setSource(address, QStringLiteral("alice"));

        QTRY_COMPARE(loader.picture(address).status, UserAvatarLoader::Status::Failed);
        // A picture that failed is different from having no address: the avatar shows no letter,
        // although it was given the name "alice".
        QVERIFY(avatar.fallbackText().isEmpty());
        QVERIFY(!avatar.isLoadingPicture());
        // Looks at all recorded requests and not just at those for this address, so the row also
        // fails if anything else, such as the set-up in init(), has asked the server.
        QCOMPARE(!m_rig->server.requests().isEmpty(), asked);
    }

    void thePopOverHangsBelowTheAvatar()
    {
        m_rig->server.setReply("GET", currentUserPath, FakeReply::envelope(QJsonObject{}));
        HostPage *host = signedInHost(AuthTestRig::userPayload(QStringLiteral("13800000000")));

        UserMenuPanel *panel = openByClick(host->topBarAvatar, host->centre);

        QWidget *window = host->window();
        // The avatar and the panel have different parents, so both are mapped to window
        // coordinates before they are compared.
        const QRect avatar(host->topBarAvatar->mapTo(window, QPoint(0, 0)), host->topBarAvatar->size());
        const QRect shown(panel->panel()->mapTo(window, QPoint(0, 0)), panel->panel()->size());
        QCOMPARE(shown.width(), 280);
        QCOMPARE(shown.right(), avatar.right());
        // QRect::bottom() is the last row inside the rectangle, hence the 1 to get to the first
        // row below it, and then a gap of 6. An avatar from row 10 with a height of 32 ends at row
        // 41, and the panel starts at 48.
        QCOMPARE(shown.top(), avatar.bottom() + 1 + 6);
        // The overlay fills the window, which is how it receives clicks beside the visible panel.
        QCOMPARE(panel->geometry(), window->rect());
        // Opening it again while it is open must keep the same overlay and not stack a second one.
        host->centre->openUserMenuOverlay();
        QCOMPARE(host->centre->userMenuOverlay(), panel);
    }

    void aClickBesideThePanelOrOnTheAvatarClosesIt()
    {
        m_rig->server.setReply("GET", currentUserPath, FakeReply::envelope(QJsonObject{}));
        HostPage *host = signedInHost(AuthTestRig::userPayload(QStringLiteral("13800000000")));
        QWidget *window = host->window();

        // The first spot is free space near the bottom, (600, 780) in a window of 1200 x 800. The
        // second is the centre of the avatar, where a click has to close the pop-over and not open
        // it anew.
        for (const QPoint &spot : {QPoint(window->width() / 2, window->height() - 20),
                                   host->topBarAvatar->mapTo(window, host->topBarAvatar->rect().center())}) {
            openByClick(host->topBarAvatar, host->centre);
            // The layer is what lies under the pointer, even over the avatar.
            QWidget *hit = window->childAt(spot);
            QCOMPARE(hit, static_cast<QWidget *>(host->centre->userMenuOverlay()));
            // QTest::mouseClick() delivers to the widget it is given, whatever lies on top of it.
            // The click therefore goes to the widget found at the spot, as a real one would; sent
            // to the avatar, it would bypass the overlay.
            QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(window, spot));
            // The centre forgets the overlay at once, but the widget itself may need a turn of the
            // event loop to go, so only the second check waits.
            QVERIFY(!host->centre->userMenuOverlay());
            QTRY_COMPARE(window->findChildren<UserMenuPanel *>().size(), 0);
        }
    }

    void thePopOverOfTheCompactAvatarStaysInsideTheWindow()
    {
        m_rig->server.setReply("GET", currentUserPath, FakeReply::envelope(QJsonObject{}));
        HostPage *host = signedInHost(AuthTestRig::userPayload(QStringLiteral("13800000000")));

        UserMenuPanel *panel = openByClick(host->mobileAvatar, host->centre);

        // Aligned to the avatar's right edge, as in the top bar, the panel would begin outside the
        // window: with that edge at 50, a width of 280 puts its left side at -229. It is moved to
        // 0 instead, and the distance below the avatar stays the same.
        QCOMPARE(panel->panel()->x(), 0);
        const QRect avatar(host->mobileAvatar->mapTo(host->window(), QPoint(0, 0)),
                           host->mobileAvatar->size());
        QCOMPARE(panel->panel()->y(), avatar.bottom() + 1 + 6);
    }

    void aDialogOpensWithoutTheCountdownOfAnotherScreen_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::newRow("change phone") << "changePhoneEntry";
        QTest::newRow("change password") << "changePasswordEntry";
    }

    void aDialogOpensWithoutTheCountdownOfAnotherScreen()
    {
        QFETCH(QString, entry);
        m_rig->server.setReply("GET", currentUserPath,
                               FakeReply::envelope(QJsonObject{{"phone", "13800000000"}}));
        m_rig->server.setReply("POST", AuthTestRig::api("/user/send-sms-code"), FakeReply::envelope(true));
        HostPage *host = signedInHost(AuthTestRig::userPayload(QStringLiteral("13800000000")));
        QTRY_COMPARE(host->centre->profile().phone, std::optional<QString>(QStringLiteral("13800000000")));
        // The countdown lives in the bloc that all screens share. It is started for the sign-in
        // here and waited for, so that there is something to clear when the dialog opens.
        authBloc().add(AuthSendCaptchaEvent{QStringLiteral("13800000000"), QStringLiteral("login")});
        QTRY_VERIFY(authBloc().countdown());
        UserMenuPanel *panel = openByClick(host->topBarAvatar, host->centre);

        AuthUi::click(panel->findChild<QPushButton *>(entry));

        QVERIFY(!host->centre->userMenuOverlay());
        QDialog *dialog = openDialog(host);
        QVERIFY(dialog);
        // A countdown left over would keep the new dialog from offering a code, so both the bloc's
        // value and the button's text are checked.
        QVERIFY(!authBloc().countdown());
        QCOMPARE(AuthUi::button(dialog, "getCodeButton")->text(), QStringLiteral("获取验证码"));
        // Only the password dialog has an account field, and it comes filled with the phone of the
        // profile.
        if (entry == u"changePasswordEntry")
            QCOMPARE(AuthUi::edit(dialog, "accountField")->text(), QStringLiteral("13800000000"));
    }

    void aChangedPhoneIsShownAndAnnounced()
    {
        m_rig->server.setReply("GET", currentUserPath,
                               FakeReply::envelope(QJsonObject{{"phone", "13800000000"}}));
        m_rig->server.setReply("POST", AuthTestRig::api("/user/change-phone"),
                               FakeReply::envelope(QJsonValue::Null));
        HostPage *host = signedInHost(AuthTestRig::userPayload(QStringLiteral("13800000000")));
        QTRY_COMPARE(host->centre->profile().phone, std::optional<QString>(QStringLiteral("13800000000")));
        AuthUi::click(
            openByClick(host->topBarAvatar, host->centre)->findChild<QPushButton *>("changePhoneEntry"));
        // A guarded pointer, because the dialog may be deleted once the change succeeds. The check
        // after submitting accepts both a deleted dialog and a hidden one.
        QPointer<ChangePhoneDialog> dialog = host->window()->findChild<ChangePhoneDialog *>();
        QVERIFY(dialog);
        QCOMPARE(AuthUi::texts(dialog), QStringList() << "修改手机号" << "当前手机号：138****0000" << "新手机号"
                                                      << "验证码");

        // The spaces around the number are deliberate: the request body and the profile must both
        // have it without them.
        AuthUi::type(AuthUi::edit(dialog, "newPhoneField"), QStringLiteral(" 13922223333 "));
        AuthUi::type(AuthUi::edit(dialog, "codeField"), QStringLiteral("123456"));
        AuthUi::click(AuthUi::button(dialog, "submitButton"));

        QTRY_VERIFY(AuthUi::dialogShowing(QStringLiteral("手机号已成功修改，下次登录请使用新手机号。")));
        QVERIFY(!dialog || !dialog->isVisible());
        // The server's prepared profile still says 13800000000, so the new number can only have
        // come from the change itself and not from loading the profile again.
        QCOMPARE(host->centre->profile().phone, std::optional<QString>(QStringLiteral("13922223333")));
        const QJsonObject body =
            m_rig->requestsTo("POST", "/user/change-phone").first().jsonBody().toObject();
        QCOMPARE(body, (QJsonObject{{"newPhone", "13922223333"}, {"code", "123456"}}));
        // The success dialog has to be gone before the avatar is clicked again. The pop-over then
        // masks the new number, 13922223333, as 139****3333.
        AuthUi::click(AuthUi::buttonWithText(AuthUi::dialogShowing(QStringLiteral("修改成功")), "确定"));
        QTRY_VERIFY(!AuthUi::dialogShowing(QStringLiteral("修改成功")));
        QCOMPARE(label(openByClick(host->topBarAvatar, host->centre), "phoneValue"),
                 QStringLiteral("139****3333"));
    }

    void signOutAsksFirst_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("取消") << "取消";
        QTest::newRow("a click beside the dialog") << "";
    }

    void signOutAsksFirst()
    {
        QFETCH(QString, answer);
        m_rig->server.setReply("GET", currentUserPath, FakeReply::envelope(QJsonObject{}));
        HostPage *host = signedInHost(AuthTestRig::userPayload(QStringLiteral("13800000000")));
        QDialog *confirm = askToSignOut(host);

        // The click goes to the dialog's own widget near its corner, which counts as beside the
        // dialog because the widget reaches further than the box it shows. Both answers must leave
        // the token stored and the host page on top.
        if (answer.isEmpty())
            QTest::mouseClick(confirm, Qt::LeftButton, {}, QPoint(2, 2));
        else
            AuthUi::click(AuthUi::buttonWithText(confirm, answer));

        QTRY_VERIFY(!AuthUi::dialogShowing(QStringLiteral("确定要退出当前账号吗？")));
        QVERIFY(AuthTestRig::storedToken());
        QCOMPARE(StockTradeApp::navigator()->currentWidget(), host);
    }

    void signOutRemembersTheAccount_data()
    {
        QTest::addColumn<FakeReply>("profile");
        QTest::addColumn<QJsonObject>("token");
        QTest::addColumn<QString>("remembered");
        // The rows follow the order in which an account is looked for: phone and then e-mail of
        // the profile, phone and then e-mail of the token, and last the account that was already
        // stored.
        const FakeReply failed = FakeReply::json(QJsonObject{{"msg", "错误"}}, 500);
        // The profile in both answers has an e-mail: the sign-out waits until it is shown.
        QTest::newRow("the profile's phone")
            << FakeReply::envelope(QJsonObject{{"phone", "13911112222"}, {"email", "a@example.com"}})
            << AuthTestRig::userPayload(QStringLiteral("13800000000")) << "13911112222";
        QTest::newRow("the profile's e-mail")
            << FakeReply::envelope(QJsonObject{{"phone", ""}, {"email", "a@example.com"}})
            << AuthTestRig::userPayload(QStringLiteral("13800000000")) << "a@example.com";
        QTest::newRow("the token's phone")
            << failed << AuthTestRig::userPayload(QStringLiteral("13800000000")) << "13800000000";
        QTest::newRow("the token's e-mail")
            << failed << AuthTestRig::userPayload(QJsonValue::Null, QStringLiteral("t@example.com"))
            << "t@example.com";
        QTest::newRow("none anywhere keeps the last one")
            << failed << AuthTestRig::userPayload(QJsonValue::Undefined) << "previous";
    }

    void signOutRemembersTheAccount()
    {
        QFETCH(FakeReply, profile);
        QFETCH(QJsonObject, token);
        QFETCH(QString, remembered);
        // Gives the last row something to keep and the other rows something to replace.
        await(StorageUtils::saveLastAccount(QStringLiteral("previous")));
        StorageUtils::preferences().setValue(QStringLiteral("notification_records"), QStringLiteral("[]"));
        m_rig->server.setReply("GET", currentUserPath, profile);
        HostPage *host = signedInHost(token);
        // Only a successful answer brings an e-mail to wait for. Without the wait, the sign-out
        // could overtake the profile and remember the token's 13800000000 where 13911112222 is
        // expected.
        if (profile.status == 200)
            QTRY_VERIFY(host->centre->profile().email);

        AuthUi::click(AuthUi::buttonWithText(askToSignOut(host), "确认"));

        QTRY_VERIFY(qobject_cast<LoginPage *>(StockTradeApp::navigator()->currentWidget()));
        // The sign-in page must be the only page left, so the host page has been removed and not
        // just covered.
        QCOMPARE(StockTradeApp::navigator()->count(), 1);
        QCOMPARE(await(StorageUtils::getLastAccount()), std::optional<QString>(remembered));
        QVERIFY(!AuthTestRig::storedToken());
        QVERIFY(!StorageUtils::preferences().contains(QStringLiteral("notification_records")));
        // The bloc may reach its signed-out state later than the page changes, so this is waited
        // for.
        QTRY_VERIFY(std::holds_alternative<AuthLoggedOut>(authBloc().state()));
    }

    void signOutForgetsTheJournal_data()
    {
        QTest::addColumn<bool>("fromTheUserCentre");
        QTest::newRow("from the user centre") << true;
        QTest::newRow("from the bloc") << false;
    }

    void signOutForgetsTheJournal()
    {
        QFETCH(bool, fromTheUserCentre);
        m_rig->server.setReply("GET", currentUserPath, FakeReply::envelope(QJsonObject{}));
        HostPage *host = signedInHost(AuthTestRig::userPayload(QStringLiteral("13800000000")));
        // Must come after the sign-in, as the blocs it fills belong to the application created
        // there.
        fillJournalCaches();

        if (fromTheUserCentre)
            AuthUi::click(AuthUi::buttonWithText(askToSignOut(host), "确认"));
        else
            authBloc().add(AuthLogoutEvent{});

        QTRY_VERIFY(std::holds_alternative<AuthLoggedOut>(authBloc().state()));
        // The blocs live on after a sign-out, so it is their contents that must go: the cache, the
        // latest state and the current state are checked one by one, then the copies kept outside
        // the blocs and the stored preferences.
        DashboardBloc &dashboard = m_app->blocs().get<DashboardBloc>();
        QVERIFY(dashboard.stateCache().isEmpty());
        QVERIFY(!dashboard.latestState<PositionsLoaded>(12));
        QVERIFY(std::holds_alternative<DashboardInitial>(dashboard.state()));
        QVERIFY(std::holds_alternative<AccountInitial>(m_app->blocs().get<AccountBloc>().state()));
        QVERIFY(!AccountDataCache::instance().get(12));
        QVERIFY(!AccountOverviewStore::memoryCopy(12));
        for (const QString &key : overviewKeys)
            QVERIFY2(!StorageUtils::preferences().contains(key), qPrintable(key));
    }

    void anAnswerForTheSignedOutUserIsDropped()
    {
        m_rig->server.setReply("GET", currentUserPath, FakeReply::envelope(QJsonObject{}));
        // The answer for account 12 is held back and the one for any other account is sent at
        // once, so the old user's answer can be made to arrive after the sign-out.
        m_rig->server.setHandler("POST", AuthTestRig::api("/dashboard/positions"),
                                 [](const RecordedRequest &request) {
                                     // The signed-out user's answer comes once the sign-out is through.
                                     const bool first = request.queryValue("accountId") == u"12";
                                     const FakeReply reply = centrePositionsOfAccount(request);
                                     return first ? FakeReply(reply).heldBack() : reply;
                                 });
        signedInHost(AuthTestRig::userPayload(QStringLiteral("13800000000")));
        DashboardBloc &dashboard = m_app->blocs().get<DashboardBloc>();
        // In place before the fetch, so that it sees the release of the old user's reply.
        const DeferredReplyReleases releases;
        dashboard.add(FetchPositions{12});
        // The request has to be at the server before the sign-out begins, otherwise no answer
        // would be outstanding.
        QTRY_COMPARE(m_rig->server.heldCount(), 1);

        authBloc().add(AuthLogoutEvent{});
        QTRY_VERIFY(std::holds_alternative<AuthLoggedOut>(authBloc().state()));
        m_rig->server.releaseHeld();
        // Waits until the client is done with the old reply. Without this the checks below could
        // pass simply because the late answer had not come in yet.
        QTRY_COMPARE(releases.paths().count(AuthTestRig::api("/dashboard/positions")), 1);
        dashboard.add(FetchPositions{34});

        QTRY_VERIFY(std::holds_alternative<PositionsLoaded>(dashboard.state()));
        QCOMPARE(std::get<PositionsLoaded>(dashboard.state()).accountId, qint64(34));
        // A late answer that was let through would have added "positions_12" beside this key.
        QCOMPARE(dashboard.stateCache().keys(), QStringList{QStringLiteral("positions_34")});
        QVERIFY(!dashboard.latestState<PositionsLoaded>(12));
    }

private:
    // The profile as the token describes it. Each call returns a new copy, so the rows can change
    // theirs without touching the one the test starts from.
    static UserProfile knownProfile()
    {
        UserProfile profile;
        profile.userId = 7;
        profile.userName = QStringLiteral("demo");
        profile.phone = QStringLiteral("13800000000");
        return profile;
    }

    HostPage *signedInHost(const QJsonObject &payload)
    {
        return signedInHostWithToken(AuthTestRig::tokenFor(payload));
    }

    // The root starts signed out on the sign-in page; then a token is stored and the host page opens
    // over it, as the main screen would after a sign-in.
    HostPage *signedInHostWithToken(const QString &token)
    {
        // Replies must be registered before this helper is called, because the page opened at its
        // end asks for the profile.
        m_app = std::make_unique<StockTradeApp>();
        m_app->resize(1200, 800);
        m_app->show();
        // On failure QTRY_VERIFY returns without a value, which doesn't compile in a function that
        // returns a pointer. Inside the lambda it does, but a failure then leaves only the lambda
        // and the helper goes on.
        [&] { QTRY_VERIFY(qobject_cast<LoginPage *>(StockTradeApp::navigator()->currentWidget())); }();
        // An empty token is not stored at all, which is how a test gets a page without one.
        if (!token.isEmpty())
            await(StorageUtils::saveToken(token));
        auto *host = new HostPage;
        StockTradeApp::navigator()->push(host, QStringLiteral("/dashboard"));
        host->centre->loadUserInfoFromJwt();
        return host;
    }

    // The click is delivered before mouseClick() returns, so the overlay can be read right away.
    // The result is null if the click opened nothing.
    UserMenuPanel *openByClick(QWidget *avatar, UserCentre *centre)
    {
        QTest::mouseClick(avatar, Qt::LeftButton);
        return centre->userMenuOverlay();
    }

    // Opens the pop-over, clicks its sign-out entry and waits for the question. It returns null if
    // the pop-over did not open or the question did not appear in time.
    QDialog *askToSignOut(HostPage *host)
    {
        UserMenuPanel *panel = openByClick(host->topBarAvatar, host->centre);
        if (!panel)
            return nullptr;
        QTest::mouseClick(panel->findChild<QPushButton *>(QStringLiteral("logoutEntry")), Qt::LeftButton);
        QDialog *confirm = nullptr;
        // The assignment is part of the condition, so each attempt looks the dialog up again and
        // the last one found is returned.
        [&] { QTRY_VERIFY((confirm = AuthUi::dialogShowing(QStringLiteral("确定要退出当前账号吗？")))); }();
        return confirm;
    }

    // Looks for the phone dialog first and then for the password dialog, and returns null if
    // neither exists. The tests open one at a time.
    static QDialog *openDialog(HostPage *host)
    {
        if (auto *phone = host->window()->findChild<ChangePhoneDialog *>())
            return phone;
        return host->window()->findChild<ChangePasswordDialog *>();
    }

    // A missing panel or label gives a text such as "<no phoneValue>" instead of a crash, so the
    // failed comparison names the label that was not found.
    static QString label(const QWidget *root, const char *name)
    {
        auto *found = root ? root->findChild<QLabel *>(QLatin1String(name)) : nullptr;
        return found ? found->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
    }

    // Puts something in every place that a sign-out has to empty. A wait that fails in here ends
    // only this helper, and the calling test goes on with its caches partly filled.
    void fillJournalCaches()
    {
        m_rig->server.setHandler("POST", AuthTestRig::api("/dashboard/positions"), &centrePositionsOfAccount);
        m_rig->server.setReply("GET", AuthTestRig::api("/account/list"),
                               FakeReply::envelope(QJsonArray{QJsonObject{
                                   {"id", 12}, {"accountName", "A"}, {"accountType", 1}, {"status", 1}}}));
        DashboardBloc &dashboard = m_app->blocs().get<DashboardBloc>();
        // Each account is waited for before the next is fetched, so both are in the cache and
        // account 12 is no longer the current state when the sign-out comes.
        dashboard.add(FetchPositions{12});
        QTRY_VERIFY(dashboard.stateCache().contains(QStringLiteral("positions_12")));
        dashboard.add(FetchPositions{13});
        QTRY_VERIFY(dashboard.stateCache().contains(QStringLiteral("positions_13")));
        AccountBloc &accounts = m_app->blocs().get<AccountBloc>();
        accounts.add(AccountGetListEvent{});
        QTRY_VERIFY(std::holds_alternative<AccountListSuccess>(accounts.state()));
        AccountDataCache::instance().put(12, AccountStatistics{});
        AccountOverviewStore::keepInMemory(12, {AccountOverview{}});
        // The value itself is never read back; the test only asks whether the key still exists.
        for (const QString &key : overviewKeys)
            StorageUtils::preferences().setValue(key, QStringLiteral("12,13"));
    }

    // Needs the application, so it can be used only after one of the signedInHost helpers has run.
    AuthBloc &authBloc() { return m_app->blocs().get<AuthBloc>(); }

    // Declared before the application, so that it is destroyed after it, the same order that
    // cleanup() follows.
    std::unique_ptr<AuthTestRig> m_rig;
    std::unique_ptr<StockTradeApp> m_app;
};

// The generated moc file has to be included below because the class with Q_OBJECT is defined in
// this source file and not in a header.
VORNIC_TEST_MAIN(UserCentreTest)
#include "tst_user_centre.moc"
