#pragma once

#include <QObject>

#include <functional>

class QTimer;

// Work that would hold the window's thread if done at once (the tiles, lines or rows of a long list, a
// long note put into its document) done a batch per turn of the event loop, so that the window paints and
// answers between batches. The owner gives the batch: it does the next `size` items of the work (or what
// stands for them) and says whether any is left. The next turn's batch is due only while the one before
// left something, so a run ends with its work.
//
//     m_tiles = new BatchesPerTurn(tilesPerTurn, [this](qsizetype size) { return addTiles(size); }, this);
//     m_tiles->start();      // a batch now, the others one per turn
//     m_tiles->finish();     // a read of the whole (a save): every batch left, now
//     m_tiles->stop();       // the list rebuilt, the screen closed: no batch comes any more
//
// The batches belong to their owner (the object's parent) and go with it. A batch may stop or start its own
// run again: the run it ended does not go on.
class BatchesPerTurn : public QObject
{
    Q_OBJECT
public:
    // Does the next batch of `size` and says whether any work is left.
    using Batch = std::function<bool(qsizetype size)>;

    BatchesPerTurn(qsizetype size, Batch batch, QObject *owner);

    qsizetype size() const { return m_size; }
    // For the batches after the one running; at least 1.
    void setSize(qsizetype size);

    // A batch now, the others one per turn after it while any is left.
    void start();
    // The next batch at the next turn of the event loop, the others one per turn after it, and nothing now:
    // for work that waits for what this turn does (a layout, a scroll). A batch already due stays the one.
    void startNextTurn();
    // One batch now, of `size` (the batch's own when none), and none after it: a batch the user asks for
    // (a press of "加载更多"). Whether any work is left.
    bool batchNow(qsizetype size = 0);
    // Every batch left of the run under way, now, in order: for a read that needs the whole (a save).
    void finish();
    // No batch comes any more until started again.
    void stop();

    // Whether a batch is due at a coming turn.
    bool isRunning() const;

signals:
    // A run's last batch left nothing: told at a turn of the event loop, after the batch that did it when
    // that batch ran at a turn and at the next turn when it ran inside start() or finish(), so that what
    // listens never runs inside the call that finished the work (a read of it). Not told for a run stopped
    // or started again before.
    void ended();

private:
    // When the end of the work is told: at once from a batch that ran at a turn, at the next turn from one
    // that ran inside a call of the owner's.
    enum class End { Now, Later };

    void nextTurn();
    void runBatch(End end);
    void endLater();

    qsizetype m_size;
    Batch m_batch;
    QTimer *m_turn;
    // Counts the starts and stops, so that a run a batch ended by stopping or starting again does not go on.
    quint64 m_run = 0;
};
