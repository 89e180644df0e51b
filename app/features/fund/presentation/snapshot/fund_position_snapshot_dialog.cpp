#include "features/fund/presentation/snapshot/fund_position_snapshot_dialog.h"

#include "core/utils/worker_pools.h"
#include "shared/theme/app_theme.h"
#include "app_simple/widgets/snapshot_load_notice.h"
#include "features/fund/domain/fund_snapshot_rules.h"
#include "features/fund/presentation/snapshot/fund_image_recognize_sub_dialog.h"
#include "features/fund/presentation/snapshot/fund_snapshot_row_card.h"
#include "features/fund/presentation/widgets/fund_dialog_parts.h"
#include "core/network/reply_reading.h"
#include "core/utils/batches_per_turn.h"
#include "core/utils/ends_at_exit.h"
#include "core/utils/few_in_flight.h"
#include "core/validation/recognition_limit.h"
#include "shared/widgets/dialog_panel.h"
#include "shared/widgets/dialog_stop.h"
#include "shared/widgets/divider.h"
#include "shared/widgets/load_state_view.h"
#include "shared/widgets/platform_button.h"
#include "shared/widgets/recognition_merge.h"
#include "shared/widgets/spinner.h"
#include "shared/widgets/text_label.h"
#include "shared/navigation/area_routes.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

constexpr int kSnapshotRingDiameter = 16;
// The fewest bytes a saved fund takes in the snapshot's reply ({"stockCode":""} and a comma): what its
// entries weigh, for the choice of where they are read.
constexpr qsizetype kLeastEntryBytes = 17;
// From this many funds a save checks them on a worker: forty thousand checked on the window's thread held it
// for a third of a second.
constexpr qsizetype kFundsCheckedAside = 1000;

// Nothing picked and nothing typed: a card added and left alone.
bool isBlankFundCard(const FundSnapshotRowInput &typed)
{
    return typed.code.isEmpty() && typed.fundText.trimmed().isEmpty() && typed.amountText.trimmed().isEmpty()
           && typed.profitText.trimmed().isEmpty();
}

// What stands in the middle of the row area while it has no rows.
QWidget *noRowsLine(std::initializer_list<QWidget *> parts)
{
    auto *line = new QWidget;
    auto *layout = new QHBoxLayout(line);
    layout->addStretch(1);
    for (QWidget *part : parts)
        layout->addWidget(part);
    layout->addStretch(1);
    return line;
}

QPushButton *actionButton(const QString &text, const QString &objectName)
{
    auto *button = new QPushButton(text);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 6px;"
                                         " padding: 4px 10px; }")
                              .arg(AppTheme::css(AppTheme::compactAccentBackground()),
                                   AppTheme::css(AppTheme::compactAccent())));
    return button;
}

// The sum of two parts of a card's figure; none when either part cannot be read.
std::optional<double> plus(std::optional<double> first, std::optional<double> second)
{
    return first && second ? std::optional<double>(*first + *second) : std::nullopt;
}

// The saved funds read from the snapshot's entries: the first `maxRows` for cards, the others kept
// with their sums. Runs on a worker: pure functions only.
FundPositionSnapshotDialog::SavedFunds savedFunds(const QJsonArray &positions)
{
    FundPositionSnapshotDialog::SavedFunds funds;
    for (const QJsonValue &entry : positions) {
        if (!entry.isObject())
            continue;
        SavedFundRow row = FundSnapshotRules::savedRow(entry.toObject());
        if (funds.shown.size() < FundPositionSnapshotDialog::maxRows)
            funds.shown.append(std::move(row));
        else
            funds.kept.append(std::move(row));
    }
    funds.keptSums = FundPositionSnapshotDialog::sumsOf(funds.kept);
    return funds;
}

// A recognised fund waiting for its card, kept as a saved one of the current form is.
SavedFundRow waitingFund(const RecognisedFundRow &recognised)
{
    return {recognised.code, recognised.name, recognised.fundText, recognised.amountText, recognised.profitText};
}

