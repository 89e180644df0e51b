/*
 * Keeps one trade's stock choice in a single field that shows either a stock search or a list of
 * holdings, two pages of one stack that are both built in the constructor. setTradeType picks the
 * page and the caption. A choice leaves as a signal, hitChosen with the hit or holdingPicked with
 * a row number, and the row counts in the order of the positions handed in. Both pages share the
 * error line under them, which validateStock fills and clearError empties.
 */
#include "app_simple/widgets/stock_choice_field.h"

#include "shared/theme/app_theme.h"
#include "app_simple/widgets/stock_search_box.h"
#include "domain/entities/trade_type.h"
#include "shared/widgets/choice_box.h"
#include "shared/widgets/text_label.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <utility>

namespace {

// Widths of an "x": a stock's name and code, "贵州茅台 (600519)", whole.
constexpr int kHoldingBoxCharacters = 20;

// A key missing from the position gives an invalid variant and so an empty part: without a code
// the label ends in "()".
QString holdingLabel(const QVariantMap &position)
{
    return position.value(QStringLiteral("stockName")).toString() + QStringLiteral(" (")
        + position.value(QStringLiteral("stockCode")).toString() + u')';
}

StockSearchBox::Options searchOptions(bool isFund)
{
    StockSearchBox::Options options;
    options.isFund = isFund;
    options.placeholder = isFund ? QStringLiteral("输入基金代码或名称(至少2个字)")
                                 : QStringLiteral("输入股票/ETF代码或名称(至少2个字)");
    return options;
}

} // namespace

StockChoiceField::StockChoiceField(ApiService api, qint64 accountId, bool isFund,
                                   QList<QVariantMap> positions, QWidget *parent)
    : QWidget(parent),
      m_positions(std::move(positions)),
      m_caption(TextLabel::plain()),
      m_modes(new QStackedWidget),
      m_stockError(TextLabel::plain())
{
    m_caption->setFont(AppTheme::font(AppTheme::TextStyle::BodyStrong));
    m_search = new StockSearchBox(std::move(api), accountId, searchOptions(isFund));
    connect(m_search, &StockSearchBox::hitChosen, this, &StockChoiceField::hitChosen);
    connect(m_search, &StockSearchBox::hitChosen, this, &StockChoiceField::clearError);
    // textEdited fires for the user's typing only, so text set by code does not clear the message
    // through this connection.
    connect(m_search->edit(), &QLineEdit::textEdited, this, &StockChoiceField::clearError);
    // The order of these two calls fixes the page numbers setTradeType relies on: 0 is the search,
    // 1 the holdings.
    m_modes->addWidget(m_search);
    m_modes->addWidget(buildHoldingList());
    m_stockError->setObjectName(QStringLiteral("stockError"));
    m_stockError->setFont(AppTheme::font(AppTheme::TextStyle::Caption));
    m_stockError->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::errorRed().name()));
    m_stockError->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(m_caption);
    layout->addWidget(m_modes);
    layout->addWidget(m_stockError);
    // m_tradeType is still 0 here, so this call gets past the early return and sets the caption
    // only as long as Buy is not 0.
    setTradeType(TradeType::Buy);
}

// Without positions it returns a read-only box and leaves m_holdings null, which setCurrentHolding
// has to check for.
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
    m_holdings = new ChoiceBox;
    m_holdings->setObjectName(QStringLiteral("holdingCombo"));
    m_holdings->setMinimumHeight(34);
    m_holdings->fitNamesOfAnyLength(kHoldingBoxCharacters);
    m_holdings->setPlaceholderText(QStringLiteral("请选择持仓标的"));
    for (const QVariantMap &position : std::as_const(m_positions))
        m_holdings->addItem(holdingLabel(position));
    // With no row current the placeholder shows, and no holding looks chosen before the user picks
    // one.
    m_holdings->setCurrentIndex(-1);
    // activated comes only from the user's own pick, so setCurrentHolding does not come back as
    // holdingPicked.
    connect(m_holdings, &QComboBox::activated, this, &StockChoiceField::holdingPicked);
    connect(m_holdings, &QComboBox::activated, this, &StockChoiceField::clearError);
    return m_holdings;
}

// Every type other than Buy gets the holdings page. The same type again changes nothing, so a
// message on show stays.
void StockChoiceField::setTradeType(int tradeType)
{
    if (tradeType == m_tradeType)
        return;
    m_tradeType = tradeType;
    const bool buy = tradeType == TradeType::Buy;
    m_caption->setText(buy ? QStringLiteral("买入") : QStringLiteral("卖出标的"));
    m_modes->setCurrentIndex(buy ? 0 : 1);
    clearError();
    if (!buy)
        m_search->hideHits();
}

void StockChoiceField::presetSearchText(const QString &text)
{
    m_search->showText(text);
}

void StockChoiceField::setSearchText(const QString &text)
{
    m_search->setSearchText(text);
}

void StockChoiceField::setCurrentHolding(int row)
{
    if (m_holdings)
        m_holdings->setCurrentIndex(row);
}

// The check itself is the caller's: this shows its result and returns true when there is no
// problem, which also removes an earlier message.
bool StockChoiceField::validateStock(const std::optional<QString> &problem)
{
    m_stockError->setText(problem.value_or(QString()));
    m_stockError->setVisible(problem.has_value());
    return !problem;
}

void StockChoiceField::clearError()
{
    m_stockError->clear();
    m_stockError->hide();
}
