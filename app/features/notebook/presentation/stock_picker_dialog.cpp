#include "features/notebook/presentation/stock_picker_dialog.h"

#include "shared/theme/app_theme.h"
#include "core/network/reply_reading.h"
#include "core/utils/json_values.h"
#include "features/notebook/domain/note_orders.h"
#include "features/notebook/presentation/widgets/note_list_view.h"
#include "features/notebook/presentation/widgets/note_row_factory.h"
#include "features/notebook/presentation/widgets/notebook_icons.h"
#include "shared/widgets/dialog_stop.h"
#include "shared/widgets/divider.h"
#include "shared/widgets/load_state_view.h"
#include "shared/widgets/platform_button.h"
#include "shared/widgets/spinner.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QHash>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kWidth = 420;
constexpr int kHeight = 540;
constexpr int kSearchFrom = 2;
// While the holdings come in the list is drawn at most this often: drawing it for every account would
// draw the whole list again tens of thousands of times.
constexpr int kFillIntervalMs = 200;
// About the bytes of a position as the server writes one: what decides whether an account's holdings are read
// on a worker.
constexpr qsizetype kPositionBytes = 400;

QString trimmedText(const QJsonObject &object, const char *member)
{
    return object.value(QLatin1String(member)).toVariant().toString().trimmed();
}

} // namespace

// One reading of the holdings. The accounts are answered in any order; their holdings join the list in
// the accounts' order, so that the first holding of a code is the one of the first account that holds it.
struct StockPickerDialog::HoldingsLoad
{
    QList<qint64> accountIds;
    qsizetype nextToRead = 0;
    // The holdings of accounts answered before an account ahead of them, by place.
    QHash<qsizetype, QList<Held>> waiting;
    // The accounts whose holdings are in the list: the first `merged` of accountIds.
    qsizetype merged = 0;
    bool failed = false;
};

StockPickerDialog::Listed StockPickerDialog::Listed::of(const QString &key)
{
    return {key, NoteOrders::codeOf(key), NoteOrders::nameOf(key)};
}

void StockPickerDialog::KeyedStocks::addOnce(const QString &key)
{
    if (keys.contains(key))
        return;
    keys.insert(key);
    entries.append(Listed::of(key));
}

void StockPickerDialog::KeyedStocks::clear()
{
    entries.clear();
    keys.clear();
}

QList<StockPickerDialog::Held> StockPickerDialog::heldStocks(const QList<QJsonObject> &positions)
{
    QList<Held> held;
    held.reserve(positions.size());
    QSet<QString> codes;
    for (const QJsonObject &position : positions) {
        QString code = trimmedText(position, "stockCode");
        const QString name = trimmedText(position, "stockName");
        if (code.isEmpty() || name.isEmpty() || codes.contains(code))
            continue;
        codes.insert(code);
        held.append({code, Listed::of(key(code, name))});
    }
    return held;
}

StockPickerDialog::StockPickerDialog(ApiService api, std::optional<qint64> accountId, QStringList excluded,
                                     QWidget *context)
    : OverlayDialog(context, {.maxWidth = kWidth, .maxHeight = kHeight, .fill = true, .barrierDismissible = false}),
      m_api(api.stoppedBy(DialogStop::of(*this))),
      m_accountId(accountId),
      m_excluded(excluded.cbegin(), excluded.cend()),
      m_fill(new QTimer(this))
{
    setObjectName(QStringLiteral("StockPickerDialog"));
    m_fill->setSingleShot(true);
    m_fill->setInterval(kFillIntervalMs);
    connect(m_fill, &QTimer::timeout, this, &StockPickerDialog::refresh);
    setPanel(buildPanel());
    refresh();
    loadHoldings();
}

QCoro::Task<std::optional<QStringList>> StockPickerDialog::pick(QWidget *context, ApiService api,
                                                                 std::optional<qint64> accountId,
                                                                 QStringList excluded)
{
    auto *dialog = new StockPickerDialog(std::move(api), accountId, std::move(excluded), context);
    const QVariant answer = co_await dialog->showForResult();
    if (!answer.isValid())
        co_return std::nullopt;
    co_return answer.toStringList();
}

QString StockPickerDialog::key(const QString &code, const QString &name)
{
    return code + u' ' + name;
}

