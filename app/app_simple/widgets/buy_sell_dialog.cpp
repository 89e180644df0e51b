/*
 * Runs the form that enters one buy or sell of a stock and submits it. Handlers for the stock, the
 * side and the typed numbers update the members, and refresh() then derives the whole look from
 * them. Price and quantity meet in tradeAmount(), which feeds the amount card, the fee estimate,
 * the checks and the record sent. A save passes from requestSave(), which may wait for a running
 * fee estimate, to saveTrade(), which validates, builds the transaction and awaits the server.
 * Lookups go through m_reads, tied to the dialog's stop, while the submission goes through m_api.
 * Money is counted in integer thousandths.
 */
#include "app_simple/widgets/buy_sell_dialog.h"

#include "shared/theme/app_theme.h"
#include "app_simple/widgets/buy_condition_section.h"
#include "domain/entities/market_code.h"
#include "domain/entities/trade_type.h"
#include "core/formatting/fixed_decimals.h"
#include "shared/widgets/account_name_line.h"
#include "shared/widgets/dialog_stop.h"
#include "shared/widgets/floating_note.h"
#include "app_simple/widgets/stock_choice_field.h"
#include "app_simple/widgets/trade_date_field.h"
#include "app_simple/widgets/trade_fee_field.h"
#include "app_simple/widgets/trade_form_field.h"
#include "app_simple/widgets/trade_icons.h"
#include "app_simple/widgets/trade_remark_field.h"
#include "core/utils/money_units.h"
#include "core/utils/storage_utils.h"
#include "core/validation/money_input.h"
#include "core/validation/typed_number.h"
#include "shared/widgets/adaptive_dialog.h"
#include "shared/widgets/dialog_enter_key.h"
#include "shared/widgets/in_window_modality.h"
#include "shared/widgets/divider.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/text_label.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

constexpr int kBuy = TradeType::Buy;
constexpr int kSell = TradeType::Sell;
constexpr int kHeaderHeight = 52;
// Shared by the painted border and the window mask; with different radii the mask would cut into
// the border at the corners.
constexpr int kCornerRadius = 12;

// Money in thousandths with three decimals, as the dialog's texts write it.
QString threeDecimals(qint64 thousandths)
{
    return FixedDecimals::text(MoneyUnits::toUnits(thousandths), 3);
}

// Whole shares as typed: digits only. Anything else is none, never another number ("1.5" is not 15).
std::optional<qint64> typedShares(const QString &text)
{
    return TypedNumber::whole(text);
}

// Empty text is no error here, although the quantity field's rule refuses it, so this check does
// not complain about a field that has not been filled yet.
std::optional<QString> sharesInputError(const QString &text)
{
    if (text.trimmed().isEmpty() || typedShares(text))
        return std::nullopt;
    return QStringLiteral("请输入有效数量(≥1)");
}

// An amount in thousandths: 0 when it is out of range, as an empty field is.
qint64 thousandthsOr0(double units)
{
    return MoneyUnits::toThousandths(units).value_or(0);
}

// A price or fee field in thousandths: 0 when left empty (the form refuses any other text).
qint64 optionalPrice(const QString &text)
{
    return MoneyInput::typedThousandths(text).value_or(0);
}

// The lambda holds its own copy of the name, because the field keeps the rule long after this call
// has returned.
TradeFormField::Rule moneyInput(const QString &name)
{
    return [name](const QString &text) { return MoneyInput::typedError(text, name); };
}

QColor tradeColour(int tradeType)
{
    return tradeType == kBuy ? AppTheme::fall() : AppTheme::rise();
}

// The title and the content share one box, so hiding the box hides them together; the risk section
// relies on this. The widgets come in without a parent and get one when the box's layout takes
// them.
QWidget *section(const QString &title, const QList<QWidget *> &content)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(TextLabel::create(title, AppTheme::TextStyle::Subtitle));
    for (QWidget *widget : content)
        layout->addWidget(widget);
    return box;
}

// The content follows the width of the viewport, so the column scrolls vertically and needs no
// horizontal bar.
QScrollArea *scrolling(QWidget *content)
{
    auto *area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidget(content);
    area->viewport()->setAutoFillBackground(false);
    // Must come after setWidget(), which switches the content's background filling on; done
    // earlier, the content would paint over the dialog's own surface.
    content->setAutoFillBackground(false);
    return area;
}

// QColor::name() writes #rrggbb without alpha, so a translucent colour passed here comes out
// opaque.
QString buttonStyle(const QColor &background, const QColor &text, const QColor &border)
{
    return QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3;"
                          " border-radius: 6px; padding: 6px 18px; }")
        .arg(background.name(), text.name(), border.name());
}

} // namespace

