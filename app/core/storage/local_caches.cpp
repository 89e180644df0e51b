#include "core/storage/local_caches.h"

#include "core/platform/secure_store.h"
#include "core/utils/clock.h"
#include "core/utils/diagnostics.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

#include <openssl/rand.h>

namespace {

const QString fundKeyPrefix = QStringLiteral("fund_kline_");

// The caches' day form, "yyyy-MM-dd" on the local clock.
QString todayText()
{
    return Clock::today().toString(Qt::ISODate);
}

QByteArray compactJson(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QJsonArray arrayOf(const QList<QJsonObject> &rows)
{
    QJsonArray array;
    for (const QJsonObject &row : rows)
        array.append(row);
    return array;
}

std::optional<QList<QJsonObject>> rowsOf(const QJsonArray &array)
{
    QList<QJsonObject> rows;
    rows.reserve(array.size());
    for (const QJsonValue &row : array) {
        if (!row.isObject())
            return std::nullopt;
        rows.append(row.toObject());
    }
    return rows;
}

std::optional<QJsonObject> objectOf(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

} // namespace

LocalCaches::LocalCaches() = default;

LocalCaches::~LocalCaches() = default;

QCoro::Task<> LocalCaches::openBoxes(std::shared_ptr<SecureStore> secrets, QString folder)
{
    closeBoxes();
    if (folder.isEmpty()) {
        qCWarning(lcDiag) << "[Boxes] no documents folder; running without local boxes";
        co_return;
    }
    // The key is asked for first: the secure store answers while the store file opens.
    QCoro::Task<std::optional<QByteArray>> keyRead = boxEncryptionKey(std::move(secrets));
    std::unique_ptr<BoxStore> store = BoxStore::open(QDir(folder).filePath(storeFileName()));
    const auto key = co_await std::move(keyRead);
    if (!store) {
        qCWarning(lcDiag) << "[Boxes] store unavailable; running without local boxes";
        co_return;
    }
    const auto cipher = key ? BoxCipher::fromKey(*key) : std::nullopt;
    if (!cipher) {
        qCWarning(lcDiag) << "[Boxes] no usable box key; running without local boxes";
        co_return;
    }
    m_store = std::move(store);
    bool opened = openAll(*cipher);
    if (!opened && m_store->isDamaged())
        opened = startAfresh(*cipher);
    if (!opened) {
        qCWarning(lcDiag) << "[Boxes] a box did not open; running without local boxes";
        closeBoxes();
    }
}

// A file whose header reads but whose pages do not is a cache gone bad, as an unreadable file is:
// it is set aside and the boxes start empty in a new one.
bool LocalCaches::startAfresh(const BoxCipher &cipher)
{
    qCWarning(lcDiag) << "[Boxes] store file damaged, starting a new one";
    const QString filePath = m_store->filePath();
    closeBoxes();
    BoxStore::setAside(filePath);
    m_store = BoxStore::open(filePath);
    return m_store && openAll(cipher);
}

// The key is drawn once and kept in the secure store; a stored text that is not Base64 of 32 bytes
// is not replaced, so that a passing fault never destroys a good key.
QCoro::Task<std::optional<QByteArray>> LocalCaches::boxEncryptionKey(std::shared_ptr<SecureStore> secrets)
{
    const SecureStore::ReadResult stored = co_await secrets->read(boxKeyName());
    if (stored.status == SecureStore::Status::Failed)
        co_return std::nullopt;
    if (stored.status == SecureStore::Status::Ok && !stored.value.isEmpty()) {
        const auto decoded = QByteArray::fromBase64Encoding(stored.value.toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            co_return std::nullopt;
        co_return *decoded;
    }
    QByteArray key(BoxCipher::keySize, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char *>(key.data()), int(key.size())) != 1)
        co_return std::nullopt;
    const SecureStore::Status written = co_await secrets->write(boxKeyName(), QString::fromLatin1(key.toBase64()));
    if (written != SecureStore::Status::Ok)
        co_return std::nullopt;
    co_return key;
}

// A box that does not open with the key (for instance after the key was lost and drawn anew) is
// deleted and made again, empty.
LocalBox *LocalCaches::openEncryptedBox(const QString &name, const BoxCipher &cipher)
{
    if (LocalBox *box = m_store->openBox(name, cipher))
        return box;
    m_store->deleteBox(name);
    return m_store->openBox(name, cipher);
}

bool LocalCaches::openAll(const BoxCipher &cipher)
{
    m_accountConfig = openEncryptedBox(accountConfigBox(), cipher);
    if (!m_accountConfig)
        return false;
    m_deliveryNoteDraft = openEncryptedBox(deliveryNoteDraftBox(), cipher);
    if (!m_deliveryNoteDraft)
        return false;
    m_kLines = m_store->openBox(kLineBox());
    if (!m_kLines)
        return false;
    m_predictions = m_store->openBox(predictionBox());
    return m_predictions != nullptr;
}

void LocalCaches::closeBoxes()
{
    m_accountConfig = nullptr;
    m_deliveryNoteDraft = nullptr;
    m_kLines = nullptr;
    m_predictions = nullptr;
    m_store.reset();
}

void LocalCaches::saveKLineData(const QString &code, const QList<QJsonObject> &rows)
{
    if (m_kLines)
        m_kLines->put(code, QJsonDocument(arrayOf(rows)).toJson(QJsonDocument::Compact));
}

std::optional<QList<QJsonObject>> LocalCaches::kLineData(const QString &code) const
{
    if (!m_kLines)
        return std::nullopt;
    const auto text = m_kLines->value(code);
    if (!text)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*text, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    return rowsOf(document.array());
}

void LocalCaches::clearKLineData(const QString &code)
{
    if (m_kLines)
        m_kLines->remove(code);
}

void LocalCaches::saveFundKLineData(const QString &code, const QList<QJsonObject> &rows)
{
    if (!m_kLines)
        return;
    const QJsonObject entry{{QStringLiteral("date"), todayText()}, {QStringLiteral("data"), arrayOf(rows)}};
    m_kLines->put(fundKeyPrefix + code, compactJson(entry));
}

std::optional<QList<QJsonObject>> LocalCaches::fundKLineData(const QString &code, bool freshOnly) const
{
    if (!m_kLines)
        return std::nullopt;
    const auto text = m_kLines->value(fundKeyPrefix + code);
    if (!text)
        return std::nullopt;
    const auto entry = objectOf(*text);
    if (!entry)
        return std::nullopt;
    if (freshOnly && entry->value(QStringLiteral("date")) != QJsonValue(todayText()))
        return std::nullopt;
    const QJsonValue data = entry->value(QStringLiteral("data"));
    if (!data.isArray())
        return std::nullopt;
    return rowsOf(data.toArray());
}

void LocalCaches::savePrediction(const QString &code, const QJsonObject &payload)
{
    const QString today = todayText();
    m_memoryForecasts.insert(code, MemoryForecast{today, payload});
    if (!m_predictions)
        return;
    const QJsonObject entry{{QStringLiteral("date"), today}, {QStringLiteral("prediction"), payload}};
    m_predictions->put(code, compactJson(entry));
}

// A forecast is good only on the day it was stored. Past days' memory entries are dropped when
// met; past days' box entries stay until overwritten or cleared. An empty object is no forecast
// (an older version stored one for a finished task without a result): it reads as none.
std::optional<QJsonObject> LocalCaches::prediction(const QString &code)
{
    const QString today = todayText();
    const auto remembered = m_memoryForecasts.constFind(code);
    if (remembered != m_memoryForecasts.constEnd()) {
        if (remembered->date == today) {
            if (remembered->data.isEmpty())
                return std::nullopt;
            return remembered->data;
        }
        m_memoryForecasts.erase(remembered);
    }
    if (!m_predictions)
        return std::nullopt;
    const auto text = m_predictions->value(code);
    if (!text)
        return std::nullopt;
    const auto entry = objectOf(*text);
    if (!entry || entry->value(QStringLiteral("date")) != QJsonValue(today))
        return std::nullopt;
    const QJsonValue payload = entry->value(QStringLiteral("prediction"));
    if (!payload.isObject() || payload.toObject().isEmpty())
        return std::nullopt;
    m_memoryForecasts.insert(code, MemoryForecast{today, payload.toObject()});
    return payload.toObject();
}

void LocalCaches::deletePrediction(const QString &code)
{
    m_memoryForecasts.remove(code);
    if (m_predictions)
        m_predictions->remove(code);
}

bool LocalCaches::clearAll()
{
    m_memoryForecasts.clear();
    for (LocalBox *box : {m_accountConfig, m_deliveryNoteDraft, m_kLines, m_predictions}) {
        if (box && !box->clear())
            return false;
    }
    return true;
}
