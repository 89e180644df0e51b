/*
 * Lets the user record a transfer of money into or out of one account. The constructor builds the
 * panel, fits the form's height and only then applies the type and the time, since both write to
 * widgets of the panel. The entries stay in the widgets and in m_fundType, m_date and m_time until
 * saveTransfer checks the amount, locks the form and sends the record; it then closes with true or
 * shows the failure. m_saving turns away changes and a second save while a call runs, and the code
 * after each co_await first makes sure that the dialog still exists and is visible.
 */
#include "app_simple/widgets/transfer_in_out_dialog.h"

#include "core/utils/date_utils.h"
#include "core/formatting/chinese_units.h"
#include "core/formatting/filled_figure.h"
#include "core/formatting/fixed_decimals.h"
#include "shared/theme/app_theme.h"
#include "app_simple/widgets/transfer_type_button.h"
#include "core/utils/clock.h"
#include "core/utils/money_units.h"
#include "core/validation/money_input.h"
#include "core/validation/typed_number.h"
#include "shared/widgets/account_name_line.h"
#include "shared/widgets/adaptive_dialog.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/divider.h"
#include "shared/widgets/icon_pixmap.h"
#include "shared/widgets/remark_counter.h"
#include "shared/widgets/text_label.h"
#include "core/utils/journal_time.h"
#include "domain/entities/trade_day_range.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Whole currency units, not thousandths; fillAmount writes them into the amount field, so a chip
// passes the same checks as typing.
constexpr int kQuickAmounts[] = {1000, 5000, 10000, 50000, 100000};
// Amounts beyond this many units no longer convert to thousandths exactly.
constexpr double kLargestAmount = 9007199254740.0;
// The journal keeps amounts to the thousandth.
constexpr int kTransferDecimals = 3;

// Money in reads green and money out red.
QColor accentOf(int fundType)
{
    return fundType == TransferInOutDialog::transferOut ? AppTheme::rise() : AppTheme::fall();
}

QString typeLabel(int fundType)
{
    return fundType == TransferInOutDialog::transferOut ? QStringLiteral("转出") : QStringLiteral("转入");
}

// 1000 and 5000 as they are, ten thousands as "1万", "5万", "10万".
QString quickAmountLabel(int amount)
{
    if (amount < 10000)
        return QString::number(amount);
    return ChineseUnits::tenThousands(amount, 0);
}

// The limits follow the window's size at the time of the call. A window of 1000 by 800 gives a
// width of 460 and a height of min(680, 752) = 680; one of 400 by 300 gives 368 and min(255, 252)
// = 252. Without a window, fixed limits stand in.
OverlayDialog::PanelConstraints transferPanelConstraints(const QWidget *parent)
{
    const QWidget *window = parent ? parent->window() : nullptr;
    if (!window)
        return {.maxWidth = 460, .maxHeight = 756, .inset = 16};
    const int width = window->width() > 540 ? 460 : window->width() - 32;
    const int height = std::min(static_cast<int>(window->height() * 0.85), window->height() - 48);
    return {.maxWidth = width, .maxHeight = height, .inset = 16};
}

// The style is bound to the frame's object name, so the background and the round corners do not
// spread to the widgets inside the card.
QWidget *card(QWidget *content)
{
    auto *frame = new QFrame;
    frame->setObjectName(QStringLiteral("transferCard"));
    frame->setStyleSheet(QStringLiteral("#transferCard { background: %1; border-radius: 12px; }")
                             .arg(AppTheme::css(AppTheme::surface())));
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addWidget(content);
    return frame;
}

// The returned widget takes over the title row and the body layout through its own layout, so
// callers pass on one object and delete nothing.
QWidget *titledContent(QWidget *titleRow, QLayout *body)
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(titleRow);
    layout->addLayout(body);
    return content;
}

