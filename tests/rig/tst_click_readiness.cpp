#include "shared/notifications/reminder_alert_dialog.h"
#include "support/click_readiness.h"
#include "support/test_main.h"

#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

// What keeps a user's click from a button, and what a user does that lets it through again.
struct Obstacle
{
    std::function<void(QPushButton *)> raise;
    std::function<void(QPushButton *)> clear;
};

QWidget *shownWindow(const QString &name)
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->objectName() == name)
            return window;
    }
    return nullptr;
}

// The program's own reminder, as the reminder service opens it when a stop price is reached.
void openReminder(QPushButton *tab)
{
    ReminderAlertDialog().open(tab, QStringLiteral("止损提醒"), {QStringLiteral("五粮液 已跌破止损价")},
                               [] {});
}

void escapeReminder(QPushButton *)
{
    QTest::keyClick(shownWindow(QStringLiteral("reminderAlertDialog")), Qt::Key_Escape);
}

void openModalDialog(QPushButton *tab)
{
    auto *dialog = new QDialog(tab->window());
    dialog->setObjectName(QStringLiteral("modalDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(true);
    dialog->show();
}

void closeModalDialog(QPushButton *)
{
    shownWindow(QStringLiteral("modalDialog"))->close();
}

void disable(QPushButton *tab)
{
    tab->setEnabled(false);
}

void enable(QPushButton *tab)
{
    tab->setEnabled(true);
}

} // namespace

Q_DECLARE_METATYPE(Obstacle)

// A click sent straight to a widget passes by the window system: under a dialog of the program's that holds
// the window (a reminder that came up just then) or on a disabled widget it is dropped, and the tour or test
// that sent it waits for what never started; under a modal dialog of Qt's it reaches what a user's could not.
// ClickReadiness holds the click until a user's would reach the target.
class TestClickReadiness : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(640, 400);
        auto *layout = new QVBoxLayout(m_window.get());
        m_tab = new QPushButton(QStringLiteral("天天基金"), m_window.get());
        layout->addWidget(m_tab);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup()
    {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window != m_window.get() && window->isVisible())
                window->close();
        }
        m_window.reset();
    }

    void aClickWaitsUntilAUserCouldMakeIt_data()
    {
        QTest::addColumn<Obstacle>("obstacle");
        QTest::addColumn<QByteArray>("said");
        // Whether a click sent straight to the tab meanwhile reaches it all the same.
        QTest::addColumn<bool>("reachedAnyway");
        QTest::newRow("a reminder over the window, closed with Escape")
            << Obstacle{openReminder, escapeReminder}
            << QByteArray("a dialog holds the target's window: reminderAlertDialog (OverlayDialog)") << false;
        QTest::newRow("a modal dialog of its own, closed")
            << Obstacle{openModalDialog, closeModalDialog}
            << QByteArray("a dialog holds the target's window: modalDialog (QDialog)") << true;
        QTest::newRow("the target disabled, then enabled")
            << Obstacle{disable, enable} << QByteArray("the target is disabled") << false;
    }

    void aClickWaitsUntilAUserCouldMakeIt()
    {
        QFETCH(Obstacle, obstacle);
        QFETCH(QByteArray, said);
        QFETCH(bool, reachedAnyway);
        QSignalSpy clicked(m_tab, &QPushButton::clicked);
        ClickReadiness readiness;
        QVERIFY(TestWait::until("the tab ready to take a click", [&] { return readiness.ready(m_tab); }));

        obstacle.raise(m_tab);
        QVERIFY(TestWait::until("the readiness to name what keeps the click from the tab",
                                [&] { return !readiness.ready(m_tab) && readiness.why() == said; }));
        // Sent now, the click is lost, or reaches the tab where a user's could not: what the readiness holds
        // back.
        QTest::mouseClick(m_tab, Qt::LeftButton);
        QCOMPARE(clicked.count(), reachedAnyway ? 1 : 0);
        clicked.clear();

        obstacle.clear(m_tab);
        QVERIFY(TestWait::until("the tab ready again once the obstacle is gone",
                                [&] { return readiness.ready(m_tab); }));
        QTest::mouseClick(m_tab, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
    }

private:
    std::unique_ptr<QWidget> m_window;
    QPointer<QPushButton> m_tab;
};

VORNIC_TEST_MAIN(TestClickReadiness)
#include "tst_click_readiness.moc"