RecognisedFundRow recognisedFund(const SavedFundRow &waiting)
{
    return {waiting.code, waiting.name, waiting.fundText, waiting.amountText.value_or(QString()),
            waiting.profitText.value_or(QString())};
}

// A card's sum, or "--" when a row's figure cannot be read.
QString fundCardText(std::optional<double> sum)
{
    return sum ? QStringLiteral("¥ ") + FundSnapshotRules::figure(*sum) : QStringLiteral("--");
}

} // namespace

QCoro::Task<bool> FundPositionSnapshotDialog::open(QWidget *context, ApiService api, qint64 accountId,
                                                   QString accountName, bool dismissible)
{
    auto *dialog
        = new FundPositionSnapshotDialog(context, std::move(api), accountId, std::move(accountName), dismissible);
    const QVariant saved = co_await dialog->showForResult();
    co_return saved.toBool();
}

FundPositionSnapshotDialog::FundPositionSnapshotDialog(QWidget *context, ApiService api, qint64 accountId,
                                                       QString accountName, bool dismissible)
    : OverlayDialog(context, {.maxWidth = dialogWidth,
                              .maxHeight = dialogHeight,
                              .fill = true,
                              .barrierDismissible = dismissible}),
      m_api(std::move(api)),
      m_reads(m_api.stoppedBy(DialogStop::of(*this))),
      m_accountId(accountId)
{
    setObjectName(QStringLiteral("FundPositionSnapshotDialog"));
    m_cardBatches = new BatchesPerTurn(cardsPerTurn, [this](qsizetype count) { return makeWaitingCards(count); },
                                       this);
    // A closed dialog makes no more cards while it waits to be deleted, and asks no more NAVs.
    connect(this, &QDialog::finished, m_cardBatches, &BatchesPerTurn::stop);
    m_navReads = new FewInFlight(mostNavsInFlight, this);
    connect(this, &QDialog::finished, m_navReads, &FewInFlight::clear);
    QWidget *panel = FundDialogParts::roundedPanel(QStringLiteral("snapshotPanel"), 0);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(10);
    QLabel *title = TextLabel::create(QStringLiteral("基金持仓快照"), AppTheme::TextStyle::Title);
    title->setObjectName(QStringLiteral("dialogTitle"));
    layout->addWidget(FundDialogParts::titleBar(title, this));
    QLabel *account = TextLabel::elided(QStringLiteral("账户：") + accountName, AppTheme::TextStyle::Caption,
                                        AppTheme::secondaryText());
    account->setObjectName(QStringLiteral("accountLine"));
    layout->addWidget(account);
    layout->addWidget(Divider::horizontal());

    auto *tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("snapshotTabs"));
    tabs->addTab(buildSnapshotTab(), QStringLiteral("持仓快照"));
    // The compact multi-fund trade import; it reports nothing back to this dialog.
    tabs->addTab(AreaRoutes::build(AreaRoutes::fundTradeUpload, {{QStringLiteral("accountId"), m_accountId}}),
                 QStringLiteral("基金交易记录导入"));
    layout->addWidget(tabs, 1);
    setPanel(panel);
    loadExistingSnapshot();
}

