#include "app_simple/widgets/position_snapshot_dialog.h"

#include "app_simple/services/api_data.h"
#include "app_simple/widgets/holdings_recognize_dialog.h"
#include "app_simple/widgets/import_dialog_foot.h"
#include "app_simple/widgets/import_dialog_parts.h"
#include "app_simple/widgets/import_icons.h"
#include "app_simple/widgets/recognized_holdings.h"
#include "app_simple/widgets/snapshot_load_notice.h"
#include "app_simple/widgets/snapshot_password_dialog.h"
#include "app_simple/widgets/snapshot_row_editor.h"
#include "app_simple/widgets/snapshot_rows.h"
#include "core/network/reply_reading.h"
#include "core/utils/batches_per_turn.h"
#include "core/utils/ends_at_exit.h"
#include "core/utils/json_values.h"
#include "core/formatting/filled_figure.h"
#include "core/utils/worker_pools.h"
#include "shared/theme/app_theme.h"
#include "core/validation/money_input.h"
#include "core/validation/recognition_limit.h"
#include "shared/widgets/dialog_stop.h"
#include "shared/widgets/left_out_note.h"
#include "shared/widgets/platform_button.h"
#include "shared/widgets/recognition_merge.h"
#include "shared/widgets/text_label.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

const QString kCreditHint = QStringLiteral(
    "请打开券商App，填写当前总资产、总负债和每只股票的持仓数量、成本价。系统将自动计算可用资金、净资产等数据。");
const QString kPlainHint = QStringLiteral(
    "请打开券商App，填写当前总资产和每只股票的持仓数量、成本价。系统将自动计算总市值（持仓总成本）。");
// The fewest bytes a saved position takes in the snapshot's reply ({"stockCode":""} and a comma): what its
// entries weigh, for the choice of where they are read.
constexpr qsizetype kLeastEntryBytes = 17;
// From this many rows a save checks them on a worker: forty thousand checked on the window's thread held it
// for most of a second.
constexpr qsizetype kRowsCheckedAside = 1000;

// A text of the snapshot (a code, a name) as it reads, or empty when there is none.
QString plainText(const QJsonValue &value)
{
    if (ApiData::isAbsent(value))
        return QString();
    return JsonValues::textForm(value);
}

QString resultMoney(const QJsonValue &value)
{
    return value.isDouble() ? SnapshotRows::money(value.toDouble()) : QStringLiteral("--");
}

// The market value of rows that passed the save's check, where every figure reads as a number.
double checkedMarketValue(const QList<SnapshotRow> &rows)
{
    return SnapshotRows::marketValue(rows).value_or(0);
}

// The sum of two parts of a card's figure; none when either part cannot be worked out.
std::optional<double> plus(std::optional<double> first, std::optional<double> second)
{
    return first && second ? std::optional<double>(*first + *second) : std::nullopt;
}

QLineEdit *amountField(const QString &objectName, const QString &placeholder)
{
    auto *field = new QLineEdit;
    field->setObjectName(objectName);
    field->setPlaceholderText(placeholder);
    field->setMinimumHeight(36);
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    return field;
}

QWidget *labelled(const QString &caption, QWidget *field)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(TextLabel::create(caption, AppTheme::TextStyle::BodyStrong));
    layout->addWidget(field);
    return box;
}

QWidget *card(const QString &caption, QLabel *value)
{
    auto *frame = new QFrame;
    frame->setObjectName(QStringLiteral("summaryCard"));
    frame->setStyleSheet(QStringLiteral("#summaryCard { background: %1; border-radius: 8px; }")
                             .arg(AppTheme::css(AppTheme::subtleBackground())));
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(4);
    layout->addWidget(TextLabel::create(caption, AppTheme::TextStyle::Caption));
    value->setFont(AppTheme::font(AppTheme::TextStyle::Subtitle));
    layout->addWidget(value);
    return frame;
}

