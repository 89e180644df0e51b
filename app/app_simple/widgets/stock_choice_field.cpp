#include "app_simple/widgets/stock_choice_field.h"

#include "app/app_theme.h"
#include "shared/widgets/spinner.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr int kMinimumSearchLength = 2;
constexpr int kSuggestionsMaxHeight = 380;
constexpr int kHitRole = Qt::UserRole + 1;

QString holdingLabel(const QVariantMap &position)
{
    return position.value(QStringLiteral("stockName")).toString() + QStringLiteral(" (")
        + position.value(QStringLiteral("stockCode")).toString() + u')';
}

} // namespace

StockChoiceField::StockChoiceField(ApiService api, qint64 accountId, bool isFund,
                                   QList<QVariantMap> positions, QWidget *parent)
    : QWidget(parent),
      m_api(std::move(api)),
      m_accountId(accountId),
      m_isFund(isFund),
      m_positions(std::move(positions)),
      m_caption(new QLabel),
      m_modes(new QStackedWidget),
      m_holdingError(new QLabel)
{
    m_caption->setFont(AppTheme::font(AppTheme::TextStyle::BodyStrong));
    m_modes->addWidget(buildStockSearch(isFund));
    m_modes->addWidget(buildHoldingList());
    m_holdingError->setObjectName(QStringLiteral("holdingError"));
    m_holdingError->setFont(AppTheme::font(AppTheme::TextStyle::Caption));
    m_holdingError->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::errorRed().name()));
    m_holdingError->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(m_caption);
    layout->addWidget(m_modes);
    layout->addWidget(m_holdingError);
    setTradeType(1);
}

QWidget *StockChoiceField::buildStockSearch(bool isFund)
{
    auto *box = new QWidget;
    m_edit = new QLineEdit;
    m_edit->setObjectName(QStringLiteral("stockSearchEdit"));
    m_edit->setMinimumHeight(34);
    m_edit->setClearButtonEnabled(true);
    m_edit->setPlaceholderText(isFund ? QStringLiteral("输入基金代码或名称(至少2个字)")
                                      : QStringLiteral("输入股票/ETF代码或名称(至少2个字)"));
    m_spinner = new Spinner(box, 18);
    m_spinner->setObjectName(QStringLiteral("searchSpinner"));
    m_spinner->hide();

    m_suggestions = new QStandardItemModel(this);
    m_completer = new QCompleter(m_suggestions, this);
    m_completer->setWidget(m_edit);
    m_completer->setCompletionMode(QCompleter::PopupCompletion);
    m_completer->setFilterMode(Qt::MatchContains);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->popup()->setObjectName(QStringLiteral("stockSuggestions"));
    m_completer->popup()->setMaximumHeight(kSuggestionsMaxHeight);
    connect(m_completer, qOverload<const QModelIndex &>(&QCompleter::activated), this,
            [this](const QModelIndex &index) {
                const int hit = index.data(kHitRole).toInt();
                if (hit >= 0 && hit < m_hits.size())
                    emit hitChosen(m_hits.at(hit));
            });

    connect(m_edit, &QLineEdit::textEdited, this, [this] { m_typedByUser = true; });
    connect(m_edit, &QLineEdit::textChanged, this, &StockChoiceField::onStockSearchChanged);

    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(m_edit, 1);
    row->addWidget(m_spinner);
    return box;
}

QWidget *StockChoiceField::buildHoldingList()
{
    if (m_positions.isEmpty()) {
        auto *empty = new QLineEdit(QStringLiteral("账户无持仓"));
        empty->setObjectName(QStringLiteral("noHoldingsBox"));
        empty->setReadOnly(true);
        empty->setMinimumHeight(34);
        empty->setStyleSheet(
            QStringLiteral("QLineEdit { background: %1; color: %2; }")
                .arg(AppTheme::disabledBackground().name(), AppTheme::secondaryText().name()));
        return empty;
    }
    m_holdings = new QComboBox;
    m_holdings->setObjectName(QStringLiteral("holdingCombo"));
    m_holdings->setMinimumHeight(34);
    m_holdings->setPlaceholderText(QStringLiteral("请选择持仓标的"));
    for (const QVariantMap &position : std::as_const(m_positions))
        m_holdings->addItem(holdingLabel(position));
    m_holdings->setCurrentIndex(-1);
    connect(m_holdings, &QComboBox::activated, this, &StockChoiceField::holdingPicked);
    return m_holdings;
}

void StockChoiceField::setTradeType(int tradeType)
{
    if (tradeType == m_tradeType)
        return;
    m_tradeType = tradeType;
    const bool buy = tradeType == 1;
    m_caption->setText(buy ? QStringLiteral("买入") : QStringLiteral("卖出标的"));
    m_modes->setCurrentIndex(buy ? 0 : 1);
    m_holdingError->hide();
    if (!buy)
        m_completer->popup()->hide();
}

void StockChoiceField::presetSearchText(const QString &text)
{
    const QSignalBlocker quiet(m_edit);
    m_edit->setText(text);
}

void StockChoiceField::setSearchText(const QString &text)
{
    m_typedByUser = false;
    m_edit->setText(text);
}

void StockChoiceField::setCurrentHolding(int row)
{
    if (m_holdings)
        m_holdings->setCurrentIndex(row);
}

bool StockChoiceField::validateHolding(bool hasStock)
{
    const bool valid = !m_holdings || hasStock;
    m_holdingError->setText(valid ? QString() : QStringLiteral("请选择股票/ETF"));
    m_holdingError->setVisible(!valid);
    return valid;
}

void StockChoiceField::onStockSearchChanged(const QString &text)
{
    const QString wanted = text.trimmed();
    if (wanted.size() < kMinimumSearchLength) {
        m_waitingText.reset();
        setHits({});
        return;
    }
    showSuggestions();
    if (m_searching) {
        m_waitingText = wanted;
        return;
    }
    searchStock(wanted);
}

QCoro::Task<> StockChoiceField::searchStock(QString text)
{
    setSearching(true);
    QPointer<StockChoiceField> guard(this);
    ApiResult<QList<StockSearchResult>> found = QList<StockSearchResult>();
    if (m_isFund)
        found = co_await m_api.searchFund(m_accountId, text);
    else
        found = co_await m_api.searchStock(m_accountId, text);
    if (!guard)
        co_return;
    setSearching(false);
    if (text == m_edit->text().trimmed())
        setHits(found.value_or(QList<StockSearchResult>()));
    if (!m_waitingText)
        co_return;
    const QString next = *std::exchange(m_waitingText, std::nullopt);
    if (next != text)
        searchStock(next);
}

void StockChoiceField::setHits(QList<StockSearchResult> hits)
{
    m_hits = std::move(hits);
    m_suggestions->clear();
    for (qsizetype i = 0; i < m_hits.size(); ++i) {
        auto *item = new QStandardItem(m_hits.at(i).toString());
        item->setData(static_cast<int>(i), kHitRole);
        m_suggestions->appendRow(item);
    }
    showSuggestions();
}

// Suggestions open only for text the user typed; a label written after a choice searches too,
// but must not pop the list up again.
void StockChoiceField::showSuggestions()
{
    m_completer->setCompletionPrefix(m_edit->text().trimmed());
    const bool wanted = m_typedByUser && m_edit->isVisible() && m_edit->text().trimmed().size() >= 2;
    if (wanted && m_completer->completionCount() > 0) {
        m_completer->complete();
        return;
    }
    m_completer->popup()->hide();
}

void StockChoiceField::setSearching(bool searching)
{
    m_searching = searching;
    m_spinner->setVisible(searching);
}
