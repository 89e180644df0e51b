/*
 * Turns screenshots of fund trades into an editable list grouped by fund, then sends the funds
 * held in the account to the server. A recognised reply goes into m_model, rebuild draws the model
 * in small batches, and queued look-ups fill in missing NAVs; edits in the inputs go straight back
 * into the model. Rows and groups are known by id, because pointers into the model may not outlive
 * a wait: each coroutine looks its row or group up again after resuming. The import resolves
 * missing fund codes, compares them with the holdings, checks the data and sends one fund at a
 * time. Without an account the page shows just a notice and none of this is built.
 */
#include "presentation/mobile/pages/mobile_fund_trade_upload_page.h"

#include "shared/theme/app_theme.h"
#include "core/utils/batches_per_turn.h"
#include "core/utils/clock.h"
#include "core/utils/date_utils.h"
#include "core/utils/day_key.h"
#include "core/utils/few_in_flight.h"
#include "core/utils/money_units.h"
#include "domain/entities/trade_type.h"
#include "presentation/mobile/dialogs/trade_image_recognize_dialog.h"
#include "core/services/journal_changes.h"
#include "core/services/mobile_account_scope.h"
#include "core/formatting/fixed_decimals.h"
#include "shared/widgets/elided_label.h"
#include "presentation/mobile/widgets/time_picker_dialog.h"
#include "shared/widgets/text_label.h"
#include "shared/widgets/transient_message_bar.h"
#include "shared/navigation/area_routes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// The fund snapshot dialog shows this page as a tab by name: it lies below the compact pages.
const AreaRoutes::Page kFundTradeUploadRoute(AreaRoutes::fundTradeUpload, [](const QVariantMap &arguments) {
    // A missing argument becomes nullopt and not account 0, so that the page falls back on the
    // currently selected account.
    const QVariant accountId = arguments.value(QStringLiteral("accountId"));
    return new MobileFundTradeUploadPage(accountId.isValid() ? std::optional<qint64>(accountId.toLongLong())
                                                             : std::nullopt);
});

namespace {

constexpr int kDayWidth = 130;
constexpr int kBadgeWidth = 64;
constexpr int kImportWidth = 260;
constexpr int kImportHeight = 44;
const QString kFailedPrefix = QStringLiteral("Exception: ");

// These values are the positions of the two widgets in m_body, used both when inserting them and
// when switching between them.
enum UploadBody { UploadEmpty, UploadList };

// Sales take the falling colour, cash dividends the neutral one, and every other type the rising
// colour, so a type added later would look like a purchase unless it gets its own case.
QColor badgeColour(int typeIndex)
{
    switch (FundTradeUploadModel::tradeTypeOf(typeIndex)) {
    case TradeType::Sell:
        return AppTheme::fall();
    case TradeType::CashDividend:
        return AppTheme::neutral();
    default:
        return AppTheme::rise();
    }
}

// Removes one occurrence, wherever it stands: "Exception: Exception: timeout" becomes "Exception:
// timeout". Text without the prefix comes back unchanged.
QString withoutFirstException(QString text)
{
    const qsizetype at = text.indexOf(kFailedPrefix);
    if (at >= 0)
        text.remove(at, kFailedPrefix.size());
    return text;
}

// Used for a fund's latest NAV line. The text put into a row's NAV input comes from
// FundUploadRow::filledNav instead, since that one is also stored in the model.
QString navText(double nav)
{
    return FixedDecimals::text(nav, 4);
}

QToolButton *removeMark(const QString &objectName, const QColor &colour, AppTheme::TextStyle style)
{
    auto *remove = new QToolButton;
    remove->setObjectName(objectName);
    remove->setText(QStringLiteral("×"));
    remove->setAutoRaise(true);
    remove->setCursor(Qt::PointingHandCursor);
    remove->setStyleSheet(QStringLiteral("QToolButton { color: %1; font-size: %2px; border: none; }")
                              .arg(AppTheme::css(colour))
                              .arg(AppTheme::pixelSize(style)));
    return remove;
}

} // namespace

