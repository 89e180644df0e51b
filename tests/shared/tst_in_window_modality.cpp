#include "shared/widgets/in_window_modality.h"
#include "shared/widgets/open_until_finished.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/window/window_manager.h"
#include "support/test_main.h"
#include "support/window_manager_close.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <optional>

// A dialog drawn over the window holds the window's input as a window-modal dialog does, while the
// window manager's close of the window still reaches the program.
class TestInWindowModality : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(m_window.get());
        m_field = new QLineEdit(m_window.get());
        m_button = new QPushButton(QStringLiteral("下面的按钮"), m_window.get());
        layout->addWidget(m_field);
        layout->addWidget(m_button);
        m_clicks = 0;
        connect(m_button, &QPushButton::clicked, this, [this] { ++m_clicks; });
        m_window->resize(800, 600);
        m_window->show();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }

    void cleanup()
    {
        WindowManager::instance().setPreventClose(false);
        WindowManager::instance().attach(nullptr);
        m_window.reset();
        m_shown.clear();
    }

    void theDialogHoldsTheWindowsKeysAndClicks_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("overlay dialog") << "overlay";
        QTest::newRow("dialog of its own frame over the window") << "framed";
    }

    // Given a dialog over the window, when the user clicks and types into the window beneath, then
    // nothing reaches it and the dialog comes to the front with the keys; once it is closed the
    // window takes them again.
    void theDialogHoldsTheWindowsKeysAndClicks()
    {
        QFETCH(QString, kind);
        QDialog *dialog = open(kind, m_window.get());
        QTRY_VERIFY(dialog->isActiveWindow());
        QCOMPARE(InWindowModality::holderOf(m_window.get()), dialog);

        m_window->activateWindow();
        QTest::mouseClick(m_button, Qt::LeftButton);
        QTest::keyClicks(m_field, QStringLiteral("abc"));

        QCOMPARE(m_clicks, 0);
        QCOMPARE(m_field->text(), QString());
        QTRY_VERIFY(dialog->isActiveWindow());

        dialog->reject();
        QTRY_VERIFY(!InWindowModality::holderOf(m_window.get()));
        QTest::mouseClick(m_button, Qt::LeftButton);
        QCOMPARE(m_clicks, 1);
    }

    // Given a second dialog opened over the first, then the first gets no clicks until the second is
    // closed, and another window of the program gets its own.
    void theNewestDialogHoldsTheEarlierOnes()
    {
        QDialog *first = open(QStringLiteral("overlay"), m_window.get());
        auto *firstButton = first->findChild<QPushButton *>();
        QDialog *second = open(QStringLiteral("overlay"), m_window.get());
        QWidget other;
        auto *otherButton = new QPushButton(QStringLiteral("别的窗口"), &other);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        int firstClicks = 0;
        int otherClicks = 0;
        connect(firstButton, &QPushButton::clicked, this, [&firstClicks] { ++firstClicks; });
        connect(otherButton, &QPushButton::clicked, this, [&otherClicks] { ++otherClicks; });

        QTest::mouseClick(firstButton, Qt::LeftButton);
        QTest::mouseClick(otherButton, Qt::LeftButton);
        QCOMPARE(firstClicks, 0);
        QCOMPARE(otherClicks, 1);

        second->reject();
        QTRY_COMPARE(InWindowModality::holderOf(m_window.get()), first);
        QTest::mouseClick(firstButton, Qt::LeftButton);
        QCOMPARE(firstClicks, 1);
    }

    void theWindowManagersCloseReachesTheWindow_data()
    {
        QTest::addColumn<QStringList>("dialogs");
        QTest::newRow("no dialog") << QStringList{};
        QTest::newRow("overlay dialog") << QStringList{"overlay"};
        QTest::newRow("dialog of its own frame over the window") << QStringList{"framed"};
        QTest::newRow("a dialog over another") << QStringList{"overlay", "overlay"};
    }

    // Given the window's close button handed to the program (the close path of the shell) and dialogs
    // open over the window, when the user clicks the close button, then the program hears it as
    // without a dialog.
    void theWindowManagersCloseReachesTheWindow()
    {
        QFETCH(QStringList, dialogs);
        WindowManager::instance().attach(m_window.get());
        WindowManager::instance().setPreventClose(true);
        for (const QString &kind : dialogs)
            open(kind, m_window.get());
        QSignalSpy closes(&WindowManager::instance(), &WindowManager::closeRequested);

        WindowManagerClose::click(m_window->windowHandle());

        QCOMPARE(closes.count(), 1);
        QVERIFY(m_window->isVisible());
    }

private:
    // An overlay dialog with a button in its panel, or a framed dialog of the buy dialog's kind, over
    // `context`'s window.
    QDialog *open(const QString &kind, QWidget *context)
    {
        QDialog *dialog = nullptr;
        if (kind == u"overlay") {
            auto *overlay = new OverlayDialog(context, {});
            overlay->setPanel(new QPushButton(QStringLiteral("面板的按钮")));
            m_shown.push_back(std::make_shared<QCoro::Task<>>(discard(overlay->showForResult())));
            dialog = overlay;
        } else {
            dialog = new QDialog(context, Qt::Dialog | Qt::FramelessWindowHint);
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            new QPushButton(QStringLiteral("对话框的按钮"), dialog);
            InWindowModality::install(dialog);
            m_shown.push_back(std::make_shared<QCoro::Task<>>(discard(openUntilFinished(dialog))));
        }
        if (!QTest::qWaitForWindowExposed(dialog))
            qFatal("the dialog did not show");
        return dialog;
    }

    template<typename T>
    static QCoro::Task<> discard(QCoro::Task<T> task)
    {
        co_await std::move(task);
    }

    std::unique_ptr<QWidget> m_window;
    QLineEdit *m_field = nullptr;
    QPushButton *m_button = nullptr;
    int m_clicks = 0;
    std::vector<std::shared_ptr<QCoro::Task<>>> m_shown;
};

VORNIC_TEST_MAIN(TestInWindowModality)
#include "tst_in_window_modality.moc"
