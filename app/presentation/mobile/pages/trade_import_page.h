#pragma once

#include "app_simple/services/api_service.h"
#include "core/network/ordered_json_object.h"

#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>

#include <expected>
#include <functional>
#include <optional>

class BatchesPerTurn;
class TradeImportFrame;
class TradeImportRow;

// A page that brings the user's past trades of one security into the journal: rows typed in or read
// off a screenshot, checked and sent in one request. The records only mark the security's chart; the
// position's cost and value stay as they are. Closes with true after an import. The stock and the
// single-fund pages give their rows, their recognition dialog and their request.
//
// A recognition's rows are made `rowsPerTurn` at a time, one batch per turn of the event loop, the first
// at once: two hundred made together held the window's thread most of a second. A trade whose row is
// still to be made counts as a row, and an import sends it as its row would be sent. A page that is not
// shown makes no rows; it goes on when shown again.
class TradeImportPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr qsizetype rowsPerTurn = 10;

    // Every trade of the page, those whose rows are still to be made too.
    int rowCount() const { return int(m_rows.size() + m_waiting.size()); }

protected:
    struct Wording
    {
        QString title;
        QString hint;
        // How the message after a recognition says the rows were added ("已识别", "已回填").
        QString added;
    };

    TradeImportPage(qint64 accountId, const QString &code, const QString &name, const Wording &wording,
                    QWidget *parent);

    qint64 accountId() const { return m_accountId; }
    QString code() const { return m_code; }
    QString name() const { return m_name; }
    // The import is sent with api(); what the page and its rows look up is read with reads(), which stops
    // when the page goes (a row's own look-up with `reads().readingFor(*row)`, stopped when the row goes too).
    ApiService &api() { return m_api; }
    const ApiService &reads() const { return m_reads; }
    TradeImportFrame *frame() const { return m_frame; }
    TradeImportRow *rowAt(int index) const { return m_rows.value(index); }
    bool holds(const TradeImportRow *row) const;
    bool isRecognizing() const { return m_recognizing; }

    // The type of every trade, in the order of the rows, of those still to be made too.
    QList<int> types() const;

    // A recognised trade whose row is still to be made: its type, its check and its item read from what
    // was recognised, and the row made from it in the list's widget (so that its parts take the list's
    // style as they are made, not again when the row is put there).
    struct WaitingRow
    {
        int type = 0;
        std::function<TradeImportRow *(QWidget *parent)> make;
        std::function<std::optional<QString>()> problem;
        std::function<OrderedJsonObject()> importItem;
    };
    // The waiting row of a trade recognised as `draft`, read with Row's own checks.
    template <typename Row> static WaitingRow waitingRow(const typename Row::Draft &draft, int type)
    {
        return {type, [draft](QWidget *parent) { return static_cast<TradeImportRow *>(new Row(draft, parent)); },
                [draft] { return Row::problemOf(draft); }, [draft] { return Row::itemOf(draft); }};
    }

    // A row of the first type dated today ("yyyy-MM-dd").
    virtual TradeImportRow *blankRow(const QString &today) const = 0;
    // A record of the recognition's reply as a row to be made; none when it cannot be read.
    virtual std::optional<WaitingRow> recognisedRow(const QJsonObject &record) const = 0;
    // Opens the page's recognition dialog; its reply, none when it was closed otherwise.
    virtual QCoro::Task<std::optional<QJsonObject>> recognise() = 0;
    // The recognised records that the page takes, and what it says of those it leaves out (empty when
    // it leaves out none). Every record by default.
    struct Screened
    {
        QJsonArray records;
        QString leftOut;
    };
    virtual QCoro::Task<Screened> screen(QJsonArray records);
    virtual QCoro::Task<ApiResult<bool>> send(QList<OrderedJsonObject> items) = 0;
    // A row has joined the list.
    virtual void rowAdded(TradeImportRow *row);
    // Shows the rows and the state of the requests.
    virtual void refresh();

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void addRow();
    void appendRow(TradeImportRow *row);
    bool makeWaitingRows(qsizetype count);
    void removeRow(TradeImportRow *row);
    void applyResult(const Screened &screened, int dropped);
    std::expected<OrderedJsonObject, QString> importItemAt(qsizetype index) const;
    QCoro::Task<> pickImageAndRecognize();
    QCoro::Task<> import();

    qint64 m_accountId;
    QString m_code;
    QString m_name;
    QString m_added;
    ApiService m_api;
    ApiService m_reads;
    QList<TradeImportRow *> m_rows;
    // The recognised trades after the rows, in their order, whose rows are still to be made.
    QList<WaitingRow> m_waiting;
    BatchesPerTurn *m_rowBatches;
    bool m_recognizing = false;
    bool m_importing = false;
    TradeImportFrame *m_frame;
};
