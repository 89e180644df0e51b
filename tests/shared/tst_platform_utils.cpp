/*
 * Checks on a live form that PlatformUtils::getWindowsFocusNode sends a field's Tab to a chosen
 * field and leaves other input alone. QtTest calls init() before each test, which therefore starts
 * with new fields, no redirect and the focus in the first field.
 */
#include "shared/widgets/platform_utils.h"
#include "support/test_main.h"

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QTest>

// Three fields in the toolkit's focus order first, second, third; the first one's Tab is pointed at
// the third.
class PlatformUtilsTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_form = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(m_form.get());
        // Qt's focus chain follows the order in which the widgets are created, so this loop is
        // what makes second the field after first.
        for (QLineEdit **field : {&m_first, &m_second, &m_third}) {
            *field = new QLineEdit(m_form.get());
            layout->addWidget(*field);
        }
        m_form->show();
        // Keyboard focus needs an active window; an exposed one is not enough.
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        m_first->setFocus();
        QTRY_VERIFY(m_first->hasFocus());
    }

    void tabMovesToTheGivenField()
    {
        PlatformUtils::getWindowsFocusNode(m_first, m_third);

        QTest::keyClick(m_first, Qt::Key_Tab);

        QTRY_VERIFY(m_third->hasFocus());
    }

    void withoutANextFieldTheFocusChainApplies()
    {
        PlatformUtils::getWindowsFocusNode(m_first);

        QTest::keyClick(m_first, Qt::Key_Tab);

        QTRY_VERIFY(m_second->hasFocus());
    }

    void aRepeatedTabIsLeftToTheFocusChain()
    {
        PlatformUtils::getWindowsFocusNode(m_first, m_third);

        // The last argument marks the event as auto-repeat, which keyClick() cannot do.
        // sendEvent() does not take ownership, so the event may live on the stack.
        QKeyEvent repeated(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(m_first, &repeated);

        QTRY_VERIFY(m_second->hasFocus());
    }

    void otherKeysReachTheField()
    {
        PlatformUtils::getWindowsFocusNode(m_first, m_third);

        QTest::keyClicks(m_first, QStringLiteral("abc"));

        QCOMPARE(m_first->text(), QStringLiteral("abc"));
        QVERIFY(m_first->hasFocus());
    }

private:
    std::unique_ptr<QWidget> m_form;
    QLineEdit *m_first = nullptr;
    QLineEdit *m_second = nullptr;
    QLineEdit *m_third = nullptr;
};

VORNIC_TEST_MAIN(PlatformUtilsTest)
#include "tst_platform_utils.moc"
