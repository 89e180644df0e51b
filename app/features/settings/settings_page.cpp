#include "features/settings/settings_page.h"

#include "shared/theme/app_theme.h"
#include "core/services/reminder_rules.h"
#include "core/services/settings_sync_service.h"
#include "core/services/synced_settings.h"
#include "shared/window/tray_service.h"
#include "core/formatting/filled_figure.h"
#include "core/utils/storage_utils.h"
#include "core/validation/typed_number.h"
#include "features/settings/mcp_setup_card.h"
#include "features/settings/settings_choice_row.h"
#include "features/settings/settings_rows.h"
#include "shared/widgets/divider.h"
#include "shared/widgets/floating_note.h"
#include "shared/widgets/page_app_bar.h"
#include "shared/widgets/text_label.h"
#include "shared/widgets/time_pick_dialog.h"
#include "shared/widgets/toggle_switch.h"

#include <QFocusEvent>
#include <QFrame>
#include <QHideEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QTime storedTime(const QString &text, QTime fallback)
{
    const auto time = ReminderRules::parseTime(text, {fallback.hour(), fallback.minute()});
    const QTime parsed(time.hour, time.minute);
    return parsed.isValid() ? parsed : fallback;
}

QString timeText(QTime time)
{
    return time.toString(QStringLiteral("HH:mm"));
}

const QString kStopLossWindowMessage = QStringLiteral("开始时间需早于结束时间，否则止损提醒不会触发");

QString stopLossLimitRule()
{
    return QStringLiteral("请输入 0 到 %1 之间的整数").arg(SyncedSettings::maxStopLossDailyLimit);
}

const QString kDrawdownPctRule = QStringLiteral("请输入大于 0 且小于 100 的数，最多两位小数");

// Under a field whose text is refused: what it takes, and that what it shows is not stored.
std::optional<QString> refusal(bool refused, const QString &rule)
{
    return refused ? std::optional<QString>(rule + QStringLiteral("，未保存")) : std::nullopt;
}

using namespace std::chrono_literals;

// Long enough to read a folder's name in.
constexpr auto kNoteTime = 6s;

// What the user is told when the preference file did not take a change: the page shows what is stored,
// and the server is not told of a change this installation does not keep.
QString notStoredMessage(const QString &refusal)
{
    return QStringLiteral("未能保存到本机：%1。设置未更改，也未同步到服务器").arg(refusal);
}

// Only the user finishes an edit: the focus going to another field of the page. A window that comes
// over the page (a reminder's alert, a dialog, another program) takes the focus from the whole window,
// and the field's own menu takes it as a pop-up; neither is the user leaving the field.
bool leavesTheField(const QEvent *event)
{
    if (event->type() != QEvent::FocusOut)
        return false;
    const Qt::FocusReason reason = static_cast<const QFocusEvent *>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

// A whole count as typed: "1.5", "-1" and "1e3" are not one, and reading them as one would store another
// number than the field shows.
std::optional<qint64> stopLossLimitOf(const QString &text)
{
    const std::optional<qint64> limit = TypedNumber::whole(text);
    if (!limit || !SyncedSettings::isStopLossDailyLimit(*limit))
        return std::nullopt;
    return limit;
}

// The two decimals the field shows again when the page opens.
constexpr int kDrawdownDecimals = 2;

std::optional<double> drawdownPctOf(const QString &trimmed)
{
    const std::optional<double> percent = TypedNumber::value(trimmed, kDrawdownDecimals);
    if (!percent || !SyncedSettings::isDrawdownPercent(*percent))
        return std::nullopt;
    return percent;
}

QString drawdownText(std::optional<double> percent)
{
    return percent ? FilledFigure::text(*percent, kDrawdownDecimals, FilledFigure::Zeros::Kept) : QString();
}

// How a reminder reaches the user on this desktop: it always opens an alert in the window and is kept
// in the notifications, which is all there is without a tray.
QString reminderWay(bool trayUsable, const QString &trayWay)
{
    return trayUsable ? trayWay : QStringLiteral("弹出提醒窗口并记入消息通知");
}

// The push runs on by itself: the page may be closed before it ends, and its failure is silent (the
// change stays owed to the server until a push has brought it there).
void pushSettings()
{
    SettingsSyncService::instance().pushSettings();
}

ToggleSwitch *pillSwitch(const QString &objectName)
{
    auto *toggle = new ToggleSwitch;
    toggle->setObjectName(objectName);
    return toggle;
}

QLineEdit *numberField(const QString &objectName, const QString &hint)
{
    auto *field = new QLineEdit;
    field->setObjectName(objectName);
    field->setPlaceholderText(hint);
    return field;
}

} // namespace