// The account is settled once here: the one passed in, else the one selected at this moment. A
// later switch of account does not move the page. m_reads is made from m_api, so m_api has to be
// declared ahead of it in the class.
MobileFundTradeUploadPage::MobileFundTradeUploadPage(std::optional<qint64> accountId, QWidget *parent)
    : QWidget(parent),
      m_accountId(accountId ? accountId : MobileAccountScope::id().value()),
      m_reads(m_api.readingFor(*this)),
      m_partBatches(new BatchesPerTurn(partsPerTurn, [this](qsizetype count) { return makeParts(count); }, this)),
      m_navLookUps(new FewInFlight(mostNavsInFlight, this))
{
    setObjectName(QStringLiteral("mobileFundTradeUploadPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    m_messages = new TransientMessageBar(this, std::chrono::seconds(2));
    // Leaving early keeps m_body null, which is the sign by which rebuild knows there is nothing
    // to draw.
    if (!m_accountId) {
        QLabel *none = TextLabel::coloured(QStringLiteral("请先选择基金账户"), AppTheme::TextStyle::Body,
                                           AppTheme::secondaryText());
        none->setObjectName(QStringLiteral("noAccountText"));
        none->setAlignment(Qt::AlignCenter);
        layout->addWidget(none, 1);
        return;
    }
    layout->addWidget(buildActionRow());
    m_summary = TextLabel::create(QString(), AppTheme::TextStyle::BodyStrong);
    m_summary->setObjectName(QStringLiteral("uploadSummary"));
    layout->addWidget(m_summary);
    layout->addWidget(buildHintBar());

    m_body = new QStackedWidget;
    QLabel *empty = TextLabel::coloured(QStringLiteral("暂无交易记录，请上传截图识别导入"),
                                        AppTheme::TextStyle::Body, AppTheme::secondaryText());
    empty->setObjectName(QStringLiteral("emptyText"));
    empty->setAlignment(Qt::AlignCenter);
    m_body->insertWidget(UploadEmpty, empty);
    m_scroll = new QScrollArea;
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_body->insertWidget(UploadList, m_scroll);
    layout->addWidget(m_body, 1);
    layout->addWidget(buildBottomBar());
    // Comes last because it uses the summary, the stack and the scroll area; with an empty model
    // it picks the empty notice.
    rebuild();
}

QWidget *MobileFundTradeUploadPage::buildActionRow()
{
    m_upload = new QPushButton;
    m_upload->setObjectName(QStringLiteral("uploadBox"));
    m_upload->setMinimumHeight(56);
    m_upload->setCursor(Qt::PointingHandCursor);
    m_upload->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: 1px dashed %2;"
                       " border-radius: 8px; font-size: %3px; }")
            .arg(AppTheme::css(AppTheme::compactAccentBackground()), AppTheme::css(AppTheme::compactAccent()))
            .arg(AppTheme::pixelSize(AppTheme::TextStyle::BodyMedium)));
    // The lambda drops the returned task; the coroutine carries on by itself and guards against
    // the page being destroyed.
    connect(m_upload, &QPushButton::clicked, this, [this] { pickImageAndRecognize(); });
    // Gives the button its first text, so m_upload has to be assigned before this call.
    setRecognizing(false);
    return m_upload;
}

QWidget *MobileFundTradeUploadPage::buildHintBar()
{
    QLabel *hint = TextLabel::coloured(
        QStringLiteral("💡 上传交易记录截图，AI 自动识别并按基金分类；仅标记 BS 点，不影响持仓成本、市值计算"),
        AppTheme::TextStyle::Caption, AppTheme::caution());
    hint->setObjectName(QStringLiteral("uploadHint"));
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("background: %1; border-radius: 6px; padding: 6px 10px;")
                            .arg(AppTheme::css(AppTheme::cautionBackground())));
    return hint;
}

QWidget *MobileFundTradeUploadPage::buildBottomBar()
{
    auto *bar = new QWidget;
    auto *layout = new QVBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    QLabel *line = TextLabel::coloured(QStringLiteral("建议先预览数据，确认后保存"), AppTheme::TextStyle::Caption,
                                       AppTheme::secondaryText());
    line->setAlignment(Qt::AlignCenter);
    layout->addWidget(line);
    m_import = new QPushButton;
    m_import->setObjectName(QStringLiteral("importButton"));
    m_import->setFixedSize(kImportWidth, kImportHeight);
    m_import->setCursor(Qt::PointingHandCursor);
    m_import->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 22px;"
                       " font-size: %5px; font-weight: 600; }"
                       " QPushButton:disabled { background: %3; color: %4; }")
            .arg(AppTheme::css(AppTheme::compactAccent()), AppTheme::css(AppTheme::onAccent()),
                 AppTheme::css(AppTheme::disabledBackground()), AppTheme::css(AppTheme::disabledText()))
            .arg(AppTheme::pixelSize(AppTheme::TextStyle::BodyMedium)));
    connect(m_import, &QPushButton::clicked, this, [this] { importAll(); });
    layout->addWidget(m_import, 0, Qt::AlignHCenter);
    // Sets the first text and the enabled state through the same path that later switches them.
    setImporting(false);
    return bar;
}