QWidget *StockPickerDialog::buildPanel()
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("stockPickerPanel"));
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(QStringLiteral("#stockPickerPanel { background: %1; border-radius: 12px; }")
                             .arg(AppTheme::surface().name()));

    auto *chart = TextLabel::plain();
    chart->setPixmap(NotebookIcons::pixmap(NotebookIcons::Shape::Chart, AppTheme::accent(), 20));
    QLabel *title = TextLabel::create(QStringLiteral("选择股票"), AppTheme::TextStyle::Subtitle);
    auto *close = new QToolButton;
    close->setObjectName(QStringLiteral("closePickerButton"));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    close->setIcon(QIcon(NotebookIcons::pixmap(NotebookIcons::Shape::Close, AppTheme::secondaryText(), 16)));
    connect(close, &QToolButton::clicked, this, [this] { pop(); });
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(chart);
    titleRow->addWidget(title);
    titleRow->addStretch();
    titleRow->addWidget(close);

    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("stockSearchField"));
    m_search->setPlaceholderText(QStringLiteral("输入≥2字搜索股票（编号/名称/拼音）"));
    m_search->setMinimumHeight(36);
    m_search->addAction(QIcon(NotebookIcons::pixmap(NotebookIcons::Shape::Search, AppTheme::secondaryText(), 16)),
                        QLineEdit::LeadingPosition);
    m_search->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 6px; padding: 0 28px 0 4px; }"
                                           " QLineEdit:focus { border-color: %2; }")
                                .arg(AppTheme::border().name(), AppTheme::accent().name()));
    m_searchSpinner = new Spinner(nullptr, 16);
    m_searchSpinner->setObjectName(QStringLiteral("searchSpinner"));
    auto *insideField = new QHBoxLayout(m_search);
    insideField->setContentsMargins(0, 0, 8, 0);
    insideField->addStretch();
    insideField->addWidget(m_searchSpinner);
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) { doSearch(text); });

    m_caption = TextLabel::coloured(QString(), AppTheme::TextStyle::Caption, AppTheme::secondaryText());
    m_caption->setObjectName(QStringLiteral("listCaption"));
    m_list = new NoteListView;
    // That nothing is held or nothing matched is a row of the list, as the stocks are.
    m_listState = new LoadStateView(m_list);
    m_listState->setObjectName(QStringLiteral("pickerList"));
    m_listState->setRetry(QStringLiteral("重试"), [this] { loadHoldings(); });
    connect(m_list, &NoteListView::stockPicked, this, &StockPickerDialog::toggle);

    m_add = new PlatformButton(QStringLiteral("添加"), {}, true);
    m_add->setObjectName(QStringLiteral("addStocksButton"));
    auto *cancel = new PlatformButton(QStringLiteral("取消"), [this] { pop(); });
    cancel->setObjectName(QStringLiteral("cancelPickerButton"));
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(m_add);

    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(10);
    layout->addLayout(titleRow);
    layout->addWidget(m_search);
    layout->addWidget(m_caption);
    layout->addWidget(m_listState, 1);
    layout->addWidget(Divider::horizontal());
    layout->addLayout(buttons);
    return panel;
}

QCoro::Task<> StockPickerDialog::loadHoldings()
{
    QPointer guard(this);
    auto load = std::make_shared<HoldingsLoad>();
    m_load = load;
    m_loadingHoldings = true;
    m_holdingsError.reset();
    refresh();
    // Both read strictly: a refusal by the server is no user without holdings, never "暂无持仓".
    const ApiResult<QList<QJsonObject>> accounts
        = co_await m_api.getAccountListRaw(ApiService::Refusal::AsError);
    if (!guard || m_load != load)
        co_return;
    if (!accounts) {
        failHoldings(accounts.error());
        co_return;
    }
    for (const QJsonObject &account : *accounts) {
        if (const std::optional<qint64> id = JsonValues::integer(account.value(QStringLiteral("id"))))
            load->accountIds.append(*id);
    }
    if (load->accountIds.isEmpty()) {
        m_loadingHoldings = false;
        refresh();
        co_return;
    }
    for (qsizetype reader = 0; reader < std::min<qsizetype>(maxInFlight, load->accountIds.size()); ++reader)
        readAccounts(load);
}

// One of the readers of a load: it reads the next account nobody reads yet until none is left.
QCoro::Task<> StockPickerDialog::readAccounts(std::shared_ptr<HoldingsLoad> load)
{
    QPointer guard(this);
    while (!load->failed && load->nextToRead < load->accountIds.size()) {
        const qsizetype account = load->nextToRead++;
        ApiResult<QList<QJsonObject>> positions
            = co_await m_api.getPositionsRaw(load->accountIds.at(account), ApiService::Refusal::AsError);
        if (!guard || m_load != load || load->failed)
            co_return;
        if (!positions) {
            // The accounts not asked for yet are not asked for; the answers still coming are dropped.
            load->failed = true;
            failHoldings(positions.error());
            co_return;
        }
        // An account may hold tens of thousands of stocks within the replies' bounds: reading their texts,
        // making their keys and freeing the reply took the window's thread for half a second.
        const qsizetype bytes = positions->size() * kPositionBytes;
        QCoro::Task<QList<Held>> reading = ReplyReading::read(bytes, [positions = std::move(*positions)]() mutable {
            QList<Held> held = heldStocks(positions);
            positions = {};
            return held;
        });
        QList<Held> held = co_await reading;
        if (!guard || m_load != load || load->failed)
            co_return;
        takeHoldings(*load, account, std::move(held));
    }
}

