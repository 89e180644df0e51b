/*
 * Shows the form that records a new trade or edits a recorded one, with a fee preview that follows
 * the typing. submit() checks the fields, remembers what it sends and adds an event to the bloc;
 * onTradeState() takes the answer and opens the saved dialog or an error. m_saving marks the time
 * between the two, and m_sent becomes m_saved on success, which keeps the save button off until
 * the form differs. The app bar and the form must both be built before fields are filled, because
 * a change of text reaches the button and the preview labels.
 */
#include "trade/presentation/trade_edit_page.h"

#include "shared/theme/app_theme.h"
#include "app_simple/widgets/trade_form_field.h"
#include "core/utils/date_utils.h"
#include "shared/bloc/bloc_registry.h"
#include "shared/bloc/root_link.h"
#include "core/errors/error_handler.h"
#include "core/utils/clock.h"
#include "domain/entities/market_code.h"
#include "domain/entities/trade_day_range.h"
#include "core/formatting/filled_figure.h"
#include "core/formatting/money_text.h"
#include "shared/navigation/navigator.h"
#include "core/validation/money_input.h"
#include "core/validation/typed_number.h"
#include "shared/widgets/adaptive_dialog.h"
#include "shared/widgets/date_picker_dialog.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/page_app_bar.h"
#include "shared/widgets/page_icons.h"
#include "shared/widgets/platform_button.h"
#include "shared/widgets/remark_counter.h"
#include "shared/widgets/text_label.h"
#include "shared/widgets/time_pick_dialog.h"
#include "trade/bloc/trade_bloc.h"
#include "core/utils/journal_time.h"

#include <QAction>
#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The choices of the saved-trade dialog.
constexpr int kBackToList = 1;
// Neither choice is 0, the number an empty QVariant converts to, so a dialog that ends without a
// choice matches none of them.
constexpr int kNextEntry = 2;

// These texts are the radio buttons' labels and also the trade type that is compared and sent, so
// a change of wording changes the data.
const QString kBuy = QStringLiteral("买入");
const QString kSell = QStringLiteral("卖出");

// As in the other rules here, a returned text is the message to show, and nullopt means that the
// field passes. Text of spaces alone counts as empty.
std::optional<QString> required(const QString &text, const QString &message)
{
    return text.trimmed().isEmpty() ? std::optional(message) : std::nullopt;
}

// A code sent as typed becomes a holding of its own: only the forms the journal's codes take are let through.
std::optional<QString> checkCode(const QString &text)
{
    if (auto missing = required(text, QStringLiteral("请输入股票代码")))
        return missing;
    // Asked before the form of the code, so that a code of zeros gets its own message.
    if (MarketCode::isNone(text))
        return QStringLiteral("股票代码不能全为0");
    if (!MarketCode::isKnownForm(text))
        return QStringLiteral("股票代码格式不正确，如：SH600519、600519、00700.HK、AAPL");
    return std::nullopt;
}

// The journal keeps prices in thousandths.
constexpr int kPriceDecimals = 3;

// The price rule, the amount check and submit() read the price through this one function, so the
// number that was checked is the number that is sent.
std::optional<double> typedPrice(const QString &text)
{
    return TypedNumber::value(text, kPriceDecimals);
}

std::optional<qint64> typedQuantity(const QString &text)
{
    const std::optional<qint64> quantity = TypedNumber::whole(text);
    // A readable 0 gives no quantity, just like unreadable text, so callers need no lower bound of
    // their own.
    return quantity && *quantity >= 1 ? quantity : std::nullopt;
}

std::optional<QString> checkPrice(const QString &text)
{
    if (auto missing = required(text, QStringLiteral("请输入成交价格")))
        return missing;
    // Asked before the value is read, so that too many decimals are named as such and don't end in
    // the general message below.
    if (TypedNumber::faultOf(text, kPriceDecimals) == TypedNumber::Fault::TooManyDecimals)
        return TypedNumber::tooManyDecimals(QStringLiteral("成交价格"), kPriceDecimals);
    const std::optional<double> price = typedPrice(text);
    // Written as "not above zero" so that NaN, for which every comparison is false, would be
    // refused along with 0 and negative prices.
    if (!price || !(*price > 0))
        return QStringLiteral("请输入有效价格");
    return MoneyInput::firstRangeError({{*price, QStringLiteral("成交价格")}});
}