SettingsPage::SettingsPage(TrayService *tray, QWidget *parent)
    : QWidget(parent),
      m_trayUsable((tray ? tray : &TrayService::instance())->canKeepWindow())
{
    setObjectName(QStringLiteral("SettingsPage"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, AppTheme::subtleBackground());
    setPalette(palette);
    setMaximumSize(780, 780);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 12);
    layout->setSpacing(12);
    layout->addWidget(buildHeader());
    auto *mcp = new QWidget(this);
    auto *mcpLayout = new QVBoxLayout(mcp);
    mcpLayout->setContentsMargins(20, 0, 20, 0);
    mcpLayout->addWidget(new McpSetupCard(mcp));
    layout->addWidget(mcp);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("settingsScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *cards = new QWidget(scroll);
    auto *cardsLayout = new QVBoxLayout(cards);
    cardsLayout->setContentsMargins(20, 0, 20, 0);
    cardsLayout->setSpacing(14);
    cardsLayout->addWidget(buildWindowCard());
    cardsLayout->addWidget(buildReviewCard());
    cardsLayout->addWidget(buildStopLossCard());
    cardsLayout->addStretch();
    scroll->setWidget(cards);
    layout->addWidget(scroll, 1);

    showStored();
    connectFields();
}

// The page closing finishes an edit under way as the focus leaving its field would.
SettingsPage::~SettingsPage()
{
    finishEdits();
}

// Closed (its dialog, or the window on the way out of the program): what was typed is finished, and a
// value that is not taken is said over the window, as the page with its messages goes.
void SettingsPage::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous())
        return;
    finishEdits();
    QStringList refused;
    if (m_dailyLimit->isModified())
        refused.append(QStringLiteral("每日提醒次数上限未保存：") + stopLossLimitRule());
    if (m_drawdown->isModified())
        refused.append(QStringLiteral("总账户回撤提醒未保存：") + kDrawdownPctRule);
    if (refused.isEmpty())
        return;
    // Said once: the page's end finishes nothing again.
    m_dailyLimit->setModified(false);
    m_drawdown->setModified(false);
    note(refused.join(u'\n'));
}

bool SettingsPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_dailyLimit && leavesTheField(event))
        finishStopLossLimit();
    else if (watched == m_drawdown && leavesTheField(event))
        finishDrawdownPct();
    return QWidget::eventFilter(watched, event);
}

QWidget *SettingsPage::buildHeader()
{
    auto *bar = new PageAppBar(QStringLiteral("设置中心"));
    bar->setLeading(PageAppBar::Leading::None);
    bar->addCloseButton();
    return bar;
}

