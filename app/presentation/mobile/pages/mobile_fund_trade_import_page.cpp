#include "presentation/mobile/pages/mobile_fund_trade_import_page.h"

#include "core/utils/date_utils.h"
#include "core/utils/day_key.h"
#include "core/utils/money_units.h"
#include "presentation/mobile/dialogs/trade_image_recognize_dialog.h"
#include "presentation/mobile/pages/fund_trade_import_row.h"
#include "presentation/mobile/rules/fund_code_check.h"
#include "presentation/mobile/widgets/trade_import_frame.h"
#include "core/formatting/filled_figure.h"
#include "core/validation/recognition_limit.h"

#include <QDate>
#include <QHash>
#include <QJsonObject>

MobileFundTradeImportPage::MobileFundTradeImportPage(qint64 accountId, const QString &fundCode,
                                                     const QString &fundName, QWidget *parent)
    : TradeImportPage(accountId, fundCode, fundName,
                      {QStringLiteral("基金交易记录BS点"),
                       QStringLiteral("💡 交易记录仅在净值图表标记买入/卖出点位，不影响持仓成本、市值计算"),
                       QStringLiteral("已回填")},
                      parent)
{
    setObjectName(QStringLiteral("MobileFundTradeImportPage"));
    frame()->stretchActions();
    refresh();
}

TradeImportRow *MobileFundTradeImportPage::blankRow(const QString &today) const
{
    return new FundTradeImportRow({.tradeType = FundTradeImportRow::subscription, .date = today});
}

std::optional<TradeImportPage::WaitingRow> MobileFundTradeImportPage::recognisedRow(const QJsonObject &record) const
{
    const std::optional<FundTradeImportRow::Draft> draft = FundTradeImportRow::fromRecognised(record);
    if (!draft)
        return std::nullopt;
    return waitingRow<FundTradeImportRow>(*draft, draft->tradeType);
}

// The upload button keeps its text: the modal dialog covers the page while it is open.
QCoro::Task<std::optional<QJsonObject>> MobileFundTradeImportPage::recognise()
{
    return TradeImageRecognizeDialog::forFund(this, reads(), accountId(), code(), name());
}

// A screenshot may list other funds' trades beside this fund's: a row whose own code is another fund
// the search knows is left out, and said so, rather than recorded as this fund's. Each code is asked
// once; the asking stops when the page goes.
QCoro::Task<TradeImportPage::Screened> MobileFundTradeImportPage::screen(QJsonArray records)
{
    QPointer guard(this);
    QHash<QString, bool> another;
    QStringList leftOutCodes;
    Screened screened;
    int leftOut = 0;
    for (const QJsonValue &record : records) {
        const QString recognised = FundCodeCheck::text(record.toObject().value(QStringLiteral("fundCode")));
        const QString bare = FundCodeCheck::bare(recognised);
        if (!another.contains(bare)) {
            QCoro::Task<bool> checking = FundCodeCheck::isAnotherFund(reads(), accountId(), code(), recognised);
            const bool found = co_await std::move(checking);
            if (!guard)
                co_return Screened{};
            another.insert(bare, found);
            if (found)
                leftOutCodes.append(recognised);
        }
        if (another.value(bare)) {
            ++leftOut;
            continue;
        }
        screened.records.append(record);
    }
    screened.leftOut = FundCodeCheck::leftOutText(leftOut, leftOutCodes);
    co_return screened;
}

QCoro::Task<ApiResult<bool>> MobileFundTradeImportPage::send(QList<OrderedJsonObject> items)
{
    return api().fundImport(accountId(), code(), name(), items);
}

void MobileFundTradeImportPage::rowAdded(TradeImportRow *row)
{
    auto *fundRow = static_cast<FundTradeImportRow *>(row);
    connect(fundRow, &FundTradeImportRow::dayPicked, this,
            [this, fundRow](const QDate &day) { lookUpNav(QPointer(fundRow), day); });
}

// A reply counts only while its row still stands on the asked day with the NAV it had when asked: a
// late answer for an earlier pick, or one that comes after the user typed a NAV, is dropped.
QCoro::Task<> MobileFundTradeImportPage::lookUpNav(QPointer<FundTradeImportRow> row, QDate day)
{
    if (!row)
        co_return;
    const QString askedDay = day.toString(DateUtils::dayFormat);
    const QString navWhenAsked = row->navText();
    QPointer guard(this);
    QCoro::Task<ApiResult<std::optional<QJsonObject>>> asking
        = reads().readingFor(*row).getFundNav(code(), DayKey::of(day));
    const ApiResult<std::optional<QJsonObject>> record = co_await std::move(asking);
    if (!guard || !isVisible())
        co_return;
    if (!row || !holds(row.data()) || row->date() != askedDay || row->navText() != navWhenAsked)
        co_return;
    if (!record) {
        frame()->showMessage(QStringLiteral("获取净值失败，请手动填写"));
        co_return;
    }
    const double nav
        = record->has_value() ? MoneyUnits::toUnits((*record)->value(QStringLiteral("nav")).toDouble()) : 0.0;
    if (nav <= 0) {
        frame()->showMessage(QStringLiteral("未获取到该日期净值，请手动填写"));
        co_return;
    }
    const QString navText = FilledFigure::text(nav, 4, FilledFigure::Zeros::Kept);
    row->setNavText(navText);
    frame()->showMessage(QStringLiteral("已获取 ") + askedDay + QStringLiteral(" 净值 ") + navText);
}