std::optional<QString> checkQuantity(const QString &text)
{
    if (auto missing = required(text, QStringLiteral("请输入成交数量")))
        return missing;
    if (!typedQuantity(text))
        return QStringLiteral("请输入有效数量(≥1)");
    return std::nullopt;
}

// The amount worked from a valid price and quantity must fit the journal too. It is told under the
// quantity, as every message of the form is told under a field.
std::optional<QString> checkAmount(const QString &priceText, const QString &quantityText)
{
    const std::optional<double> price = typedPrice(priceText);
    const std::optional<qint64> quantity = typedQuantity(quantityText);
    // A price or quantity that can't be read is reported by its own rule, so there is no amount to
    // judge here. With 1422.22 and 100 the amount checked is 142222.
    if (!price || !quantity)
        return std::nullopt;
    return MoneyInput::firstRangeError(
        {{*price * static_cast<double>(*quantity), QStringLiteral("成交金额")}});
}

QWidget *pair(QWidget *left, QWidget *right)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    // Equal stretch gives both halves the same width, and the top alignment keeps them level when
    // one is taller, as the remark with its counter is.
    layout->addWidget(left, 1, Qt::AlignTop);
    layout->addWidget(right, 1, Qt::AlignTop);
    return row;
}

QLabel *plainText(const QString &text)
{
    auto *label = TextLabel::plain(text);
    // Without this the label would guess the format, and a message that looks like markup would be
    // rendered instead of shown as written.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

TradeEditPage::TradeEditPage(std::optional<TradeEditArguments> arguments, TradeBloc *bloc, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TradeEditPage"));
    // Three starts are possible: with a trade the form edits it, with arguments alone it records a
    // new one, and without arguments it has no account, so submit() stops with an error.
    if (arguments) {
        m_accountId = arguments->accountId;
        m_trade = arguments->trade;
    }
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, AppTheme::surface());
    setPalette(palette);

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(buildForm());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildAppBar());
    layout->addWidget(scroll, 1);

    // Filled after both the form and the app bar exist, since setText() fires textChanged, which
    // uses the preview labels and the save button. Without arguments the time stays empty.
    if (m_trade)
        fillFromTrade(*m_trade);
    else if (arguments)
        m_dateTime->setText(Clock::now().toString(DateUtils::minuteFormat));
    showPreview();

    if (bloc)
        attach(*bloc);
    // A bloc passed to the constructor takes precedence; otherwise the page takes the shared one
    // from the registry when it is shown.
    RootLink::onShow(this, [this](BlocRegistry &blocs) {
        if (!m_bloc)
            attach(blocs.get<TradeBloc>());
    });
}

QWidget *TradeEditPage::buildAppBar()
{
    auto *bar = new PageAppBar(isEditing() ? QStringLiteral("编辑交易记录") : QStringLiteral("手动录入交易"));
    m_save = new PlatformButton(QStringLiteral("保存"), [this] { submit(); }, true);
    m_save->setObjectName(QStringLiteral("saveTradeButton"));
    auto *cancel = new PlatformButton(QStringLiteral("取消"), [this] { backToList(false); });
    cancel->setObjectName(QStringLiteral("cancelTradeButton"));
    bar->addAction(m_save);
    bar->addAction(cancel);
    return bar;
}

