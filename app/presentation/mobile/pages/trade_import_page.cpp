#include "presentation/mobile/pages/trade_import_page.h"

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

TradeImportPage::TradeImportPage(qint64 accountId, const QString &code, const QString &name,
                                 const Wording &wording, QWidget *parent)
    : QWidget(parent),
      m_accountId(accountId),
      m_code(code),
      m_name(name),
      m_added(wording.added),
      m_reads(m_api.readingFor(*this))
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

void TradeImportPage::rowAdded(TradeImportRow *) {}

void TradeImportPage::refresh()
{
    m_frame->setRowCount(rowCount());
    m_frame->setImporting(m_importing);
}

void TradeImportPage::addRow()
{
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

void TradeImportPage::removeRow(TradeImportRow *row)
{
    m_rows.removeOne(row);
    row->hide();
    row->deleteLater();
    refresh();
}

QCoro::Task<TradeImportPage::Screened> TradeImportPage::screen(QJsonArray records)
{
    co_return Screened{std::move(records), {}};
}

void TradeImportPage::applyResult(const Screened &screened, int dropped)
{
    int added = 0;
    for (const QJsonValue &record : screened.records) {
        if (!record.isObject())
            continue;
        if (TradeImportRow *row = recognisedRow(record.toObject())) {
            appendRow(row);
            ++added;
        }
    }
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
        taken = RecognitionLimit::take(reply->value(QStringLiteral("records")).toArray());
        QCoro::Task<Screened> screening = screen(taken.rows);
        screened = co_await std::move(screening);
        if (!guard)
            co_return;
    }
    m_recognizing = false;
    refresh();
    if (screened)
        applyResult(*screened, taken.dropped);
}

QCoro::Task<> TradeImportPage::import()
{
    if (m_importing)
        co_return;
    std::optional<QList<OrderedJsonObject>> items = m_frame->importItems(m_rows);
    if (!items)
        co_return;
    m_importing = true;
    refresh();
    QPointer guard(this);
    QCoro::Task<ApiResult<bool>> sending = send(*items);
    const ApiResult<bool> sent = co_await std::move(sending);
    if (!guard || !isVisible())
        co_return;
    if (m_frame->reportImport(this, sent))
        co_return;
    m_importing = false;
    refresh();
}