QWidget *SettingsPage::buildWindowCard()
{
    QFrame *card = SettingsRows::card(QStringLiteral("▣"), QStringLiteral("窗口设置"));
    m_trayChoice = new SettingsChoiceRow(
        QStringLiteral("点击关闭按钮时最小化到系统托盘"),
        m_trayUsable ? QStringLiteral("程序在电脑右下角托盘图标继续运行，复盘/止损提醒可通过托盘闪动提示")
                     : QStringLiteral("需要桌面显示托盘图标，当前桌面不支持"),
        card);
    m_trayChoice->setObjectName(QStringLiteral("closeToTrayChoice"));
    m_quitChoice = new SettingsChoiceRow(QStringLiteral("点击关闭按钮时直接关闭软件"),
                                         m_trayUsable ? QStringLiteral("退出后将无法接收托盘提醒")
                                                      : QStringLiteral("退出后将不再收到复盘/止损提醒"),
                                         card);
    m_quitChoice->setObjectName(QStringLiteral("closeToQuitChoice"));
    connect(m_trayChoice, &QAbstractButton::clicked, this, [this] { chooseCloseToTray(true); });
    connect(m_quitChoice, &QAbstractButton::clicked, this, [this] { chooseCloseToTray(false); });
    QBoxLayout *layout = SettingsRows::cardLayout(card);
    layout->addWidget(m_trayChoice);
    layout->addWidget(Divider::horizontal(card));
    layout->addWidget(m_quitChoice);
    if (!m_trayUsable) {
        m_trayChoice->setEnabled(false);
        m_trayChoice->setCursor(Qt::ArrowCursor);
        QLabel *why
            = TextLabel::coloured(QStringLiteral("当前桌面无法显示托盘图标，点击关闭按钮时将直接关闭软件"),
                                  AppTheme::TextStyle::Caption, AppTheme::secondaryText(), card);
        why->setObjectName(QStringLiteral("trayUnavailableNote"));
        why->setWordWrap(true);
        layout->addWidget(why);
    }
    return card;
}

QWidget *SettingsPage::buildReviewCard()
{
    QFrame *card = SettingsRows::card(QStringLiteral("✎"), QStringLiteral("个股复盘提醒"));
    m_reviewSwitch = pillSwitch(QStringLiteral("reviewReminderSwitch"));
    connect(m_reviewSwitch, &QAbstractButton::clicked, this,
            [this](bool checked) { setReviewReminderEnabled(checked); });
    QBoxLayout *layout = SettingsRows::cardLayout(card);
    layout->addWidget(SettingsRows::row(
        SettingsRows::titleAndNote(
            QStringLiteral("开启每日复盘提醒"),
            QStringLiteral("到达提醒时间仍未写复盘日记时，")
                + reminderWay(m_trayUsable, QStringLiteral("托盘图标闪动提示\"今日未复盘\""))),
        m_reviewSwitch));

    m_reviewTimeRow = new QWidget(card);
    auto *timeLayout = new QVBoxLayout(m_reviewTimeRow);
    timeLayout->setContentsMargins(0, 0, 0, 0);
    timeLayout->addWidget(Divider::horizontal(m_reviewTimeRow));
    m_reviewTimeChip = SettingsRows::timeChip(QStringLiteral("reviewTimeChip"));
    connect(m_reviewTimeChip, &QPushButton::clicked, this, [this] { pickTime(TimeSetting::Review); });
    timeLayout->addWidget(
        SettingsRows::row(SettingsRows::titleAndNote(QStringLiteral("复盘提醒时间"), QString()), m_reviewTimeChip));
    layout->addWidget(m_reviewTimeRow);
    return card;
}

