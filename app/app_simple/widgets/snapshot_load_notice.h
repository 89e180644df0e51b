#pragma once

#include <functional>

class QFrame;
class QString;

// The notice above a snapshot form when the snapshot saved before could not be read. The form stays open
// and may be filled anyway, so the notice takes no place of it: it says what the failure means for a save
// and offers "重试", which reads the saved snapshot again. Hidden when made.
class SnapshotLoadNotice
{
public:
    static QFrame *create(const QString &text, std::function<void()> retry);
};
