#pragma once

#include <QJsonObject>
#include <QStringList>
#include <QWidget>

// The summary of a delivery-note import: the format the server recognised, the counts of rows, and
// the first warnings.
class ImportResultCard : public QWidget
{
    Q_OBJECT
public:
    static constexpr int shownWarnings = 10;

    // `summary` as ApiService::parseImportResult gives it.
    explicit ImportResultCard(const QJsonObject &summary, QWidget *parent = nullptr);

    // The warning lines shown: the first ten as "  - " and the text, then how many more there are.
    static QStringList warningLines(const QStringList &warnings);
};
