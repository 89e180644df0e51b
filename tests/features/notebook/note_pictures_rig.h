#pragma once

#include "features/notebook/presentation/enlightenment_diary_page.h"
#include "shared/rich_text/diary_image_embed_builder.h"
#include "shared/rich_text/diary_image_loader.h"
#include "shared/rich_text/rich_text_controller.h"
#include "support/journal_server_fixture.h"
#include "support/large_pictures.h"
#include "support/test_wait.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <memory>

// 悟道笔记 with notes of pictures, against the fake journal server, which serves each picture at an address
// of its own. The notebook's loader reads each address once while the notebook is open: a picture shown in
// one note is shown at once in the next note that has it too.
class NotePicturesRig
{
public:
    // A progressive JPEG of 7000 x 7000, as a camera's photo: read, its coefficients take about 150 MB.
    static QByteArray progressivePhoto()
    {
        static const QByteArray bytes = LargePictures::jpegInQuarters(
            QSize(7000, 7000),
            {QColor(200, 40, 40), QColor(40, 200, 40), QColor(40, 40, 200), QColor(220, 220, 60)}, true);
        return bytes;
    }

    bool start()
    {
        if (!m_fixture.start())
            return false;
        server().setReply("GET", JournalServerFixture::api("/enlightenment/diary/directory/list"),
                          FakeReply::envelope(QJsonArray{}));
        server().setHandler("GET", JournalServerFixture::api("/enlightenment/diary/list"),
                            [this](const RecordedRequest &) { return FakeReply::envelope(m_notes); });
        server().setPrefixHandler("GET", picturesPrefix(), [this](const RecordedRequest &request) {
            return FakeReply::raw(200, m_stored.value(request.path.mid(picturesPrefix().size())),
                                  "image/jpeg");
        });
        return true;
    }

    QString errorString() const { return m_fixture.errorString(); }
    FakeJournalServer &server() { return *m_fixture.server; }

    // Serves a picture at an address of its own, which it gives.
    QString addPicture(const QByteArray &bytes)
    {
        const QString name = QStringLiteral("p%1.jpg").arg(m_stored.size() + 1);
        m_stored.insert(name, bytes);
        return m_fixture.server->baseOrigin() + picturesPrefix() + name;
    }

    // Lists a note of the pictures at these addresses, one after the other, before the notebook opens; its
    // id.
    qint64 addNote(const QStringList &addresses)
    {
        const qint64 id = m_notes.size() + 1;
        m_notes.append(note(id, addresses));
        return id;
    }

    // The notebook in a window of its own, showing its notes; false when they never loaded.
    bool openNotebook()
    {
        host = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(host.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new EnlightenmentDiaryPage(7));
        host->resize(1100, 700);
        host->show();
        return TestWait::until("the notebook loading its notes", [this] {
            return !page()->isLoading() && page()->diaries().size() == m_notes.size();
        });
    }

    EnlightenmentDiaryPage *page() const { return host->findChild<EnlightenmentDiaryPage *>(); }
    DiaryImageLoader *loader() const
    {
        return DiaryImageEmbedBuilder::of(page()->controller()->document())->loader();
    }

    bool isLoaded(const QString &address) const
    {
        return loader()->picture(address).status == DiaryImageLoader::Status::Loaded;
    }
    int loadedCount(const QStringList &addresses) const
    {
        return int(std::count_if(addresses.begin(), addresses.end(),
                                 [this](const QString &one) { return isLoaded(one); }));
    }

    std::unique_ptr<QWidget> host;

private:
    static QString picturesPrefix() { return JournalServerFixture::api("/uploads/"); }

    static QJsonObject note(qint64 id, const QStringList &addresses)
    {
        QJsonArray operations;
        for (const QString &one : addresses)
            operations.append(QJsonObject{{"insert", QJsonObject{{"image", one}}}});
        operations.append(QJsonObject{{"insert", "\n"}});
        return {{"id", id},
                {"directoryId", QJsonValue::Null},
                {"title", "大图"},
                {"content", QString::fromUtf8(QJsonDocument(operations).toJson(QJsonDocument::Compact))},
                {"diaryDate", QDateTime(QDate(2026, 12, int(id)), QTime(20, 0)).toMSecsSinceEpoch()},
                {"dateStr", QStringLiteral("2026-12-%1").arg(id, 2, 10, QLatin1Char('0'))},
                {"stocks", QJsonArray{}},
                {"isPinned", 0}};
    }

    JournalServerFixture m_fixture;
    QHash<QString, QByteArray> m_stored;
    QJsonArray m_notes;
};