// The button stays enabled while a screenshot is being read; it is m_recognizing that makes
// pickImageAndRecognize ignore a second click.
void MobileFundTradeUploadPage::setRecognizing(bool recognizing)
{
    m_recognizing = recognizing;
    m_upload->setText(recognizing ? QStringLiteral("⌛ 识别中...") : QStringLiteral("📷 上传交易截图"));
}

// Covers the sending phase alone. The search for codes and the reading of holdings before it are
// covered by m_importRunning, during which the button still looks enabled but a click does
// nothing.
void MobileFundTradeUploadPage::setImporting(bool importing)
{
    m_importing = importing;
    m_import->setText(importing ? QStringLiteral("导入中...") : QStringLiteral("确认导入"));
    m_import->setEnabled(!importing);
}

void MobileFundTradeUploadPage::toast(const QString &text)
{
    m_messages->showMessage(text);
}

// Replaces the whole list with one drawn from the model. Call it after each change of groups,
// rows, dates or codes. Text typed by the user survives, since the inputs have already written it
// to the model, and the scroll position is carried over.
void MobileFundTradeUploadPage::rebuild()
{
    if (!m_body)
        return;
    // Both maps point at widgets of the list about to be replaced. They are emptied first and
    // filled again as the new parts are made, so an answer arriving in between finds no widget and
    // changes the model alone.
    m_navInputs.clear();
    m_latestNavLabels.clear();
    const bool any = !m_model.groups().isEmpty();
    m_summary->setVisible(any);
    m_summary->setText(QStringLiteral("已识别 %1 条交易记录，共 %2 只基金")
                           .arg(m_model.rowCount())
                           .arg(m_model.groups().size()));
    m_body->setCurrentIndex(any ? UploadList : UploadEmpty);

    // The scroll position and the number of parts in view both describe the old list, so they have
    // to be read before it is taken out below.
    const int scrolled = m_scroll->verticalScrollBar()->value();
    const qsizetype inView = partsInView();
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("groupList"));
    m_groupList = new QVBoxLayout(content);
    m_groupList->setContentsMargins(0, 0, 0, 0);
    m_groupList->setSpacing(10);
    // The stretch stays the last item and pushes the cards to the top; makeParts inserts each card
    // just before it.
    m_groupList->addStretch(1);
    // Starts the making of parts over from the first group. The old value holds a card of the old
    // list, and rows added to that would vanish with it.
    m_next = NextPart{};
    // What the user had in view is made at once, so that the list stays where it was.
    if (m_partBatches->batchNow(std::max(partsPerTurn, inView)) && isVisible())
        m_partBatches->startNextTurn();
    // The old list goes later: a removal runs inside a click of one of its buttons.
    if (QWidget *old = m_scroll->takeWidget())
        old->deleteLater();
    m_scroll->setWidget(content);
    m_scroll->verticalScrollBar()->setValue(scrolled);
}

// How many cards and rows of the list as it stands reach into the view.
qsizetype MobileFundTradeUploadPage::partsInView() const
{
    // On the first build the scroll area has no widget yet, so nothing was in view and the usual
    // batch size applies.
    const QWidget *list = m_scroll->widget();
    if (!list)
        return 0;
    // The lower edge of the view, measured in the list's own coordinates. Scrolled to 300 with a
    // viewport 500 high it is 800: a part starting at 790 counts, one starting at 800 does not.
    // Parts above the view count too, as they have to exist for the position to be kept.
    const int bottom = m_scroll->verticalScrollBar()->value() + m_scroll->viewport()->height();
    qsizetype parts = 0;
    for (const QWidget *part : list->findChildren<QWidget *>()) {
        // Cards and rows are told from their inner widgets by object name, so these names must
        // match those set in buildGroupCard and buildTradeRow.
        const QString name = part->objectName();
        if ((name == QLatin1String("groupCard") || name == QLatin1String("tradeRow"))
            && part->mapTo(list, QPoint(0, 0)).y() < bottom)
            ++parts;
    }
    return parts;
}

// The next `count` parts of the list, in order, each group's card before its rows. Whether any is still to
// be made.
bool MobileFundTradeUploadPage::makeParts(qsizetype count)
{
    // m_next remembers where the last batch stopped, even in the middle of a group. With a group
    // of three rows and a count of 2, the first call makes the card and row 0, the second makes
    // rows 1 and 2 and moves on to the next group.
    const QList<FundUploadGroup> &groups = m_model.groups();
    qsizetype made = 0;
    while (made < count && m_next.group < groups.size()) {
        const FundUploadGroup &group = groups.at(m_next.group);
        if (!m_next.card) {
            // The card is kept in m_next so that a later batch can add the remaining rows to the
            // same one.
            m_next.card = buildGroupCard(group);
            m_groupList->insertWidget(m_groupList->count() - 1, m_next.card);
            ++made;
        }
        for (; made < count && m_next.row < group.rows.size(); ++made)
            m_next.card->layout()->addWidget(buildTradeRow(group.rows.at(m_next.row++)));
        // Also true at once for a group without rows, which therefore gets its card and does not
        // hold up the loop.
        if (m_next.row == group.rows.size())
            m_next = NextPart{m_next.group + 1, 0, nullptr};
    }
    return m_next.group < groups.size();
}