// The coordinates are absolute and assume a square of 18: a calendar sheet, or a circled "i"
// centred on x = 9 when `calendar` is false.
QPixmap drawnIcon(const QColor &color, bool calendar)
{
    QPixmap pixmap = IconPixmap::blank(18);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 1.6));
    if (calendar) {
        painter.drawRoundedRect(QRectF(2.5, 3.5, 13, 12), 2, 2);
        painter.drawLine(QPointF(2.5, 7.5), QPointF(15.5, 7.5));
        painter.drawLine(QPointF(6, 2), QPointF(6, 5));
        painter.drawLine(QPointF(12, 2), QPointF(12, 5));
    } else {
        painter.drawEllipse(QRectF(2, 2, 14, 14));
        painter.drawLine(QPointF(9, 8), QPointF(9, 12.5));
        painter.drawPoint(QPointF(9, 5.5));
    }
    return pixmap;
}

// A dark rounded note near the bottom of the window that goes by itself: the dialog that shows it
// closes at once, so it belongs to the window below.
void showNotice(QWidget *window, const QString &text)
{
    if (!window)
        return;
    auto *notice = TextLabel::plain(text, window);
    notice->setObjectName(QStringLiteral("transferNotice"));
    notice->setFont(AppTheme::font(AppTheme::TextStyle::Body));
    // The body text colour serves as the ground. An alpha of 230 out of 255 lets a little of the
    // window show through.
    QColor ground = AppTheme::textColor(AppTheme::TextStyle::Body);
    ground.setAlpha(230);
    notice->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2;"
                                         " border-radius: 6px; padding: 10px 20px; }")
                              .arg(AppTheme::css(ground), AppTheme::css(AppTheme::onAccent())));
    // No layout places the notice, so it must take its size from the text before it can be
    // centred: 200 wide in a window of 800, it starts at x = 300.
    notice->adjustSize();
    notice->move((window->width() - notice->width()) / 2, window->height() - notice->height() - 32);
    notice->show();
    notice->raise();
    // The notice is also the timer's context object, so if the window destroys it earlier, the
    // call is dropped instead of reaching a deleted label.
    QTimer::singleShot(TransferInOutDialog::noticeMsecs, notice, &QObject::deleteLater);
}

// "确定" pops with the selected date and "取消" without a value; selectDateThenTime takes an invalid
// result as giving up.
QCoro::Task<QVariant> pickDate(QWidget *context, QDate shown)
{
    auto *calendar = new QCalendarWidget;
    calendar->setObjectName(QStringLiteral("transferDatePicker"));
    calendar->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // Days after today cannot be chosen. The range is set first, because the calendar keeps its
    // selection within the range it has.
    calendar->setDateRange(TradeDayRange::first(), Clock::today());
    calendar->setSelectedDate(shown);
    return AdaptiveDialog::show(
        context, QStringLiteral("选择日期"), calendar,
        {{QStringLiteral("取消"), [](OverlayDialog &dialog) { dialog.pop(); }},
         {QStringLiteral("确定"),
          [calendar](OverlayDialog &dialog) { dialog.pop(calendar->selectedDate()); }}});
}

// Ends like pickDate, with a time as the value. The dialog passes in a time without seconds and
// the format offers none to edit, so none come back.
QCoro::Task<QVariant> pickTime(QWidget *context, QTime shown)
{
    auto *editor = new QTimeEdit(shown);
    editor->setObjectName(QStringLiteral("transferTimePicker"));
    editor->setDisplayFormat(QStringLiteral("HH:mm"));
    editor->setAlignment(Qt::AlignCenter);
    editor->setFont(AppTheme::font(AppTheme::TextStyle::Title));
    return AdaptiveDialog::show(
        context, QStringLiteral("选择时间"), editor,
        {{QStringLiteral("取消"), [](OverlayDialog &dialog) { dialog.pop(); }},
         {QStringLiteral("确定"), [editor](OverlayDialog &dialog) { dialog.pop(editor->time()); }}});
}

} // namespace

