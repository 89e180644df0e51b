#pragma once

#include "shared/widgets/floating_note.h"

#include <QStringList>
#include <QWidget>

// The short notices (FloatingNote) a window shows now, by their texts.
namespace FloatingNotes {

inline QStringList shown(QWidget *window)
{
    QStringList texts;
    for (FloatingNote *note : window->findChildren<FloatingNote *>()) {
        if (note->isVisible())
            texts.append(note->text());
    }
    return texts;
}

} // namespace FloatingNotes
