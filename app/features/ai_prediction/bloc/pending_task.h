#pragma once

#include <QString>

// One forecast task the application follows, under its key "market:code" in AiTaskTable.
struct PendingTask
{
    QString taskId;
    QString stockCode;
    QString stockName;
    QString market;
    QString status;
    qint64 queuePosition = 0;
    QString message;
    // Its dialog closed while it ran: the background poll follows it.
    bool background = false;
    // Its finished forecast has been handled; set before any further wait so that one notice at most comes.
    bool notified = false;

    bool isActive() const { return status == QStringLiteral("queued") || status == QStringLiteral("processing"); }
    bool isDone() const { return status == QStringLiteral("done"); }
    bool isFailed() const { return status == QStringLiteral("failed"); }
};
