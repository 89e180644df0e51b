#include "features/fund/presentation/trade_list/fund_trade_list_body.h"

#include "app_simple/services/api_service.h"
#include "core/utils/json_values.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/computed_list_model.h"
#include "shared/widgets/load_state_view.h"
#include "shared/widgets/spinner.h"
#include "shared/widgets/text_label.h"
#include "shared/widgets/unread_trades_note.h"

#include <QLabel>
#include <QListView>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

constexpr int kOngoingTab = 1;
constexpr int kTailSpinnerSize = 18;

// A JSON number (its whole part) or a text holding a whole number; 0 otherwise.
qint64 wholeNumberIn(const QJsonValue &value)
{
    if (value.isDouble())
        return JsonValues::whole(value).value_or(0);
    return value.toString().trimmed().toLongLong();
}

} // namespace

FundTradeListBody::FundTradeListBody(Source source, QListView *list, RowData rowData, Texts texts,
                                     QWidget *parent)
    : QWidget(parent),
      m_source(std::move(source)),
      m_rowData(std::move(rowData)),
      m_texts(std::move(texts)),
      m_unreadNote(new UnreadTradesNote),
      m_states(new LoadStateView(list)),
      m_tail(new QWidget),
      m_emptyText(TextLabel::coloured(QString(), AppTheme::TextStyle::Body, AppTheme::secondaryText())),
      m_rows(new ComputedListModel(this))
{
    list->setModel(m_rows);
    m_emptyText->setObjectName(QStringLiteral("emptyText"));
    m_emptyText->setAlignment(Qt::AlignCenter);
    // A failed read says so in the records' place, never as the empty text, and reads again on "重试".
    m_states->setEmptyView(m_emptyText);
    m_states->setRetry(QStringLiteral("重试"), [this] { retry(); });
    m_tail->setObjectName(QStringLiteral("tradeListTail"));
    auto *tail = new QVBoxLayout(m_tail);
    tail->setContentsMargins(0, 0, 0, 0);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_unreadNote);
    layout->addWidget(m_states, 1);
    layout->addWidget(m_tail);
    refresh();
}

QCoro::Task<> FundTradeListBody::load()
{
    return read(TradePageReading(), false);
}

QCoro::Task<> FundTradeListBody::retry()
{
    if (m_loadError && m_pages.pagesRead() > 0)
        return read(m_pages, true);
    return load();
}

QCoro::Task<> FundTradeListBody::read(TradePageReading from, bool goingOn)
{
    delete m_reading;
    auto *reading = new QObject(this);
    m_reading = reading;
    m_loading = true;
    m_goingOn = goingOn;
    m_loadError.reset();
    refresh();
    const QPointer<QObject> newest(reading);
    QCoro::Task<TradePageReading> asked
        = ApiService().readTradePages(*reading, m_source.accountId, m_source.fundCode, std::move(from));
    TradePageReading pages = co_await std::move(asked);
    // Its reader goes with the list, and when a newer read starts.
    if (!newest)
        co_return;
    m_loading = false;
    m_goingOn = false;
    // A read that failed at its first page leaves the trades of the read before it, unshown.
    if (pages.pagesRead() > 0) {
        const TradeHistory history = pages.history();
        m_records = history.records;
        m_complete = history.complete;
        m_unreadNote->showFor(history.records.size(), history.complete);
    }
    if (pages.failure())
        m_loadError = m_texts.failure + pages.failure()->printed();
    m_pages = std::move(pages);
    refresh();
}

void FundTradeListBody::selectTab(int tab)
{
    m_tab = tab;
    refresh();
}

void FundTradeListBody::selectKind(int kind)
{
    m_kind = kind;
    refresh();
}

QList<QJsonObject> FundTradeListBody::shown() const
{
    return ofKind(m_records, m_kind);
}

QList<QJsonObject> FundTradeListBody::ofKind(const QList<QJsonObject> &records, int kind)
{
    if (kind != 0 && kind != 1 && kind != 2)
        return {};
    // Each record's day is read once: read in every comparison, sorting a whole reply of trades held the
    // window for a quarter of a second.
    struct Dated
    {
        qint64 day;
        qsizetype index;
    };
    std::vector<Dated> kept;
    kept.reserve(records.size());
    for (qsizetype index = 0; index < records.size(); ++index) {
        const QJsonObject &record = records.at(index);
        if (kind == 0 || wholeNumberIn(record.value(QLatin1String("tradeType"))) == kind)
            kept.push_back({wholeNumberIn(record.value(QLatin1String("tradeDate"))), index});
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const Dated &left, const Dated &right) { return left.day > right.day; });
    QList<QJsonObject> sorted;
    sorted.reserve(qsizetype(kept.size()));
    for (const Dated &dated : kept)
        sorted.append(records.at(dated.index));
    return sorted;
}

void FundTradeListBody::refresh()
{
    m_rows->reset(0, {});
    m_unreadNote->setVisible(!m_loading && !m_loadError && !m_complete);
    // A failure after trades were read keeps them, with the failure under them.
    const bool someRead = m_pages.pagesRead() > 0;
    showTail();
    if (m_loading && !m_goingOn) {
        m_states->showLoading();
        return;
    }
    if (m_loadError && !someRead) {
        m_states->showError(*m_loadError);
        return;
    }
    if (m_tab == kOngoingTab) {
        m_emptyText->setText(QStringLiteral("暂无进行中的交易"));
        m_states->showEmpty();
        return;
    }
    const QList<QJsonObject> rows = shown();
    // No trade of the kind among those read is no word on those not read.
    if (rows.isEmpty() && m_loadError) {
        m_states->showError(*m_loadError);
        return;
    }
    if (rows.isEmpty()) {
        m_emptyText->setText(m_texts.empty);
        m_states->showEmpty();
        return;
    }
    m_rows->reset(int(rows.size()), [rows, rowData = m_rowData](int row, int role) {
        return rowData(rows.at(row), role);
    });
    m_states->showContent();
}

void FundTradeListBody::showTail()
{
    for (QWidget *old : m_tail->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        old->hide();
        old->deleteLater();
    }
    QWidget *shown = nullptr;
    if (m_loading && m_goingOn)
        shown = LoadStateView::onlyLoading(new Spinner(nullptr, kTailSpinnerSize));
    else if (m_loadError && m_pages.pagesRead() > 0)
        shown = LoadStateView::onlyError(*m_loadError, QStringLiteral("重试"), [this] {
            // After the click: the read it starts makes this tail anew, button and all.
            QMetaObject::invokeMethod(this, [this] { retry(); }, Qt::QueuedConnection);
        });
    if (shown)
        m_tail->layout()->addWidget(shown);
    m_tail->setVisible(shown != nullptr);
    if (shown)
        shown->show();
}