// Members are initialised in the order of their declaration, so the class must declare m_api
// before m_reads, and m_inputs before m_tradeType and m_sellLimit. The latter two read m_inputs
// because the parameter has been moved from by then. A trade type other than a sell becomes a buy,
// so the rest of the code meets just two values.
BuySellDialog::BuySellDialog(ApiService api, BuySellDialogInputs inputs, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      m_api(std::move(api)),
      m_reads(m_api.stoppedBy(DialogStop::of(*this))),
      m_inputs(std::move(inputs)),
      m_tradeType(m_inputs.tradeType == kSell ? kSell : kBuy),
      m_sellLimit(m_inputs.maxSellQuantity)
{
    setObjectName(QStringLiteral("BuySellDialog"));
    // Over the window, whose close button still works while it is open.
    InWindowModality::install(this);
    DialogEnterKey::install(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeader());
    layout->addWidget(buildBody(), 1);
    layout->addWidget(buildFooter());
    fitToWindow();

    presetStock();
    connect(m_stock, &StockChoiceField::hitChosen, this, &BuySellDialog::chooseHit);
    connect(m_stock, &StockChoiceField::holdingPicked, this, &BuySellDialog::pickHolding);
    connect(m_price->lineEdit(), &QLineEdit::textChanged, this, &BuySellDialog::calculateAmount);
    connect(m_quantity->lineEdit(), &QLineEdit::textChanged, this, &BuySellDialog::calculateAmount);
    // A save that waited for the fee starts here. The test is for the presence of a value, not for
    // its truth, since a waiting ordinary save holds false. The exchange empties the member before
    // saveTrade() runs, so a later end of an estimate cannot start the same save again.
    connect(m_fee, &TradeFeeField::busyChanged, this, [this](bool busy) {
        if (!busy && m_saveAfterFee)
            saveTrade(*std::exchange(m_saveAfterFee, std::nullopt));
    });
    // Starts the loading from the event loop, after the constructor has finished. With the dialog
    // as context, the call is dropped if the dialog is destroyed before then.
    QTimer::singleShot(0, this, [this] { m_conditions->loadConditions(); });
    refresh();
}

// accept() and reject() both end here, so this is the one place to drop a save still waiting for
// its fee. Without the reset, an estimate arriving after a cancel could submit the trade the user
// gave up.
void BuySellDialog::done(int result)
{
    m_date->hidePcCalendar();
    m_saveAfterFee.reset();
    QDialog::done(result);
}

void BuySellDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(AppTheme::divider(), 1));
    painter.setBrush(AppTheme::surface());
    // The half pixel inset puts the one pixel pen wholly inside the widget; drawn on the edge
    // itself, half of the line would be clipped.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius, kCornerRadius);
}

// Sized by the window it opens over, within bounds that keep both columns usable.
void BuySellDialog::fitToWindow()
{
    // Stays at -1 by -1 when there is neither a parent nor a screen, and the clamps then give the
    // smallest size, 720 by 580.
    QSize room;
    if (parentWidget())
        room = parentWidget()->window()->size();
    else if (const QScreen *screen = this->screen())
        room = screen->availableSize();
    // A window of 1200 by 800 gives 936 by 704. One only 800 wide would give 624, which is raised
    // to 720.
    const int width = std::clamp(qRound(room.width() * 0.78), 720, 1000);
    const int height = std::clamp(qRound(room.height() * 0.88), 580, 760);
    // The size is fixed before the outline is taken, because rect() supplies the shape of the
    // mask. Code that resizes the dialog later must set the mask anew.
    setFixedSize(width, height);
    // Rounded by its shape, not by transparency, which needs a compositor.
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

// The mark, the icon and the title are created empty here; refresh() fills and colours them for
// the current side. The account name takes the spare width, which keeps the close button at the
// right edge.
QWidget *BuySellDialog::buildHeader()
{
    auto *header = new QWidget;
    header->setFixedHeight(kHeaderHeight);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(20, 0, 12, 0);
    row->setSpacing(10);
    m_headerMark = new QWidget;
    m_headerMark->setFixedSize(4, 20);
    m_headerIcon = TextLabel::plain();
    m_title = TextLabel::plain();
    m_title->setObjectName(QStringLiteral("dialogTitle"));
    m_title->setFont(AppTheme::font(AppTheme::TextStyle::Subtitle));
    auto *close = new QPushButton(QStringLiteral("✕"));
    close->setObjectName(QStringLiteral("closeButton"));
    close->setFlat(true);
    close->setFixedSize(32, 32);
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(m_headerMark);
    row->addWidget(m_headerIcon);
    row->addWidget(m_title);
    row->addSpacing(6);
    row->addWidget(new AccountNameLine(m_inputs.accountName), 1);
    row->addWidget(close);

    auto *framed = new QWidget;
    auto *column = new QVBoxLayout(framed);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header);
    column->addWidget(Divider::horizontal());
    return framed;
}

