/*
 * Turns a Control+V press anywhere in the application into a callback by filtering the events of
 * the application object.
 */
#include "features/notebook/presentation/paste_key_filter.h"

#include <QCoreApplication>
#include <QKeyEvent>

PasteKeyFilter::PasteKeyFilter(std::function<bool(QObject *target)> takes, std::function<void()> paste,
                               QObject *parent)
    : QObject(parent),
      m_takes(std::move(takes)),
      m_paste(std::move(paste))
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->installEventFilter(this);
}

PasteKeyFilter::~PasteKeyFilter()
{
    // The instance is null once the application object is gone, and there is nothing left to
    // detach from.
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool PasteKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Control is tested as one bit, so Control+Shift+V matches too.
    const bool isPaste = key->key() == Qt::Key_V && (key->modifiers() & Qt::ControlModifier) && !key->isAutoRepeat();
    if (!isPaste || !m_takes(watched))
        return QObject::eventFilter(watched, event);
    m_paste();
    return true;
}