QWidget *TradeEditPage::buildForm()
{
    const auto field = [](const QString &label, const QString &hint, const QString &name,
                          TradeFormField::Rule rule) {
        auto *field = new TradeFormField(label, hint);
        field->setObjectName(name);
        field->setRule(std::move(rule));
        return field;
    };
    // A recorded trade keeps its code whatever the field shows: only a new one's code is checked for form.
    TradeFormField::Rule codeRule = checkCode;
    if (isEditing())
        codeRule = [](const QString &text) { return required(text, QStringLiteral("请输入股票代码")); };
    m_code = field(QStringLiteral("股票代码"), QStringLiteral("如：SH600519"), QStringLiteral("stockCodeField"),
                   std::move(codeRule));
    m_name = field(QStringLiteral("股票名称"), QStringLiteral("如：贵州茅台"), QStringLiteral("stockNameField"),
                   [](const QString &text) { return required(text, QStringLiteral("请输入股票名称")); });
    m_price = field(QStringLiteral("成交价格（元）"), QStringLiteral("如：1422.22"), QStringLiteral("priceField"),
                    checkPrice);
    m_price->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // The quantity's own faults come first; only a valid quantity goes on to the check of price
    // times quantity.
    m_quantity = field(QStringLiteral("成交数量（股）"), QStringLiteral("请输入数量(股)"),
                       QStringLiteral("quantityField"), [this](const QString &text) {
                           if (auto wrong = checkQuantity(text))
                               return wrong;
                           return checkAmount(m_price->text(), text);
                       });
    m_quantity->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    // The rule above depends on the price as well, so the field has to know that editor too.
    m_quantity->alsoReads(m_price->lineEdit());
    m_dateTime = field(QStringLiteral("交易日期时间"), QString(), QStringLiteral("dateTimeField"), {});
    // The text comes only from code: the filling of the form, the picker or the reset. That is why
    // the field has no rule and submit() doesn't validate it.
    m_dateTime->lineEdit()->setReadOnly(true);
    m_calendar = m_dateTime->lineEdit()->addAction(PageIcons::icon(PageIcons::Shape::Calendar, AppTheme::accent()),
                                                   QLineEdit::TrailingPosition);
    m_calendar->setObjectName(QStringLiteral("dateTimeCalendar"));
    connect(m_calendar, &QAction::triggered, this, [this] { pickDateTime(); });
    m_remark = field(QStringLiteral("备注（可选）"), QStringLiteral("如：手动录入、分红再投"),
                     QStringLiteral("remarkField"), {});

    auto *remarkColumn = new QWidget;
    auto *remarkLayout = new QVBoxLayout(remarkColumn);
    remarkLayout->setContentsMargins(0, 0, 0, 0);
    remarkLayout->setSpacing(4);
    remarkLayout->addWidget(m_remark);
    remarkLayout->addWidget(new RemarkCounter(m_remark->lineEdit()));

    connect(m_price->lineEdit(), &QLineEdit::textChanged, this, &TradeEditPage::recomputePreview);
    connect(m_quantity->lineEdit(), &QLineEdit::textChanged, this, &TradeEditPage::recomputePreview);
    // These are the six fields that typedForm() reads; a field added there must be connected here
    // too, or the save button would miss its changes.
    for (TradeFormField *field : {m_code, m_name, m_price, m_quantity, m_dateTime, m_remark})
        connect(field->lineEdit(), &QLineEdit::textChanged, this, &TradeEditPage::refreshSave);
    if (isEditing()) {
        // Only price, quantity, time and remark of a recorded trade are sent.
        m_code->lineEdit()->setReadOnly(true);
        m_name->lineEdit()->setReadOnly(true);
    }

    auto *form = new QWidget;
    auto *layout = new QVBoxLayout(form);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(20);
    layout->addWidget(buildTypeRow());
    layout->addWidget(pair(m_code, m_name));
    layout->addWidget(pair(m_price, m_quantity));
    layout->addWidget(pair(m_dateTime, remarkColumn));
    layout->addWidget(buildPreviewCard());
    layout->addStretch(1);
    return form;
}

QWidget *TradeEditPage::buildTypeRow()
{
    m_buy = new QRadioButton(kBuy);
    m_buy->setObjectName(QStringLiteral("buyRadio"));
    m_sell = new QRadioButton(kSell);
    m_sell->setObjectName(QStringLiteral("sellRadio"));
    // Checked before the signal is connected: the preview labels and the save button don't exist
    // yet, and the slot uses both.
    m_buy->setChecked(true);
    auto *group = new QButtonGroup(this);
    group->addButton(m_buy);
    group->addButton(m_sell);
    // The group lets just one button be checked, so a switch in either direction toggles "买入", and
    // listening to it alone is enough.
    connect(m_buy, &QRadioButton::toggled, this, [this](bool) {
        recomputePreview();
        refreshSave();
    });
    if (isEditing()) {
        m_buy->setEnabled(false);
        m_sell->setEnabled(false);
    }

    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(TextLabel::create(QStringLiteral("交易类型："), AppTheme::TextStyle::Body));
    layout->addWidget(m_buy);
    layout->addWidget(m_sell);
    layout->addStretch(1);
    return row;
}

