#pragma once

#include <QJsonObject>
#include <QStringList>
#include <QWidget>

class QListView;
class QVBoxLayout;

// The summary of a delivery-note import: the format the server recognised, the counts of rows, and
// every warning, the only word on which rows of the user's file were not imported. The warnings are a
// list that scrolls (a view over them, which paints only the rows in view) and are copied whole with
// "复制", or the rows chosen in the list with the copy keys.
class ImportResultCard : public QWidget
{
    Q_OBJECT
public:
    // The warnings' list shows this many lines before it scrolls.
    static constexpr int warningRowsInView = 10;

    // `summary` as ApiService::parseImportResult gives it.
    explicit ImportResultCard(const QJsonObject &summary, QWidget *parent = nullptr);

    // Every warning of the summary, as the server wrote it.
    QStringList warnings() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWarnings(QVBoxLayout *layout, QStringList warnings);
    void copyAllWarnings();
    void copySelectedWarnings();

    QListView *m_warnings = nullptr;
};