// Each column scrolls by itself, so a long checklist on the right does not move the price fields
// on the left. The stretch factors 11 and 9 share the width: of 1000 pixels, about 549 go left and
// 450 right.
QWidget *BuySellDialog::buildBody()
{
    auto *body = new QWidget;
    auto *row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *divider = new QFrame;
    divider->setFixedWidth(1);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(AppTheme::divider().name()));
    row->addWidget(scrolling(buildLeftColumn()), 11);
    row->addWidget(divider);
    row->addWidget(scrolling(buildRightColumn()), 9);
    return body;
}

// Creates the fields that the connections in the constructor, presetStock() and refresh() use, so
// it has to run before them.
QWidget *BuySellDialog::buildLeftColumn()
{
    m_stock = new StockChoiceField(m_reads, m_inputs.accountId, m_inputs.isFund, m_inputs.positions);

    m_price = new TradeFormField(QStringLiteral("价格(元)"), QStringLiteral("请输入价格"));
    m_price->lineEdit()->setObjectName(QStringLiteral("priceEdit"));
    m_price->setInputCheck(moneyInput(QStringLiteral("价格")));
    m_price->setRule([](const QString &text) -> std::optional<QString> {
        if (text.trimmed().isEmpty())
            return QStringLiteral("请输入价格");
        // Text that is not an amount reads as 0 here, so this one test refuses malformed text as
        // well as a typed 0.
        if (optionalPrice(text) <= 0)
            return QStringLiteral("请输入有效价格");
        return std::nullopt;
    });

    m_quantity = new TradeFormField(QStringLiteral("数量(股)"), QString());
    m_quantity->lineEdit()->setObjectName(QStringLiteral("quantityEdit"));
    m_quantity->setInputCheck(sharesInputError);
    // The rule reads the side and the limit when it runs, not when it is set, so a change of side
    // or holding needs no new rule. With a limit of 300, a sell of 301 is refused and one of 300
    // passes; a buy of 301 is not held to the limit.
    m_quantity->setRule([this](const QString &text) -> std::optional<QString> {
        if (text.trimmed().isEmpty())
            return QStringLiteral("请输入数量");
        const std::optional<qint64> quantity = typedShares(text);
        if (!quantity || *quantity < 1)
            return QStringLiteral("请输入有效数量(≥1)");
        if (m_tradeType == kSell && m_sellLimit && *quantity > *m_sellLimit)
            return QStringLiteral("卖出数量不能超过持仓数量（%1 股）").arg(*m_sellLimit);
        return std::nullopt;
    });

    // The two stop prices get an input check but no rule of their own, since both may stay empty;
    // an empty one is recorded as 0.
    m_stopLoss = new TradeFormField(QStringLiteral("止损价(元)"), QStringLiteral("可选"));
    m_stopLoss->lineEdit()->setObjectName(QStringLiteral("stopLossEdit"));
    m_stopLoss->setInputCheck(moneyInput(QStringLiteral("止损价")));
    m_stopProfit = new TradeFormField(QStringLiteral("止盈价(元)"), QStringLiteral("可选"));
    m_stopProfit->lineEdit()->setObjectName(QStringLiteral("stopProfitEdit"));
    m_stopProfit->setInputCheck(moneyInput(QStringLiteral("止盈价")));
    // Kept as a member so that refresh() can hide the heading and both stop prices in one step on
    // a sell.
    m_riskSection = section(QStringLiteral("风控设置"), {m_stopLoss, m_stopProfit});

    m_fee = new TradeFeeField(m_reads);
    m_remark = new TradeRemarkField;

    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(24, 20, 20, 20);
    layout->setSpacing(22);
    layout->addWidget(section(QStringLiteral("标的与类型"), {m_stock, buildToggle()}));
    layout->addWidget(section(QStringLiteral("价格与数量"), {m_price, m_quantity, buildAmountCard()}));
    layout->addWidget(m_riskSection);
    layout->addWidget(section(QStringLiteral("费用与备注"), {m_fee, m_remark}));
    layout->addStretch(1);
    return column;
}

QWidget *BuySellDialog::buildRightColumn()
{
    m_date = new TradeDateField;
    m_conditions = new BuyConditionSection(m_reads);
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(20, 20, 24, 20);
    layout->setSpacing(22);
    layout->addWidget(section(QStringLiteral("交易日期"), {m_date}));
    // Added without section(), because this widget builds its own title.
    layout->addWidget(m_conditions);
    layout->addStretch(1);
    return column;
}

// The two options are not in an exclusive button group. A click flips the checked state of just
// the clicked one, and refresh() then sets both from m_tradeType.
QWidget *BuySellDialog::buildToggle()
{
    auto *toggle = new QFrame;
    toggle->setObjectName(QStringLiteral("tradeTypeToggle"));
    toggle->setStyleSheet(QStringLiteral("#tradeTypeToggle { background: %1; border-radius: 8px; }")
                              .arg(AppTheme::subtleBackground().name()));
    auto *row = new QHBoxLayout(toggle);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(4);
    m_buyOption = new QPushButton(QStringLiteral("买入"));
    m_buyOption->setObjectName(QStringLiteral("buyOption"));
    m_sellOption = new QPushButton(QStringLiteral("卖出"));
    m_sellOption->setObjectName(QStringLiteral("sellOption"));
    for (QPushButton *option : {m_buyOption, m_sellOption}) {
        option->setCheckable(true);
        option->setCursor(Qt::PointingHandCursor);
        option->setMinimumHeight(32);
        row->addWidget(option, 1);
    }
    connect(m_buyOption, &QPushButton::clicked, this, [this] { setTradeType(kBuy); });
    connect(m_sellOption, &QPushButton::clicked, this, [this] { setTradeType(kSell); });
    return toggle;
}

