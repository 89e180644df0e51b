#include "core/utils/batches_per_turn.h"

#include <QTimer>

#include <algorithm>

BatchesPerTurn::BatchesPerTurn(qsizetype size, Batch batch, QObject *owner)
    : QObject(owner), m_size(std::max<qsizetype>(1, size)), m_batch(std::move(batch)), m_turn(new QTimer(this))
{
    // A timer of no interval fires once the events already posted (the layout and paint of the batch
    // before) have been handled: one batch per turn, the window drawn between them.
    m_turn->setSingleShot(true);
    m_turn->setInterval(0);
    connect(m_turn, &QTimer::timeout, this, &BatchesPerTurn::nextTurn);
}

void BatchesPerTurn::setSize(qsizetype size)
{
    m_size = std::max<qsizetype>(1, size);
}

void BatchesPerTurn::start()
{
    stop();
    runBatch(End::Later);
}

void BatchesPerTurn::startNextTurn()
{
    if (!m_turn->isActive())
        m_turn->start();
}

bool BatchesPerTurn::batchNow(qsizetype size)
{
    stop();
    return m_batch(size > 0 ? size : m_size);
}

void BatchesPerTurn::finish()
{
    if (!m_turn->isActive())
        return;
    m_turn->stop();
    const quint64 run = m_run;
    bool more = true;
    while (more && run == m_run)
        more = m_batch(m_size);
    if (run == m_run)
        endLater();
}

void BatchesPerTurn::stop()
{
    ++m_run;
    m_turn->stop();
}

bool BatchesPerTurn::isRunning() const
{
    return m_turn->isActive();
}

void BatchesPerTurn::nextTurn()
{
    runBatch(End::Now);
}

// One batch of the run under way, the next one due at the next turn while work is left. A batch that ended
// its run or began another leaves that run to itself.
void BatchesPerTurn::runBatch(End end)
{
    const quint64 run = m_run;
    const bool more = m_batch(m_size);
    if (run != m_run)
        return;
    if (more)
        m_turn->start();
    else if (end == End::Now)
        emit ended();
    else
        endLater();
}

void BatchesPerTurn::endLater()
{
    QMetaObject::invokeMethod(
        this,
        [this, run = m_run] {
            if (run == m_run)
                emit ended();
        },
        Qt::QueuedConnection);
}