// A page closed or put out of sight (the other tab chosen) makes no parts; shown again, it makes the rest.
void MobileFundTradeUploadPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // True while groups are still to be drawn, for instance when rebuild ran on a hidden page and
    // started no further turns. An empty model makes this false.
    if (m_next.group < m_model.groups().size())
        m_partBatches->startNextTurn();
}

void MobileFundTradeUploadPage::hideEvent(QHideEvent *event)
{
    m_partBatches->stop();
    QWidget::hideEvent(event);
}

// Makes the card with its title and remove button but without rows; makeParts adds those to this
// card's layout, below the head.
QWidget *MobileFundTradeUploadPage::buildGroupCard(const FundUploadGroup &group)
{
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("groupCard"));
    card->setProperty("groupId", group.id);
    // The selector names the card itself, so that its border and background do not spread to the
    // widgets inside.
    card->setStyleSheet(QStringLiteral("#groupCard { background: %1; border: 1px solid %2; border-radius: 8px; }")
                            .arg(AppTheme::css(AppTheme::surface()), AppTheme::css(AppTheme::divider())));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(12, 10, 8, 10);
    layout->setSpacing(6);

    const QString title = group.code.isEmpty() ? group.name : QStringLiteral("%1 (%2)").arg(group.name, group.code);
    auto *name = new ElidedLabel(title);
    name->setObjectName(QStringLiteral("groupTitle"));
    name->setStyleSheet(QStringLiteral("font-weight: 700; font-size: %1px;")
                            .arg(AppTheme::pixelSize(AppTheme::TextStyle::BodyMedium)));
    QLabel *latest = TextLabel::coloured(QString(), AppTheme::TextStyle::Caption, AppTheme::secondaryText());
    latest->setObjectName(QStringLiteral("latestNav"));
    // Registered before showLatestNav is called, because that method finds the label through this
    // map.
    m_latestNavLabels.insert(group.id, latest);
    showLatestNav(group);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(name);
    titles->addWidget(latest);
    QToolButton *remove
        = removeMark(QStringLiteral("removeGroup"), AppTheme::errorRed(), AppTheme::TextStyle::Title);
    // The click handler keeps the id and not the reference, which may no longer be valid by the
    // time the button is pressed.
    const quint64 groupId = group.id;
    connect(remove, &QToolButton::clicked, this, [this, groupId] { removeGroup(groupId); });
    auto *head = new QHBoxLayout;
    head->addLayout(titles, 1);
    head->addWidget(remove, 0, Qt::AlignTop);
    layout->addLayout(head);
    return card;
}

void MobileFundTradeUploadPage::showLatestNav(const FundUploadGroup &group)
{
    QLabel *label = m_latestNavLabels.value(group.id);
    // The card may not have been made yet when an answer arrives. The value is in the model by
    // then, and buildGroupCard shows it when its turn comes.
    if (!label)
        return;
    // A NAV of 0 or less means none has been received yet, and shows as "--".
    label->setText(group.latestNav > 0 ? QStringLiteral("最新净值 ") + navText(group.latestNav)
                                       : QStringLiteral("最新净值 --"));
}