QWidget *FundPositionSnapshotDialog::buildSnapshotTab()
{
    auto *tab = new QWidget;
    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 10, 0, 0);
    layout->setSpacing(10);

    auto *hint = new QFrame;
    hint->setObjectName(QStringLiteral("snapshotHint"));
    hint->setStyleSheet(QStringLiteral("#snapshotHint { background: %1; border-radius: 6px; }")
                            .arg(AppTheme::css(AppTheme::compactAccentBackground())));
    auto *hintLayout = new QHBoxLayout(hint);
    hintLayout->setContentsMargins(10, 6, 10, 6);
    hintLayout->addWidget(TextLabel::coloured(QStringLiteral("添加基金名称和持有金额，点击保存即可生成持仓快照"),
                                              AppTheme::TextStyle::Caption, AppTheme::compactAccent()),
                          1);
    m_hintSpinner = new Spinner(nullptr, 14);
    hintLayout->addWidget(m_hintSpinner);
    layout->addWidget(hint);

    layout->addWidget(buildSummary());

    auto *listLine = new QHBoxLayout;
    listLine->addWidget(TextLabel::create(QStringLiteral("持仓列表"), AppTheme::TextStyle::BodyStrong));
    m_recognizingText = TextLabel::coloured(QStringLiteral("识别中…"), AppTheme::TextStyle::Caption,
                                            AppTheme::secondaryText());
    m_recognizingText->setObjectName(QStringLiteral("recognizingText"));
    listLine->addWidget(m_recognizingText);
    listLine->addStretch(1);
    QPushButton *upload = actionButton(QStringLiteral("上传持仓截图"), QStringLiteral("uploadButton"));
    connect(upload, &QPushButton::clicked, this, [this] { recognizeScreenshot(); });
    listLine->addWidget(upload);
    QPushButton *add = actionButton(QStringLiteral("添加基金"), QStringLiteral("addRowButton"));
    connect(add, &QPushButton::clicked, this, [this] {
        addRow();
        showState();
    });
    listLine->addWidget(add);
    layout->addLayout(listLine);

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *rows = new QWidget;
    m_rowLayout = new QVBoxLayout(rows);
    m_rowLayout->setContentsMargins(0, 0, 4, 0);
    m_rowLayout->setSpacing(8);
    m_rowLayout->addStretch(1);
    scroll->setWidget(rows);
    rows->setObjectName(QStringLiteral("snapshotRows"));
    scroll->viewport()->setObjectName(QStringLiteral("snapshotRowsViewport"));
    scroll->setStyleSheet(QStringLiteral("QScrollArea, #snapshotRowsViewport, #snapshotRows { background: transparent; } ")
                          + FundSnapshotRowCard::sheet());
    m_rowArea = new LoadStateView(scroll);
    m_rowArea->setObjectName(QStringLiteral("snapshotRowArea"));
    m_rowArea->setLoadingView(noRowsLine({new Spinner(nullptr, 14),
                                          TextLabel::coloured(QStringLiteral("正在加载已有快照…"),
                                                              AppTheme::TextStyle::Caption, AppTheme::secondaryText())}));
    QLabel *emptyHint = TextLabel::coloured(QStringLiteral("暂无持仓，点击\"添加基金\"或\"上传持仓截图\"开始"),
                                            AppTheme::TextStyle::Caption, AppTheme::secondaryText());
    emptyHint->setObjectName(QStringLiteral("emptyHint"));
    m_rowArea->setEmptyView(noRowsLine({emptyHint}));
    layout->addWidget(m_rowArea, 1);
    m_keptNote = LeftOutNote::create(1, QStringLiteral("只基金"));
    m_keptNote->setWordWrap(true);
    layout->addWidget(m_keptNote);

    m_loadNotice = SnapshotLoadNotice::create(QStringLiteral("未能读取该账户已有的持仓快照，保存将替换已有快照"),
                                              [this] { loadExistingSnapshot(); });
    layout->insertWidget(1, m_loadNotice);

    m_errorText = TextLabel::plain();
    m_errorText->setObjectName(QStringLiteral("errorText"));
    QToolButton *dismiss = FundDialogParts::closeButton(12);
    connect(dismiss, &QToolButton::clicked, this, [this] { setError(QString()); });
    m_errorBox = FundDialogParts::errorBox(m_errorText, dismiss);
    layout->addWidget(m_errorBox);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton *cancel = DialogPanel::textButton(QStringLiteral("取消"));
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(cancel, &QPushButton::clicked, this, [this] { pop(); });
    buttons->addWidget(cancel);
    m_save = PlatformButton::dialogAction(QStringLiteral("保存快照"), [this] { save(); });
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_save->setRingDiameter(kSnapshotRingDiameter);
    buttons->addWidget(m_save);
    layout->addLayout(buttons);
    return tab;
}

