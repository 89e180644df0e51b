/*
 * Opens an AdaptiveDialog over a real window and checks its look, its size and each way it can
 * end. openDialog starts the coroutine that shows the dialog and hands back the OverlayDialog
 * found in the window; keep awaits the answer and puts it into m_result. The tests then click,
 * press Escape or delete the window, and wait for m_result to be filled. init and cleanup give
 * every test a fresh window and an empty result.
 */
#include "shared/widgets/adaptive_dialog.h"
#include "shared/widgets/in_window_modality.h"
#include "shared/widgets/overlay_dialog.h"

#include "shared/theme/app_theme.h"
#include "support/test_main.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <optional>

namespace {

// Writes through the pointer only once the dialog has completed, so the target must outlive the
// coroutine; openDialog passes a member of the test object for that reason.
QCoro::Task<> keep(QCoro::Task<QVariant> task, std::optional<QVariant> *result)
{
    *result = co_await std::move(task);
}

// Matches the whole text and searches nested children too; null when no button bears it.
QPushButton *button(OverlayDialog *dialog, const QString &text)
{
    for (QPushButton *candidate : dialog->findChildren<QPushButton *>()) {
        if (candidate->text() == text)
            return candidate;
    }
    return nullptr;
}

// The first action pops without a value, the second with true. The trailing true on the second
// marks it as destructive, which gives it the red button.
QList<AdaptiveDialogAction> deleteActions()
{
    return {{QStringLiteral("取消"), [](OverlayDialog &dialog) { dialog.pop(); }},
            {QStringLiteral("确认删除"), [](OverlayDialog &dialog) { dialog.pop(true); }, true}};
}

} // namespace

class TestAdaptiveDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void showsOneButtonPerActionInOrder();
    void destructiveActionIsRedWithWhiteText();
    void actionPopsWithItsResult_data();
    void actionPopsWithItsResult();
    void clickOutsideCompletesWithNothing();
    void escapeCompletesWithNothing_data();
    void escapeCompletesWithNothing();
    void actionThatDoesNotPopKeepsTheDialogOpen();
    void dialogIsAtMost368By756();
    void closingTheWindowCompletesWithNothing();

private:
    OverlayDialog *openDialog(QWidget *content = nullptr,
                              QList<AdaptiveDialogAction> actions = deleteActions(), bool dismissible = true);

    QWidget *m_window = nullptr;
    // Tells two cases apart: no value means the dialog has not completed, while a value holding an
    // invalid QVariant means it completed with nothing.
    std::optional<QVariant> m_result;
    // Keeps the running coroutine's task beyond openDialog, which returns while the dialog is
    // still open.
    std::optional<QCoro::Task<>> m_task;
};

void TestAdaptiveDialog::init()
{
    m_window = new QWidget;
    m_window->resize(1000, 900);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    m_result.reset();
}

// The window goes first, taking an open dialog with it while the task awaiting it still exists.
// Deleting is harmless when a test has already set the window to null.
void TestAdaptiveDialog::cleanup()
{
    delete m_window;
    m_task.reset();
}

OverlayDialog *TestAdaptiveDialog::openDialog(QWidget *content, QList<AdaptiveDialogAction> actions,
                                              bool dismissible)
{
    if (!content)
        content = new QLabel(QStringLiteral("删除后账户所有交易记录、持仓数据将永久删除，且无法恢复，是否继续？"));
    // The task runs at once up to its first suspension, so the dialog already exists when the
    // window is searched for it just below.
    m_task.emplace(keep(AdaptiveDialog::show(m_window, QStringLiteral("确认删除"), content, std::move(actions),
                                             dismissible),
                        &m_result));
    auto *dialog = m_window->findChild<OverlayDialog *>();
    if (!dialog || !QTest::qWaitForWindowExposed(dialog))
        return nullptr;
    return dialog;
}

void TestAdaptiveDialog::showsOneButtonPerActionInOrder()
{
    OverlayDialog *dialog = openDialog();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(InWindowModality::holderOf(m_window), dialog);

    const auto buttons = dialog->findChildren<QPushButton *>();
    QCOMPARE(buttons.size(), 2);
    QPushButton *cancel = button(dialog, QStringLiteral("取消"));
    QPushButton *confirm = button(dialog, QStringLiteral("确认删除"));
    QVERIFY(cancel && confirm);
    // Both positions are mapped to the dialog, since x alone is relative to each button's own
    // parent.
    QVERIFY(cancel->mapTo(dialog, QPoint()).x() < confirm->mapTo(dialog, QPoint()).x());
    QVERIFY(dialog->findChild<QLabel *>());
}

