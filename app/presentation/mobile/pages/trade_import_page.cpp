/*
 * Runs a page that gathers past trades, typed or recognised from an image, and sends them in one
 * request. Recognised records pass through screen(), become waiting trades and turn into row
 * widgets in batches. The trades therefore live in two lists read in sequence, m_rows and then
 * m_waiting, and counts, types and import indexes span both. m_recognizing and m_importing each
 * keep their request from starting twice, and the coroutines check after a wait that the page
 * still exists before they touch it.
 */
#include "presentation/mobile/pages/trade_import_page.h"

#include "core/utils/batches_per_turn.h"
#include "core/utils/clock.h"
#include "core/utils/date_utils.h"
#include "presentation/mobile/pages/trade_import_row.h"
#include "presentation/mobile/widgets/trade_import_frame.h"
#include "core/validation/recognition_limit.h"
#include "shared/widgets/platform_button.h"

#include <QJsonArray>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

// m_reads is made from m_api, so m_api has to stay declared before it. The batch callback uses
// m_frame, which is set only in the body, so no batch may start earlier.
TradeImportPage::TradeImportPage(qint64 accountId, const QString &code, const QString &name,
                                 const Wording &wording, QWidget *parent)
    : QWidget(parent),
      m_accountId(accountId),
      m_code(code),
      m_name(name),
      m_added(wording.added),
      m_reads(m_api.readingFor(*this)),
      m_rowBatches(new BatchesPerTurn(rowsPerTurn, [this](qsizetype count) { return makeWaitingRows(count); }, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_frame = new TradeImportFrame(wording.title, name + QStringLiteral(" (") + code + QStringLiteral(")"),
                                   wording.hint);
    layout->addWidget(m_frame);
    connect(m_frame->uploadButton(), &QPushButton::clicked, this, [this] { pickImageAndRecognize(); });
    connect(m_frame->addButton(), &QPushButton::clicked, this, &TradeImportPage::addRow);
    m_frame->importButton()->setOnPressed([this] { import(); });
}

bool TradeImportPage::holds(const TradeImportRow *row) const
{
    return m_rows.contains(row);
}

QList<int> TradeImportPage::types() const
{
    QList<int> types;
    types.reserve(rowCount());
    for (const TradeImportRow *row : m_rows)
        types.append(row->type());
    // Waiting trades come after the rows, the same order importItemAt() counts in.
    for (const WaitingRow &waiting : m_waiting)
        types.append(waiting.type);
    return types;
}

// Does nothing unless a page overrides it; appendRow() calls it last, when the row is already
// listed and connected.
void TradeImportPage::rowAdded(TradeImportRow *) {}

void TradeImportPage::refresh()
{
    m_frame->setRowCount(rowCount());
    m_frame->setImporting(m_importing);
}

void TradeImportPage::addRow()
{
    // A blank row joins m_rows at once, so one added while recognised trades still wait stands
    // before the rows made later.
    appendRow(blankRow(Clock::today().toString(DateUtils::dayFormat)));
    refresh();
}

void TradeImportPage::appendRow(TradeImportRow *row)
{
    m_rows.append(row);
    m_frame->appendRow(row);
    connect(row, &TradeImportRow::changed, this, &TradeImportPage::refresh);
    connect(row, &TradeImportRow::removeRequested, this, [this, row] { removeRow(row); });
    rowAdded(row);
}

// The rows of the next `count` waiting trades, a batch now and a batch per turn after: the user sees and
// edits the first while the others are made. Whether any trade still waits for its row.
bool TradeImportPage::makeWaitingRows(qsizetype count)
{
    // Each trade moves from the front of m_waiting to the end of m_rows, so the total stays the
    // same. With 23 waiting and a count of 10, three calls make 10, 10 and 3 rows, and only the
    // third returns false.
    for (qsizetype made = 0; made < count && !m_waiting.isEmpty(); ++made)
        appendRow(m_waiting.takeFirst().make(m_frame->rowParent()));
    refresh();
    return !m_waiting.isEmpty();
}

// A page closed or put out of sight makes no rows; shown again, it makes the rest.
void TradeImportPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_waiting.isEmpty())
        m_rowBatches->startNextTurn();
}