QWidget *SettingsPage::buildStopLossCard()
{
    QFrame *card = SettingsRows::card(QStringLiteral("⚑"), QStringLiteral("止损位提醒"));
    QBoxLayout *layout = SettingsRows::cardLayout(card);
    m_unsetStopLossSwitch = pillSwitch(QStringLiteral("unsetStopLossSwitch"));
    connect(m_unsetStopLossSwitch, &QAbstractButton::clicked, this,
            [this](bool checked) { setUnsetStopLossReminderEnabled(checked); });
    layout->addWidget(SettingsRows::row(
        SettingsRows::titleAndNote(QStringLiteral("未设置止损提醒"),
                                   QStringLiteral("持仓中未设置止损位的股票，")
                                       + reminderWay(m_trayUsable, QStringLiteral("托盘图标闪动提示"))),
        m_unsetStopLossSwitch));
    layout->addWidget(Divider::horizontal(card));

    auto *window = new QWidget(card);
    auto *windowLayout = new QHBoxLayout(window);
    windowLayout->setContentsMargins(0, 0, 0, 0);
    m_stopLossStartChip = SettingsRows::timeChip(QStringLiteral("stopLossStartChip"));
    m_stopLossEndChip = SettingsRows::timeChip(QStringLiteral("stopLossEndChip"));
    connect(m_stopLossStartChip, &QPushButton::clicked, this, [this] { pickTime(TimeSetting::StopLossStart); });
    connect(m_stopLossEndChip, &QPushButton::clicked, this, [this] { pickTime(TimeSetting::StopLossEnd); });
    windowLayout->addWidget(m_stopLossStartChip);
    windowLayout->addWidget(TextLabel::create(QStringLiteral("至"), AppTheme::TextStyle::Body, window));
    windowLayout->addWidget(m_stopLossEndChip);
    layout->addWidget(SettingsRows::row(
        SettingsRows::titleAndNote(QStringLiteral("提醒时间范围"),
                                   QStringLiteral("仅在该时间段内触发止损提醒（交易时间外不打扰）")),
        window));
    m_windowMessage = SettingsRows::fieldMessage(QStringLiteral("stopLossWindowMessage"), Qt::AlignRight);
    layout->addWidget(m_windowMessage);

    layout->addWidget(Divider::horizontal(card));
    auto *limit = new QWidget(card);
    auto *limitLayout = new QHBoxLayout(limit);
    limitLayout->setContentsMargins(0, 0, 0, 0);
    m_dailyLimit = numberField(QStringLiteral("dailyLimitField"), QStringLiteral("如：10"));
    m_dailyLimit->setFixedWidth(120);
    limitLayout->addWidget(m_dailyLimit);
    limitLayout->addWidget(
        TextLabel::coloured(QStringLiteral("次/天"), AppTheme::TextStyle::Body, AppTheme::secondaryText(), limit));
    layout->addWidget(SettingsRows::row(
        SettingsRows::titleAndNote(QStringLiteral("每日提醒次数上限"),
                                   QStringLiteral("超出次数后当日不再提醒（0=不限制）")),
        limit));
    m_dailyLimitMessage = SettingsRows::fieldMessage(QStringLiteral("dailyLimitMessage"), Qt::AlignRight);
    layout->addWidget(m_dailyLimitMessage);

    layout->addWidget(Divider::horizontal(card));
    layout->addWidget(SettingsRows::titleAndNote(QStringLiteral("总账户回撤提醒（%）"), QString()));
    m_drawdown = numberField(QStringLiteral("drawdownField"),
                             QStringLiteral("如：10（账户从最高点回落10%时提醒），留空=关闭"));
    layout->addWidget(m_drawdown);
    m_drawdownMessage = SettingsRows::fieldMessage(QStringLiteral("drawdownMessage"));
    layout->addWidget(m_drawdownMessage);
    layout->addWidget(buildInfoBox());
    return card;
}

QWidget *SettingsPage::buildInfoBox()
{
    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("stopLossInfo"));
    box->setStyleSheet(QStringLiteral("#stopLossInfo { background: %1; border-radius: 8px; }")
                           .arg(AppTheme::css(AppTheme::infoBackground())));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->addWidget(TextLabel::create(QStringLiteral("个股止损设置"), AppTheme::TextStyle::BodyStrong, box));
    // What happens on this desktop: a right click opens the row's menu, and the tray flashes only
    // where there is one.
    const QString alert = m_trayUsable ? QStringLiteral("触发后将弹窗提醒，同时托盘图标闪动。")
                                       : QStringLiteral("触发后将弹窗提醒。");
    const QString how = QStringLiteral("在\"账户持仓\"页面，右键点击股票并选择\"设置止损提醒\"，"
                                       "即可设置该股票的止损价格、止损比例；");
    auto *text
        = TextLabel::coloured(how + alert, AppTheme::TextStyle::Caption, AppTheme::secondaryText(), box);
    text->setObjectName(QStringLiteral("stopLossInfoText"));
    text->setWordWrap(true);
    layout->addWidget(text);
    return box;
}