TransferInOutDialog::TransferInOutDialog(ApiService api, qint64 accountId, const QString &accountName,
                                         double availableBalance, bool, QWidget *parent)
    : OverlayDialog(parent, transferPanelConstraints(parent)),
      m_api(std::move(api)),
      m_accountId(accountId),
      m_accountName(accountName),
      m_availableBalance(availableBalance)
{
    setObjectName(QStringLiteral("TransferInOutDialog"));
    const QDateTime now = Clock::now();
    m_date = now.date();
    // The row and the picker work in minutes, so the seconds are cut: 14:35:48 becomes 14:35:00.
    m_time = QTime(now.time().hour(), now.time().minute());
    QWidget *panel = buildPanel();
    fitFormHeight(transferPanelConstraints(parent).maxHeight);
    setPanel(panel);
    // Supplies the confirm button's label, the accent colours and the visibility of the balance
    // line, which buildPanel leaves open.
    selectType(transferIn);
    showDateTime();
}

QDateTime TransferInOutDialog::fullDateTime() const
{
    return JournalTime::of(m_date, QTime(m_time.hour(), m_time.minute()));
}

void TransferInOutDialog::showEvent(QShowEvent *event)
{
    OverlayDialog::showEvent(event);
    // Lets the user type the amount at once, without clicking into the field first.
    m_amount->setFocus();
}

QWidget *TransferInOutDialog::buildPanel()
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("transferPanel"));
    panel->setStyleSheet(QStringLiteral("#transferPanel { background: %1; }")
                             .arg(AppTheme::css(AppTheme::subtleBackground())));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_titleRow = buildTitleRow();
    layout->addWidget(m_titleRow);

    auto *form = new QWidget;
    form->setObjectName(QStringLiteral("transferForm"));
    form->setStyleSheet(QStringLiteral("#transferForm { background: transparent; }"));
    auto *formLayout = new QVBoxLayout(form);
    formLayout->setContentsMargins(16, 4, 16, 16);
    formLayout->setSpacing(10);
    formLayout->addWidget(card(buildTypeSelector()));
    formLayout->addWidget(card(buildAmountCard()));
    formLayout->addWidget(card(buildDateTimeCard()));
    formLayout->addWidget(card(buildRemarkCard()));

    m_confirm = new BusyButton(QString(), 20, form);
    m_confirm->setObjectName(QStringLiteral("confirmButton"));
    m_confirm->setFixedHeight(52);
    // In a QDialog, Enter pressed in another field can trigger an auto-default button. It is
    // turned off here as well as on the chips, the date row and the close button, so that Enter in
    // the amount field neither saves nor closes.
    m_confirm->setAutoDefault(false);
    m_confirm->setCursor(Qt::PointingHandCursor);
    m_confirm->setFont(AppTheme::font(AppTheme::TextStyle::Subtitle));
    // The task is not awaited: the coroutine goes on by itself after the click, and m_saving stops
    // a second run beside it.
    connect(m_confirm, &QPushButton::clicked, this, [this] { saveTransfer(); });
    formLayout->addWidget(m_confirm);

    m_form = form;
    m_scroll = new QScrollArea;
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(form);
    // An unfilled viewport lets the panel's background show through behind the transparent form.
    m_scroll->viewport()->setAutoFillBackground(false);
    layout->addWidget(m_scroll, 1);
    return panel;
}

// A scroll area asks for a few lines only: the form gets its full height, within the room the window
// gives, and scrolls only beyond that.
void TransferInOutDialog::fitFormHeight(int maxPanelHeight)
{
    // Fonts and style sheets take effect on polishing, which normally comes with the first show;
    // without it the size hint could be taken from the wrong look.
    m_form->ensurePolished();
    // With a limit of 680 and a title row of 60 the room is 620: a form of 500 gets its 500, while
    // one of 700 gets 620 and scrolls.
    const int room = maxPanelHeight - m_titleRow->sizeHint().height();
    m_scroll->setMinimumHeight(std::min(m_form->sizeHint().height(), room));
}