QWidget *MobileFundTradeUploadPage::buildTradeRow(const FundUploadRow &row)
{
    auto *line = new QWidget;
    line->setObjectName(QStringLiteral("tradeRow"));
    line->setProperty("rowId", row.id);
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    const QColor colour = badgeColour(row.typeIndex);
    QColor ground = colour;
    // The badge's background is its own text colour at 12% opacity, so the two match for each
    // trade type.
    ground.setAlphaF(0.12);
    QLabel *badge = TextLabel::styled(FundTradeUploadModel::typeLabel(row.typeIndex),
                                      QStringLiteral("color: %1; background: %2; border-radius: 4px;"
                                                     " padding: 2px 6px; font-size: %3px;")
                                          .arg(AppTheme::css(colour), AppTheme::css(ground))
                                          .arg(AppTheme::pixelSize(AppTheme::TextStyle::Caption)));
    badge->setObjectName(QStringLiteral("typeBadge"));
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedWidth(kBadgeWidth);
    layout->addWidget(badge);

    // Just the period "after" is shown as after three o'clock; any other value counts as before.
    auto *day = new QPushButton(row.date + (row.period == QLatin1String("after") ? QStringLiteral(" 三点后")
                                                                                : QStringLiteral(" 三点前")));
    day->setObjectName(QStringLiteral("tradeTime"));
    day->setFixedWidth(kDayWidth);
    day->setFlat(true);
    day->setCursor(Qt::PointingHandCursor);
    const quint64 rowId = row.id;
    connect(day, &QPushButton::clicked, this, [this, rowId] { pickTime(rowId); });
    layout->addWidget(day);

    layout->addWidget(buildInput(row.isCashDividend() ? QStringLiteral("分红金额") : QStringLiteral("金额"),
                                 row.amountText, rowId, false),
                      1);
    QLineEdit *nav = buildInput(QStringLiteral("净值"), row.navText, rowId, true);
    // A dividend has no NAV to enter, yet its input is still made and registered, hidden, so that
    // look-ups need no special case for it.
    nav->setVisible(!row.isCashDividend());
    m_navInputs.insert(rowId, nav);
    layout->addWidget(nav, 1);

    QToolButton *remove
        = removeMark(QStringLiteral("removeRow"), AppTheme::secondaryText(), AppTheme::TextStyle::Body);
    connect(remove, &QToolButton::clicked, this, [this, rowId] { removeRow(rowId); });
    layout->addWidget(remove);
    return line;
}

QLineEdit *MobileFundTradeUploadPage::buildInput(const QString &label, const QString &text, quint64 rowId,
                                                 bool nav)
{
    auto *input = new QLineEdit(text);
    input->setObjectName(nav ? QStringLiteral("navInput") : QStringLiteral("amountInput"));
    input->setPlaceholderText(label);
    input->setToolTip(label);
    input->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    input->setStyleSheet(QStringLiteral("QLineEdit { background: %1; border: none; border-radius: 4px;"
                                        " padding: 4px 6px; }")
                             .arg(AppTheme::css(AppTheme::fieldBackground())));
    // textChanged also fires when a look-up calls setText; it then writes back the text the model
    // already has, which does no harm. The row is looked up by id on each change, so typing into
    // an input whose row has been removed from the model is ignored.
    connect(input, &QLineEdit::textChanged, this, [this, rowId, nav](const QString &typed) {
        if (FundUploadRow *row = m_model.row(rowId))
            (nav ? row->navText : row->amountText) = typed;
    });
    return input;
}

void MobileFundTradeUploadPage::applyRecognizeResult(const QJsonObject &reply)
{
    const FundTradeUploadModel::Added added = m_model.applyRecognizeResult(reply);
    // A reply without usable rows leaves the list alone and merely shows its message.
    if (added.rowsRead > 0)
        rebuild();
    toast(FundTradeUploadModel::recognizeMessage(added));
    // Comes after rebuild, so the first cards and inputs are already there to receive the answers.
    lookUpNavs(added);
}

// Each fund's latest NAV before its rows' own, fund after fund: the order in which the list is made.
void MobileFundTradeUploadPage::lookUpNavs(const FundTradeUploadModel::Added &added)
{
    // Sets make the membership tests below cheap; the order of asking comes from walking the
    // model, not from the order in `added`.
    const QSet<quint64> groups(added.groupsWantingLatestNav.cbegin(), added.groupsWantingLatestNav.cend());
    const QSet<quint64> rows(added.rowsWantingNav.cbegin(), added.rowsWantingNav.cend());
    for (const FundUploadGroup &group : m_model.groups()) {
        if (groups.contains(group.id)) {
            // The queue limits how many requests run at once, so this may run much later. The id
            // and code are therefore captured as copies.
            m_navLookUps->add(*this, [this, groupId = group.id, code = group.code] {
                return loadLatestNav(groupId, code);
            });
        }
        for (const FundUploadRow &row : group.rows) {
            // The whole row is copied as it stands now. That copy is what rowAsAsked later
            // compares with the current row.
            if (rows.contains(row.id))
                m_navLookUps->add(*this, [this, row, code = group.code] { return autoNavForRow(row, code); });
        }
    }
}

// Finds the row again and returns it if day, period and NAV text are still those of the look-up.
// If the NAV was empty when asked and the user has typed 1.25 since, the result is null and the
// answer is dropped. The amount is not compared, so editing it does not discard a NAV.
FundUploadRow *MobileFundTradeUploadPage::rowAsAsked(const FundUploadRow &asked)
{
    FundUploadRow *current = m_model.row(asked.id);
    if (!current || current->date != asked.date || current->period != asked.period
        || current->navText != asked.navText)
        return nullptr;
    return current;
}