QWidget *TradeEditPage::buildPreviewCard()
{
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("feePreviewCard"));
    // The id selector keeps the border and background to the card. QLabel is a QFrame, so a rule
    // for the type would draw a border around each figure as well.
    card->setStyleSheet(QStringLiteral("#feePreviewCard { background: %1; border: 1px solid %2; border-radius: 8px; }")
                            .arg(AppTheme::subtleBackground().name(), AppTheme::border().name()));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(12);
    layout->addWidget(TextLabel::create(QStringLiteral("费用计算预览（仅供参考，以交割单为准）"),
                                       AppTheme::TextStyle::Subtitle));
    auto *figures = new QHBoxLayout;
    figures->setSpacing(24);
    // The labels start empty; showPreview() writes their text, and the constructor calls it once
    // the form is built.
    const auto figure = [figures](const QString &name) {
        auto *label = TextLabel::create(QString(), AppTheme::TextStyle::Body);
        label->setObjectName(name);
        figures->addWidget(label);
        return label;
    };
    m_amountText = figure(QStringLiteral("amountPreview"));
    m_feeText = figure(QStringLiteral("feePreview"));
    m_stampDutyText = figure(QStringLiteral("stampDutyPreview"));
    m_totalText = figure(QStringLiteral("totalPreview"));
    figures->addStretch(1);
    layout->addLayout(figures);
    return card;
}

void TradeEditPage::fillFromTrade(const Trade &trade)
{
    m_code->setText(trade.stockCode);
    m_name->setText(trade.stockName);
    m_price->setText(FilledFigure::text(trade.price, kPriceDecimals, FilledFigure::Zeros::Kept));
    m_quantity->setText(FilledFigure::exact(QJsonValue(trade.quantity)));
    m_dateTime->setText(trade.tradeDate);
    m_remark->setText(trade.remark.value_or(QString()));
    setTradeType(trade.tradeType);
    // The setters above can already recompute from a half-filled form; this last run works from
    // the complete trade, type included.
    recomputePreview();
}

void TradeEditPage::attach(TradeBloc &bloc)
{
    // Attaching a second time would connect the slot twice, and one state would then be handled
    // twice.
    if (m_bloc)
        return;
    m_bloc = &bloc;
    connect(m_bloc, &BlocBase::stateChanged, this, &TradeEditPage::onTradeState);
    // The bloc is shared and may already be loading when the page joins it, and no signal would
    // tell of a state entered earlier.
    applyBusy(std::holds_alternative<TradeLoading>(m_bloc->state()));
}

// Only the answer to this page's own save is this page's to show: the list beneath loads through
// the same bloc.
void TradeEditPage::onTradeState()
{
    // A copy, so that the pointers taken from it below stay valid even if the bloc changes state
    // meanwhile.
    const TradeState state = m_bloc->state();
    // Applied before the test of m_saving: the fields are locked during any operation of the
    // shared bloc, including a load by another page.
    applyBusy(std::holds_alternative<TradeLoading>(state));
    if (!m_saving)
        return;
    if (const auto *success = std::get_if<TradeOperationSuccess>(&state)) {
        m_saving = false;
        // What was sent counts as saved, not what the form holds now. A failure leaves m_saved as
        // it was, so the same form can be sent again.
        m_saved = m_sent;
        refreshSave();
        showSaved(success->message);
    } else if (const auto *failure = std::get_if<TradeFailure>(&state)) {
        m_saving = false;
        refreshSave();
        ErrorHandler::showErrorDialog(this, failure->failure);
    }
}

void TradeEditPage::applyBusy(bool busy)
{
    // Without the second condition, the end of a load would unlock the type of a recorded trade,
    // which an edit doesn't send.
    const bool typeEditable = !busy && !isEditing();
    m_buy->setEnabled(typeEditable);
    m_sell->setEnabled(typeEditable);
    for (TradeFormField *field : {m_code, m_name, m_price, m_quantity, m_dateTime, m_remark})
        field->lineEdit()->setEnabled(!busy);
    m_calendar->setEnabled(!busy);
}