QWidget *resultRow(const QString &caption, const QString &value)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("resultRow"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    QLabel *name = TextLabel::create(caption, AppTheme::TextStyle::Body);
    name->setObjectName(QStringLiteral("resultCaption"));
    QLabel *amount = TextLabel::create(value, AppTheme::TextStyle::BodyStrong);
    amount->setObjectName(QStringLiteral("resultValue"));
    layout->addWidget(name);
    layout->addStretch();
    layout->addWidget(amount);
    return row;
}

} // namespace

PositionSnapshotDialog::PositionSnapshotDialog(ApiService api, Inputs inputs, QWidget *context)
    : OverlayDialog(context, {.maxWidth = 680, .maxHeight = 720, .fill = true, .barrierDismissible = false}),
      m_api(std::move(api)),
      m_reads(m_api.stoppedBy(DialogStop::of(*this))),
      m_inputs(std::move(inputs))
{
    setObjectName(QStringLiteral("PositionSnapshotDialog"));
    m_editorBatches = new BatchesPerTurn(rowsPerTurn, [this](qsizetype count) { return makeWaitingEditors(count); },
                                         this);
    // A closed dialog makes no more rows while it waits to be deleted.
    connect(this, &QDialog::finished, m_editorBatches, &BatchesPerTurn::stop);
    setPanel(buildPanel());
    ImportDialogParts::withoutDefaultButtons(panel());
    refresh();
    loadExistingSnapshot();
}

QCoro::Task<bool> PositionSnapshotDialog::run(ApiService api, Inputs inputs, QWidget *context)
{
    auto *dialog = new PositionSnapshotDialog(std::move(api), std::move(inputs), context);
    const QVariant saved = co_await dialog->showForResult();
    co_return saved.toBool();
}

// Escape leaves like the close button: with true once the snapshot is saved.
void PositionSnapshotDialog::reject()
{
    if (m_result) {
        pop(true);
        return;
    }
    OverlayDialog::reject();
}

QWidget *PositionSnapshotDialog::buildPanel()
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("snapshotPanel"));
    panel->setStyleSheet(QStringLiteral("#snapshotPanel { background: %1; border-radius: 8px; } ")
                             .arg(AppTheme::css(AppTheme::surface()))
                         + SnapshotRowEditor::sheet());
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeader());

    m_views = new QStackedWidget;
    m_views->addWidget(buildInputView());
    layout->addWidget(ImportDialogParts::scrolled(m_views), 1);
    layout->addWidget(buildFooter());
    return panel;
}

QWidget *PositionSnapshotDialog::buildHeader()
{
    auto *header = new QWidget;
    auto *layout = new QVBoxLayout(header);
    layout->setContentsMargins(24, 16, 12, 8);
    layout->setSpacing(4);
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(TextLabel::create(QStringLiteral("录入持仓快照"), AppTheme::TextStyle::Title));
    titleRow->addStretch();
    QPushButton *close = ImportDialogParts::closeButton();
    connect(close, &QPushButton::clicked, this, &PositionSnapshotDialog::finish);
    titleRow->addWidget(close);
    layout->addLayout(titleRow);
    layout->addWidget(ImportDialogParts::accountLine(m_inputs.accountName, m_inputs.isCredit));
    return header;
}