QWidget *FundPositionSnapshotDialog::buildSummary()
{
    m_summary = new QWidget;
    auto *layout = new QHBoxLayout(m_summary);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(summaryCard(QStringLiteral("总市值(波动)"), &m_totalValue), 1);
    layout->addWidget(summaryCard(QStringLiteral("浮动盈亏(波动)"), &m_profitValue), 1);
    m_totalValue->setObjectName(QStringLiteral("totalMarketValue"));
    m_profitValue->setObjectName(QStringLiteral("floatingProfit"));
    FundDialogParts::setTextColor(m_totalValue, AppTheme::textColor(AppTheme::TextStyle::Body));
    return m_summary;
}

QWidget *FundPositionSnapshotDialog::summaryCard(const QString &label, QLabel **value)
{
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("summaryCard"));
    card->setStyleSheet(QStringLiteral("#summaryCard { background: %1; border-radius: 8px; }")
                            .arg(AppTheme::css(AppTheme::subtleBackground())));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->addWidget(TextLabel::coloured(label, AppTheme::TextStyle::Caption, AppTheme::secondaryText()));
    *value = TextLabel::create(QString(), AppTheme::TextStyle::BodyStrong);
    layout->addWidget(*value);
    return card;
}

QCoro::Task<> FundPositionSnapshotDialog::loadExistingSnapshot()
{
    m_loading = true;
    m_loadFailed = false;
    clearBlankRows();
    setError(QString());
    showState();
    QPointer guard(this);
    const ApiResult<std::optional<QJsonObject>> snapshot = co_await m_reads.getPositionSnapshot(m_accountId);
    if (!guard)
        co_return;
    // A snapshot that could not be read is not "none saved": the user is told, since a save replaces it.
    m_loadFailed = !snapshot;
    QJsonArray positions = snapshot && *snapshot ? (*snapshot)->value(QLatin1String("positions")).toArray()
                                                 : QJsonArray();
    // Tens of thousands of saved funds took the window's thread a good while to read and sum: they are
    // read where a large reply is read, and the cards are made from what comes back.
    const qsizetype bytes = positions.size() * kLeastEntryBytes;
    QCoro::Task<SavedFunds> reading
        = ReplyReading::read(bytes, [positions = std::move(positions)] { return savedFunds(positions); });
    SavedFunds saved = co_await reading;
    if (!guard)
        co_return;
    m_loading = false;
    m_waiting.append(std::move(saved.shown));
    m_kept = std::move(saved.kept);
    m_keptSums = saved.keptSums;
    if (m_rows.isEmpty() && m_waiting.isEmpty())
        addRow();
    m_cardBatches->start();
    showState();
    fetchKeptNavs();
}

// The cards of the next `count` waiting funds, a batch now and a batch per turn after: the user sees and
// edits the first while the others are made. A recognised fund's card is filled as recognised (no NAV is
// asked for it). Whether any fund still waits for its card.
bool FundPositionSnapshotDialog::makeWaitingCards(qsizetype count)
{
    if (m_waiting.isEmpty())
        return false;
    // The cards' figures are summed once, after the batch's last card is filled.
    m_filling = true;
    for (qsizetype made = 0; made < count && !m_waiting.isEmpty(); ++made) {
        const SavedFundRow fund = m_waiting.takeFirst();
        if (m_recognisedWaiting > 0) {
            --m_recognisedWaiting;
            addRow()->fill(recognisedFund(fund));
        } else {
            addRow()->fill(fund);
        }
    }
    m_filling = false;
    showState();
    return !m_waiting.isEmpty();
}