// What the form would send, as typed: a save of exactly this after it was saved would record it twice.
QStringList TradeEditPage::typedForm() const
{
    return {tradeType(),       m_code->text(),     m_name->text(),  m_price->text(),
            m_quantity->text(), m_dateTime->text(), m_remark->text()};
}

// "保存" is inactive from the click to the answer, and while the form holds what was saved last.
void TradeEditPage::refreshSave()
{
    // After a save with quantity 100, typing 200 turns the button on and going back to 100 turns
    // it off. Before the first save m_saved is empty and differs from the seven texts, so an
    // unchanged recorded trade can be sent too.
    m_save->setEnabled(!m_saving && m_saved != typedForm());
}

QString TradeEditPage::tradeType() const
{
    return m_sell->isChecked() ? kSell : kBuy;
}

// Any type other than "卖出" selects "买入", an unknown text included.
void TradeEditPage::setTradeType(const QString &type)
{
    (type == kSell ? m_sell : m_buy)->setChecked(true);
}

void TradeEditPage::recomputePreview()
{
    // The raw texts are passed on, so half-typed input reaches compute(), and its result may be no
    // preview at all.
    m_preview = TradeFeePreview::compute(tradeType() == kBuy, m_price->text(), m_quantity->text());
    showPreview();
}

void TradeEditPage::showPreview()
{
    // With no preview, the card shows the figures of a default-built one, so the labels keep their
    // places.
    const TradeFeePreview preview = m_preview.value_or(TradeFeePreview{});
    m_amountText->setText(QStringLiteral("成交金额：") + MoneyText::fromThousandths(preview.amount));
    m_feeText->setText(QStringLiteral("手续费：") + MoneyText::fromThousandths(preview.fee));
    m_stampDutyText->setText(QStringLiteral("印花税：") + MoneyText::fromThousandths(preview.stampDuty));
    m_totalText->setText(QStringLiteral("总成本：") + MoneyText::fromThousandths(preview.total));
}

QStringList TradeEditPage::previewTexts() const
{
    return {m_amountText->text(), m_feeText->text(), m_stampDutyText->text(), m_totalText->text()};
}

void TradeEditPage::submit()
{
    // A second call before the answer ends here, whatever state the button is in, and so does one
    // before a bloc is attached.
    if (m_saving || !m_bloc)
        return;
    bool valid = true;
    // validate() stands first in the expression: with `valid` in front, the first failing field
    // would stop the later ones from being checked and showing their messages.
    for (TradeFormField *field : {m_code, m_name, m_price, m_quantity})
        valid = field->validate() && valid;
    if (!valid)
        return;
    if (!m_accountId) {
        ErrorHandler::showErrorDialog(this, Failure::business(QStringLiteral("账户信息异常，请返回重试")));
        return;
    }
    // Both are read without a test because the rules just passed accept only texts that give a
    // value. Loosening checkPrice() or checkQuantity() would break this.
    const double price = *typedPrice(m_price->text());
    const qint64 quantity = *typedQuantity(m_quantity->text());
    const QString remark = m_remark->text().trimmed();
    // Set before the event is added, so that even an answer that comes at once is recognised as
    // this page's own.
    m_saving = true;
    m_sent = typedForm();
    refreshSave();
    if (m_trade) {
        // The trade's own account, which the list it came from was read for.
        const qint64 account = m_trade->accountId > 0 ? m_trade->accountId : *m_accountId;
        // An emptied remark goes out as an empty text, whereas a new trade without one leaves the
        // draft's remark unset.
        m_bloc->add(TradeEditEvent{m_trade->id, price, quantity, m_dateTime->text(), remark, account});
        return;
    }
    TradeDraft draft;
    draft.accountId = *m_accountId;
    draft.stockCode = m_code->text().trimmed();
    draft.stockName = m_name->text().trimmed();
    draft.tradeType = tradeType();
    draft.price = price;
    draft.quantity = quantity;
    draft.tradeDate = m_dateTime->text();
    if (!remark.isEmpty())
        draft.remark = remark;
    m_bloc->add(TradeCreateEvent{draft});
}

