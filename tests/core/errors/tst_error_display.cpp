/*
 * Opens the error dialog over a real window and checks its texts, its title colour and two ways of
 * closing it. Every test runs between init() and cleanup(), which build and delete the window and
 * page it works on. A test first asks the handler to show a failure on the page, then takes the
 * dialog from the probe, so that order matters.
 */
#include "support/error_dialog_probe.h"
#include "shared/theme/app_theme.h"
#include "core/errors/error_handler.h"
#include "support/test_main.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

QStringList labelTexts(const QWidget *widget)
{
    QStringList texts;
    for (const QLabel *label : widget->findChildren<QLabel *>()) {
        // Labels without text, such as ones holding a pixmap, would only add empty entries.
        if (!label->text().isEmpty())
            texts.append(label->text());
    }
    return texts;
}

// Returns the first button whose text matches exactly, or null, which the first test uses as its
// presence check.
QPushButton *button(const QWidget *widget, const QString &text)
{
    for (QPushButton *candidate : widget->findChildren<QPushButton *>()) {
        if (candidate->text() == text)
            return candidate;
    }
    return nullptr;
}

} // namespace

class TestErrorDisplay : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void dialogShowsTitleAndMessageInOneLine();
    void dialogClosesWithConfirm();
    void dialogClosesOnClickOutside();

private:
    QWidget *m_window = nullptr;
    QWidget *m_page = nullptr;
};

void TestErrorDisplay::init()
{
    m_window = new QWidget;
    m_window->resize(800, 600);
    m_page = new QWidget(m_window);
    m_page->setGeometry(0, 0, 800, 600);
    m_window->show();
    // show() only requests the window; waiting for exposure lets the geometry and click checks
    // work on a window that is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestErrorDisplay::cleanup()
{
    // The page is a child of the window and goes with it; init() makes both anew for the next
    // test.
    delete m_window;
    m_window = nullptr;
}

void TestErrorDisplay::dialogShowsTitleAndMessageInOneLine()
{
    ErrorHandler::showErrorDialog(m_page, Failure::business(QStringLiteral("请先选择一个账户")));

    QDialog *dialog = ErrorDialogProbe::shown();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    const QStringList texts = labelTexts(dialog);
    QVERIFY(texts.contains(QStringLiteral("操作失败")));
    QVERIFY(texts.contains(QStringLiteral("提示：请先选择一个账户")));
    // The contains() check above ensures that at least one label reaches the colour comparison.
    for (const QLabel *label : dialog->findChildren<QLabel *>()) {
        if (label->text() == QStringLiteral("操作失败"))
            QCOMPARE(label->palette().color(QPalette::WindowText), AppTheme::errorRed());
    }
    QVERIFY(button(dialog, QStringLiteral("确定")));
    dialog->close();
}

void TestErrorDisplay::dialogClosesWithConfirm()
{
    ErrorHandler::showErrorDialog(m_page, Failure::network(QStringLiteral("请求超时，请重试")));
    // QPointer turns null when the dialog is destroyed, so the wait below proves deletion and not
    // mere hiding.
    QPointer<QDialog> dialog = ErrorDialogProbe::shown();
    QVERIFY(dialog);

    QTest::mouseClick(button(dialog, QStringLiteral("确定")), Qt::LeftButton);

    QTRY_VERIFY(!dialog);
}

void TestErrorDisplay::dialogClosesOnClickOutside()
{
    ErrorHandler::showErrorDialog(m_page, Failure::network(QStringLiteral("请求超时，请重试")));
    QPointer<QDialog> dialog = ErrorDialogProbe::shown();
    QVERIFY(dialog);
    // The dialog lies over the whole window, darkened around its panel.
    QCOMPARE(dialog->geometry(), m_window->geometry());
    auto *panel = dialog->findChild<QWidget *>(QStringLiteral("errorDialogPanel"));
    // The point clicked next must lie outside the panel, or the click would not test the darkened
    // area.
    QVERIFY(panel && !panel->geometry().contains(QPoint(5, 5)));

    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));

    QTRY_VERIFY(!dialog);
}

VORNIC_TEST_MAIN(TestErrorDisplay)
#include "tst_error_display.moc"