// The kept funds of the older form are asked for their NAV a few hundred codes at a time, one request
// after the other; each answer is applied by code to the funds still kept when it arrives.
QCoro::Task<> FundPositionSnapshotDialog::fetchKeptNavs()
{
    QStringList codes;
    for (const SavedFundRow &saved : std::as_const(m_kept)) {
        if (!saved.amountText && !saved.code.isEmpty())
            codes.append(saved.code);
    }
    codes.removeDuplicates();
    QPointer guard(this);
    for (qsizetype first = 0; first < codes.size(); first += maxRows) {
        const ApiResult<QMap<QString, std::optional<double>>> navs
            = co_await m_reads.getStockQuotes(codes.mid(first, maxRows));
        if (!guard || !navs)
            co_return;
        for (SavedFundRow &saved : m_kept) {
            const double nav = navs->value(saved.code).value_or(0);
            if (saved.amountText || nav <= 0)
                continue;
            const auto [amount, profit] = FundSnapshotRules::oldFormFigures(nav, saved.oldQuantity, saved.oldCost);
            saved.amountText = amount;
            saved.profitText = profit;
        }
        m_keptSums.reset();
        showState();
    }
}

FundSnapshotRowCard *FundPositionSnapshotDialog::addRow()
{
    // Made inside the list's widget, so that each of its parts takes the list's style as it is made
    // rather than all of them again when the card is put there.
    auto *row = new FundSnapshotRowCard(m_reads, *m_navReads, m_accountId, m_rowLayout->parentWidget());
    connect(row, &FundSnapshotRowCard::figuresChanged, this, [this] {
        if (!m_filling)
            showState();
    });
    connect(row, &FundSnapshotRowCard::removeRequested, this, [this, row] { removeRow(row); });
    m_rows.append(row);
    m_rowLayout->insertWidget(m_rowLayout->count() - 1, row);
    row->setNumber(int(m_rows.size()));
    return row;
}

void FundPositionSnapshotDialog::removeRow(FundSnapshotRowCard *row)
{
    m_rows.removeOne(row);
    row->deleteLater();
    row->hide();
    if (!m_kept.isEmpty()) {
        m_keptSums.reset();
        // While cards are still made, the first kept fund waits after the others.
        if (m_waiting.isEmpty())
            addRow()->fill(m_kept.takeFirst());
        else
            m_waiting.append(m_kept.takeFirst());
    }
    for (int index = 0; index < m_rows.size(); ++index)
        m_rows.at(index)->setNumber(index + 1);
    showState();
}

// Before the saved snapshot is read (again, after a failure): what the user typed meanwhile stays.
void FundPositionSnapshotDialog::clearBlankRows()
{
    for (FundSnapshotRowCard *row : QList<FundSnapshotRowCard *>(m_rows)) {
        if (!isBlankFundCard(row->input()))
            continue;
        m_rows.removeOne(row);
        delete row;
    }
    for (int index = 0; index < m_rows.size(); ++index)
        m_rows.at(index)->setNumber(index + 1);
    // The recognised funds still to come stay: only the saved ones are read again.
    m_waiting.resize(m_recognisedWaiting);
    if (m_waiting.isEmpty())
        m_cardBatches->stop();
    m_kept.clear();
    m_keptSums.reset();
}

// What every fund stands at, the cards', the waiting ones' then the kept ones', in save order.
QList<FundSnapshotRowInput> FundPositionSnapshotDialog::inputs() const
{
    QList<FundSnapshotRowInput> inputs;
    inputs.reserve(m_rows.size() + m_waiting.size() + m_kept.size());
    for (const FundSnapshotRowCard *row : m_rows)
        inputs.append(row->input());
    for (const QList<SavedFundRow> *funds : {&m_waiting, &m_kept}) {
        for (const SavedFundRow &saved : *funds)
            inputs.append({saved.code, saved.name, saved.fundText, saved.amountText.value_or(QString()),
                           saved.profitText.value_or(QString())});
    }
    return inputs;
}

