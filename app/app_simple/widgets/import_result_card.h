#pragma once

#include <QJsonObject>
#include <QStringList>
#include <QWidget>

class ImportWarningModel;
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

    // `summary` as ApiService::parseImportResult gives it, its warnings read by warningsOf. Made in
    // `parent`, where it stays: the list of warnings lays out its rows once the card is in place, since a
    // move into a styled widget lays them all out again (a pass over every row, hundreds of thousands).
    ImportResultCard(const QJsonObject &summary, QStringList warnings, QWidget *parent);

    // The warnings of `summary` as texts: for a worker, as hundreds of thousands of them take a while.
    static QStringList warningsOf(const QJsonObject &summary);

    // Every warning of the summary, as the server wrote it.
    QStringList warnings() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWarnings(QVBoxLayout *layout);
    void copyAllWarnings();
    void copySelectedWarnings();

    ImportWarningModel *m_model = nullptr;
    QListView *m_warnings = nullptr;
};