void TradeImportPage::hideEvent(QHideEvent *event)
{
    m_rowBatches->stop();
    QWidget::hideEvent(event);
}

void TradeImportPage::removeRow(TradeImportRow *row)
{
    m_rows.removeOne(row);
    row->hide();
    // The row's own signal leads here, so deleting it at once would destroy the sender while it is
    // still emitting. Hiding it first takes it out of sight before the event loop deletes it.
    row->deleteLater();
    refresh();
}

QCoro::Task<TradeImportPage::Screened> TradeImportPage::screen(QJsonArray records)
{
    co_return Screened{std::move(records), {}};
}

// The recognised trades follow the rows there are, and those still to be made; their rows come a batch
// now and a batch per turn.
void TradeImportPage::applyResult(const Screened &screened, int dropped)
{
    int added = 0;
    for (const QJsonValue &record : screened.records) {
        if (!record.isObject())
            continue;
        // A record that cannot be read is skipped and not counted, so the message gives the number
        // of trades taken.
        if (std::optional<WaitingRow> row = recognisedRow(record.toObject())) {
            m_waiting.append(std::move(*row));
            ++added;
        }
    }
    // On a hidden page the trades just wait; showEvent() starts their batches.
    if (isVisible())
        m_rowBatches->start();
    refresh();
    QString message = added > 0 ? QStringLiteral("%1 %2 条交易记录，请核对后导入").arg(m_added).arg(added)
                                : QStringLiteral("未识别到交易记录");
    if (!screened.leftOut.isEmpty())
        message += QStringLiteral("；") + screened.leftOut;
    m_frame->showMessage(RecognitionLimit::withDropped(message, dropped));
}

// The page stays recognizing until its records are screened: the upload cannot start again meanwhile.
QCoro::Task<> TradeImportPage::pickImageAndRecognize()
{
    if (m_recognizing)
        co_return;
    // Set before the first wait, so a second click during the dialog or the screening returns at
    // once.
    m_recognizing = true;
    refresh();
    QPointer guard(this);
    QCoro::Task<std::optional<QJsonObject>> recognizing = recognise();
    const std::optional<QJsonObject> reply = co_await std::move(recognizing);
    if (!guard)
        co_return;
    std::optional<Screened> screened;
    RecognitionLimit::Taken taken;
    if (reply) {
        // toArray() gives an empty array when the reply holds no list of records.
        taken = RecognitionLimit::take(reply->value(QStringLiteral("records")).toArray());
        QCoro::Task<Screened> screening = screen(taken.rows);
        screened = co_await std::move(screening);
        if (!guard)
            co_return;
    }
    // Reached without a reply too, so closing the dialog lets the user upload again.
    m_recognizing = false;
    refresh();
    if (screened)
        applyResult(*screened, taken.dropped);
}

// The rows first, then the trades still waiting for theirs: the order the list shows once they are made.
std::expected<OrderedJsonObject, QString> TradeImportPage::importItemAt(qsizetype index) const
{
    // Generic because a row and a WaitingRow are different types that are both asked through
    // problem() and importItem().
    const auto read = [](const auto &row) -> std::expected<OrderedJsonObject, QString> {
        if (const std::optional<QString> problem = row.problem())
            return std::unexpected(*problem);
        return row.importItem();
    };
    if (index < m_rows.size())
        return read(*m_rows.at(index));
    // With 3 rows and 2 waiting trades, index 4 reads waiting trade 1.
    return read(m_waiting.at(index - m_rows.size()));
}

QCoro::Task<> TradeImportPage::import()
{
    if (m_importing)
        co_return;
    std::optional<QList<OrderedJsonObject>> items
        = m_frame->importItems(rowCount(), [this](qsizetype index) { return importItemAt(index); });
    // Nothing has been sent and m_importing is still unset, so the button can be pressed again.
    if (!items)
        co_return;
    m_importing = true;
    refresh();
    QPointer guard(this);
    QCoro::Task<ApiResult<bool>> sending = send(*items);
    const ApiResult<bool> sent = co_await std::move(sending);
    if (!guard || !isVisible())
        co_return;
    // When this returns true m_importing stays set and no second import can start from the page;
    // otherwise it is cleared for another try.
    if (m_frame->reportImport(this, sent))
        co_return;
    m_importing = false;
    refresh();
}