QWidget *BuySellDialog::buildAmountCard()
{
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("amountCard"));
    card->setStyleSheet(QStringLiteral("#amountCard { background: %1; border-radius: 8px; }")
                            .arg(AppTheme::subtleBackground().name()));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->setSpacing(4);
    auto *caption = TextLabel::plain(QStringLiteral("交易金额"));
    caption->setFont(AppTheme::font(AppTheme::TextStyle::Caption));
    m_amount = TextLabel::plain();
    m_amount->setObjectName(QStringLiteral("amountText"));
    m_amount->setFont(AppTheme::font(AppTheme::TextStyle::Title));
    m_amountError = TextLabel::plain();
    m_amountError->setObjectName(QStringLiteral("amountError"));
    m_amountError->setFont(AppTheme::font(AppTheme::TextStyle::Caption));
    m_amountError->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::errorRed().name()));
    m_amountError->hide();
    layout->addWidget(caption);
    layout->addWidget(m_amount);
    layout->addWidget(m_amountError);
    return card;
}

QWidget *BuySellDialog::buildFooter()
{
    auto *footer = new QWidget;
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(24, 12, 24, 16);
    row->setSpacing(10);
    auto *cancel = new QPushButton(QStringLiteral("取消"));
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setStyleSheet(buttonStyle(AppTheme::surface(), AppTheme::textColor(AppTheme::TextStyle::Body),
                                      AppTheme::divider()));
    m_impulse = new QPushButton(QStringLiteral("冲动买入"));
    m_impulse->setObjectName(QStringLiteral("impulseButton"));
    m_impulse->setStyleSheet(buttonStyle(AppTheme::surface(), AppTheme::caution(), AppTheme::caution()));
    m_confirm = new QPushButton;
    m_confirm->setObjectName(QStringLiteral("confirmButton"));
    for (QPushButton *button : {cancel, m_impulse, m_confirm})
        button->setCursor(Qt::PointingHandCursor);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Both save buttons take the same path; the flag decides whether the condition and its ticks
    // are demanded and how a buy is marked.
    connect(m_impulse, &QPushButton::clicked, this, [this] { requestSave(true); });
    connect(m_confirm, &QPushButton::clicked, this, [this] { requestSave(false); });
    row->addStretch(1);
    row->addWidget(cancel);
    row->addWidget(m_impulse);
    row->addWidget(m_confirm);
    return footer;
}

// A stock handed in by the opener is chosen before the search listens, so nothing is searched.
void BuySellDialog::presetStock()
{
    if (m_inputs.stockCode.isEmpty())
        return;
    StockSearchResult stock;
    // The id is the row among the handed-in positions. A stock that is not held has row -1, which
    // becomes 0, so an id of 0 does not prove a holding; look the code up with holdingRowOf()
    // instead.
    stock.id = std::max(0, holdingRowOf(m_inputs.stockCode));
    stock.stockCode = m_inputs.stockCode;
    stock.stockName = m_inputs.stockName;
    m_selected = stock;
    m_stock->presetSearchText(stock.toString());
    applyEtfDetection(stock.stockCode, stock.stockName);
    fetchLatestPrice(stock.stockCode);
}

// The selection and the ETF flag are set before the fee is asked for, since the query reads both.
void BuySellDialog::chooseHit(const StockSearchResult &hit)
{
    m_selected = hit;
    // Lets a later switch to a sell look this stock up among the holdings and take over its
    // quantity as the limit.
    m_selectedFromSearch = true;
    m_stock->setSearchText(hit.toString());
    applyEtfDetection(hit.stockCode, hit.stockName);
    fetchLatestPrice(hit.stockCode);
    estimateFeeAgain();
    refresh();
}

void BuySellDialog::pickHolding(int row)
{
    // The row comes from the holdings list and is used as an index, so -1 or a row past the end is
    // ignored.
    if (row < 0 || row >= m_inputs.positions.size())
        return;
    const QVariantMap &entry = m_inputs.positions.at(row);
    StockSearchResult stock;
    stock.id = row;
    stock.stockCode = entry.value(QStringLiteral("stockCode")).toString();
    stock.stockName = entry.value(QStringLiteral("stockName")).toString();
    m_selected = stock;
    m_selectedFromSearch = false;
    m_stock->setSearchText(stock.stockName + QStringLiteral(" (") + stock.stockCode + u')');
    applyEtfDetection(stock.stockCode, stock.stockName);
    fetchLatestPrice(stock.stockCode);
    const qint64 holding = entry.value(QStringLiteral("holdQuantity")).toLongLong();
    if (holding > 0) {
        m_sellLimit = holding;
        FloatingNote::show(this, QStringLiteral("持仓 %1 股，卖出不可超出").arg(holding));
    }
    estimateFeeAgain();
    refresh();
}

