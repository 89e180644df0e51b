#include "shared/widgets/dialog_enter_key.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/platform_button.h"

#include "support/test_main.h"

#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// A form with the buttons a field's Enter must leave alone: a card's folding header (first, so Qt makes it
// the dialog's default), a row's own button, a link, and the form's "保存". Each counts its presses.
struct EnterKeyForm
{
    QWidget *panel = new QWidget;
    QLineEdit *field = nullptr;
    QMap<QString, int> presses;

    EnterKeyForm()
    {
        auto *layout = new QVBoxLayout(panel);
        layout->addWidget(counted(new QPushButton(QStringLiteral("AI 分析")), QStringLiteral("header")));
        field = new QLineEdit;
        field->setObjectName(QStringLiteral("field"));
        layout->addWidget(field);
        // As many rows' buttons are: one that takes no Enter by itself.
        auto *remove = new QPushButton(QStringLiteral("删除"));
        remove->setAutoDefault(false);
        layout->addWidget(counted(remove, QStringLiteral("row")));
        auto *link = new QToolButton;
        link->setText(QStringLiteral("查看"));
        link->setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(counted(link, QStringLiteral("link")));
        auto *save = new PlatformButton(QStringLiteral("保存"), [] {}, true);
        layout->addWidget(counted(save, QStringLiteral("save")));
    }

    QAbstractButton *counted(QAbstractButton *button, const QString &name)
    {
        button->setObjectName(name);
        presses[name] = 0;
        QObject::connect(button, &QAbstractButton::clicked, panel, [this, name] { ++presses[name]; });
        return button;
    }

    QWidget *child(const QString &name) const { return panel->findChild<QWidget *>(name); }
};

} // namespace

class TestDialogEnterKey : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(600, 500);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup()
    {
        delete m_dialog.data();
        m_window.reset();
    }

    void enterPressesOnlyWhatTheUserMeant_data()
    {
        QTest::addColumn<QString>("focused");
        QTest::addColumn<bool>("fieldSubmits");
        QTest::addColumn<QString>("pressed");
        QTest::newRow("a field: nothing") << "field" << false << "";
        QTest::newRow("a field that submits its form: the form's own submit") << "field" << true << "save";
        QTest::newRow("a focused row button: that button") << "row" << false << "row";
        QTest::newRow("a focused link: that link") << "link" << false << "link";
        QTest::newRow("the focused header: the header") << "header" << false << "header";
    }

    // Given a dialog whose widget with the keys is `focused`, when Enter is pressed, then exactly the
    // button `pressed` is pressed (none when empty) and the dialog stays open.
    void enterPressesOnlyWhatTheUserMeant()
    {
        QFETCH(QString, focused);
        QFETCH(bool, fieldSubmits);
        QFETCH(QString, pressed);
        EnterKeyForm form;
        if (fieldSubmits) {
            auto *save = static_cast<QAbstractButton *>(form.child(QStringLiteral("save")));
            connect(form.field, &QLineEdit::returnPressed, save, &QAbstractButton::click);
        }
        open(form);
        QWidget *target = form.child(focused);
        target->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(target->hasFocus());

        QTest::keyClick(target, Qt::Key_Return);
        QTest::keyClick(target, Qt::Key_Enter, Qt::KeypadModifier);

        // A press comes within the key's own delivery.
        for (auto it = form.presses.cbegin(); it != form.presses.cend(); ++it)
            QCOMPARE(it.value(), it.key() == pressed ? 2 : 0);
        QVERIFY(m_dialog && m_dialog->isVisible());
    }

    // The rule is the dialog's own, whatever kind of dialog: one that is no overlay takes it by install().
    void aPlainDialogTakesTheRuleByInstalling()
    {
        QDialog dialog(m_window.get());
        DialogEnterKey::install(&dialog);
        EnterKeyForm form;
        form.panel->setParent(&dialog);
        (new QVBoxLayout(&dialog))->addWidget(form.panel);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        form.field->setFocus();
        QTRY_VERIFY(form.field->hasFocus());

        QTest::keyClick(form.field, Qt::Key_Return);

        QCOMPARE(form.presses.value(QStringLiteral("header")), 0);
        QVERIFY(dialog.isVisible());
    }

private:
    void open(const EnterKeyForm &form)
    {
        m_dialog = new OverlayDialog(m_window.get(), {.maxWidth = 400, .maxHeight = 400});
        m_dialog->setPanel(form.panel);
        m_dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog));
    }

    std::unique_ptr<QWidget> m_window;
    QPointer<OverlayDialog> m_dialog;
};

VORNIC_TEST_MAIN(TestDialogEnterKey)
#include "tst_dialog_enter_key.moc"
