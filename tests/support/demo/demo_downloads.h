#pragma once

#include "support/fake_reply.h"
#include "support/recorded_request.h"

#include <QByteArray>
#include <QString>

class DemoStore;
class FakeJournalServer;

// The files the demo hands out besides the journal: the AI tool client's archive (a small script that
// prints its version, packed here) and, when asked for, an update archive announced as a newer version,
// both with their SHA-256 in the remote configuration. Ranges are served, so a resumed download works.
class DemoDownloads
{
public:
    // `updateZip` may be empty: no update is offered.
    bool load(const QString &updateZip, QString *error);
    void install(FakeJournalServer &server);
    // Puts the addresses (under `origin`) and hashes into the configuration, and `version` as the latest;
    // the update archive's address only when there is one.
    void announce(DemoStore &store, const QString &origin, const QString &version) const;

private:
    static FakeReply serve(const QByteArray &bytes, const RecordedRequest &request);

    QByteArray m_mcpArchive;
    QByteArray m_update;
};