QWidget *PositionSnapshotDialog::buildInputView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("snapshotInput"));
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(24, 8, 24, 16);
    layout->setSpacing(14);

    QLabel *hint = TextLabel::styled(
        m_inputs.isCredit ? kCreditHint : kPlainHint,
        QStringLiteral("QLabel { color: %1; background: %2; border-radius: 6px;"
                       " padding: 8px 12px; font-size: %3px; }")
            .arg(AppTheme::css(AppTheme::accent()), AppTheme::css(AppTheme::hoverBackground()))
            .arg(AppTheme::pixelSize(AppTheme::TextStyle::BodySmall)));
    hint->setObjectName(QStringLiteral("snapshotHint"));
    hint->setWordWrap(true);
    layout->addWidget(hint);
    // The user learns why the save will ask for the password, and may read the snapshot again.
    m_loadNotice = SnapshotLoadNotice::create(QStringLiteral("未能读取该账户已有的持仓快照，保存时需验证登录密码"),
                                              [this] { loadExistingSnapshot(); });
    layout->addWidget(m_loadNotice);
    layout->addWidget(buildFieldsRow());
    layout->addWidget(buildCards());
    layout->addWidget(buildRowsTitle());

    m_rowsLayout = new QVBoxLayout;
    m_rowsLayout->setSpacing(8);
    layout->addLayout(m_rowsLayout);
    m_noRows = TextLabel::coloured(QStringLiteral("点击\"添加股票\"开始录入持仓"), AppTheme::TextStyle::Body,
                                   AppTheme::secondaryText());
    m_noRows->setObjectName(QStringLiteral("noRowsText"));
    m_noRows->setAlignment(Qt::AlignCenter);
    m_noRows->setMinimumHeight(60);
    layout->addWidget(m_noRows);
    m_keptNote = LeftOutNote::create(1, QStringLiteral("只股票"));
    m_keptNote->setWordWrap(true);
    layout->addWidget(m_keptNote);

    m_errorBox = ImportDialogParts::errorBox(QStringLiteral("snapshotError"));
    layout->addWidget(m_errorBox);
    layout->addStretch();
    return view;
}

QWidget *PositionSnapshotDialog::buildFieldsRow()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    m_totalAsset = amountField(QStringLiteral("totalAssetField"), QStringLiteral("如：150000.00"));
    connect(m_totalAsset, &QLineEdit::textEdited, this, &PositionSnapshotDialog::refresh);
    layout->addWidget(labelled(QStringLiteral("总资产（元）"), m_totalAsset), 1);
    if (m_inputs.isCredit) {
        m_totalDebt = amountField(QStringLiteral("totalDebtField"), QStringLiteral("如：50000.00"));
        connect(m_totalDebt, &QLineEdit::textEdited, this, &PositionSnapshotDialog::refresh);
        layout->addWidget(labelled(QStringLiteral("总负债（元）"), m_totalDebt), 1);
    }
    return row;
}

QWidget *PositionSnapshotDialog::buildCards()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    m_marketValue = TextLabel::plain();
    m_marketValue->setObjectName(QStringLiteral("marketValueCard"));
    m_floatingProfit = TextLabel::plain();
    m_floatingProfit->setObjectName(QStringLiteral("floatingProfitCard"));
    layout->addWidget(card(QStringLiteral("总市值(波动)"), m_marketValue), 1);
    layout->addWidget(card(QStringLiteral("浮动盈亏(波动)"), m_floatingProfit), 1);
    if (m_inputs.isCredit) {
        m_debtCard = TextLabel::plain();
        m_debtCard->setObjectName(QStringLiteral("debtCard"));
        layout->addWidget(card(QStringLiteral("总负债"), m_debtCard), 1);
    }
    return row;
}

QWidget *PositionSnapshotDialog::buildRowsTitle()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(TextLabel::create(QStringLiteral("持仓股票"), AppTheme::TextStyle::BodyStrong));
    layout->addStretch();
    auto *upload = new PlatformButton(QStringLiteral("上传持仓截图"), [this] { showImageRecognizeDialog(); },
                                      false, ButtonSize::small);
    upload->setObjectName(QStringLiteral("uploadScreenshotButton"));
    upload->setIcon(QIcon(ImportIcons::pixmap(ImportIcons::Shape::Image, AppTheme::accent(), 14)));
    auto *add = new PlatformButton(QStringLiteral("+ 添加股票"), [this] { addRow(); }, false,
                                   ButtonSize::small);
    add->setObjectName(QStringLiteral("addRowButton"));
    layout->addWidget(upload);
    layout->addWidget(add);
    return row;
}