// Funds recognised into a form that already holds some are put as the user answers: in place of them,
// after them, or not at all.
QCoro::Task<> FundPositionSnapshotDialog::recognizeScreenshot()
{
    if (m_recognizing)
        co_return;
    m_recognizing = true;
    showState();
    QPointer guard(this);
    const std::optional<QJsonObject> reply = co_await FundImageRecognizeSubDialog::recognize(this, m_api);
    if (!guard)
        co_return;
    const RecognitionLimit::Taken taken
        = RecognitionLimit::take(reply ? reply->value(QLatin1String("positions")).toArray() : QJsonArray());
    const qsizetype recognised = std::count_if(taken.rows.begin(), taken.rows.end(),
                                               [](const QJsonValue &entry) { return entry.isObject(); });
    const qsizetype held = heldFunds();
    if (reply && recognised > 0 && held > 0) {
        QCoro::Task<RecognitionMerge::Answer> asking
            = RecognitionMerge::ask(this, held, recognised + taken.dropped, QStringLiteral("只基金"));
        const RecognitionMerge::Answer answer = co_await std::move(asking);
        if (!guard)
            co_return;
        if (answer == RecognitionMerge::Answer::Cancel) {
            m_recognizing = false;
            showState();
            co_return;
        }
        if (answer == RecognitionMerge::Answer::Replace)
            removeAllFunds();
    }
    m_recognizing = false;
    if (reply) {
        // After the cards and the recognised funds still to come, before the saved ones still to come.
        QList<SavedFundRow> recognisedFunds;
        for (const QJsonValue &entry : taken.rows) {
            if (entry.isObject())
                recognisedFunds.append(waitingFund(FundSnapshotRules::recognisedRow(entry.toObject())));
        }
        m_waiting = m_waiting.first(m_recognisedWaiting) + recognisedFunds + m_waiting.sliced(m_recognisedWaiting);
        m_recognisedWaiting += recognisedFunds.size();
        m_cardBatches->start();
        setError(RecognitionLimit::droppedText(taken.dropped));
    }
    showState();
}

// The funds of the form that are not blank cards: those with cards, those still to get one and those kept.
qsizetype FundPositionSnapshotDialog::heldFunds() const
{
    const qsizetype cards
        = std::ranges::count_if(m_rows, [](const FundSnapshotRowCard *row) { return !isBlankFundCard(row->input()); });
    return cards + m_waiting.size() + m_kept.size();
}