QCoro::Task<> MobileFundTradeUploadPage::pickImageAndRecognize()
{
    if (m_recognizing)
        co_return;
    setRecognizing(true);
    // The page can be closed while the recognition dialog is open, and then not even the button's
    // text may be touched.
    QPointer guard(this);
    const std::optional<QJsonObject> reply = co_await recognizeScreenshot();
    if (!guard)
        co_return;
    // Reset before the reply is examined, so that a cancelled dialog also lets the user try again.
    setRecognizing(false);
    if (reply)
        applyRecognizeResult(*reply);
}

QCoro::Task<std::optional<QJsonObject>> MobileFundTradeUploadPage::recognizeScreenshot()
{
    return TradeImageRecognizeDialog::forFundTrades(this, m_reads);
}

// A fund removed while its look-up waited is not asked about.
QCoro::Task<> MobileFundTradeUploadPage::loadLatestNav(quint64 groupId, QString code)
{
    const FundUploadGroup *group = m_model.group(groupId);
    // A changed code makes the answer useless too, so the code is compared here and again after
    // the wait.
    if (!group || code.isEmpty() || group->code != code)
        co_return;
    QPointer guard(this);
    // Day 0 stands for no particular day: this is the request for the latest NAV, while the row
    // look-ups pass a real day key.
    QCoro::Task<ApiResult<std::optional<QJsonObject>>> request = m_reads.getFundNav(code, 0);
    const ApiResult<std::optional<QJsonObject>> reply = co_await std::move(request);
    if (!guard || !reply || !reply->has_value())
        co_return;
    const double nav = MoneyUnits::toUnits((*reply)->value(QLatin1String("nav")).toDouble());
    // Looked up again, because the groups may have changed during the wait and the earlier pointer
    // may no longer be valid.
    FundUploadGroup *current = m_model.group(groupId);
    // Written as !(nav > 0) so that NaN is rejected along with zero and negative values.
    if (!(nav > 0) || !current || current->code != code)
        co_return;
    current->latestNav = nav;
    showLatestNav(*current);
}

// An answer counts only for the row as it was recognised: same day and period, NAV not typed. A row
// removed or changed while its look-up waited is not asked about.
QCoro::Task<> MobileFundTradeUploadPage::autoNavForRow(FundUploadRow asked, QString code)
{
    const qint64 date = DayKey::of(QDate::fromString(asked.date, DateUtils::dayFormat));
    // A day that could not be read, or a fund still without a code, leaves nothing to ask for.
    if (!rowAsAsked(asked) || date <= 0 || code.isEmpty())
        co_return;
    QPointer guard(this);
    QCoro::Task<ApiResult<std::optional<QJsonObject>>> request = m_reads.getFundNav(code, date);
    const ApiResult<std::optional<QJsonObject>> reply = co_await std::move(request);
    // Failures stay silent here: the user did not ask for this look-up, and many may run after one
    // screenshot. navForPickedTime, which follows a user's choice, does report them.
    if (!guard || !reply || !reply->has_value())
        co_return;
    const double nav = MoneyUnits::toUnits((*reply)->value(QLatin1String("nav")).toDouble());
    FundUploadRow *current = rowAsAsked(asked);
    if (!(nav > 0) || !current)
        co_return;
    current->navText = FundUploadRow::filledNav(nav);
    // The input is missing while the row's part has not been made; buildTradeRow later takes the
    // text from the model, which was set first.
    if (QLineEdit *input = m_navInputs.value(asked.id))
        input->setText(current->navText);
}

QCoro::Task<> MobileFundTradeUploadPage::pickTime(quint64 rowId)
{
    FundUploadRow *row = m_model.row(rowId);
    if (!row)
        co_return;
    QPointer guard(this);
    QCoro::Task<std::optional<TimePickerDialog::Choice>> dialog = TimePickerDialog::pick(this, row->date, row->period);
    const std::optional<TimePickerDialog::Choice> choice = co_await std::move(dialog);
    FundUploadGroup *group = nullptr;
    // The guard is tested before m_model, which belongs to the page. The row is fetched afresh
    // because it may have been removed while the dialog was open, and this call also fills in its
    // group.
    if (!guard || !choice || !(row = m_model.row(rowId, &group)))
        co_return;
    row->date = choice->date;
    row->period = choice->period;
    rebuild();
    // Goes ahead of the look-ups still waiting, since the user is watching this row. The copy is
    // taken after day and period were changed, so it matches the row as it now stands, and rebuild
    // has not altered the model in between.
    m_navLookUps->addFirst(*this, [this, asked = *row, code = group->code] {
        return navForPickedTime(asked, code);
    });
}

