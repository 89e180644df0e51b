#pragma once

class QThreadPool;

// The thread pools the program's own work runs on, instead of Qt's global pool. Qt 6.4 spreads a smooth
// scaled QPainter::drawImage and large image conversions over QThreadPool::globalInstance() and waits for
// them on the window's thread; QtConcurrent::run uses that pool too unless given another. Work of ours that
// held a worker of it (a picture read waiting for its share of memory, a file hashed, a process waited for)
// froze the window once every worker was taken, and a reply's parse queued behind it ran out of its wait.
// So every QtConcurrent::run of the program names one of these, and Qt's global pool keeps Qt's own work.
//
// As the application object goes, work still queued on them is dropped (it never starts), reads waiting
// for memory give up (PictureMemory::end), and the program waits only for work already under way.
class WorkerPools
{
public:
    // Reading, encoding and converting pictures: a read may wait for its share of the pictures' memory
    // (PictureMemory) and runs up to seconds. Half the machine's threads (at least one), so that pictures
    // read side by side never take every core from the window and the other pool.
    static QThreadPool &pictures();
    // Every other piece of work of ours handed to a worker: large replies read (ReplyReading), large forms
    // checked and request bodies written, a long note read, positions made into reminders, texts written
    // for the preferences, files hashed and unpacked, the web engine's check and libraries loaded, the
    // heap's free pages handed back.
    static QThreadPool &background();
};
