#include "shared/widgets/push_page_or_dialog.h"
#include "shared/widgets/overlay_dialog.h"

#include "shared/navigation/navigator.h"
#include "support/test_main.h"

#include <QPixmapCache>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <optional>

namespace {

// The result is shared: a dialog a test leaves open answers after the test has returned, once its host
// is gone.
QCoro::Task<> keepResult(QCoro::Task<QVariant> task, std::shared_ptr<std::optional<QVariant>> result)
{
    *result = co_await std::move(task);
}

// A compact page that closes itself as pushed pages do.
class ImportPage : public QWidget
{
public:
    ImportPage()
    {
        auto *layout = new QVBoxLayout(this);
        auto *done = new QPushButton(QStringLiteral("完成"));
        layout->addWidget(done);
        connect(done, &QPushButton::clicked, this, [this] { Navigator::of(this)->pop(true); });
    }
};

// Counts the hide events the desktop sends a window by itself, as on minimising it.
class SpontaneousHides : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide && event->spontaneous())
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

class TestPushPageOrDialog : public QObject
{
    Q_OBJECT

private slots:
    void pageSize_data();
    void pageSize();
    void pagePoppingItselfCompletesWithItsResult();
    void clickOutsideCompletesWithNothing();
    void aClosedDialogLeavesNothingInThePixmapCache();
    void theWindowHiddenByTheProgramTakesTheDialog_data();
    void theWindowHiddenByTheProgramTakesTheDialog();
};

void TestPushPageOrDialog::pageSize_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QSize>("page");

    QTest::newRow("700 high window: 652 high page") << QSize(1200, 700) << QSize(960, 652);
    QTest::newRow("2000 wide window: 960 wide page") << QSize(2000, 1000) << QSize(960, 952);
    QTest::newRow("narrow window: 24 px each side") << QSize(800, 600) << QSize(752, 552);
}

void TestPushPageOrDialog::pageSize()
{
    QFETCH(QSize, window);
    QFETCH(QSize, page);
    QWidget host;
    host.resize(window);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    auto *pushed = new ImportPage;
    const auto result = std::make_shared<std::optional<QVariant>>();

    auto task = keepResult(pushPageOrDialog(&host, pushed), result);

    QTRY_VERIFY(pushed->isVisible());
    QCOMPARE(pushed->size(), page);
}

void TestPushPageOrDialog::pagePoppingItselfCompletesWithItsResult()
{
    QWidget host;
    host.resize(1200, 800);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QPointer<ImportPage> pushed = new ImportPage;
    const auto result = std::make_shared<std::optional<QVariant>>();

    auto task = keepResult(pushPageOrDialog(&host, pushed), result);
    QTRY_VERIFY(pushed->isVisible());
    QTest::mouseClick(pushed->findChild<QPushButton *>(), Qt::LeftButton);

    QTRY_VERIFY(result->has_value());
    QCOMPARE(**result, QVariant(true));
    QTRY_VERIFY(!pushed);
    QTRY_VERIFY(!host.findChild<OverlayDialog *>());
}

void TestPushPageOrDialog::clickOutsideCompletesWithNothing()
{
    QWidget host;
    host.resize(1200, 800);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    const auto result = std::make_shared<std::optional<QVariant>>();

    auto task = keepResult(pushPageOrDialog(&host, new ImportPage), result);
    auto *dialog = host.findChild<OverlayDialog *>();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(10, 400));

    QTRY_VERIFY(result->has_value());
    QVERIFY(!(*result)->isValid());
}

// Qt keeps pieces of a dialog's controls in its pixmap cache under keys of those very widgets, which no
// later dialog shares: a dialog opened and closed again and again would fill the cache. Closing one
// empties it.
void TestPushPageOrDialog::aClosedDialogLeavesNothingInThePixmapCache()
{
    QWidget host;
    host.resize(1200, 800);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QPointer<ImportPage> pushed = new ImportPage;
    auto result = std::make_shared<std::optional<QVariant>>();
    auto task = keepResult(pushPageOrDialog(&host, pushed), result);
    QTRY_VERIFY(pushed->isVisible());
    const QString piece = QStringLiteral("a piece of the open dialog");
    QVERIFY(QPixmapCache::insert(piece, QPixmap(8, 8)));

    QTest::mouseClick(pushed->findChild<QPushButton *>(), Qt::LeftButton);

    QTRY_VERIFY(!host.findChild<OverlayDialog *>());
    QPixmap found;
    QVERIFY(!QPixmapCache::find(piece, &found));
}

void TestPushPageOrDialog::theWindowHiddenByTheProgramTakesTheDialog_data()
{
    QTest::addColumn<bool>("minimised");
    QTest::newRow("hidden by the program (to the tray, or ending)") << false;
    QTest::newRow("minimised by the desktop") << true;
}

// Given a page open over the window, when the program hides the window, then the dialog closes without
// a result, and its page is hidden as on any close; a window the desktop minimises keeps its dialog.
void TestPushPageOrDialog::theWindowHiddenByTheProgramTakesTheDialog()
{
    QFETCH(bool, minimised);
    QWidget host;
    host.resize(1200, 800);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QPointer<ImportPage> pushed = new ImportPage;
    const auto result = std::make_shared<std::optional<QVariant>>();
    auto task = keepResult(pushPageOrDialog(&host, pushed), result);
    QTRY_VERIFY(pushed->isVisible());
    SpontaneousHides hides;
    host.installEventFilter(&hides);

    if (minimised)
        host.setWindowState(Qt::WindowMinimized);
    else
        host.hide();

    if (minimised) {
        QCOMPARE(hides.count, 1);
        QVERIFY(pushed && pushed->window()->isVisible());
        QVERIFY(!result->has_value());
        return;
    }
    QVERIFY(!pushed || !pushed->isVisible());
    QTRY_VERIFY(result->has_value());
    QVERIFY(!(*result)->isValid());
}

VORNIC_TEST_MAIN(TestPushPageOrDialog)
#include "tst_push_page_or_dialog.moc"