void TestAdaptiveDialog::destructiveActionIsRedWithWhiteText()
{
    OverlayDialog *dialog = openDialog();
    QPushButton *cancel = button(dialog, QStringLiteral("取消"));
    QPushButton *confirm = button(dialog, QStringLiteral("确认删除"));

    const QImage confirmImage = confirm->grab().toImage();
    const QImage cancelImage = cancel->grab().toImage();
    // Four pixels in from the left edge at half height, a spot on the button's fill and clear of
    // its label.
    const QPoint corner(4, confirmImage.height() / 2);

    QCOMPARE(confirmImage.pixelColor(corner), AppTheme::errorRed());
    QVERIFY(cancelImage.pixelColor(corner) != AppTheme::errorRed());
    // Smoothed glyph edges blend into the red, so one pixel of the exact text colour along the
    // middle row is enough.
    bool whiteText = false;
    for (int x = 0; x < confirmImage.width() && !whiteText; ++x)
        whiteText = confirmImage.pixelColor(x, confirmImage.height() / 2) == AppTheme::onAccent();
    QVERIFY(whiteText);
}

void TestAdaptiveDialog::actionPopsWithItsResult_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QVariant>("result");

    QTest::newRow("cancel pops without a result") << QStringLiteral("取消") << QVariant();
    QTest::newRow("confirm pops with true") << QStringLiteral("确认删除") << QVariant(true);
}

void TestAdaptiveDialog::actionPopsWithItsResult()
{
    QFETCH(QString, label);
    QFETCH(QVariant, result);
    // The QPointer turns null when the dialog is deleted, which may come later than the result;
    // hence the second retry at the end.
    QPointer<OverlayDialog> dialog = openDialog();

    QTest::mouseClick(button(dialog, label), Qt::LeftButton);

    QTRY_VERIFY(m_result.has_value());
    QCOMPARE(*m_result, result);
    QTRY_VERIFY(!dialog);
}

void TestAdaptiveDialog::clickOutsideCompletesWithNothing()
{
    QPointer<OverlayDialog> dialog = openDialog();
    // Makes sure the click below really lands outside: a window of 1000 by 900 leaves room around
    // a panel of at most 368 by 756.
    QVERIFY(!dialog->panel()->geometry().contains(QPoint(10, 10)));

    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(10, 10));

    QTRY_VERIFY(m_result.has_value());
    QVERIFY(!m_result->isValid());
    QTRY_VERIFY(!dialog);
}

// Escape answers as "取消" does, also where a click outside is no answer.
void TestAdaptiveDialog::escapeCompletesWithNothing_data()
{
    QTest::addColumn<bool>("dismissible");

    QTest::newRow("a click outside closes it") << true;
    QTest::newRow("a click outside does not close it") << false;
}

void TestAdaptiveDialog::escapeCompletesWithNothing()
{
    QFETCH(bool, dismissible);
    OverlayDialog *dialog = openDialog(nullptr, deleteActions(), dismissible);
    // The outside click must first prove to be no answer; the Escape that follows is then the only
    // thing that can fill the result.
    if (!dismissible) {
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(10, 10));
        QCoreApplication::processEvents();
        QVERIFY(dialog->isVisible());
        QVERIFY(!m_result.has_value());
    }

    QTest::keyClick(dialog, Qt::Key_Escape);

    QTRY_VERIFY(m_result.has_value());
    QVERIFY(!m_result->isValid());
}

void TestAdaptiveDialog::actionThatDoesNotPopKeepsTheDialogOpen()
{
    int pressed = 0;
    auto count = [&pressed](OverlayDialog &) { ++pressed; };
    OverlayDialog *dialog = openDialog(nullptr, {{QStringLiteral("再想想"), count}});

    QTest::mouseClick(button(dialog, QStringLiteral("再想想")), Qt::LeftButton);
    // A click within the panel, away from the button, must not be taken for a click outside,
    // although this dialog is dismissible by default.
    QTest::mouseClick(dialog->panel(), Qt::LeftButton, {}, QPoint(5, 5));
    QCoreApplication::processEvents();

    QCOMPARE(pressed, 1);
    QVERIFY(dialog->isVisible());
    QVERIFY(!m_result.has_value());
}

void TestAdaptiveDialog::dialogIsAtMost368By756()
{
    auto *tall = new QWidget;
    // The content asks for more height than the 900 of the window, so the panel has to stop at its
    // limit of 756; the width of 300 still fits within 368.
    tall->setMinimumSize(300, 2000);
    OverlayDialog *dialog = openDialog(tall);

    QCOMPARE(dialog->geometry(), m_window->geometry());
    QCOMPARE(dialog->panel()->width(), 368);
    QCOMPARE(dialog->panel()->height(), 756);
}

void TestAdaptiveDialog::closingTheWindowCompletesWithNothing()
{
    openDialog();

    delete m_window;
    // cleanup deletes this pointer again, so it must not be left dangling.
    m_window = nullptr;

    // Deleting the window must still complete the awaiting coroutine, with an invalid QVariant
    // just as when the user cancels.
    QTRY_VERIFY(m_result.has_value());
    QVERIFY(!m_result->isValid());
}

VORNIC_TEST_MAIN(TestAdaptiveDialog)
#include "tst_adaptive_dialog.moc"