QWidget *TransferInOutDialog::buildTitleRow()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(20, 12, 8, 8);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(TextLabel::create(QStringLiteral("转入/转出资金"), AppTheme::TextStyle::Title));
    titles->addWidget(new AccountNameLine(m_accountName));
    layout->addLayout(titles, 1);
    auto *close = new QPushButton(QStringLiteral("✕"));
    close->setObjectName(QStringLiteral("closeButton"));
    close->setFlat(true);
    close->setAutoDefault(false);
    close->setCursor(Qt::PointingHandCursor);
    close->setFixedSize(36, 36);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(close);
    return row;
}

QWidget *TransferInOutDialog::buildTypeSelector()
{
    auto *selector = new QWidget;
    auto *layout = new QHBoxLayout(selector);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_inButton = new TransferTypeButton(transferIn, typeLabel(transferIn), accentOf(transferIn));
    m_inButton->setObjectName(QStringLiteral("transferTypeIn"));
    m_outButton = new TransferTypeButton(transferOut, typeLabel(transferOut), accentOf(transferOut));
    m_outButton->setObjectName(QStringLiteral("transferTypeOut"));
    for (TransferTypeButton *button : {m_inButton, m_outButton}) {
        // The type comes from the clicked button itself, so one handler serves both directions.
        connect(button, &QAbstractButton::clicked, this, [this, button] { selectType(button->fundType()); });
        layout->addWidget(button, 1);
    }
    return selector;
}

QWidget *TransferInOutDialog::buildAmountCard()
{
    auto *titleRow = new QWidget;
    auto *titleLayout = new QHBoxLayout(titleRow);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(8);
    // An empty label used as a coloured bar beside the title; applyAccent gives it its colour.
    m_amountMark = TextLabel::plain();
    m_amountMark->setFixedSize(4, 16);
    m_amountTitle = TextLabel::create(QStringLiteral("金额"), AppTheme::TextStyle::BodyStrong);
    titleLayout->addWidget(m_amountMark);
    titleLayout->addWidget(m_amountTitle);
    titleLayout->addStretch();

    m_currencySign = TextLabel::create(QStringLiteral("¥"), AppTheme::TextStyle::Title);
    m_amount = new QLineEdit;
    m_amount->setObjectName(QStringLiteral("amountField"));
    m_amount->setAlignment(Qt::AlignCenter);
    m_amount->setFont(AppTheme::font(AppTheme::TextStyle::TitleLarge));
    m_amount->setFrame(false);
    m_amount->setPlaceholderText(QStringLiteral("0.000"));
    // Only a hint to on-screen keyboards. It does not restrict what can be typed, so the text
    // still has to be checked.
    m_amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // What is typed stays as typed: a dropped keystroke would change the amount ("1a0" into 10).
    connect(m_amount, &QLineEdit::textChanged, this, &TransferInOutDialog::showAmountCheck);
    auto *fieldRow = new QHBoxLayout;
    fieldRow->addWidget(m_currencySign);
    fieldRow->addWidget(m_amount, 1);
    fieldRow->addWidget(TextLabel::create(QStringLiteral("元"), AppTheme::TextStyle::BodyLarge));

    m_amountError = TextLabel::create(QString(), AppTheme::TextStyle::Caption);
    m_amountError->setObjectName(QStringLiteral("amountError"));
    m_amountError->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::css(AppTheme::errorRed())));
    m_amountError->hide();

    QFrame *divider = Divider::horizontal();

    auto *chipRow = new QHBoxLayout;
    chipRow->setSpacing(8);
    for (const int amount : kQuickAmounts) {
        auto *chip = new QPushButton(quickAmountLabel(amount));
        chip->setObjectName(QStringLiteral("quickAmount"));
        chip->setAutoDefault(false);
        chip->setFixedHeight(28);
        chip->setCursor(Qt::PointingHandCursor);
        // The amount is captured by value, because the loop variable is gone by the time a chip is
        // clicked.
        connect(chip, &QPushButton::clicked, this, [this, amount] { fillAmount(amount); });
        chipRow->addWidget(chip, 1);
        // Kept so that applyAccent can recolour the chips and setSaving can disable them.
        m_chips.append(chip);
    }

    // selectType shows this line for a transfer out only, where the balance limits the amount. The
    // figure is the one given to the constructor, the same that amountError compares with.
    m_balanceLine = new QWidget;
    m_balanceLine->setObjectName(QStringLiteral("balanceLine"));
    auto *balanceLayout = new QHBoxLayout(m_balanceLine);
    balanceLayout->setContentsMargins(0, 0, 0, 0);
    balanceLayout->setSpacing(6);
    auto *info = TextLabel::plain();
    info->setPixmap(drawnIcon(AppTheme::secondaryText(), false));
    auto *balance
        = TextLabel::create(QStringLiteral("可用余额 ¥") + FixedDecimals::text(m_availableBalance, 3),
                            AppTheme::TextStyle::Caption);
    balanceLayout->addWidget(info);
    balanceLayout->addWidget(balance);
    balanceLayout->addStretch();

    auto *body = new QVBoxLayout;
    body->setSpacing(8);
    body->addLayout(fieldRow);
    body->addWidget(m_amountError);
    body->addWidget(divider);
    body->addLayout(chipRow);
    body->addWidget(m_balanceLine);
    return titledContent(titleRow, body);
}