// The look-up of a day the user picked; one whose row changed while it waited asks nothing.
QCoro::Task<> MobileFundTradeUploadPage::navForPickedTime(FundUploadRow asked, QString code)
{
    if (!rowAsAsked(asked))
        co_return;
    QPointer guard(this);
    // The day asked for is derived from the trade day, the period and today's date, and today is
    // read when the request is sent, not when it was queued.
    const qint64 day = DayKey::of(FundTradeUploadModel::navDay(asked.date, asked.period, Clock::today()));
    QCoro::Task<ApiResult<std::optional<QJsonObject>>> request = m_reads.getFundNav(code, day);
    const ApiResult<std::optional<QJsonObject>> reply = co_await std::move(request);
    if (!guard)
        co_return;
    FundUploadRow *current = rowAsAsked(asked);
    // Tested before any message is shown, so an answer for a choice since replaced says nothing to
    // the user.
    if (!current)
        co_return;
    // A failed request and a day without a NAV get different messages, though both leave the row's
    // text as it was.
    if (!reply) {
        toast(QStringLiteral("获取净值失败，请手动填写"));
        co_return;
    }
    const double nav
        = reply->has_value() ? MoneyUnits::toUnits((*reply)->value(QLatin1String("nav")).toDouble()) : 0;
    if (!(nav > 0)) {
        toast(QStringLiteral("未获取到确认日净值，请手动填写"));
        co_return;
    }
    current->navText = FundUploadRow::filledNav(nav);
    if (QLineEdit *input = m_navInputs.value(asked.id))
        input->setText(current->navText);
    toast(QStringLiteral("已获取确认日净值 ") + current->navText);
}

void MobileFundTradeUploadPage::removeRow(quint64 rowId)
{
    // Look-ups still queued for the row need no cancelling: they search by id, find nothing and
    // end.
    m_model.removeRow(rowId);
    rebuild();
}

void MobileFundTradeUploadPage::removeGroup(quint64 groupId)
{
    m_model.removeGroup(groupId);
    rebuild();
}

// Has three outcomes: an error when the search failed, an empty optional when there is no account,
// name or match, and otherwise the code of the first hit. importAll depends on the difference, as
// it stops on an error but skips a fund without a match.
QCoro::Task<ApiResult<std::optional<QString>>> MobileFundTradeUploadPage::resolveFundCodeByTradeName(QString name)
{
    name = name.trimmed();
    if (!m_accountId || name.isEmpty())
        co_return std::nullopt;
    QCoro::Task<ApiResult<QList<StockSearchResult>>> search = m_reads.searchFund(*m_accountId, name);
    const ApiResult<QList<StockSearchResult>> hits = co_await std::move(search);
    if (!hits)
        co_return std::unexpected(hits.error());
    if (hits->isEmpty())
        co_return std::nullopt;
    const QString code = hits->first().stockCode.trimmed();
    if (code.isEmpty())
        co_return std::nullopt;
    co_return FundTradeUploadModel::withOfSuffix(code);
}

// Needs m_accountId to be set, which importAll checks beforehand. Codes come back without their
// suffix, so the caller has to strip it from its own codes before comparing.
QCoro::Task<ApiResult<QStringList>> MobileFundTradeUploadPage::heldCodes()
{
    QCoro::Task<ApiResult<QList<QJsonObject>>> request
        = m_reads.getPositionsRaw(*m_accountId, ApiService::Refusal::AsError);
    const ApiResult<QList<QJsonObject>> positions = co_await std::move(request);
    if (!positions)
        co_return std::unexpected(positions.error());
    QStringList codes;
    for (const QJsonObject &position : *positions) {
        // Going through QVariant also turns a code sent as a JSON number into text, where a plain
        // toString would give an empty one.
        const QString code = FundTradeUploadModel::withoutOfSuffix(
            position.value(QLatin1String("stockCode")).toVariant().toString().trimmed());
        if (!code.isEmpty())
            codes.append(code);
    }
    co_return codes;
}