QWidget *PositionSnapshotDialog::buildFooter()
{
    auto *cancel = new PlatformButton(QStringLiteral("取消"), [this] { pop(false); });
    cancel->setObjectName(QStringLiteral("cancelButton"));
    m_saveButton = new PlatformButton(QStringLiteral("保存快照"), {}, true);
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    m_foot = new ImportDialogFoot(QStringLiteral("snapshotFooter"), {cancel, m_saveButton},
                                  [this] { finish(); });
    return m_foot;
}

QWidget *PositionSnapshotDialog::buildResultView(const QJsonObject &result)
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("snapshotResult"));
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(48, 24, 48, 16);
    layout->setSpacing(8);
    auto *mark = TextLabel::plain();
    mark->setPixmap(ImportIcons::pixmap(ImportIcons::Shape::CheckCircle, AppTheme::success(), 56));
    mark->setAlignment(Qt::AlignCenter);
    layout->addWidget(mark);
    QLabel *title = TextLabel::create(QStringLiteral("持仓快照保存成功"), AppTheme::TextStyle::Title);
    title->setObjectName(QStringLiteral("resultTitle"));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    layout->addSpacing(8);

    const QJsonValue marketValue = result.value(QStringLiteral("totalMarketValue"));
    layout->addWidget(resultRow(QStringLiteral("总市值"),
                                resultMoney(ApiData::isAbsent(marketValue)
                                                ? result.value(QStringLiteral("totalCost"))
                                                : marketValue)));
    // The server derives the available funds from the snapshot; they are shown under their own name.
    layout->addWidget(resultRow(QStringLiteral("可用资金"), resultMoney(result.value(QStringLiteral("availableFund")))));
    if (!ApiData::isAbsent(result.value(QStringLiteral("totalDebt")))) {
        layout->addWidget(resultRow(QStringLiteral("总负债"), resultMoney(result.value(QStringLiteral("totalDebt")))));
        layout->addWidget(resultRow(QStringLiteral("净资产"), resultMoney(result.value(QStringLiteral("netAsset")))));
    }
    layout->addSpacing(8);
    QLabel *note = TextLabel::coloured(QStringLiteral("交割单导入已解锁，可导入交割单反推历史持仓数据"),
                                       AppTheme::TextStyle::Body, AppTheme::success());
    note->setObjectName(QStringLiteral("resultNote"));
    note->setAlignment(Qt::AlignCenter);
    note->setWordWrap(true);
    layout->addWidget(note);
    layout->addStretch();
    return view;
}

void PositionSnapshotDialog::refresh()
{
    const QList<SnapshotRow> shown = m_rows.first(m_editors.size());
    const CardFigures keptPart = keptFigures();
    const std::optional<double> marketValue = plus(SnapshotRows::marketValue(shown), keptPart.marketValue);
    const std::optional<double> cost = plus(SnapshotRows::totalCost(shown), keptPart.cost);
    const std::optional<double> floating
        = marketValue && cost ? std::optional<double>(*marketValue - *cost) : std::nullopt;
    m_marketValue->setText(SnapshotRows::cardMoney(marketValue));
    m_floatingProfit->setText(SnapshotRows::cardMoney(floating));
    m_floatingProfit->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::css(
        floating ? AppTheme::changeColour(*floating) : AppTheme::secondaryText())));
    if (m_debtCard)
        m_debtCard->setText(SnapshotRows::cardMoney(SnapshotRows::cardFigure(m_totalDebt->text())));

    for (qsizetype index = 0; index < m_editors.size(); ++index)
        m_editors.at(index)->display(m_rows.at(index));
    m_noRows->setVisible(m_rows.isEmpty());
    // The rows still to be made are not counted as left out.
    const qsizetype kept = m_rows.size() - m_editors.size() - waitingEditors();
    if (kept > 0)
        m_keptNote->setText(LeftOutNote::text(kept, QStringLiteral("只股票")) + QStringLiteral("，保存时原样保留"));
    m_keptNote->setVisible(kept > 0);
    m_loadNotice->setVisible(m_earlier == Earlier::Unknown);
    ImportDialogParts::setError(m_errorBox, m_error);

    m_saveButton->setText(m_saving ? QStringLiteral("保存中...") : QStringLiteral("保存快照"));
    m_saveButton->setOnPressed(m_saving || m_confirming ? std::function<void()>() : [this] { save(); });
    m_foot->setDone(m_result.has_value());
}