QWidget *TransferInOutDialog::buildDateTimeCard()
{
    // A flat button with a layout of its own makes the whole row, icon and arrow included, one
    // target that the keyboard reaches too.
    m_dateTimeRow = new QPushButton;
    m_dateTimeRow->setObjectName(QStringLiteral("dateTimeRow"));
    m_dateTimeRow->setFlat(true);
    m_dateTimeRow->setAutoDefault(false);
    m_dateTimeRow->setCursor(Qt::PointingHandCursor);
    m_dateTimeRow->setMinimumHeight(40);
    auto *rowLayout = new QHBoxLayout(m_dateTimeRow);
    rowLayout->setContentsMargins(4, 0, 4, 0);
    rowLayout->setSpacing(10);
    auto *icon = TextLabel::plain();
    icon->setPixmap(drawnIcon(AppTheme::secondaryText(), true));
    // Stays empty until showDateTime fills it, at the end of construction and after each completed
    // choice.
    m_dateTimeText = TextLabel::create(QString(), AppTheme::TextStyle::BodyLarge);
    m_dateTimeText->setObjectName(QStringLiteral("dateTimeText"));
    auto *arrow = TextLabel::create(QStringLiteral("›"), AppTheme::TextStyle::Title);
    arrow->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::css(AppTheme::secondaryText())));
    rowLayout->addWidget(icon);
    rowLayout->addWidget(m_dateTimeText, 1);
    rowLayout->addWidget(arrow);
    connect(m_dateTimeRow, &QPushButton::clicked, this, [this] { selectDateThenTime(); });

    auto *body = new QVBoxLayout;
    body->addWidget(m_dateTimeRow);
    return titledContent(TextLabel::create(QStringLiteral("日期时间"), AppTheme::TextStyle::BodyStrong),
                         body);
}

QWidget *TransferInOutDialog::buildRemarkCard()
{
    m_remark = new QPlainTextEdit;
    m_remark->setObjectName(QStringLiteral("remarkField"));
    m_remark->setPlaceholderText(QStringLiteral("如：初始资金、年终分红等"));
    m_remark->setTabChangesFocus(true);
    const int lineHeight = m_remark->fontMetrics().lineSpacing();
    // Three lines plus a fixed 16 for margins and frame: a line height of 20 gives 76.
    m_remark->setFixedHeight(lineHeight * 3 + 16);

    auto *body = new QVBoxLayout;
    body->setSpacing(4);
    body->addWidget(m_remark);
    body->addWidget(new RemarkCounter(m_remark));
    return titledContent(TextLabel::create(QStringLiteral("备注（可选）"), AppTheme::TextStyle::BodyStrong),
                         body);
}

