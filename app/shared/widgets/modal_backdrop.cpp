/*
 * Dims a parent window through an application-wide event filter and a child widget that paints the
 * picture. Show creates the widget and records it under its dialog; Hide or the dialog's
 * destruction takes the record out and deletes the widget. Both paths share that map, which holds
 * at most one backdrop for a dialog.
 */
#include "shared/widgets/modal_backdrop.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/in_window_modality.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QHash>
#include <QPainter>
#include <QPointer>

namespace {

const char *const kBackdropName = "modalBackdrop";

// The picture of a window while one of its modal dialogs is shown; it follows the window's size.
class BackdropWidget : public QWidget
{
public:
    explicit BackdropWidget(QWidget *window) : QWidget(window)
    {
        setObjectName(QLatin1String(kBackdropName));
        setAttribute(Qt::WA_OpaquePaintEvent);
        window->installEventFilter(this);
        cover();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            cover();
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.drawPixmap(rect(), m_picture);
    }

private:
    // The picture is taken without the backdrop in it.
    void cover()
    {
        hide();
        m_picture = ModalBackdrop::dimmedPicture(parentWidget());
        setGeometry(parentWidget()->rect());
        raise();
        show();
    }

    QPixmap m_picture;
};

bool isModal(const QDialog *dialog)
{
    // The last test admits a dialog that holds input through InWindowModality, even where Qt's own
    // two answers are no.
    return dialog->isModal() || dialog->windowModality() != Qt::NonModal
        || InWindowModality::isInstalled(dialog);
}

class DialogWatcher : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            onShown(watched);
        else if (event->type() == QEvent::Hide)
            onHidden(watched);
        return QObject::eventFilter(watched, event);
    }

private:
    void onShown(QObject *watched)
    {
        auto *dialog = qobject_cast<QDialog *>(watched);
        // The class is matched by its name as text, so a renamed OverlayDialog would get a
        // backdrop too. A repeated Show finds the entry and adds no second one.
        if (!dialog || !dialog->isWindow() || !dialog->parentWidget() || !isModal(dialog)
            || dialog->inherits("OverlayDialog") || m_backdrops.contains(dialog))
            return;
        auto *backdrop = new BackdropWidget(dialog->parentWidget()->window());
        m_backdrops.insert(dialog, backdrop);
        connect(dialog, &QObject::destroyed, this, [this, dialog] { removeBackdrop(dialog); });
    }

    // The window behind is made active again, as OverlayDialog does: closing a window leaves none active
    // by itself, and the next click would only activate the window.
    void onHidden(QObject *watched)
    {
        if (!watched->isWidgetType())
            return;
        auto *dialog = static_cast<QWidget *>(watched);
        const QWidget *active = QApplication::activeWindow();
        // Asked before the entry is taken out, since the entry tells a dimmed dialog from other
        // widgets being hidden. Another window that is already active keeps the focus.
        if (m_backdrops.contains(dialog) && (!active || active == dialog))
            dialog->parentWidget()->window()->activateWindow();
        removeBackdrop(watched);
    }

    void removeBackdrop(QObject *dialog)
    {
        // The backdrop is the window's child and may have died with it, leaving a null pointer. A
        // later call for the same dialog finds no entry and ends here too.
        const QPointer<QWidget> backdrop = m_backdrops.take(dialog);
        if (!backdrop)
            return;
        backdrop->hide();
        backdrop->deleteLater();
    }

    QHash<QObject *, QPointer<QWidget>> m_backdrops;
};

} // namespace

void ModalBackdrop::install()
{
    static QPointer<DialogWatcher> watcher;
    if (watcher || !qApp)
        return;
    watcher = new DialogWatcher;
    watcher->setParent(qApp);
    qApp->installEventFilter(watcher);
}

QPixmap ModalBackdrop::dimmedPicture(QWidget *window)
{
    if (!window)
        return {};
    QPixmap picture = window->grab();
    QPainter painter(&picture);
    // The painter counts in logical units: at a pixel ratio of 2, an 800 by 600 window gives 1600
    // by 1200 pixels, but the rectangle stays 800 by 600.
    painter.fillRect(QRectF(QPointF(0, 0), picture.deviceIndependentSize()), AppTheme::dialogBarrier());
    return picture;
}