// Opening the page stores nothing: the fields store only what the user edits.
void SettingsPage::showStored()
{
    m_closeToTray = StorageUtils::getCloseToTray();
    m_reviewReminderEnabled = StorageUtils::getReviewReminderEnabled();
    m_unsetStopLossReminderEnabled = StorageUtils::getUnsetStopLossReminderEnabled();
    m_reviewReminderTime = storedTime(StorageUtils::getReviewReminderTime(), QTime(15, 30));
    m_stopLossStart = storedTime(StorageUtils::getStopLossTimeStart(), QTime(9, 0));
    m_stopLossEnd = storedTime(StorageUtils::getStopLossTimeEnd(), QTime(15, 0));
    if (!m_drawdown->isModified()) {
        const std::optional<double> percent = StorageUtils::getAccountDrawdownAlertPct();
        m_drawdown->setText(drawdownText(percent));
        SettingsRows::showMessage(m_drawdownMessage, std::nullopt);
    }
    if (!m_dailyLimit->isModified()) {
        m_dailyLimit->setText(FilledFigure::exact(double(StorageUtils::getStopLossDailyLimit())));
        SettingsRows::showMessage(m_dailyLimitMessage, std::nullopt);
    }
    checkWindow(m_stopLossStart, m_stopLossEnd);
    showState();
}

// While the user types, the field's message waits for the edit to be finished: Enter, or the focus
// going to another field (QLineEdit's editingFinished also comes when another window takes the focus).
void SettingsPage::connectFields()
{
    connect(m_dailyLimit, &QLineEdit::textEdited, this,
            [this] { SettingsRows::showMessage(m_dailyLimitMessage, std::nullopt); });
    connect(m_dailyLimit, &QLineEdit::returnPressed, this, &SettingsPage::finishStopLossLimit);
    m_dailyLimit->installEventFilter(this);
    connect(m_drawdown, &QLineEdit::textEdited, this,
            [this] { SettingsRows::showMessage(m_drawdownMessage, std::nullopt); });
    connect(m_drawdown, &QLineEdit::returnPressed, this, &SettingsPage::finishDrawdownPct);
    m_drawdown->installEventFilter(this);
    connect(&SettingsSyncService::instance(), &SettingsSyncService::settingsApplied, this,
            &SettingsPage::showStored);
}

void SettingsPage::showState()
{
    // The stored choice stays as it is (it follows the user to other installations); here only closing
    // is possible.
    m_trayChoice->setChosen(m_trayUsable && m_closeToTray);
    m_quitChoice->setChosen(!m_trayUsable || !m_closeToTray);
    m_reviewSwitch->setChecked(m_reviewReminderEnabled);
    m_reviewTimeRow->setVisible(m_reviewReminderEnabled);
    m_reviewTimeChip->setText(timeText(m_reviewReminderTime));
    m_unsetStopLossSwitch->setChecked(m_unsetStopLossReminderEnabled);
    m_stopLossStartChip->setText(QStringLiteral("开始  ") + timeText(m_stopLossStart));
    m_stopLossEndChip->setText(QStringLiteral("结束  ") + timeText(m_stopLossEnd));
}

QCoro::Task<> SettingsPage::chooseCloseToTray(bool closeToTray)
{
    m_closeToTray = closeToTray;
    showState();
    co_await keep(StorageUtils::saveCloseToTray(closeToTray));
}

QCoro::Task<> SettingsPage::setReviewReminderEnabled(bool enabled)
{
    m_reviewReminderEnabled = enabled;
    showState();
    co_await keep(StorageUtils::saveReviewReminderEnabled(enabled));
}

QCoro::Task<> SettingsPage::setUnsetStopLossReminderEnabled(bool enabled)
{
    m_unsetStopLossReminderEnabled = enabled;
    showState();
    co_await keep(StorageUtils::saveUnsetStopLossReminderEnabled(enabled));
}

