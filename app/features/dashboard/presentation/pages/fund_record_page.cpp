/*
 * Shows the cash records of one account in a table that can be narrowed by a search text. The bloc
 * reached through m_link is the source of the data: start subscribes to it and sends the first
 * request, and onState turns the states of this account into rows, a loading view or an error
 * view. The full list is kept in m_rows and the filtered one in m_shown, so typing in the search
 * box runs showRows again without a new request.
 */
#include "features/dashboard/presentation/pages/fund_record_page.h"

#include "shared/theme/app_theme.h"
#include "core/utils/date_utils.h"
#include "features/dashboard/bloc/dashboard_bloc.h"
#include "features/dashboard/presentation/common/dashboard_bloc_link.h"
#include "features/dashboard/presentation/common/search_box.h"
#include "domain/entities/fund_flow_type.h"
#include "core/formatting/money_text.h"
#include "shared/widgets/load_state_view.h"
#include "shared/widgets/table/adaptive_table.h"
#include "shared/widgets/text_label.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kFundRowHeight = 48;

QList<AdaptiveTableColumn<FundRecord>> columns()
{
    using Cell = FluentTableCell;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    return {
        {.header = QStringLiteral("方式"), .width = 120, .alignment = left,
         .cellBuilder = [](const FundRecord &row, int) { return Cell{.text = FundFlowType::label(row.fundType)}; }},
        {.header = QStringLiteral("金额"), .width = 150, .alignment = left,
         .cellBuilder = [](const FundRecord &row, int) { return Cell{.text = FundRecordPage::amountText(row.fundAmount)}; }},
        {.header = QStringLiteral("日期"), .width = 200, .alignment = left,
         .cellBuilder = [](const FundRecord &row, int) { return Cell{.text = DateUtils::formatUnixTimestamp(row.fundDate)}; }},
        {.header = QStringLiteral("备注"), .width = 360, .alignment = left,
         .cellBuilder = [](const FundRecord &row, int) { return Cell{.text = row.fundRemark, .toolTip = row.fundRemark}; }},
    };
}

} // namespace

FundRecordPage::FundRecordPage(qint64 accountId, QWidget *parent)
    : QWidget(parent),
      m_accountId(accountId),
      m_link(new DashboardBlocLink(this, [this](DashboardBloc &bloc) { start(bloc); })),
      m_search(new SearchBox(QStringLiteral("搜索方式 / 备注"), SearchBox::Clear::TextButton)),
      m_body(new LoadStateView),
      m_table(new AdaptiveTable<FundRecord>(columns(), kFundRowHeight))
{
    setObjectName(QStringLiteral("FundRecordPage"));
    // The retry button sends the same request as the first load; the view changes when the bloc's
    // next state arrives.
    m_body->setRetry(QStringLiteral("重试"), [this] { load(); });
    auto *empty = TextLabel::plain(QStringLiteral("暂无资金记录"));
    empty->setObjectName(QStringLiteral("emptyText"));
    empty->setAlignment(Qt::AlignCenter);
    empty->setFont(AppTheme::font(AppTheme::TextStyle::Body));
    QPalette palette = empty->palette();
    palette.setColor(QPalette::WindowText, AppTheme::secondaryText());
    empty->setPalette(palette);
    m_table->setEmptyWidget(empty);
    m_body->setContent(m_table);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(8);
    layout->addWidget(m_search);
    layout->addWidget(m_body, 1);
    connect(m_search, &SearchBox::searchChanged, this, [this] { showRows(); });
}

QString FundRecordPage::amountText(qint64 fundAmount)
{
    // fundAmount counts thousandths, so 12345 stands for 12.345.
    return MoneyText::plainFromThousandths(fundAmount);
}

// The subscription comes before the request, so a state that the request brings at once is not
// missed. The onState call between them draws what the bloc already holds, since no signal will
// come for that.
void FundRecordPage::start(DashboardBloc &bloc)
{
    connect(&bloc, &BlocBase::stateChanged, this, &FundRecordPage::onState);
    onState();
    load();
}

void FundRecordPage::load()
{
    // Without a bloc the request is dropped, not queued.
    if (DashboardBloc *bloc = m_link->bloc())
        bloc->add(FetchFundRecords{m_accountId});
}

// Only this account's cash-record states change the page.
void FundRecordPage::onState()
{
    const DashboardState &state = m_link->bloc()->state();
    if (const auto *loaded = std::get_if<FundRecordsLoaded>(&state); loaded && loaded->accountId == m_accountId) {
        m_rows = loaded->fundRecords;
        m_hasRows = true;
        showRows();
        return;
    }
    if (const auto *error = std::get_if<FundRecordsError>(&state); error && error->accountId == m_accountId) {
        // With the flag cleared, typing in the search box cannot replace the error message with
        // rows of an earlier load; the loading branch clears it for the same reason.
        m_hasRows = false;
        m_body->showError(QStringLiteral("加载失败: ") + error->message);
        return;
    }
    if (const auto *loading = std::get_if<FundRecordsLoading>(&state); loading && loading->accountId == m_accountId) {
        m_hasRows = false;
        m_body->showLoading();
    }
}

void FundRecordPage::showRows()
{
    if (!m_hasRows)
        return;
    // Query and remark are both lowercased, so "ABC" finds a remark containing "abc". An empty
    // query keeps every row.
    const QString query = m_search->search().toLower();
    m_shown.clear();
    for (const FundRecord &row : std::as_const(m_rows)) {
        if (query.isEmpty() || FundFlowType::label(row.fundType).contains(query) || row.fundRemark.toLower().contains(query))
            m_shown.append(row);
    }
    m_table->setItems(m_shown);
    // The table is shown even when nothing matches; its empty widget then stands in for the rows.
    m_body->showContent();
}