// Must run whenever the selection changes and before a new fee estimate. With the ETF fee switched
// off the flag is false whatever the stock is, and neither the fee query nor the transaction is
// given one.
void BuySellDialog::applyEtfDetection(const QString &code, const QString &name)
{
    m_isEtf = m_inputs.etfFeeEnabled && isHkUsEtfCode(code, name);
}

// Only the answer for the stock chosen last is applied: an earlier stock's late answer would
// show its price, and the largest quantity derived from it, beside another stock.
QCoro::Task<> BuySellDialog::fetchLatestPrice(QString code)
{
    // Takes the number before the wait. If stock A gets 1 and stock B then gets 2, the answer for
    // A finds 2 as the newest and is dropped. The code is a by-value parameter because the
    // coroutine outlives the caller's argument.
    const quint64 request = ++m_newestPriceRequest;
    QPointer<BuySellDialog> guard(this);
    const ApiResult<std::optional<qint64>> price = co_await m_reads.getLatestStockPrice(code);
    // The guard has to be tested first: the dialog may have been destroyed during the wait, and
    // the request number is one of its members.
    if (!guard || request != m_newestPriceRequest || !price)
        co_return;
    // A successful answer can still carry no price. The reference is then cleared, and with it the
    // largest quantity and the note under the price.
    m_referencePrice = *price;
    updateMaxBuyQuantity();
    refresh();
}

// Whole shares the cash buys at the reference price, counted in thousandths so that no rounding
// of binary fractions loses a share; fees and lot sizes are left out.
void BuySellDialog::updateMaxBuyQuantity()
{
    const qint64 cash = thousandthsOr0(m_inputs.availableCash);
    // The test for a positive price also keeps the division below from dividing by zero.
    const bool known = m_referencePrice && *m_referencePrice > 0 && cash > 0;
    // Integer division rounds down to whole shares: cash of 1000.000 at 3.330 is 1000000 / 3330,
    // which gives 300. The result 0 stands both for an unknown quantity and for cash too small for
    // one share.
    m_maxBuyQuantity = known ? cash / *m_referencePrice : 0;
}

// Returns the first row whose code matches exactly, or -1 when the account does not hold the
// stock. Callers must test for a negative row before using it as an index.
int BuySellDialog::holdingRowOf(const QString &code) const
{
    for (qsizetype row = 0; row < m_inputs.positions.size(); ++row) {
        if (m_inputs.positions.at(row).value(QStringLiteral("stockCode")).toString() == code)
            return static_cast<int>(row);
    }
    return -1;
}

// A stock found by search becomes the matching holding on a sell, with that holding's quantity as
// the limit; a stock the account does not hold leaves the list without a choice.
void BuySellDialog::followSelectionInHoldings()
{
    // A holding picked from the list needs nothing here, because pickHolding() has already dealt
    // with its quantity.
    if (!m_selected || !m_selectedFromSearch)
        return;
    const int row = holdingRowOf(m_selected->stockCode);
    if (row < 0)
        return;
    const qint64 holding = m_inputs.positions.at(row).value(QStringLiteral("holdQuantity")).toLongLong();
    if (holding > 0)
        m_sellLimit = holding;
}

// The fee query and the submission both take the stock from here, so neither uses a selection that
// stockProblem() refuses.
std::optional<StockSearchResult> BuySellDialog::stockToTrade() const
{
    if (stockProblem())
        return std::nullopt;
    return m_selected;
}

// A search hit or the opener's code may name no security: a buy of it would record a holding of nothing.
std::optional<QString> BuySellDialog::stockProblem() const
{
    // Has to stay the first test, since the ones below dereference the selection.
    if (!m_selected)
        return QStringLiteral("请选择股票/ETF");
    // With no positions handed in there is nothing to compare with, so a sell of the chosen stock
    // passes this test.
    if (m_tradeType == kSell && !m_inputs.positions.isEmpty() && holdingRowOf(m_selected->stockCode) < 0)
        return QStringLiteral("请选择股票/ETF");
    if (m_tradeType == kBuy && MarketCode::isNone(m_selected->stockCode))
        return QStringLiteral("股票代码无效，请重新选择股票/ETF");
    return std::nullopt;
}

void BuySellDialog::setTradeType(int tradeType)
{
    // A click on the option already chosen has unchecked it, so refresh() is needed even though
    // the side stays the same; without it neither option would appear chosen.
    if (tradeType == m_tradeType) {
        refresh();
        return;
    }
    // The side is set first because the fee query reads it, and refresh() comes last because it
    // shows the limit that followSelectionInHoldings() may have changed.
    m_tradeType = tradeType;
    if (tradeType == kSell)
        followSelectionInHoldings();
    estimateFeeAgain();
    refresh();
}