// A change the preference file took is pushed; one it did not take is undone on the page, which says
// so (under the field it was typed into, if any) and pushes nothing.
QCoro::Task<> SettingsPage::keep(QCoro::Task<std::expected<void, QString>> write, QLabel *message)
{
    const QPointer<SettingsPage> guard(this);
    const std::expected<void, QString> written = co_await std::move(write);
    if (written) {
        pushSettings();
        co_return;
    }
    if (!guard)
        co_return;
    showStored();
    const QString text = notStoredMessage(written.error());
    if (message)
        SettingsRows::showMessage(message, text);
    note(text);
}

// On the next turn of the event loop: the page may be going with its window, which takes no new child
// then.
void SettingsPage::note(const QString &text)
{
    QWidget *host = this;
    if (!isVisible() && window()->parentWidget())
        host = window()->parentWidget();
    QTimer::singleShot(0, host, [host, text] {
        FloatingNote::show(host, text, kNoteTime, FloatingNote::Tone::Error);
    });
}

QCoro::Task<> SettingsPage::pickTime(TimeSetting setting)
{
    QTime *field = setting == TimeSetting::Review          ? &m_reviewReminderTime
                   : setting == TimeSetting::StopLossStart ? &m_stopLossStart
                                                           : &m_stopLossEnd;
    const QPointer<SettingsPage> guard(this);
    const std::optional<QTime> picked = co_await TimePickDialog::pick(this, *field);
    if (!guard || !picked)
        co_return;
    if (setting == TimeSetting::StopLossStart && !checkWindow(*picked, m_stopLossEnd))
        co_return;
    if (setting == TimeSetting::StopLossEnd && !checkWindow(m_stopLossStart, *picked))
        co_return;
    *field = *picked;
    showState();
    const QString text = timeText(*picked);
    if (setting == TimeSetting::Review)
        co_await keep(StorageUtils::saveReviewReminderTime(text));
    else if (setting == TimeSetting::StopLossStart)
        co_await keep(StorageUtils::saveStopLossTimeStart(text));
    else
        co_await keep(StorageUtils::saveStopLossTimeEnd(text));
}

bool SettingsPage::checkWindow(QTime start, QTime end)
{
    const bool window = SyncedSettings::isStopLossWindow(start, end);
    SettingsRows::showMessage(m_windowMessage,
                              window ? std::nullopt : std::optional<QString>(kStopLossWindowMessage));
    return window;
}

void SettingsPage::finishEdits()
{
    finishStopLossLimit();
    finishDrawdownPct();
}

// Unchanged text, or Enter followed by the focus leaving, stores and pushes nothing again.
void SettingsPage::finishStopLossLimit()
{
    if (!m_dailyLimit->isModified())
        return;
    const std::optional<qint64> limit = stopLossLimitOf(m_dailyLimit->text());
    SettingsRows::showMessage(m_dailyLimitMessage, refusal(!limit, stopLossLimitRule()));
    if (!limit)
        return;
    m_dailyLimit->setText(FilledFigure::exact(double(*limit)));
    if (*limit == StorageUtils::getStopLossDailyLimit())
        return;
    keep(StorageUtils::saveStopLossDailyLimit(*limit), m_dailyLimitMessage);
}

void SettingsPage::finishDrawdownPct()
{
    if (!m_drawdown->isModified())
        return;
    const QString trimmed = m_drawdown->text().trimmed();
    const std::optional<double> percent = drawdownPctOf(trimmed);
    const bool taken = percent || trimmed.isEmpty();
    SettingsRows::showMessage(m_drawdownMessage, refusal(!taken, kDrawdownPctRule));
    if (!taken)
        return;
    m_drawdown->setText(drawdownText(percent));
    if (percent == StorageUtils::getAccountDrawdownAlertPct())
        return;
    // Empty switches the alert off.
    keep(StorageUtils::saveAccountDrawdownAlertPct(percent), m_drawdownMessage);
}
