#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The journal server's store of note pictures as the rich-text editor reaches it. The editor is shared UI
// and the server client lies below it, so the client hands out this pair of operations
// (ApiService::diaryImageServer) and the editor knows nothing of the client.
struct DiaryImageServer
{
    struct Upload
    {
        // The picture's address, or none and the failure as the user is told it.
        std::optional<QString> address;
        QString failure;
    };

    std::function<QCoro::Task<Upload>(QByteArray bytes, QString fileName)> upload;
    // Completes when the server answered or gave up; the answer is not needed.
    std::function<QCoro::Task<>(QStringList urls)> remove;
};