void TransferInOutDialog::selectType(int fundType)
{
    // The running call was sent with the present type, and saveTransfer reads m_fundType again for
    // its success notice, so the type must not change in between.
    if (m_saving)
        return;
    m_fundType = fundType;
    m_inButton->setSelected(fundType == transferIn);
    m_outButton->setSelected(fundType == transferOut);
    m_balanceLine->setVisible(fundType == transferOut);
    m_confirm->setLabel(QStringLiteral("确认") + typeLabel(fundType));
    applyAccent();
    // A message of the other type's rule (the balance of a transfer out) does not belong here.
    showAmountCheck();
}

void TransferInOutDialog::applyAccent()
{
    const QString accent = AppTheme::css(accentOf(m_fundType));
    m_amountMark->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(accent));
    m_amountTitle->setStyleSheet(QStringLiteral("color: %1;").arg(accent));
    m_currencySign->setStyleSheet(QStringLiteral("color: %1;").arg(accent));
    // as_const keeps the loop from detaching, and so copying, a shared Qt container.
    for (QPushButton *chip : std::as_const(m_chips)) {
        // A style sheet replaces the native look, so the disabled state needs colours of its own;
        // it shows while a save is running.
        chip->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: 1px solid %1;"
                                           " border-radius: 12px; padding: 0 8px;"
                                           " background: transparent; }"
                                           " QPushButton:disabled { color: %2; border-color: %2; }")
                                .arg(accent, AppTheme::css(AppTheme::disabledText())));
    }
    m_confirm->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none;"
                                            " border-radius: 8px; }")
                                 .arg(accent, AppTheme::css(AppTheme::onAccent())));
}

void TransferInOutDialog::fillAmount(int amount)
{
    if (m_saving)
        return;
    // A changed text fires textChanged, so showAmountCheck runs and replaces a message left from
    // an earlier "确认".
    m_amount->setText(FilledFigure::text(double(amount), kTransferDecimals));
}

void TransferInOutDialog::showDateTime()
{
    m_dateTimeText->setText(m_date.toString(DateUtils::dayFormat) + QStringLiteral("  ")
                            + m_time.toString(QStringLiteral("HH:mm")));
}

QCoro::Task<> TransferInOutDialog::selectDateThenTime()
{
    if (m_saving)
        co_return;
    // The dialog can be closed or deleted while a picker is open, so the members are touched only
    // after the guard and the visibility were tested.
    QPointer guard(this);
    const QVariant date = co_await pickDate(this, m_date);
    if (!guard || !isVisible() || !date.isValid())
        co_return;
    const QVariant time = co_await pickTime(this, m_time);
    if (!guard || !isVisible() || !time.isValid())
        co_return;
    // Both values are stored together, after both pickers were confirmed: giving up on the time
    // keeps the old date too.
    m_date = date.toDate();
    m_time = time.toTime();
    showDateTime();
}

// While the amount is typed only what it is not is said: not an amount, a fourth decimal, too large.
// The rest of the rule waits for "确认", so a message never stays after its fault was mended.
void TransferInOutDialog::showAmountCheck()
{
    showAmountError(MoneyInput::typedError(m_amount->text(), QStringLiteral("金额")));
}

void TransferInOutDialog::showAmountError(const std::optional<QString> &error)
{
    m_amountError->setText(error.value_or(QString()));
    m_amountError->setVisible(error.has_value());
}