QCoro::Task<> PositionSnapshotDialog::loadExistingSnapshot()
{
    QPointer guard(this);
    m_earlier = Earlier::Loading;
    refresh();
    const ApiResult<std::optional<QJsonObject>> snapshot = co_await m_reads.getPositionSnapshot(m_inputs.accountId);
    if (!guard)
        co_return;
    if (!snapshot) {
        m_earlier = Earlier::Unknown;
        refresh();
        co_return;
    }
    if (!*snapshot) {
        m_earlier = Earlier::None;
        refresh();
        co_return;
    }
    QJsonArray positions = (*snapshot)->value(QStringLiteral("positions")).toArray();
    const qsizetype bytes = positions.size() * kLeastEntryBytes;
    QCoro::Task<SavedRows> reading
        = ReplyReading::read(bytes, [positions = std::move(positions)] { return savedRows(positions); });
    SavedRows saved = co_await reading;
    if (!guard)
        co_return;
    m_earlier = Earlier::Present;
    applySnapshot(**snapshot, std::move(saved));
    refresh();
    QStringList codes;
    for (const SnapshotRow &row : std::as_const(m_rows))
        codes.append(row.stockCode);
    fetchQuotes(codes);
}

// The saved positions as rows, their figures put as their fields keep them, so that saving the snapshot
// unchanged is not refused, and read as the cards read them. Runs on a worker: pure functions only.
PositionSnapshotDialog::SavedRows PositionSnapshotDialog::savedRows(const QJsonArray &positions)
{
    SavedRows saved;
    saved.rows.reserve(positions.size());
    saved.typed.reserve(positions.size());
    for (const QJsonValue &item : positions) {
        const QJsonObject position = item.toObject();
        saved.rows.append(SnapshotRow::make(plainText(position.value(QStringLiteral("stockCode"))),
                                            plainText(position.value(QStringLiteral("stockName"))),
                                            SnapshotRows::filledQuantity(position.value(QStringLiteral("holdQuantity"))),
                                            SnapshotRows::filledAmount(position.value(QStringLiteral("averageCost")))));
        saved.typed.append(SnapshotRows::typed(saved.rows.constLast()));
    }
    return saved;
}

// Fields the user has already filled in keep what he typed. The saved positions follow the rows there
// are, as kept rows that get their own rows while there is room.
void PositionSnapshotDialog::applySnapshot(const QJsonObject &snapshot, SavedRows saved)
{
    if (m_totalAsset->text().isEmpty())
        m_totalAsset->setText(SnapshotRows::filledAmount(snapshot.value(QStringLiteral("totalAsset"))));
    if (m_totalDebt && m_totalDebt->text().isEmpty())
        m_totalDebt->setText(SnapshotRows::filledAmount(snapshot.value(QStringLiteral("totalDebt"))));
    m_rows.append(std::move(saved.rows));
    m_keptTyped.append(std::move(saved.typed));
    m_keptFigures.reset();
    m_editorBatches->start();
}

// A row the user adds is always shown, at once: it goes after the rows on screen and before those still to
// come or kept.
void PositionSnapshotDialog::appendShownRow(SnapshotRow row)
{
    m_rows.insert(m_editors.size(), std::move(row));
    makeEditor();
}

