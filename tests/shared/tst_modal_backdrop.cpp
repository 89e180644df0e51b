/*
 * Checks in pixels how a window looks under a modal dialog, and which window is active once the
 * dialog has closed. Each test opens a dialog over a new window of one known colour and compares a
 * pixel near the corner with dimmed(), the same colour under the theme's barrier. An OverlayDialog
 * paints the dimmed picture itself, while a plain QDialog gets a child of the window named
 * "modalBackdrop". That needs ModalBackdrop::install() to have run first.
 */
#include "shared/widgets/modal_backdrop.h"
#include "shared/widgets/overlay_dialog.h"

#include "shared/theme/app_theme.h"
#include "support/test_main.h"

#include <QDialog>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QWindow>

namespace {

// Neither black nor grey, so a dimmed, an undimmed and a black pixel can be told apart.
const QColor kWindowColour(200, 40, 40);

// The window's colour under the dialog barrier, as a desktop without a compositor must show it.
QColor dimmed()
{
    // Lets QPainter do the blending instead of repeating its formula. One pixel is enough, as both
    // colours are uniform.
    QImage expected(1, 1, QImage::Format_ARGB32_Premultiplied);
    expected.fill(kWindowColour);
    QPainter painter(&expected);
    painter.fillRect(expected.rect(), AppTheme::dialogBarrier());
    painter.end();
    return expected.pixelColor(0, 0);
}

// Allows each channel to be off by 2 for rounding: 198 passes for 200, 197 does not. The alpha
// must be exactly 255, so a see-through pixel fails whatever its colour.
bool near(const QColor &seen, const QColor &expected)
{
    return seen.alpha() == 255 && std::abs(seen.red() - expected.red()) <= 2
        && std::abs(seen.green() - expected.green()) <= 2 && std::abs(seen.blue() - expected.blue()) <= 2;
}

// Includes the alpha, which near() checks too: the window's own colour prints as "#ffc82828".
QString describe(const QColor &colour)
{
    return colour.name(QColor::HexArgb);
}

} // namespace

// Every modal dims its window by painting a darkened picture of it: nothing relies on a translucent
// top-level window, whose transparent parts are black on a desktop without a compositor.
class TestModalBackdrop : public QObject
{
    Q_OBJECT

    QWidget *m_window = nullptr;

private slots:
    // Installed once for the whole run, before the first dialog opens.
    void initTestCase() { ModalBackdrop::install(); }

    void init()
    {
        m_window = new QWidget;
        m_window->setAutoFillBackground(true);
        QPalette palette = m_window->palette();
        palette.setColor(QPalette::Window, kWindowColour);
        m_window->setPalette(palette);
        m_window->resize(800, 600);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    // Also deletes a plain dialog that a failed check left behind, since it is a child of the
    // window.
    void cleanup() { delete m_window; }

    void anOverlayDialogPaintsTheDimmedWindow()
    {
        auto *dialog = new OverlayDialog(m_window, {});
        dialog->setPanel(new QLabel(QStringLiteral("内容")));
        dialog->open();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));

        QVERIFY(!dialog->testAttribute(Qt::WA_TranslucentBackground));
        // grab() renders the dialog itself and does not read the screen, so the result does not
        // depend on the desktop behind it. The point near the corner is meant to lie beside the
        // panel.
        const QColor corner = dialog->grab().toImage().pixelColor(3, 3);
        QVERIFY2(near(corner, dimmed()), qPrintable(describe(corner)));
        dialog->reject();
        delete dialog;
    }

    void aPlainModalDialogDimsItsWindowUntilItCloses()
    {
        auto *dialog = new QDialog(m_window);
        dialog->resize(200, 100);
        dialog->open();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));

        auto *backdrop = m_window->findChild<QWidget *>(QStringLiteral("modalBackdrop"));
        QVERIFY(backdrop);
        QVERIFY(backdrop->isVisible());
        // The geometry is relative to the window, so covering it means starting at 0, 0 with the
        // window's size.
        QCOMPARE(backdrop->geometry(), m_window->rect());
        // The grab takes in the window's children, and so the backdrop, but not the dialog, which
        // is a window of its own.
        const QColor seen = m_window->grab().toImage().pixelColor(3, 3);
        QVERIFY2(near(seen, dimmed()), qPrintable(describe(seen)));

        dialog->reject();
        QTRY_VERIFY(!m_window->findChild<QWidget *>(QStringLiteral("modalBackdrop")));
        // Compared exactly, without near(): with the backdrop gone nothing is blended.
        QCOMPARE(m_window->grab().toImage().pixelColor(3, 3), kWindowColour);
        delete dialog;
    }

    // Closed by any way, a modal dialog leaves its window active, so that the next click reaches its
    // target instead of only activating the window.
    void closingADialogActivatesItsWindowAgain_data()
    {
        QTest::addColumn<bool>("overlay");
        QTest::addColumn<bool>("byEscape");

        QTest::newRow("plain dialog, Escape") << false << true;
        QTest::newRow("plain dialog, its button") << false << false;
        QTest::newRow("overlay dialog, Escape") << true << true;
        QTest::newRow("overlay dialog, its button") << true << false;
    }

    void closingADialogActivatesItsWindowAgain()
    {
        QFETCH(bool, overlay);
        QFETCH(bool, byEscape);
        // The window must be active before the dialog opens, otherwise the last check would not
        // show that it became active again.
        QTRY_VERIFY(m_window->isActiveWindow());
        QDialog *dialog = nullptr;
        if (overlay) {
            auto *shown = new OverlayDialog(m_window, {});
            shown->setPanel(new QLabel(QStringLiteral("内容")));
            dialog = shown;
        } else {
            dialog = new QDialog(m_window);
            dialog->resize(200, 100);
        }
        dialog->open();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QTRY_VERIFY(dialog->isActiveWindow());

        // Escape goes through the dialog's native window, as a key press would; accept() stands
        // for the click on a button.
        if (byEscape)
            QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape);
        else
            dialog->accept();

        QTRY_VERIFY(!dialog->isVisible());
        // Checked before the dialog is deleted, so it is the closing that must activate the
        // window, not the deletion.
        QTRY_VERIFY(m_window->isActiveWindow());
        delete dialog;
    }

    void aDialogThatIsNotModalLeavesTheWindowAlone()
    {
        auto *dialog = new QDialog(m_window);
        dialog->resize(200, 100);
        // show() leaves the dialog without modality, whereas open() in the other tests makes it
        // modal to its window.
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QVERIFY(!m_window->findChild<QWidget *>(QStringLiteral("modalBackdrop")));
        delete dialog;
    }
};

VORNIC_TEST_MAIN(TestModalBackdrop)
#include "tst_modal_backdrop.moc"
