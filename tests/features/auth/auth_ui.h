#pragma once

#include "features/auth/presentation/widgets/auth_text_field.h"
#include "support/test_wait.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <functional>

// Finding and driving the controls of the sign-in screens as a user would.
namespace AuthUi {

inline QLineEdit *edit(const QWidget *root, const QString &fieldName)
{
    auto *field = root->findChild<AuthTextField *>(fieldName);
    return field ? field->lineEdit() : nullptr;
}

inline QString errorUnder(const QWidget *root, const QString &fieldName)
{
    auto *field = root->findChild<AuthTextField *>(fieldName);
    return field ? field->error() : QStringLiteral("<no field %1>").arg(fieldName);
}

template<typename Button = QAbstractButton>
Button *button(const QWidget *root, const QString &name)
{
    return root->findChild<Button *>(name);
}

inline QAbstractButton *buttonWithText(const QWidget *root, const QString &text)
{
    for (QAbstractButton *candidate : root->findChildren<QAbstractButton *>()) {
        if (candidate->text() == text && candidate->isVisible())
            return candidate;
    }
    return nullptr;
}

// Twice the height of a widget's middle in its window, so that half a pixel counts.
inline int doubledMiddle(const QWidget *widget)
{
    return 2 * widget->mapTo(widget->window(), QPoint(0, 0)).y() + widget->height();
}

// "获取验证码" level with the code's input, before and after the code's message shows under them: the
// message is called up by `showMessage`, and the field grows by its height.
inline void checkCodeButtonLevel(const QWidget *root, const std::function<void()> &showMessage)
{
    auto *field = root->findChild<AuthTextField *>(QStringLiteral("codeField"));
    QVERIFY(field);
    const QWidget *input = field->lineEdit();
    const QWidget *send = root->findChild<QAbstractButton *>(QStringLiteral("getCodeButton"));
    QTRY_COMPARE(doubledMiddle(send), doubledMiddle(input));
    const int bare = field->height();
    showMessage();
    QVERIFY(!field->error().isEmpty());
    QTRY_VERIFY(field->height() > bare);
    QCOMPARE(doubledMiddle(send), doubledMiddle(input));
}

inline void type(QLineEdit *edit, const QString &text)
{
    QVERIFY(edit);
    edit->clear();
    QTest::keyClicks(edit, text);
}

inline void click(QAbstractButton *button)
{
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

inline QStringList texts(const QWidget *widget)
{
    QStringList found;
    for (const QLabel *label : widget->findChildren<QLabel *>()) {
        if (label->isVisible() && !label->text().isEmpty())
            found << label->text();
    }
    return found;
}

// The visible dialog one of whose texts contains `text`, newest first.
inline QDialog *dialogShowing(const QString &text)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        auto *dialog = qobject_cast<QDialog *>(*it);
        if (!dialog || !dialog->isVisible())
            continue;
        for (const QString &shown : texts(dialog)) {
            if (shown.contains(text))
                return dialog;
        }
    }
    return nullptr;
}

inline int dialogsShowing(const QString &text)
{
    int count = 0;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<QDialog *>(window);
        if (dialog && dialog->isVisible() && texts(dialog).join('\n').contains(text))
            ++count;
    }
    return count;
}

inline void closeAllDialogs()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QDialog *>(window); dialog && dialog->isVisible())
            dialog->reject();
    }
}

} // namespace AuthUi