// Both pickers open on what the field holds (now when it holds nothing readable). A pick of the same
// day and minute leaves the field as it was, seconds of a stored trade included: looking at a trade's
// time never changes it.
QCoro::Task<> TradeEditPage::pickDateTime()
{
    // The page can be destroyed while a dialog is open, so after each wait the guard is tested
    // before a member is touched.
    QPointer guard(this);
    const std::optional<DateUtils::DayAndTime> held = DateUtils::readDayAndTime(m_dateTime->text());
    const QDateTime now = Clock::now();
    const QDate shownDay = held ? held->day : now.date();
    const QTime shownTime = held ? held->time : now.time();
    // The last day offered is today, so a later day can't be picked.
    QCoro::Task<std::optional<QDate>> picking = DatePickerDialog::pick(
        this, {.first = TradeDayRange::first(), .last = Clock::today(), .shown = shownDay});
    const std::optional<QDate> day = co_await std::move(picking);
    if (!guard || !day)
        co_return;
    QCoro::Task<std::optional<QTime>> timing = TimePickDialog::pick(this, shownTime);
    const std::optional<QTime> time = co_await std::move(timing);
    if (!guard || !time)
        co_return;
    // With 09:30:15 held, picking 09:30 on the same day changes nothing, while picking 09:31
    // writes a new text.
    if (held && *day == held->day && time->hour() == held->time.hour() && time->minute() == held->time.minute())
        co_return;
    // The time is rebuilt from hour and minute alone, so seconds from the clock or the old trade
    // don't carry over into a new pick.
    m_dateTime->setText(
        JournalTime::of(*day, QTime(time->hour(), time->minute())).toString(DateUtils::minuteFormat));
}

QCoro::Task<> TradeEditPage::showSaved(QString message)
{
    QPointer guard(this);
    QList<AdaptiveDialogAction> actions{
        {QStringLiteral("返回列表"), [](OverlayDialog &dialog) { dialog.pop(kBackToList); }}};
    // Offered for new trades only: the reset that follows it empties the code and name, which are
    // read-only while editing.
    if (!isEditing())
        actions.append({QStringLiteral("继续录入"), [](OverlayDialog &dialog) { dialog.pop(kNextEntry); }});
    // Closed only by its choices: the rest of a quick double or triple click on "保存" lands on its
    // barrier, and must not take the answer away before it was read.
    // Made before it is awaited: g++ 12 mishandles the temporaries of a co_await's own expression.
    QCoro::Task<QVariant> shown
        = AdaptiveDialog::show(this, QStringLiteral("操作成功"), plainText(message), actions, false);
    const QVariant choice = co_await std::move(shown);
    if (!guard)
        co_return;
    if (choice.toInt() == kNextEntry)
        resetForNextTrade();
    else if (choice.toInt() == kBackToList)
        backToList(true);
}

void TradeEditPage::resetForNextTrade()
{
    // The account and m_saved stay. Typing the same trade again with the same time text therefore
    // leaves "保存" inactive until something differs.
    for (TradeFormField *field : {m_code, m_name, m_price, m_quantity, m_remark}) {
        field->setText(QString());
        // Cleared after the text, so that a message raised by emptying the field would go as well.
        field->clearError();
    }
    m_dateTime->setText(Clock::now().toString(DateUtils::minuteFormat));
    setTradeType(kBuy);
    // Comes after the changes above, since they recompute the preview through their signals.
    m_preview.reset();
    showPreview();
}

// "取消" and "返回列表" lead to the trade record page. Opened from that page, the form goes back to it
// (the page reloads itself after a save): a second list on the stack would answer every later export
// and message again, and a saved form left beneath it could send its trade a second time. Opened any
// other way, "取消" leaves this form for a fresh list and "返回列表" keeps it beneath one.
void TradeEditPage::backToList(bool keepForm)
{
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        return;
    QWidget *page = navigator->pageOf(this);
    // pop() is used only when this form's page is the one on top and the record page lies directly
    // beneath it.
    if (page && page == navigator->currentWidget()
        && navigator->routeNameBelow(page) == QLatin1String("/trade/record")) {
        navigator->pop();
        return;
    }
    if (keepForm)
        navigator->pushNamed(QStringLiteral("/trade/record"));
    else
        navigator->pushReplacementNamed(QStringLiteral("/trade/record"));
}