// Runs in stages: find missing codes, read the holdings, sort out and check the funds, then send
// them. Every early end after m_importRunning is set has to clear it again while the page exists,
// or the button would stay without effect.
QCoro::Task<> MobileFundTradeUploadPage::importAll()
{
    if (m_importRunning)
        co_return;
    if (m_model.groups().isEmpty()) {
        toast(QStringLiteral("请先添加基金交易记录"));
        co_return;
    }
    if (!m_accountId) {
        toast(QStringLiteral("请先选择基金账户"));
        co_return;
    }
    m_importRunning = true;
    QPointer guard(this);
    // Ids and names are copied out first, because each search below waits, and the model may
    // change in the meantime.
    QList<std::pair<quint64, QString>> nameless;
    for (const FundUploadGroup &group : m_model.groups()) {
        if (group.code.isEmpty())
            nameless.append({group.id, group.name});
    }
    for (const auto &[groupId, name] : nameless) {
        QCoro::Task<ApiResult<std::optional<QString>>> search = resolveFundCodeByTradeName(name);
        const ApiResult<std::optional<QString>> code = co_await std::move(search);
        if (!guard)
            co_return;
        // A search that failed says so: its fund is not one without a match, to be skipped.
        if (!code) {
            // The rebuild shows the codes found before the failure; they stay in the model, so a
            // retry searches just for those still missing.
            m_importRunning = false;
            rebuild();
            toast(QStringLiteral("导入失败: ") + withoutFirstException(code.error().message()));
            co_return;
        }
        // The fund may have been removed while its search ran, so it is fetched by id and may be
        // null. No match leaves the code empty, and the fund is skipped further down.
        FundUploadGroup *group = m_model.group(groupId);
        if (*code && group)
            group->code = **code;
    }
    QCoro::Task<ApiResult<QStringList>> holdings = heldCodes();
    const ApiResult<QStringList> held = co_await std::move(holdings);
    if (!guard)
        co_return;
    // Puts the codes just found into the card titles, whether or not the holdings could be read.
    rebuild();
    // Holdings that could not be read are not an account without these funds: the failure is told.
    if (!held) {
        m_importRunning = false;
        toast(QStringLiteral("导入失败: ") + withoutFirstException(held.error().message()));
        co_return;
    }

    // Holds copies of the groups, so what is checked and sent no longer depends on the list the
    // user can still edit.
    QList<FundUploadGroup> chosen;
    QStringList skipped;
    for (const FundUploadGroup &group : m_model.groups()) {
        if (group.code.isEmpty())
            skipped.append(group.name + QStringLiteral("（未匹配到代码）"));
        else if (held->contains(FundTradeUploadModel::withoutOfSuffix(group.code.trimmed())))
            chosen.append(group);
        else
            skipped.append(group.name.isEmpty() ? group.code : group.name);
    }
    if (chosen.isEmpty()) {
        m_importRunning = false;
        toast(QStringLiteral("当前账户无这些基金的持仓，未导入"));
        co_return;
    }
    if (!skipped.isEmpty())
        toast(QStringLiteral("无持仓已跳过：") + skipped.join(QStringLiteral("、")));
    // Just the funds that will be sent are checked; a mistake in a skipped one does not stop the
    // import.
    if (const std::optional<QString> problem = FundTradeUploadModel::checkGroups(chosen)) {
        m_importRunning = false;
        toast(*problem);
        co_return;
    }

    setImporting(true);
    // All payloads are built before the first request, so that edits made during a wait cannot
    // slip into a later one.
    QList<QList<OrderedJsonObject>> items;
    for (const FundUploadGroup &group : chosen)
        items.append(FundTradeUploadModel::items(group));
    // Kept in the coroutine itself, since it is still needed after the page, and m_accountId with
    // it, may have gone.
    const qint64 accountId = *m_accountId;
    // One request per fund, each awaited before the next. The import is not one transaction: a
    // failure ends the loop, but earlier funds stay recorded.
    for (qsizetype index = 0; index < chosen.size(); ++index) {
        const FundUploadGroup &group = chosen.at(index);
        QCoro::Task<ApiResult<bool>> request = m_api.fundImport(accountId, group.code, group.name, items.at(index));
        const ApiResult<bool> imported = co_await std::move(request);
        // The page went meanwhile: what the server took is the account's change all the same.
        if (!guard) {
            // With index 2 and a failed request, funds 0 and 1 had still been accepted, so the
            // change is noted; with index 0 and a failure nothing was.
            if (imported || index > 0)
                JournalChanges::note(accountId);
            co_return;
        }
        if (imported)
            continue;
        // What went before is on the server now: taking it off the page keeps a retry from sending it twice.
        if (index > 0) {
            MobileAccountScope::notifyDataChanged();
            JournalChanges::note(accountId);
        }
        // If the fund at index 2 fails, those at 0 and 1 are removed by id, while the failed one,
        // the later ones and the skipped ones stay for another try.
        for (qsizetype done = 0; done < index; ++done)
            m_model.removeGroup(chosen.at(done).id);
        m_importRunning = false;
        setImporting(false);
        rebuild();
        toast(QStringLiteral("导入失败: ") + withoutFirstException(imported.error().message()));
        co_return;
    }
    // Reached when each chosen fund was accepted, so the change is announced once for all of them
    // and not per fund.
    MobileAccountScope::notifyDataChanged();
    JournalChanges::note(accountId);
    m_model.clear();
    m_importRunning = false;
    setImporting(false);
    rebuild();
    toast(QStringLiteral("导入成功"));
}