// Reads the side, the selection, the sell limit, the reference price and the typed texts, and can
// be repeated at any time. It touches widgets from the header, both columns and the footer, so
// these must have been built before the first call.
void BuySellDialog::refresh()
{
    const bool buy = m_tradeType == kBuy;
    const QColor colour = tradeColour(m_tradeType);
    m_headerMark->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(colour.name()));
    m_headerIcon->setPixmap(TradeIcons::trend(buy, colour, 22));
    m_title->setText(buy ? QStringLiteral("买入") : QStringLiteral("卖出"));
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));

    // setChecked() does not emit clicked, so these two calls do not lead back into setTradeType().
    m_buyOption->setChecked(buy);
    m_sellOption->setChecked(!buy);
    for (QPushButton *option : {m_buyOption, m_sellOption}) {
        const bool chosen = option->isChecked();
        const QColor text = chosen ? colour : AppTheme::secondaryText();
        // The option that is not chosen keeps a border in its background colour, so neither option
        // changes size when the choice moves.
        option->setStyleSheet(buttonStyle(chosen ? AppTheme::surface() : AppTheme::subtleBackground(), text,
                                          chosen ? colour : AppTheme::subtleBackground()));
    }

    m_stock->setTradeType(m_tradeType);
    // A stock that is not among the positions gives -1, so the list shows no current holding.
    if (!buy)
        m_stock->setCurrentHolding(m_selected ? holdingRowOf(m_selected->stockCode) : -1);
    m_riskSection->setVisible(buy);
    m_conditions->setVisible(buy);
    m_impulse->setVisible(buy);
    m_confirm->setText(buy ? QStringLiteral("确认买入") : QStringLiteral("确认卖出"));
    m_confirm->setStyleSheet(buttonStyle(colour, AppTheme::onAccent(), colour));

    m_price->setNote(m_referencePrice
                         ? QStringLiteral("参考 ") + m_inputs.currencySymbol + threeDecimals(*m_referencePrice)
                         : QString());
    m_quantity->setNote(capacityNote());
    const bool limited = !buy && m_sellLimit;
    m_quantity->setHint(limited ? QStringLiteral("最多可卖出 %1 股").arg(*m_sellLimit)
                                : QStringLiteral("请输入数量(股)"));
    m_amount->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
    const std::expected<qint64, QString> amount = tradeAmount();
    // An amount that cannot be recorded is shown as zero, with the reason in the line below it.
    m_amount->setText(m_inputs.currencySymbol + u' ' + threeDecimals(amount.value_or(0)));
    m_amountError->setText(amount ? QString() : amount.error());
    m_amountError->setVisible(!amount);
}

// Exactly the typed price times the typed shares, in thousandths; 0 while either is missing or not a
// number of its field's kind (the fields say why), the message when the product cannot be recorded.
std::expected<qint64, QString> BuySellDialog::tradeAmount() const
{
    const std::optional<qint64> price = MoneyInput::typedThousandths(m_price->text());
    const std::optional<qint64> quantity = typedShares(m_quantity->text());
    // This 0 is a value and not an error, so a half-filled form shows no message under the amount.
    // Code that needs a real amount must also test for more than 0.
    if (!price || !quantity)
        return 0;
    // A price of 12.5 is 12500 thousandths; times 200 shares it makes 2500000, written as
    // 2500.000.
    return MoneyInput::times(*price, *quantity, QStringLiteral("成交金额"));
}

// Advice only: the sell limit is enforced by the quantity rule and the cash by cashShortage(). A
// margin account is told it may go beyond its cash, which matches saveTrade() leaving out the cash
// check for it.
QString BuySellDialog::capacityNote() const
{
    if (m_tradeType == kSell)
        return m_sellLimit ? QStringLiteral("现有股票最多可卖 %1 股").arg(*m_sellLimit) : QString();
    if (m_inputs.isMargin) {
        return m_maxBuyQuantity < 1
            ? QStringLiteral("融资账户：可超出余额融资买入")
            : QStringLiteral("现有资金最多可买 %1 股（融资账户可超额买入）").arg(m_maxBuyQuantity);
    }
    return m_maxBuyQuantity > 0 ? QStringLiteral("现有资金最多可买 %1 股").arg(m_maxBuyQuantity) : QString();
}

void BuySellDialog::calculateAmount()
{
    refresh();
    fetchCalculatedFee();
}