// The editor of the first row that has none; refresh() shows its figures.
void PositionSnapshotDialog::makeEditor()
{
    auto *editor = new SnapshotRowEditor(m_reads, m_inputs.accountId);
    connect(editor, &SnapshotRowEditor::stockChosen, this, [this, editor](const StockSearchResult &hit) {
        const qsizetype index = indexOf(editor);
        if (index < 0)
            return;
        m_rows[index].setStock(hit);
        refresh();
        fetchQuotes({hit.stockCode});
    });
    connect(editor, &SnapshotRowEditor::quantityEdited, this, [this, editor](const QString &text) {
        if (const qsizetype index = indexOf(editor); index >= 0) {
            m_rows[index].quantityText = text;
            refresh();
        }
    });
    connect(editor, &SnapshotRowEditor::costEdited, this, [this, editor](const QString &text) {
        if (const qsizetype index = indexOf(editor); index >= 0) {
            m_rows[index].costText = text;
            refresh();
        }
    });
    connect(editor, &SnapshotRowEditor::removeClicked, this, [this, editor] { removeRow(editor); });
    m_editors.append(editor);
    m_rowsLayout->addWidget(editor);
    editor->show();
}

// The row of the first position that has none, which leaves the kept ones.
void PositionSnapshotDialog::makeFirstWaitingEditor()
{
    m_keptTyped.removeFirst();
    makeEditor();
    if (m_recognisedWaiting > 0)
        --m_recognisedWaiting;
}

// The rows of the next `count` recognised or kept positions while there is room for them, a batch now and a
// batch per turn after: the user sees and edits the first while the others are made. Whether any is still
// to get a row.
bool PositionSnapshotDialog::makeWaitingEditors(qsizetype count)
{
    const qsizetype batch = std::min(waitingEditors(), count);
    if (batch == 0)
        return false;
    for (qsizetype made = 0; made < batch; ++made)
        makeFirstWaitingEditor();
    m_keptFigures.reset();
    refresh();
    return waitingEditors() > 0;
}

// How many positions are still to get a row of their own: a recognised one always, a kept one only while
// there is room.
qsizetype PositionSnapshotDialog::waitingEditors() const
{
    return std::max({m_recognisedWaiting, std::min(m_rows.size(), maxRows) - m_editors.size(), qsizetype(0)});
}

void PositionSnapshotDialog::addRow()
{
    appendShownRow(SnapshotRow::make());
    m_error.clear();
    refresh();
}

void PositionSnapshotDialog::removeRow(SnapshotRowEditor *editor)
{
    const qsizetype index = indexOf(editor);
    if (index < 0)
        return;
    m_rows.removeAt(index);
    m_editors.removeAt(index);
    m_keptFigures.reset();
    editor->hide();
    editor->deleteLater();
    if (m_rows.size() > m_editors.size() && m_editors.size() < maxRows)
        makeFirstWaitingEditor();
    refresh();
}

// The kept rows' part of the cards, worked out again only after the kept rows or their quotes changed:
// a snapshot of tens of thousands read every one of them at each key the user typed into a row.
PositionSnapshotDialog::CardFigures PositionSnapshotDialog::keptFigures()
{
    if (!m_keptFigures) {
        m_keptFigures = CardFigures{SnapshotRows::marketValue(m_rows, m_editors.size(), m_keptTyped),
                                    SnapshotRows::totalCost(m_keptTyped)};
    }
    return *m_keptFigures;
}

qsizetype PositionSnapshotDialog::indexOf(SnapshotRowEditor *editor) const
{
    return m_editors.indexOf(editor);
}

// The cards value every position, kept ones too, at its quote: the codes are asked for a few hundred at
// a time, one request after the other, so that tens of thousands make neither one huge request nor
// thousands at once. Answers are applied by code to the rows there are when they arrive, so the later of
// two answers wins.
QCoro::Task<> PositionSnapshotDialog::fetchQuotes(QStringList codes)
{
    codes.removeAll(QString());
    codes.removeDuplicates();
    QPointer guard(this);
    for (qsizetype first = 0; first < codes.size(); first += maxRows) {
        const ApiResult<QMap<QString, std::optional<double>>> quotes
            = co_await m_reads.getStockQuotes(codes.mid(first, maxRows));
        if (!guard || !quotes)
            co_return;
        for (SnapshotRow &row : m_rows) {
            if (const auto quote = quotes->constFind(row.stockCode); quote != quotes->cend())
                row.quotePrice = *quote;
        }
        m_keptFigures.reset();
        refresh();
    }
}

