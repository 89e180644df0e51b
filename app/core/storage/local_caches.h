#pragma once

#include "core/storage/box_store.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class SecureStore;

// The four local boxes and the caches kept in two of them: daily k-line rows per stock and per
// off-exchange fund, and the AI forecast of a stock for the current day. The caches only save
// work, so when the boxes cannot be opened everything here keeps working as an empty cache that
// ignores writes (the forecasts of this run are still remembered in memory).
class LocalCaches
{
public:
    static QString accountConfigBox() { return QStringLiteral("account_config"); }
    static QString deliveryNoteDraftBox() { return QStringLiteral("delivery_note_draft"); }
    static QString kLineBox() { return QStringLiteral("kline_data_cache"); }
    static QString predictionBox() { return QStringLiteral("prediction_cache"); }
    static QString boxKeyName() { return QStringLiteral("box_encryption_key"); }
    static QString storeFileName() { return QStringLiteral("vornic_boxes.sqlite"); }

    LocalCaches();
    ~LocalCaches();

    // Opens the store in the folder and the four boxes with the key kept in the secure store.
    // Never fails: on any problem no box is open for the rest of the run.
    QCoro::Task<> openBoxes(std::shared_ptr<SecureStore> secrets, QString folder);
    bool hasBoxes() const { return m_store != nullptr; }
    void closeBoxes();

    void saveKLineData(const QString &code, const QList<QJsonObject> &rows);
    std::optional<QList<QJsonObject>> kLineData(const QString &code) const;
    void clearKLineData(const QString &code);

    void saveFundKLineData(const QString &code, const QList<QJsonObject> &rows);
    std::optional<QList<QJsonObject>> fundKLineData(const QString &code, bool freshOnly) const;

    void savePrediction(const QString &code, const QJsonObject &payload);
    std::optional<QJsonObject> prediction(const QString &code);
    void deletePrediction(const QString &code);

    // Empties the memory forecasts and every open box; false at the first box that failed to clear.
    bool clearAll();

private:
    struct MemoryForecast
    {
        QString date;
        QJsonObject data;
    };

    static QCoro::Task<std::optional<QByteArray>> boxEncryptionKey(std::shared_ptr<SecureStore> secrets);
    LocalBox *openEncryptedBox(const QString &name, const BoxCipher &cipher);
    bool openAll(const BoxCipher &cipher);
    bool startAfresh(const BoxCipher &cipher);

    std::unique_ptr<BoxStore> m_store;
    LocalBox *m_accountConfig = nullptr;
    LocalBox *m_deliveryNoteDraft = nullptr;
    LocalBox *m_kLines = nullptr;
    LocalBox *m_predictions = nullptr;
    QHash<QString, MemoryForecast> m_memoryForecasts;
};