void BuySellDialog::fetchCalculatedFee()
{
    // Only an amount the form would send has a fee to estimate: none for a figure it refuses.
    const std::expected<qint64, QString> amount = tradeAmount();
    // An amount of 0 also comes from a missing or unreadable number, so emptying the price or the
    // quantity clears the fee as well.
    if (!amount || *amount <= 0) {
        m_fee->clear();
        return;
    }
    const qint64 quantity = typedShares(m_quantity->text()).value_or(0);
    const std::optional<StockSearchResult> stock = stockToTrade();
    TradeFeeField::Query query;
    query.accountId = m_inputs.accountId;
    query.tradeAmount = *amount;
    query.tradeType = m_tradeType;
    // The fee is estimated even without a usable stock; the query then goes out with no code or
    // name set here, and choosing a stock later asks again.
    if (stock) {
        query.stockCode = stock->stockCode;
        query.stockName = stock->stockName;
    }
    if (m_inputs.etfFeeEnabled)
        query.etfFlag = m_isEtf ? 1 : 0;
    query.quantity = quantity;
    m_fee->fetchCalculatedFee(std::move(query));
}

// The fee depends on the stock and the side as well as the amount; with an amount to price, a new
// stock or side gets its own estimate instead of keeping one made for another.
void BuySellDialog::estimateFeeAgain()
{
    const std::expected<qint64, QString> amount = tradeAmount();
    // Unlike typing in the price or quantity, a change of stock or side without an amount leaves
    // the fee field untouched instead of clearing it.
    if (amount && *amount > 0)
        fetchCalculatedFee();
}

// A submission made while the fee of the newest amount is still being estimated runs as soon as
// that estimate is in, so the fee it sends always belongs to the amount it sends.
void BuySellDialog::requestSave(bool isImpulse)
{
    // One save at a time: further clicks are ignored while a submission runs or one waits for the
    // fee, so the first click decides between an ordinary and an impulse buy.
    if (m_submitting || m_saveAfterFee)
        return;
    if (m_fee->isBusy()) {
        // Remembers which button was pressed; the busyChanged handler resumes the save, and done()
        // forgets it.
        m_saveAfterFee = isImpulse;
        return;
    }
    saveTrade(isImpulse);
}

// The checks run in a fixed order: the fields, the chosen condition, its ticks, then the cash. The
// first failure ends the attempt, so at most one message box opens for it, and nothing is sent
// until they have passed.
QCoro::Task<> BuySellDialog::saveTrade(bool isImpulse)
{
    // Tested here as well, because the busyChanged handler calls this method without going through
    // requestSave().
    if (m_submitting)
        co_return;
    const bool buy = m_tradeType == kBuy;
    // Each refused field says why under itself; a box saying "fill in every field" as well would
    // stand beside fields that are all filled.
    const std::optional<StockSearchResult> stock = stockToTrade();
    // validateForm() stands first so that it runs even when no stock can be traded, and the other
    // fields get their messages too.
    if (!validateForm() || !stock)
        co_return;
    // An impulse buy needs neither a condition nor ticks, though it still has to pass the field
    // and cash checks.
    if (buy && !isImpulse && !m_conditions->chosenId()) {
        showMessage(QStringLiteral("提示"), QStringLiteral("请选择买入条件"));
        co_return;
    }
    if (buy && !isImpulse) {
        if (const std::optional<QString> unchecked = uncheckedGroups()) {
            showMessage(QStringLiteral("提示"), *unchecked);
            co_return;
        }
    }
    if (buy && !m_inputs.isMargin) {
        if (const std::optional<QString> shortage = cashShortage()) {
            showMessage(QStringLiteral("资金不足，无法买入"), *shortage);
            co_return;
        }
    }

    // Set before the first wait, with no suspension since the test at the top, so a click during
    // the submission finds it set. It is cleared once the answer is in, which allows another try
    // after a failure.
    m_submitting = true;
    // Built before the wait, so edits made while the server answers change neither what is sent
    // nor which condition is remembered.
    const TradeTransaction transaction = buildTransaction(*stock, isImpulse);
    QPointer<BuySellDialog> guard(this);
    // Sent through m_api and not m_reads, so the stop that ends the dialog's lookups is not
    // attached to the submission.
    const ApiResult<bool> saved = co_await m_api.submitTrade(transaction);
    // The guard comes first, since isVisible() must not be called on a destroyed dialog. A dialog
    // that was closed but still exists also ends here, without a message or a second closing.
    if (!guard || !isVisible())
        co_return;
    m_submitting = false;
    if (!saved) {
        showMessage(QStringLiteral("错误"), QStringLiteral("提交失败: ") + saved.error().printed());
        co_return;
    }
    // Reached after a successful submission alone, so a failed buy does not change the remembered
    // condition. A sell has no condition set and skips this step.
    if (transaction.conditionId)
        co_await StorageUtils::saveLastBuyConditionId(*transaction.conditionId);
    // The step above may suspend again, so the earlier test no longer holds and is repeated.
    if (!guard || !isVisible())
        co_return;
    const QString side = buy ? QStringLiteral("买入") : QStringLiteral("卖出");
    // Shown over the parent because this dialog closes on the next line.
    FloatingNote::show(parentWidget(), side + QStringLiteral("操作提交成功"));
    accept();
}