// Holdings recognised into a form that already holds stocks are put as the user answers: in place of
// them, after them, or not at all.
QCoro::Task<> PositionSnapshotDialog::showImageRecognizeDialog()
{
    QPointer guard(this);
    const std::optional<RecognizedHoldings> holdings = co_await HoldingsRecognizeDialog::recognize(
        m_api, int(m_inputs.accountType), m_inputs.currencySymbol, this);
    if (!guard || !holdings || m_result)
        co_return;
    const qsizetype held = std::ranges::count_if(m_rows, [](const SnapshotRow &row) { return !row.isBlank(); });
    if (held > 0 && !holdings->positions.isEmpty()) {
        QCoro::Task<RecognitionMerge::Answer> asking = RecognitionMerge::ask(
            this, held, holdings->positions.size() + holdings->dropped, QStringLiteral("只股票"));
        const RecognitionMerge::Answer answer = co_await std::move(asking);
        if (!guard || m_result || answer == RecognitionMerge::Answer::Cancel)
            co_return;
        if (answer == RecognitionMerge::Answer::Replace)
            removeAllRows();
    }
    applyRecognized(*holdings);
}

// Every row goes, those on screen and those kept; a batch of rows still to be made finds none.
void PositionSnapshotDialog::removeAllRows()
{
    for (SnapshotRowEditor *editor : std::as_const(m_editors)) {
        editor->hide();
        editor->deleteLater();
    }
    m_editors.clear();
    m_rows.clear();
    m_keptTyped.clear();
    m_recognisedWaiting = 0;
    m_keptFigures.reset();
}

// Recognised stocks are added after the rows on screen and the recognised ones still to come, before the
// saved ones still to come or kept (see showImageRecognizeDialog); nothing is merged. Their rows come a
// batch now and a batch per turn. Their figures are put as their fields keep them, so that a cost read with
// four decimals is neither refused on saving nor counted as no figure.
void PositionSnapshotDialog::applyRecognized(const RecognizedHoldings &holdings)
{
    QStringList codes;
    QList<SnapshotRow> recognised;
    QList<SnapshotRows::Typed> typed;
    for (const QJsonObject &position : holdings.positions) {
        const QString code = plainText(position.value(QStringLiteral("stockCode")));
        const QString name = plainText(position.value(QStringLiteral("stockName")));
        const QString quantity = SnapshotRows::filledQuantity(position.value(QStringLiteral("holdQuantity")));
        const QString cost = SnapshotRows::filledAmount(position.value(QStringLiteral("averageCost")));
        SnapshotRow row = SnapshotRow::make(code, name, quantity, cost);
        row.displayText = name.isEmpty() ? code : name + QStringLiteral(" (") + code + u')';
        typed.append(SnapshotRows::typed(row));
        recognised.append(std::move(row));
        codes.append(code);
    }
    const qsizetype at = m_editors.size() + m_recognisedWaiting;
    m_rows = m_rows.first(at) + recognised + m_rows.sliced(at);
    m_keptTyped = m_keptTyped.first(m_recognisedWaiting) + typed + m_keptTyped.sliced(m_recognisedWaiting);
    m_recognisedWaiting += recognised.size();
    m_keptFigures.reset();
    m_editorBatches->start();
    if (holdings.totalAsset > 0 && m_totalAsset->text().isEmpty())
        m_totalAsset->setText(FilledFigure::text(holdings.totalAsset, 2, FilledFigure::Zeros::Kept));
    m_error = RecognitionLimit::droppedText(holdings.dropped);
    refresh();
    fetchQuotes(codes);
}