std::optional<QString> TransferInOutDialog::amountError() const
{
    const QString text = m_amount->text().trimmed();
    if (text.isEmpty())
        return QStringLiteral("请输入金额");
    if (const std::optional<QString> typed = MoneyInput::typedError(text, QStringLiteral("金额")))
        return typed;
    // Text that yields no number counts as 0, so the next test refuses it along with zero and
    // negative amounts.
    const double amount = TypedNumber::value(text, kTransferDecimals).value_or(0);
    if (amount <= 0)
        return QStringLiteral("请输入有效金额");
    // Comes before the comparison in thousandths, which needs an exact conversion.
    if (amount > kLargestAmount)
        return MoneyInput::tooLarge(QStringLiteral("金额"));
    // Compared in thousandths, as the amount travels: a balance computed in floating point must not let
    // an amount equal to it slip through.
    if (m_fundType == transferOut
        && MoneyUnits::toThousandths(amount) >= MoneyUnits::toThousandths(m_availableBalance).value_or(0))
        return QStringLiteral("转出金额必须小于可用余额");
    return std::nullopt;
}

QCoro::Task<> TransferInOutDialog::saveTransfer()
{
    if (m_saving)
        co_return;
    // Faults that typing leaves unmentioned, such as an empty field or an amount not below the
    // balance, are reported here; an accepted amount clears the message.
    const std::optional<QString> error = amountError();
    showAmountError(error);
    if (error)
        co_return;
    // Locked before the first suspension, so a second click finds m_saving set and the entries
    // stay as they are sent.
    setSaving(true);

    FundTransfer transfer;
    transfer.accountId = m_accountId;
    transfer.fundType = m_fundType;
    // The record carries whole thousandths: 12.345 is sent as 12345.
    transfer.fundAmount = MoneyInput::typedThousandths(m_amount->text()).value_or(0);
    transfer.fundDate = fullDateTime().toMSecsSinceEpoch();
    transfer.fundRemark = m_remark->toPlainText().trimmed();
    // The copy lives in the coroutine's frame, so the service object stays valid during the call
    // even if the dialog and its m_api are destroyed.
    const ApiService api = m_api;
    QPointer guard(this);
    const ApiResult<bool> saved = co_await api.transferInOut(transfer);
    // Closing the dialog does not take the request back; its reply is then dropped, with no notice
    // and no result.
    if (!guard || !isVisible())
        co_return;
    // Unlocked before the outcome is looked at, so after a failure the entries are still there and
    // can be corrected and sent again.
    setSaving(false);
    if (!saved) {
        showFailure(saved.error().message());
        co_return;
    }
    // Without a parent there is no window to carry the notice; showNotice then does nothing and
    // the dialog still closes.
    QWidget *window = parentWidget() ? parentWidget()->window() : nullptr;
    showNotice(window, typeLabel(m_fundType) + QStringLiteral("成功"));
    // The value true tells a saved transfer apart from a dialog that was merely dismissed.
    pop(true);
}

void TransferInOutDialog::showFailure(const QString &message)
{
    QString text = message;
    // The prefix is removed once and only at the start, so "Exception: timeout" is shown as
    // "timeout".
    if (text.startsWith(QStringLiteral("Exception: ")))
        text.remove(0, QStringLiteral("Exception: ").size());
    auto *content = TextLabel::create(text, AppTheme::TextStyle::Body);
    content->setObjectName(QStringLiteral("transferFailure"));
    content->setWordWrap(true);
    // Not awaited, as nothing here depends on when the message is closed.
    AdaptiveDialog::show(this, QStringLiteral("操作失败"), content,
                         {{QStringLiteral("确定"), [](OverlayDialog &dialog) { dialog.pop(); }}});
}

// Sets the flag and the widgets' state together, so the form never looks open while m_saving turns
// changes away. The close button is left out: the user may leave during a running call, which the
// visibility test in saveTransfer allows for.
void TransferInOutDialog::setSaving(bool saving)
{
    m_saving = saving;
    m_inButton->setEnabled(!saving);
    m_outButton->setEnabled(!saving);
    m_amount->setEnabled(!saving);
    for (QPushButton *chip : std::as_const(m_chips))
        chip->setEnabled(!saving);
    m_dateTimeRow->setEnabled(!saving);
    m_remark->setEnabled(!saving);
    m_confirm->setBusy(saving);
}