// Each call stands to the left of its &&, so it runs even after an earlier field has failed and
// the user sees the messages together. Written the other way round, the first failure would skip
// the remaining fields.
bool BuySellDialog::validateForm()
{
    bool valid = m_stock->validateStock(stockProblem());
    valid = m_price->validate() && valid;
    valid = m_quantity->validate() && valid;
    // Price and quantity can each be valid while their product is too large to record; this
    // refuses that case.
    valid = tradeAmount().has_value() && valid;
    // A sell hides the stop prices, so text left in them from the buy side must not block it with
    // a message nobody can see.
    if (m_tradeType == kBuy) {
        valid = m_stopLoss->validate() && valid;
        valid = m_stopProfit->validate() && valid;
    }
    return m_fee->validate() && valid;
}

std::optional<QString> BuySellDialog::uncheckedGroups() const
{
    QStringList groups;
    if (m_conditions->tickedMarketIndicators().isEmpty())
        groups.append(QStringLiteral("大盘指标"));
    if (m_conditions->tickedStockIndicators().isEmpty())
        groups.append(QStringLiteral("个股指标"));
    if (groups.isEmpty())
        return std::nullopt;
    // With one empty group the join returns its name alone; with two it puts the conjunction
    // between them, so one sentence serves both cases.
    return groups.join(QStringLiteral("和")) + QStringLiteral("必须至少各勾选一项后再提交。");
}

// Compared in thousandths, as the server keeps money, so that 100.000 + 5.000 against 105.000
// is enough and against 104.999 is not.
std::optional<QString> BuySellDialog::cashShortage() const
{
    qint64 need = 0;
    // An empty fee counts as 0. A sum beyond the range becomes the largest value, because a
    // wrapped one would be negative and pass as affordable.
    if (__builtin_add_overflow(tradeAmount().value_or(0), optionalPrice(m_fee->text()), &need))
        need = std::numeric_limits<qint64>::max();
    // A balance out of range counts as 0 here, so it refuses the buy instead of letting it
    // through.
    const qint64 cash = thousandthsOr0(m_inputs.availableCash);
    if (need <= cash)
        return std::nullopt;
    const QString &symbol = m_inputs.currencySymbol;
    return QStringLiteral("买入所需资金（含手续费）：") + symbol + threeDecimals(need) + u'\n'
        + QStringLiteral("账户可用余额：") + symbol + threeDecimals(cash) + QStringLiteral("\n\n")
        + QStringLiteral("请在\"转入/转出\"中转入足够资金，或适当减少购买数量。");
}

// Relies on saveTrade() having run validateForm() first: the fallbacks to 0 for price, quantity
// and amount would otherwise record an empty trade without any complaint.
TradeTransaction BuySellDialog::buildTransaction(const StockSearchResult &stock, bool isImpulse) const
{
    TradeTransaction transaction;
    transaction.accountId = m_inputs.accountId;
    transaction.stockCode = stock.stockCode;
    transaction.stockName = stock.stockName;
    transaction.tradeType = m_tradeType;
    transaction.tradePrice = optionalPrice(m_price->text());
    transaction.tradeQuantity = typedShares(m_quantity->text()).value_or(0);
    transaction.tradeAmount = tradeAmount().value_or(0);
    transaction.stopLossPrice = optionalPrice(m_stopLoss->text());
    transaction.stopProfitPrice = optionalPrice(m_stopProfit->text());
    // A fee left empty is not set at all, which keeps it apart from a typed fee of 0.
    if (!m_fee->text().trimmed().isEmpty())
        transaction.totalFee = optionalPrice(m_fee->text());
    // Milliseconds since the epoch are counted in UTC, so the local date and time picked become
    // one absolute instant.
    transaction.tradeDate = m_date->dateTime().toMSecsSinceEpoch();
    transaction.tradeRemark = m_remark->text();
    // A sell records no buy condition: the condition and its ticks belong to buys only.
    if (m_tradeType == kBuy) {
        transaction.marketIndicators = m_conditions->tickedMarketIndicators();
        transaction.stockIndicators = m_conditions->tickedStockIndicators();
        transaction.conditionId = m_conditions->chosenId();
        transaction.impulseBuy = isImpulse ? 1 : 0;
    }
    // Follows the same condition as the fee query, so the trade is recorded with the ETF flag its
    // fee was estimated with.
    if (m_inputs.etfFeeEnabled)
        transaction.etfFlag = m_isEtf ? 1 : 0;
    return transaction;
}

void BuySellDialog::showMessage(const QString &title, const QString &text)
{
    auto *content = TextLabel::plain(text);
    content->setObjectName(QStringLiteral("messageText"));
    // Wrapping matters for texts of unknown length, such as the printed server error after a
    // failed submission.
    content->setWordWrap(true);
    AdaptiveDialog::show(this, title, content,
                         {{QStringLiteral("确定"), [](OverlayDialog &dialog) { dialog.pop(); }}});
}
