#include "shared/widgets/in_window_modality.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QWindow>

#include <algorithm>

namespace {

const char *const kInstalled = "inWindowModal";

// A top-level window and the windows it is drawn over, nearest first.
QList<const QWidget *> windowChain(const QWidget *window)
{
    QList<const QWidget *> chain;
    for (const QWidget *w = window; w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
        chain.append(w);
    return chain;
}

bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// The top-level widget an event goes to: the window system hands it to the window's own QWindow
// first, then Qt to the widget under the pointer or with the focus.
QWidget *topLevelOf(QObject *receiver)
{
    if (receiver->isWidgetType())
        return static_cast<QWidget *>(receiver)->window();
    if (auto *window = qobject_cast<QWindow *>(receiver); window && window->handle())
        return QWidget::find(window->winId());
    return nullptr;
}

} // namespace

// Never destroyed, like the application's other process-wide objects: it outlives every dialog.
InWindowModality &InWindowModality::instance()
{
    static InWindowModality *modality = new InWindowModality;
    return *modality;
}

void InWindowModality::install(QDialog *dialog)
{
    dialog->setProperty(kInstalled, true);
    dialog->setWindowModality(Qt::NonModal);
    dialog->installEventFilter(&instance());
    connect(dialog, &QObject::destroyed, &instance(), &InWindowModality::hidden);
}

bool InWindowModality::isInstalled(const QWidget *dialog)
{
    return dialog && dialog->property(kInstalled).toBool();
}

QDialog *InWindowModality::holderOf(const QWidget *window)
{
    return instance().holder(window);
}

bool InWindowModality::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show || type == QEvent::Hide) && watched->property(kInstalled).toBool()) {
        if (type == QEvent::Show)
            shown(static_cast<QDialog *>(watched));
        else
            hidden(watched);
        return false;
    }
    if (type == QEvent::Hide && !event->spontaneous() && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->isWindow())
        closeOver(static_cast<QWidget *>(watched));
    return isInput(type) && holdsInput(watched, event);
}

// The window hidden by the program (closed to the tray, or on the way out of it) takes its dialogs
// with it, whatever they would answer to a dismissal: a dialog left over nothing would stay on the
// desktop alone, and at the exit the process ends without destroying it, so a page in it finishes its
// work (a typed setting stored) only on this close. A desktop minimising the window hides it
// spontaneously.
void InWindowModality::closeOver(const QWidget *window)
{
    const QList<QPointer<QDialog>> shown = m_shown;
    for (const QPointer<QDialog> &dialog : shown) {
        if (dialog && dialog->isVisible() && dialog->parentWidget()
            && dialog->parentWidget()->window() == window)
            dialog->done(QDialog::Rejected);
    }
}

// The application's events are looked at only while a dialog holds a window.
void InWindowModality::shown(QDialog *dialog)
{
    m_shown.removeIf([dialog](const QPointer<QDialog> &shown) { return !shown || shown == dialog; });
    if (m_shown.isEmpty())
        qApp->installEventFilter(this);
    m_shown.append(dialog);
}

void InWindowModality::hidden(QObject *dialog)
{
    m_shown.removeIf([dialog](const QPointer<QDialog> &shown) { return !shown || shown == dialog; });
    if (m_shown.isEmpty() && qApp)
        qApp->removeEventFilter(this);
}

// As Qt's window modality decides it: the newest dialog over the window, or over a window it is drawn
// over, holds it, unless the window is that dialog or drawn over it.
QDialog *InWindowModality::holder(const QWidget *window) const
{
    if (!window)
        return nullptr;
    const QList<const QWidget *> chain = windowChain(window);
    for (auto it = m_shown.crbegin(); it != m_shown.crend(); ++it) {
        const QDialog *dialog = *it;
        if (!dialog)
            continue;
        if (chain.contains(dialog))
            return nullptr;
        const QList<const QWidget *> beneath = windowChain(dialog).mid(1);
        const bool over = std::any_of(beneath.cbegin(), beneath.cend(),
                                      [&chain](const QWidget *w) { return chain.contains(w); });
        if (over)
            return it->data();
    }
    return nullptr;
}

// A click on a held window brings its dialog to the front with the keys, as a desktop does for a
// window-modal dialog. A shortcut's key is taken as the field's, so that no shortcut of the held window
// goes off.
bool InWindowModality::holdsInput(QObject *receiver, QEvent *event)
{
    QDialog *dialog = holder(topLevelOf(receiver));
    if (!dialog)
        return false;
    if (event->type() == QEvent::MouseButtonPress) {
        dialog->raise();
        dialog->activateWindow();
    }
    if (event->type() == QEvent::ShortcutOverride)
        event->accept();
    return true;
}