void StockPickerDialog::takeHoldings(HoldingsLoad &load, qsizetype account, QList<Held> held)
{
    load.waiting.insert(account, std::move(held));
    while (load.waiting.contains(load.merged)) {
        const QList<Held> merging = load.waiting.take(load.merged);
        m_holdings.reserve(m_holdings.size() + merging.size());
        for (const Held &stock : merging) {
            if (m_heldCodes.contains(stock.code))
                continue;
            m_heldCodes.insert(stock.code);
            m_holdings.append(stock.listed);
        }
        ++load.merged;
    }
    if (load.merged < load.accountIds.size()) {
        // Drawn at once after a pause, so the first holdings show as soon as they are in; the timer
        // draws what comes in while it runs.
        if (!m_fill->isActive()) {
            refresh();
            m_fill->start();
        }
        return;
    }
    m_loadingHoldings = false;
    m_fill->stop();
    refresh();
}

void StockPickerDialog::failHoldings(const ApiError &error)
{
    m_loadingHoldings = false;
    m_fill->stop();
    m_holdingsError = QStringLiteral("加载失败: ") + error.printed();
    refresh();
}

QCoro::Task<> StockPickerDialog::doSearch(QString text)
{
    const QString query = text.trimmed();
    const int generation = ++m_searchGeneration;
    if (query.size() < kSearchFrom) {
        m_results.clear();
        m_noMatch = false;
        m_searching = false;
        refresh();
        co_return;
    }
    QPointer guard(this);
    m_searching = true;
    refresh();
    const ApiResult<QList<StockSearchResult>> hits = co_await m_api.searchStock(m_accountId.value_or(0), query);
    // A reply for a text that is no longer in the field changes nothing.
    if (!guard || generation != m_searchGeneration)
        co_return;
    m_searching = false;
    if (hits) {
        m_results.clear();
        for (const StockSearchResult &hit : *hits)
            m_results.addOnce(key(hit.stockCode, hit.displayName()));
        m_noMatch = m_results.isEmpty();
    }
    refresh();
}

const QList<StockPickerDialog::Listed> &StockPickerDialog::listed() const
{
    static const QList<Listed> none;
    if (m_noMatch)
        return none;
    return m_results.isEmpty() ? m_holdings : m_results.entries;
}

QStringList StockPickerDialog::listedKeys() const
{
    QStringList keys;
    for (const Listed &stock : listed())
        keys.append(stock.key);
    return keys;
}

void StockPickerDialog::toggle(const QString &key)
{
    if (m_excluded.contains(key))
        return;
    if (m_selected.contains(key))
        m_selected.removeAll(key);
    else
        m_selected.append(key);
    refresh();
}

void StockPickerDialog::refresh()
{
    const bool searchListed = !m_results.isEmpty() || m_noMatch;
    m_searchSpinner->setVisible(m_searching);
    m_caption->setText(caption(searchListed));
    if (m_loadingHoldings && !searchListed && m_holdings.isEmpty())
        m_listState->showLoading();
    else if (m_holdingsError && !searchListed)
        m_listState->showError(*m_holdingsError);
    else
        m_listState->showContent();
    const QList<Listed> &stocks = listed();
    QList<NoteListRow> rows;
    rows.reserve(stocks.size() + 1);
    if (m_noMatch)
        rows.append(NoteRowFactory::hint(QStringLiteral("无匹配结果")));
    else if (!searchListed && m_holdings.isEmpty())
        rows.append(NoteRowFactory::hint(QStringLiteral("暂无持仓")));
    for (const Listed &stock : stocks) {
        rows.append(NoteRowFactory::stockPick(stock.key, stock.code, stock.name, m_selected.contains(stock.key),
                                              m_excluded.contains(stock.key)));
    }
    m_list->setRows(std::move(rows));

    const bool any = !m_selected.isEmpty();
    m_add->setText(any ? QStringLiteral("添加(%1)").arg(m_selected.size()) : QStringLiteral("添加"));
    if (any)
        m_add->setOnPressed([this] { pop(m_selected); });
    else
        m_add->setOnPressed({});
}

// While the holdings fill, how many of the accounts they come from are in.
QString StockPickerDialog::caption(bool searchListed) const
{
    if (searchListed)
        return QStringLiteral("搜索结果");
    if (!m_loadingHoldings || !m_load || m_load->accountIds.isEmpty())
        return QStringLiteral("我的持仓");
    return QStringLiteral("我的持仓（已读取 %1/%2 个账户）").arg(m_load->merged).arg(m_load->accountIds.size());
}
