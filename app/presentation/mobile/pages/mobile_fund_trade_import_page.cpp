#include "presentation/mobile/pages/mobile_fund_trade_import_page.h"

#include "core/utils/clock.h"
#include "core/utils/day_key.h"
#include "core/utils/money_units.h"
#include "presentation/mobile/dialogs/trade_image_recognize_dialog.h"
#include "presentation/mobile/pages/fund_trade_import_row.h"
#include "presentation/mobile/widgets/trade_import_frame.h"
#include "core/validation/recognition_limit.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kImportDayFormat = QStringLiteral("yyyy-MM-dd");

} // namespace

MobileFundTradeImportPage::MobileFundTradeImportPage(qint64 accountId, const QString &fundCode,
                                                     const QString &fundName, QWidget *parent)
    : QWidget(parent),
      m_accountId(accountId),
      m_fundCode(fundCode),
      m_fundName(fundName)
{
    setObjectName(QStringLiteral("MobileFundTradeImportPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_frame = new TradeImportFrame(
        QStringLiteral("基金交易记录BS点"), fundName + QStringLiteral(" (") + fundCode + QStringLiteral(")"),
        QStringLiteral("💡 交易记录仅在净值图表标记买入/卖出点位，不影响持仓成本、市值计算"));
    m_frame->stretchActions();
    layout->addWidget(m_frame);
    connect(m_frame->uploadButton(), &QPushButton::clicked, this, [this] { openRecognizePage(); });
    connect(m_frame->addButton(), &QPushButton::clicked, this, &MobileFundTradeImportPage::addRow);
    connect(m_frame->importButton(), &QPushButton::clicked, this, [this] { import(); });
    refresh();
}

void MobileFundTradeImportPage::addRow()
{
    appendRow(new FundTradeImportRow(
        {.tradeType = FundTradeImportRow::subscription, .date = Clock::today().toString(kImportDayFormat)}));
    refresh();
}

void MobileFundTradeImportPage::appendRow(FundTradeImportRow *row)
{
    m_rows.append(row);
    m_frame->appendRow(row);
    connect(row, &FundTradeImportRow::removeRequested, this, [this, row] { removeRow(row); });
    connect(row, &FundTradeImportRow::dayPicked, this,
            [this, row](const QDate &day) { lookUpNav(QPointer(row), day); });
}

void MobileFundTradeImportPage::removeRow(FundTradeImportRow *row)
{
    m_rows.removeOne(row);
    row->hide();
    row->deleteLater();
    refresh();
}

void MobileFundTradeImportPage::refresh()
{
    m_frame->setRowCount(rowCount());
    m_frame->setImporting(m_importing);
}

void MobileFundTradeImportPage::applyResult(const QJsonObject &reply)
{
    int added = 0;
    const RecognitionLimit::Taken taken
        = RecognitionLimit::take(reply.value(QStringLiteral("records")).toArray());
    for (const QJsonValue &record : taken.rows) {
        if (!record.isObject())
            continue;
        if (const std::optional<FundTradeImportRow::Draft> draft = FundTradeImportRow::fromRecognised(record.toObject())) {
            appendRow(new FundTradeImportRow(*draft));
            ++added;
        }
    }
    refresh();
    m_frame->showMessage(RecognitionLimit::withDropped(
        added > 0 ? QStringLiteral("已回填 %1 条交易记录，请核对后导入").arg(added)
                  : QStringLiteral("未识别到交易记录"),
        taken.dropped));
}

// A reply counts only while its row still stands on the asked day with the NAV it had when asked: a
// late answer for an earlier pick, or one that comes after the user typed a NAV, is dropped.
QCoro::Task<> MobileFundTradeImportPage::lookUpNav(QPointer<FundTradeImportRow> row, QDate day)
{
    if (!row)
        co_return;
    const QString askedDay = day.toString(kImportDayFormat);
    const QString navWhenAsked = row->navText();
    QPointer guard(this);
    QCoro::Task<ApiResult<std::optional<QJsonObject>>> asking =
        m_api.getFundNav(m_fundCode, DayKey::of(day));
    const ApiResult<std::optional<QJsonObject>> record = co_await std::move(asking);
    if (!guard || !isVisible())
        co_return;
    if (!row || !m_rows.contains(row.data()) || row->date() != askedDay || row->navText() != navWhenAsked)
        co_return;
    if (!record) {
        m_frame->showMessage(QStringLiteral("获取净值失败，请手动填写"));
        co_return;
    }
    const double nav
        = record->has_value() ? MoneyUnits::toUnits((*record)->value(QStringLiteral("nav")).toDouble()) : 0.0;
    if (nav <= 0) {
        m_frame->showMessage(QStringLiteral("未获取到该日期净值，请手动填写"));
        co_return;
    }
    const QString navText = QString::number(nav, 'f', 4);
    row->setNavText(navText);
    m_frame->showMessage(QStringLiteral("已获取 ") + askedDay + QStringLiteral(" 净值 ") + navText);
}

QCoro::Task<> MobileFundTradeImportPage::openRecognizePage()
{
    QPointer guard(this);
    QCoro::Task<std::optional<QJsonObject>> recognizing =
        TradeImageRecognizeDialog::forFund(this, m_api, m_accountId, m_fundCode, m_fundName);
    const std::optional<QJsonObject> reply = co_await std::move(recognizing);
    if (!guard || !reply)
        co_return;
    applyResult(*reply);
}

QCoro::Task<> MobileFundTradeImportPage::import()
{
    if (m_importing)
        co_return;
    std::optional<QList<OrderedJsonObject>> items = m_frame->importItems(m_rows);
    if (!items)
        co_return;
    m_importing = true;
    refresh();
    QPointer guard(this);
    QCoro::Task<ApiResult<bool>> sending = m_api.fundImport(m_accountId, m_fundCode, m_fundName, *items);
    const ApiResult<bool> sent = co_await std::move(sending);
    if (!guard || !isVisible())
        co_return;
    if (m_frame->reportImport(this, sent))
        co_return;
    m_importing = false;
    refresh();
}