// Every fund goes, cards, those still to get one and those kept; a batch of cards still to be made finds
// none.
void FundPositionSnapshotDialog::removeAllFunds()
{
    for (FundSnapshotRowCard *row : std::as_const(m_rows)) {
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    m_waiting.clear();
    m_recognisedWaiting = 0;
    m_kept.clear();
    m_keptSums.reset();
}

// Every fund is checked and sent from the form's data, those still to get a card too: the save makes no card.
QCoro::Task<> FundPositionSnapshotDialog::save()
{
    if (m_saving)
        co_return;
    m_saving = true;
    m_save->setBusy(true);
    QPointer guard(this);
    const QList<FundSnapshotRowCard *> cards = m_rows;
    const qsizetype funds = m_rows.size() + m_waiting.size() + m_kept.size();
    const SaveCheck checked = co_await checkForSave(inputs());
    if (!guard)
        co_return;
    // A form that changed during the check (cards made or removed) finds the codes again at the next save.
    if (m_rows == cards && m_rows.size() + m_waiting.size() + m_kept.size() == funds)
        keepCodes(checked.inputs);
    if (!checked.items) {
        m_saving = false;
        m_save->setBusy(false);
        setError(checked.items.error());
        co_return;
    }
    setError(QString());
    const ApiResult<bool> saved = co_await m_api.saveFundSnapshot(m_accountId, *checked.items);
    if (!guard)
        co_return;
    if (saved) {
        pop(true);
        co_return;
    }
    m_saving = false;
    m_save->setBusy(false);
    setError(saved.error().message());
}

// Runs on a worker for a large form: pure functions only.
FundPositionSnapshotDialog::SaveCheck FundPositionSnapshotDialog::checkedForSave(QList<FundSnapshotRowInput> inputs)
{
    SaveCheck checked;
    const auto items = FundSnapshotRules::items(inputs);
    if (items)
        checked.items = FundSnapshotRules::toJson(*items);
    else
        checked.items = std::unexpected(items.error());
    checked.inputs = std::move(inputs);
    return checked;
}

QCoro::Task<FundPositionSnapshotDialog::SaveCheck> FundPositionSnapshotDialog::checkForSave(
    QList<FundSnapshotRowInput> inputs)
{
    if (inputs.size() < kFundsCheckedAside)
        co_return checkedForSave(std::move(inputs));
    QFuture<SaveCheck> checking
        = QtConcurrent::run(&WorkerPools::background(), [inputs = std::move(inputs)]() mutable {
              return checkedForSave(std::move(inputs));
          });
    co_await EndsAtExit::finished(checking);
    co_return checking.result();
}

// The codes the check found in typed texts stay with their funds, in save order.
void FundPositionSnapshotDialog::keepCodes(const QList<FundSnapshotRowInput> &checked)
{
    for (int index = 0; index < m_rows.size(); ++index)
        m_rows.at(index)->keepCode(checked.at(index).code);
    qsizetype next = m_rows.size();
    for (QList<SavedFundRow> *funds : {&m_waiting, &m_kept}) {
        for (SavedFundRow &saved : *funds)
            saved.code = checked.at(next++).code;
    }
}

// The kept funds' sums, worked out again only after the kept funds changed: a dialog holding tens of
// thousands would read every one of them at each key the user types into a card.
FundPositionSnapshotDialog::FundSums FundPositionSnapshotDialog::keptSums()
{
    if (!m_keptSums)
        m_keptSums = sumsOf(m_kept);
    return *m_keptSums;
}

FundPositionSnapshotDialog::FundSums FundPositionSnapshotDialog::sumsOf(const QList<SavedFundRow> &funds)
{
    QStringList amounts;
    QStringList profits;
    amounts.reserve(funds.size());
    profits.reserve(funds.size());
    for (const SavedFundRow &saved : funds) {
        amounts.append(saved.amountText.value_or(QString()));
        profits.append(saved.profitText.value_or(QString()));
    }
    return {FundSnapshotRules::cardSum(amounts), FundSnapshotRules::cardSum(profits)};
}

void FundPositionSnapshotDialog::setError(const QString &error)
{
    m_errorText->setText(error);
    m_errorBox->setVisible(!error.isEmpty());
}

void FundPositionSnapshotDialog::showState()
{
    m_hintSpinner->setVisible(m_recognizing);
    m_loadNotice->setVisible(m_loadFailed);
    m_recognizingText->setVisible(m_recognizing);
    // Cards still to be made count as cards: the list does not turn empty for a turn before they come.
    const bool hasCards = !m_rows.isEmpty() || !m_waiting.isEmpty();
    m_summary->setVisible(hasCards);
    if (!m_kept.isEmpty())
        m_keptNote->setText(LeftOutNote::text(m_kept.size(), QStringLiteral("只基金"))
                            + QStringLiteral("，保存时原样保留"));
    m_keptNote->setVisible(!m_kept.isEmpty());
    QStringList amounts;
    QStringList profits;
    for (const FundSnapshotRowCard *row : std::as_const(m_rows)) {
        const FundSnapshotRowInput typed = row->input();
        amounts.append(typed.amountText);
        profits.append(typed.profitText);
    }
    const FundSums waiting = sumsOf(m_waiting);
    const FundSums kept = keptSums();
    const std::optional<double> total
        = plus(plus(FundSnapshotRules::cardSum(amounts), waiting.amount), kept.amount);
    const std::optional<double> profit
        = plus(plus(FundSnapshotRules::cardSum(profits), waiting.profit), kept.profit);
    m_totalValue->setText(fundCardText(total));
    m_profitValue->setText(fundCardText(profit));
    // A label's own sheet is parsed and matched again at every write: written only when the colour changes.
    const QColor profitColour = profit ? AppTheme::changeColour(*profit) : AppTheme::secondaryText();
    if (profitColour != m_profitColour) {
        m_profitColour = profitColour;
        FundDialogParts::setTextColor(m_profitValue, profitColour);
    }
    // Rows added while the saved snapshot loads are shown at once; those it brings join them.
    if (hasCards)
        m_rowArea->showContent();
    else if (m_loading)
        m_rowArea->showLoading();
    else
        m_rowArea->showEmpty();
}
