#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QDialog;
class QWidget;

// A dialog drawn over its window holds the window's input while it is shown, as a window-modal dialog
// would, without Qt's window modality: Qt drops the window manager's close of a window that a modal
// dialog blocks, so the window's close button would do nothing while the dialog is open. Here the
// close reaches the window's close path, which takes the dialog with the window.
//
// As with Qt's modality, the newest such dialog over a window takes the input: the window, and the
// earlier dialogs over it, get no keys, clicks, wheel, touch or drops, and a click on them brings the
// newest dialog to the front with the keys. Windows of their own above the dialog (its own dialogs, a
// combo box's list) are its. Other windows of the program are not held. The window hidden by the
// program takes its dialogs with it: they close without a result.
class InWindowModality : public QObject
{
    Q_OBJECT
public:
    // From now on, while `dialog` is shown it holds the input of the window it is drawn over (its
    // parent's window). Open it with show() (openUntilFinished does): QDialog::open() would make it
    // window-modal again.
    static void install(QDialog *dialog);
    static bool isInstalled(const QWidget *dialog);
    // The dialog that holds the input of the top-level `window` now, if any.
    static QDialog *holderOf(const QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    InWindowModality() = default;
    static InWindowModality &instance();

    void shown(QDialog *dialog);
    void hidden(QObject *dialog);
    QDialog *holder(const QWidget *window) const;
    void closeOver(const QWidget *window);
    bool holdsInput(QObject *receiver, QEvent *event);

    // The dialogs shown now, the newest last.
    QList<QPointer<QDialog>> m_shown;
};
