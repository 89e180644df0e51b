#pragma once

#include "shared/widgets/file_drop_area.h"
#include "support/file_drop.h"
#include "support/journal_server_fixture.h"
#include "support/test_wait.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// A fake journal server the application trusts, a window to open the import dialogs over, files to
// pick and drop, and the user's ways of driving the dialogs.
class ImportDialogRig
{
public:
    static QString api(const QString &path) { return JournalServerFixture::api(path); }

    bool start()
    {
        if (!fixture.start())
            return false;
        window = std::make_unique<QWidget>();
        window->resize(1200, 900);
        window->show();
        return QTest::qWaitForWindowExposed(window.get());
    }

    void stop()
    {
        window.reset();
        fixture.stop();
    }

    FakeJournalServer &server() { return *fixture.server; }

    // The folder of the rig's files.
    QString folder() const { return m_files.path(); }

    // A file of `size` bytes in the rig's folder.
    QString file(const QString &name, const QByteArray &content)
    {
        const QString path = m_files.filePath(name);
        QFile out(path);
        if (out.open(QIODevice::WriteOnly))
            out.write(content);
        return path;
    }

    static void drop(FileDropArea *area, const QStringList &paths) { FileDrop::drop(area, paths); }

    // Chooses `path` in the file dialog that the click opened.
    static void pickInFileDialog(const QString &path)
    {
        QFileDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = openFileDialog()) != nullptr);
        dialog->selectFile(path);
        static_cast<QDialog *>(dialog)->accept();
    }

    static QFileDialog *openFileDialog()
    {
        for (QWidget *widget : QApplication::allWidgets()) {
            auto *dialog = qobject_cast<QFileDialog *>(widget);
            if (dialog && dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }

    static QPushButton *button(const QWidget *root, const QString &text)
    {
        if (!root)
            return nullptr;
        for (QPushButton *candidate : root->findChildren<QPushButton *>()) {
            if (candidate->text() == text && candidate->isVisible())
                return candidate;
        }
        return nullptr;
    }

    static void click(QPushButton *button)
    {
        QVERIFY(button);
        QVERIFY(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }

    static void click(QWidget *widget)
    {
        QVERIFY(widget);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    // The text of a visible label, or a null string when it is hidden or missing.
    static QString shown(const QWidget *root, const QString &objectName)
    {
        const auto *label = root ? root->findChild<QLabel *>(objectName) : nullptr;
        return label && label->isVisible() ? label->text() : QString();
    }

    // Types text as keys into a field, after clearing it.
    static void type(QLineEdit *field, const QString &text)
    {
        QVERIFY(field);
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        // Chinese cannot be typed key by key; it arrives as one input text
        for (const QChar character : text) {
            if (character.unicode() < 128)
                QTest::keyClick(field, character.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(character), Qt::NoModifier);
        }
    }

    static QAbstractItemView *visibleSuggestions()
    {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->objectName() == QLatin1String("stockSuggestions") && top->isVisible())
                return qobject_cast<QAbstractItemView *>(top);
        }
        return nullptr;
    }

    static QStringList suggestionLabels()
    {
        QStringList labels;
        if (const QAbstractItemView *popup = visibleSuggestions()) {
            for (int row = 0; row < popup->model()->rowCount(); ++row)
                labels.append(popup->model()->index(row, 0).data().toString());
        }
        return labels;
    }

    QList<RecordedRequest> requestsTo(const QString &method, const QString &path)
    {
        return server().requestsTo(method, api(path));
    }

    JournalServerFixture fixture;
    std::unique_ptr<QWidget> window;

private:
    QTemporaryDir m_files;
};
