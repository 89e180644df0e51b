#include "shared/window/window_manager.h"
#include "main/init_status.h"
#include "main/loading_page.h"
#include "main/startup_sequence.h"
#include "support/test_main.h"

#include <QCoro/QCoroTimer>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>

#include <memory>
#include <stdexcept>

using namespace std::chrono_literals;

namespace {

struct Counter
{
    QString message;
    QString counter;
};

class StartupRun
{
public:
    StartupRun()
    {
        window = std::make_unique<QMainWindow>();
        WindowManager::instance().attach(window.get());
        sequence = std::make_unique<StartupSequence>(window.get(), [] {
            auto *root = new QWidget;
            root->setObjectName(QStringLiteral("testRoot"));
            return root;
        });
    }

    // Listens after the loading screen does, so each record is what the screen shows.
    void start()
    {
        sequence->start();
        QObject::connect(&initStatus(), &ObservableBase::changed, sequence.get(), [this] {
            // What the loading screen shows at each report.
            auto *page = window->findChild<LoadingPage *>();
            if (page)
                seen.append({page->message(), page->counter()});
        });
    }

    QWidget *content() const { return window->centralWidget(); }
    QTextEdit *fatalTextView() const
    {
        return window->findChild<QTextEdit *>(QStringLiteral("fatalErrorText"));
    }
    QString fatalText() const { return fatalTextView() ? fatalTextView()->toPlainText() : QString(); }

    std::unique_ptr<QMainWindow> window;
    std::unique_ptr<StartupSequence> sequence;
    QList<Counter> seen;
};

void useConfigFolder(const QString &path)
{
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(path));
}

// The message lies whole inside the window: each of its lines within the text's width, all of them
// within the text's height, and the text within the window.
bool shownWhole(const StartupRun &run)
{
    QTextEdit *text = run.fatalTextView();
    if (!text || !text->isVisible())
        return false;
    const QRect shown(text->mapTo(run.window.get(), QPoint(0, 0)), text->size());
    if (!run.window->rect().contains(shown) || text->document()->size().height() > text->viewport()->height())
        return false;
    for (QTextBlock block = text->document()->begin(); block.isValid(); block = block.next()) {
        for (int i = 0; i < block.layout()->lineCount(); ++i) {
            if (block.layout()->lineAt(i).naturalTextWidth() > text->viewport()->width())
                return false;
        }
    }
    return true;
}

} // namespace

class StartupSequenceTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        initStatus().set(InitStatus{QStringLiteral("正在准备..."), 0, 7});
    }

    void reportsEverySixteenStepsInOrderThenShowsTheRoot()
    {
        QTemporaryDir config;
        useConfigFolder(config.path());
        StartupRun run;

        run.start();
        QVERIFY(run.window->findChild<LoadingPage *>());
        QTRY_VERIFY(run.sequence->rootReplaced());

        const QStringList expectedCounters{"0/7", "1/7", "1/7", "1/7", "2/7", "2/7", "3/7", "3/7",
                                           "4/7", "4/7", "5/7", "5/7", "6/7", "5/5", "5/5", "7/7"};
        QStringList counters;
        for (const Counter &c : run.seen)
            counters.append(c.counter);
        QCOMPARE(counters, expectedCounters);
        QCOMPARE(run.seen.first().message, QStringLiteral("1/7 初始化本地存储..."));
        QCOMPARE(run.seen.last().message, QStringLiteral("正在进入App..."));
        QCOMPARE(run.content()->objectName(), QStringLiteral("testRoot"));
        QVERIFY(run.window->isVisible());
    }

    // The message says which folder or file is at fault and why, so that the user can mend it, and it is
    // on screen whole in the smallest window, however long the folder's path.
    void failingStorageEndsOnTheFatalPageWithItsMessageInAVisibleWindow_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("nested");
        QTest::addColumn<QString>("message");
        const QString longPath
            = QStringList(6, QStringLiteral("a-long-folder-name-of-a-user-home")).join(u'/');
        // A file where the settings folder should be.
        QTest::newRow("a file in the way")
            << QString() << QString() << QStringLiteral("本地存储初始化失败：%1/vornic 不是文件夹");
        QTest::newRow("a file in the way, a long path")
            << QString() << longPath << QStringLiteral("本地存储初始化失败：%1/vornic 不是文件夹");
        // A folder in which no one, not even the administrator, may make a folder.
        QTest::newRow("a folder that cannot be written")
            << QStringLiteral("/sys") << QString()
            << QStringLiteral("本地存储初始化失败：无法在 /sys 中创建文件夹 vornic：没有写入权限");
    }

    void failingStorageEndsOnTheFatalPageWithItsMessageInAVisibleWindow()
    {
        QFETCH(QString, folder);
        QFETCH(QString, nested);
        QFETCH(QString, message);
        QTemporaryDir config;
        const QString inside = nested.isEmpty() ? config.path() : config.filePath(nested);
        QVERIFY(QDir().mkpath(inside));
        QFile blocker(QDir(inside).filePath(QStringLiteral("vornic")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString configFolder = folder.isEmpty() ? inside : folder;
        useConfigFolder(configFolder);
        StartupRun run;

        run.start();
        QTRY_VERIFY(run.sequence->rootReplaced());

        QCOMPARE(run.content()->objectName(), QStringLiteral("fatalErrorPage"));
        QCOMPARE(run.fatalText(), QString(message).replace(QStringLiteral("%1"), configFolder));
        QVERIFY(run.window->isVisible());
        run.window->resize(800, 600);
        QTRY_VERIFY(shownWhole(run));
        QCOMPARE(run.seen.size(), 1);
        QCOMPARE(run.seen.first().counter, QStringLiteral("0/7"));
    }

    void aStepThatNeverEndsTimesOutOnTheFatalPage()
    {
        QTemporaryDir config;
        useConfigFolder(config.path());
        StartupRun run;
        auto steps = StartupSequence::defaultSteps(run.window.get());
        // The steps before only report: opening the storage asks the keyring, which on a busy machine alone
        // can take longer than the limit.
        for (int i = 0; i < 5; ++i)
            steps[i].action = {};
        // Far beyond the limit; the test ends it early.
        QTimer release;
        release.setSingleShot(true);
        release.start(1h);
        const auto ended = std::make_shared<bool>(false);
        steps[5].action = [&release, ended]() -> QCoro::Task<> {
            co_await qCoro(release).waitForTimeout();
            *ended = true;
            throw std::runtime_error("released by the test");
        };
        run.sequence->setSteps(steps);
        run.sequence->setTimeLimit(200ms);

        run.start();
        QTRY_VERIFY(run.sequence->rootReplaced());

        QCOMPARE(run.content()->objectName(), QStringLiteral("fatalErrorPage"));
        QCOMPARE(run.fatalText(), QStringLiteral("Initialization timed out after 0.2s"));
        QVERIFY(run.window->isVisible());
        QCOMPARE(run.seen.last().message, QStringLiteral("3/7 加载首页主题..."));
        // The step ends before the test (failing, so that no later step starts): one still waiting when the
        // program exits is a leak to the sanitizer build. Its late end changes nothing.
        release.start(0);
        QTRY_VERIFY(*ended);
        QCOMPARE(run.fatalText(), QStringLiteral("Initialization timed out after 0.2s"));
    }

    void aFailureAfterTheRootWasReplacedShowsNothing()
    {
        QTemporaryDir config;
        useConfigFolder(config.path());
        StartupRun run;
        run.start();
        QTRY_VERIFY(run.sequence->rootReplaced());

        run.sequence->showFatalError(QStringLiteral("late"));

        QCOMPARE(run.content()->objectName(), QStringLiteral("testRoot"));
    }
};

VORNIC_TEST_MAIN(StartupSequenceTest)
#include "tst_startup_sequence.moc"
