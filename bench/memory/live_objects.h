#pragma once

#include <QHash>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QSet>

// Every QObject alive in the process, known through QtCore's object hooks (the ones debugging tools
// use), counted by class: a class whose count climbs from one cycle of screens to the next names what a
// screen leaves behind.
extern "C" Q_DECL_IMPORT quintptr qtHookData[];

class LiveObjects
{
public:
    // Before the first QObject that should be counted is made.
    static void install()
    {
        enum Hook { AddQObject = 3, RemoveQObject = 4 };
        qtHookData[AddQObject] = reinterpret_cast<quintptr>(&added);
        qtHookData[RemoveQObject] = reinterpret_cast<quintptr>(&removed);
    }

    static QMap<QString, int> countByClass()
    {
        QMap<QString, int> counts;
        const QMutexLocker lock(&mutex());
        for (QObject *object : objects())
            ++counts[QString::fromLatin1(object->metaObject()->className())];
        return counts;
    }

private:
    static void added(QObject *object)
    {
        const QMutexLocker lock(&mutex());
        objects().insert(object);
    }

    static void removed(QObject *object)
    {
        const QMutexLocker lock(&mutex());
        objects().remove(object);
    }

    static QSet<QObject *> &objects()
    {
        static QSet<QObject *> alive;
        return alive;
    }

    static QMutex &mutex()
    {
        static QMutex lock;
        return lock;
    }
};