QCoro::Task<> PositionSnapshotDialog::save()
{
    if (m_saving || m_confirming)
        co_return;
    std::optional<QString> tooFine
        = SnapshotRows::decimalsError(m_totalAsset->text(), QStringLiteral("总资产"));
    if (!tooFine && m_totalDebt)
        tooFine = SnapshotRows::decimalsError(m_totalDebt->text(), QStringLiteral("总负债"));
    if (tooFine) {
        setError(*tooFine);
        co_return;
    }
    if (SnapshotRows::number(m_totalAsset->text()) <= 0) {
        setError(QStringLiteral("请填写总资产"));
        co_return;
    }
    if (m_inputs.isCredit && SnapshotRows::number(m_totalDebt->text()) <= 0) {
        setError(QStringLiteral("信用账户请填写总负债"));
        co_return;
    }
    SnapshotRows::completeFromDisplay(m_rows);
    // Every row is checked and sent from the form's data, those still to get a row of their own too: the save
    // makes no row.
    QPointer guard(this);
    m_confirming = true;
    refresh();
    const SaveCheck checked = co_await checkForSave(m_rows);
    if (!guard)
        co_return;
    m_confirming = false;
    if (!checked.positions) {
        setError(checked.positions.error());
        co_return;
    }
    if (const std::optional<QString> tooLarge = MoneyInput::firstRangeError(
            {{SnapshotRows::number(m_totalAsset->text()), QStringLiteral("总资产")},
             {m_totalDebt ? SnapshotRows::number(m_totalDebt->text()) : 0.0, QStringLiteral("总负债")},
             {checked.marketValue, QStringLiteral("持仓市值")}})) {
        setError(*tooLarge);
        co_return;
    }
    if (m_earlier == Earlier::None) {
        co_await doSave(*checked.positions, checked.marketValue);
        co_return;
    }
    m_confirming = true;
    refresh();
    const bool accepted = co_await SnapshotPasswordDialog::confirm(m_api, this);
    if (!guard)
        co_return;
    m_confirming = false;
    refresh();
    if (accepted)
        co_await doSave(*checked.positions, checked.marketValue);
}

// Runs on a worker for a large form: pure functions only.
PositionSnapshotDialog::SaveCheck PositionSnapshotDialog::checkedForSave(const QList<SnapshotRow> &rows)
{
    SaveCheck checked{SnapshotRows::positionsToSave(rows)};
    if (checked.positions)
        checked.marketValue = checkedMarketValue(rows);
    return checked;
}

QCoro::Task<PositionSnapshotDialog::SaveCheck> PositionSnapshotDialog::checkForSave(QList<SnapshotRow> rows)
{
    if (rows.size() < kRowsCheckedAside)
        co_return checkedForSave(rows);
    QFuture<SaveCheck> checking = QtConcurrent::run(
        &WorkerPools::background(), [rows = std::move(rows)] { return checkedForSave(rows); });
    co_await EndsAtExit::finished(checking);
    co_return checking.result();
}

QCoro::Task<> PositionSnapshotDialog::doSave(QList<OrderedJsonObject> positions, double marketValue)
{
    QPointer guard(this);
    m_saving = true;
    m_error.clear();
    refresh();
    const std::optional<double> totalDebt
        = m_inputs.isCredit ? std::optional<double>(SnapshotRows::number(m_totalDebt->text())) : std::nullopt;
    const ApiResult<QJsonObject> saved = co_await m_api.savePositionSnapshot(
        m_inputs.accountId, positions, SnapshotRows::number(m_totalAsset->text()), totalDebt, marketValue);
    if (!guard)
        co_return;
    m_saving = false;
    if (!saved) {
        setError(ImportDialogParts::failureText(saved.error().message()));
        co_return;
    }
    m_result = *saved;
    // The form is gone: the rows still to come are of no use.
    m_editorBatches->stop();
    QWidget *result = buildResultView(*saved);
    m_views->addWidget(result);
    m_views->setCurrentWidget(result);
    refresh();
}

void PositionSnapshotDialog::setError(const QString &text)
{
    m_error = text;
    refresh();
}

void PositionSnapshotDialog::finish()
{
    pop(m_result.has_value());
}
