/*
 * Lets the user pick or drop a broker's file, sends it to the server for one account and shows the
 * summary that comes back, or clears the account's earlier import records. Event handlers and
 * coroutines change the state fields (chosen file, error, uploading, clearing, finished) and call
 * refresh(), which derives the look of the widgets from them. The picking, uploading and clearing
 * coroutines hold a QPointer to the dialog and test it after an awaited call, since the dialog may
 * be gone by then. The dialog pops true when the account's records changed or may have changed.
 */
#include "app_simple/widgets/delivery_note_import_dialog.h"

#include "app_simple/widgets/import_dialog_foot.h"
#include "app_simple/widgets/import_dialog_parts.h"
#include "app_simple/widgets/import_icons.h"
#include "app_simple/widgets/import_result_card.h"
#include "core/network/request_cancel.h"
#include "core/utils/byte_size.h"
#include "core/utils/ends_at_exit.h"
#include "core/utils/json_values.h"
#include "core/utils/worker_pools.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/adaptive_dialog.h"
#include "shared/widgets/divider.h"
#include "shared/widgets/file_drop_area.h"
#include "shared/widgets/file_picker.h"
#include "shared/widgets/floating_note.h"
#include "shared/widgets/platform_button.h"
#include "shared/widgets/spinner.h"
#include "shared/widgets/text_label.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <chrono>

namespace {

const QStringList kNoteTypes{QStringLiteral("xls"), QStringLiteral("xlsx"), QStringLiteral("csv")};

// Starts with the closing quote mark because clearOldRecords() puts the opening words and the
// account's name in front: for an account named A the message begins 将删除账户「A」下的以下数据.
const QString kClearConfirmation = QStringLiteral(
    "」下的以下数据：\n\n• 交易记录\n• 资金流水\n• 已平仓记录\n• 交割单导入的持仓\n• 导入历史\n• 账户可用余额重置为 0"
    "\n\n保留的数据：\n• 手动录入的持仓快照\n• 手动保存的资产快照\n\n此操作不可撤销，清理后需要重新导入交割单。\n\n确定要继续吗？");

QLabel *messageText(const QString &text)
{
    auto *label = TextLabel::plain(text);
    label->setObjectName(QStringLiteral("dialogMessage"));
    label->setWordWrap(true);
    label->setFont(AppTheme::font(AppTheme::TextStyle::Body));
    return label;
}

// The two-argument arg() fills %1 and %2 in one pass, then the next call fills the lowest marker
// left, %3, with the pixel size; the size therefore has to come last.
QLabel *noteBox(const QString &objectName, const QString &text, const QColor &tone, const QColor &ground)
{
    QLabel *box
        = TextLabel::styled(text, QStringLiteral("QLabel { color: %1; background: %2; border-radius: 6px;"
                                                 " padding: 8px 12px; font-size: %3px; }")
                                      .arg(AppTheme::css(tone), AppTheme::css(ground))
                                      .arg(AppTheme::pixelSize(AppTheme::TextStyle::BodySmall)));
    box->setObjectName(objectName);
    box->setWordWrap(true);
    return box;
}

// Anything but a regular file reports a length of 0 and would pass a size check: a pipe named like a
// note blocks whoever opens it, a link to a device never ends. Nothing is opened here.
std::optional<QString> unsendableNote(const QString &path)
{
    const QFileInfo file(path);
    // A path that does not exist gets no refusal here, so choose() takes it on the strength of its
    // name alone.
    if (!file.exists())
        return std::nullopt;
    if (!file.isFile())
        return QStringLiteral("所选的不是交割单文件，请重新选择");
    // A file of exactly the limit still passes; one byte more is refused with its size and the
    // limit in the message.
    if (file.size() <= ApiService::maxDeliveryNoteBytes)
        return std::nullopt;
    return QStringLiteral("文件过大（%1，上限 %2），请确认选择的是交割单")
        .arg(ByteSize::text(file.size()), ByteSize::text(ApiService::maxDeliveryNoteBytes));
}

// The cast cuts off the remainder, so 150 seconds read as 2 minutes and anything below a minute as
// 0.
QString minutesOf(std::chrono::milliseconds limit)
{
    return QString::number(std::chrono::duration_cast<std::chrono::minutes>(limit).count());
}

} // namespace

// The panel has to be built before refresh() runs, because refresh() writes to the widgets that
// the build methods create and does not test them for null. It also gives the cancel and clear
// buttons their actions, which are empty until then.
DeliveryNoteImportDialog::DeliveryNoteImportDialog(ApiService api, Inputs inputs, QWidget *context)
    : OverlayDialog(context, {.maxWidth = 520, .maxHeight = 700, .fill = true, .barrierDismissible = false}),
      m_api(std::move(api)),
      m_inputs(std::move(inputs))
{
    setObjectName(QStringLiteral("DeliveryNoteImportDialog"));
    setPanel(buildPanel());
    ImportDialogParts::withoutDefaultButtons(panel());
    refresh();
}

// The inputs come by value, so the coroutine does not depend on objects of its caller while it
// waits. A result without a value reads as false through toBool(), that is, as no change.
QCoro::Task<bool> DeliveryNoteImportDialog::run(ApiService api, Inputs inputs, QWidget *context)
{
    auto *dialog = new DeliveryNoteImportDialog(std::move(api), std::move(inputs), context);
    const QVariant changed = co_await dialog->showForResult();
    co_return changed.toBool();
}

// Goes by the text after the last dot, without regard to case: 2024.01.XLSX gives xlsx and passes,
// while a name without a dot gives an empty extension and is refused.
std::optional<QString> DeliveryNoteImportDialog::unsupportedType(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const QString extension = dot < 0 ? QString() : fileName.mid(dot + 1).toLower();
    if (kNoteTypes.contains(extension))
        return std::nullopt;
    return QStringLiteral("不支持的文件格式 .") + extension + QStringLiteral("，请使用 .xls / .xlsx / .csv");
}

// Escape leaves as "取消" or "完成" would: not while records are being cleared. While a file uploads it
// stops the upload.
void DeliveryNoteImportDialog::reject()
{
    if (m_clearing)
        return;
    if (m_uploading) {
        cancelUpload();
        return;
    }
    // A finished import leaves through finish(), so that the opener learns of the new records on
    // Escape too.
    if (m_finished) {
        finish();
        return;
    }
    OverlayDialog::reject();
}

QWidget *DeliveryNoteImportDialog::buildPanel()
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("deliveryPanel"));
    panel->setStyleSheet(QStringLiteral("#deliveryPanel { background: %1; border-radius: 8px; }")
                             .arg(AppTheme::css(AppTheme::surface())));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *header = new QVBoxLayout;
    header->setContentsMargins(24, 18, 24, 10);
    header->setSpacing(4);
    header->addWidget(TextLabel::create(QStringLiteral("导入交割单"), AppTheme::TextStyle::Title));
    header->addWidget(ImportDialogParts::accountLine(m_inputs.accountName, m_inputs.isCredit));
    layout->addLayout(header);
    layout->addWidget(Divider::horizontal());

    layout->addWidget(ImportDialogParts::scrolled(buildBody()), 1);
    layout->addWidget(buildFooter());
    return panel;
}

QWidget *DeliveryNoteImportDialog::buildBody()
{
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("deliveryBody"));
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(24, 14, 24, 14);
    layout->setSpacing(12);
    layout->addWidget(noteBox(QStringLiteral("importWarning"), QStringLiteral("⚠ 交割单导入过于复杂，容易产生错误，请慎用"),
                              AppTheme::errorRed(), AppTheme::errorBackground()));
    layout->addWidget(buildClearRow());

    auto *formats = new QVBoxLayout;
    formats->setSpacing(2);
    formats->addWidget(TextLabel::create(QStringLiteral("支持东财普通、东财信用、同花顺交割单"),
                                         AppTheme::TextStyle::BodyStrong));
    formats->addWidget(TextLabel::create(QStringLiteral("系统自动识别格式，解析买入/卖出/红利记录"),
                                         AppTheme::TextStyle::Caption));
    layout->addLayout(formats);
    if (!m_inputs.isCredit) {
        layout->addWidget(noteBox(QStringLiteral("plainAccountNote"),
                                  QStringLiteral("当前为普通账户，不支持导入信用账户交割单（含担保品买入、融资买入等交易类型）"),
                                  AppTheme::caution(), AppTheme::cautionBackground()));
    }
    layout->addWidget(buildInputArea());
    // Empty until upload() adds a result card. The error box beneath it lies outside the input
    // area, because that area, with its own error box, is hidden once the import has finished.
    m_resultSlot = new QVBoxLayout;
    layout->addLayout(m_resultSlot);
    m_resultError = ImportDialogParts::errorBox(QStringLiteral("resultError"));
    layout->addWidget(m_resultError);
    layout->addStretch();
    return body;
}

QWidget *DeliveryNoteImportDialog::buildClearRow()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // No action is given here: refresh() sets it, and takes it away while a clear or an upload
    // runs.
    m_clearButton = new PlatformButton(QStringLiteral("清理旧记录"), {}, false, ButtonSize::small);
    m_clearButton->setObjectName(QStringLiteral("clearButton"));
    m_clearButton->setIcon(QIcon(ImportIcons::pixmap(ImportIcons::Shape::Clean, AppTheme::accent(), 14)));
    m_clearSpinner = new Spinner(row, 14);
    m_clearSpinner->setObjectName(QStringLiteral("clearSpinner"));
    m_clearSpinner->hide();
    layout->addWidget(m_clearButton);
    layout->addWidget(m_clearSpinner);
    layout->addWidget(TextLabel::coloured(QStringLiteral("清理后需重新导入交割单"), AppTheme::TextStyle::Caption,
                                          AppTheme::secondaryText()));
    layout->addStretch();
    return row;
}

QWidget *DeliveryNoteImportDialog::buildInputArea()
{
    m_inputArea = new QWidget;
    m_inputArea->setObjectName(QStringLiteral("deliveryInput"));
    auto *layout = new QVBoxLayout(m_inputArea);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    m_dropArea = new FileDropArea;
    m_dropArea->setObjectName(QStringLiteral("noteDropArea"));
    m_dropArea->setMinimumHeight(150);
    auto *area = new QVBoxLayout(m_dropArea);
    area->setSpacing(6);
    area->addStretch();
    m_dropIcon = TextLabel::plain();
    m_dropIcon->setAlignment(Qt::AlignCenter);
    m_dropText = TextLabel::create(QString(), AppTheme::TextStyle::BodyLarge);
    m_dropText->setObjectName(QStringLiteral("dropText"));
    m_dropText->setAlignment(Qt::AlignCenter);
    m_dropText->setWordWrap(true);
    m_dropHint = TextLabel::create(QStringLiteral("支持 .xls / .xlsx / .csv 格式"), AppTheme::TextStyle::Caption);
    m_dropHint->setAlignment(Qt::AlignCenter);
    area->addWidget(m_dropIcon);
    area->addWidget(m_dropText);
    area->addWidget(m_dropHint);
    area->addStretch();
    connect(m_dropArea, &FileDropArea::clicked, this, [this] {
        if (!m_uploading)
            pickFile();
    });
    connect(m_dropArea, &FileDropArea::hoverChanged, this, [this] { refresh(); });
    connect(m_dropArea, &FileDropArea::dropped, this, &DeliveryNoteImportDialog::onDropped);
    layout->addWidget(m_dropArea);

    m_errorBox = ImportDialogParts::errorBox(QStringLiteral("importError"));
    layout->addWidget(m_errorBox);
    layout->addWidget(buildAiOption());
    return m_inputArea;
}

QWidget *DeliveryNoteImportDialog::buildAiOption()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    m_aiBox = new QCheckBox;
    m_aiBox->setObjectName(QStringLiteral("aiOption"));
    // refresh() sets the box from m_useAi in turn; that ends there, because QCheckBox emits
    // toggled only when its state really changes.
    connect(m_aiBox, &QCheckBox::toggled, this, [this](bool on) {
        m_useAi = on;
        refresh();
    });
    layout->addWidget(m_aiBox, 0, Qt::AlignTop);

    m_aiLabel = new QWidget;
    m_aiLabel->setObjectName(QStringLiteral("aiOptionLabel"));
    m_aiLabel->setCursor(Qt::PointingHandCursor);
    auto *texts = new QVBoxLayout(m_aiLabel);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    QLabel *title = TextLabel::create(
        QStringLiteral("全智能 Ai 分析导入(注:交割单导入,仅标记BS点,进行交易数据记录,不影响持仓成本、市值计算)"),
        AppTheme::TextStyle::Body);
    title->setWordWrap(true);
    texts->addWidget(title);
    texts->addWidget(TextLabel::coloured(QStringLiteral("DeepSeek Ai 自动识别任意券商格式"),
                                         AppTheme::TextStyle::Caption, AppTheme::secondaryText()));
    m_aiLabel->installEventFilter(this);
    layout->addWidget(m_aiLabel, 1);
    return row;
}

// The foot receives the controls used before the import has finished, and finish() as the action
// for afterwards; refresh() tells it through setDone() which state applies. The lambdas start
// pickFile() and upload() without awaiting them, so both methods guard themselves against a second
// start.
QWidget *DeliveryNoteImportDialog::buildFooter()
{
    m_cancelButton = new PlatformButton(QStringLiteral("取消"), {});
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_repickButton = new PlatformButton(QStringLiteral("重新选择"), [this] { pickFile(); });
    m_repickButton->setObjectName(QStringLiteral("repickButton"));
    m_uploadButton = new PlatformButton(QStringLiteral("开始导入"), [this] { upload(); }, true);
    m_uploadButton->setObjectName(QStringLiteral("uploadButton"));
    m_uploadSpinner = new Spinner(nullptr, 20);
    m_uploadSpinner->setObjectName(QStringLiteral("uploadSpinner"));
    m_foot = new ImportDialogFoot(QStringLiteral("deliveryFooter"),
                                  {m_cancelButton, m_repickButton, m_uploadButton, m_uploadSpinner},
                                  [this] { finish(); });
    return m_foot;
}

// A click on the option's text flips it, as a tick of the box does.
bool DeliveryNoteImportDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_aiLabel && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // Goes through the box rather than writing m_useAi, so that the toggled handler stays the
        // one place that changes the field.
        m_aiBox->setChecked(!m_useAi);
        return true;
    }
    return OverlayDialog::eventFilter(watched, event);
}

// Derives the look from the state fields and can be called at any time after the panel is built.
// Whoever changes one of these fields must call it afterwards, or the widgets keep showing the old
// state.
void DeliveryNoteImportDialog::refresh()
{
    const bool hovering = m_dropArea->isHovering();
    const bool highlighted = hovering || m_file.has_value();
    m_dropArea->setStyleSheet(
        QStringLiteral("#noteDropArea { border: %1px dashed %2; border-radius: 8px; background: %3; }")
            .arg(hovering ? 2 : 1)
            .arg(AppTheme::css(highlighted ? AppTheme::accent() : AppTheme::border()),
                 AppTheme::css(highlighted ? AppTheme::hoverBackground() : AppTheme::subtleBackground())));
    const ImportIcons::Shape shape = hovering ? ImportIcons::Shape::Drop : ImportIcons::Shape::File;
    m_dropIcon->setPixmap(ImportIcons::pixmap(shape, highlighted ? AppTheme::accent() : AppTheme::secondaryText(), 40));
    // Hovering wins over a chosen file: the file's name gives way to the drop prompt and the
    // format hint returns, since the drop may replace that file.
    if (hovering)
        m_dropText->setText(QStringLiteral("松开鼠标即可导入文件"));
    else
        m_dropText->setText(m_file ? m_fileName : QStringLiteral("点击选择文件或拖拽文件到此处"));
    m_dropText->setStyleSheet(m_file && !hovering ? QStringLiteral("color: %1;").arg(AppTheme::css(AppTheme::accent()))
                                                  : QString());
    m_dropHint->setVisible(!m_file || hovering);

    // The one message goes to the box that is in view: the one in the input area before the import
    // has finished, the one below the result afterwards. The other box is emptied.
    ImportDialogParts::setError(m_errorBox, m_finished ? QString() : m_error);
    ImportDialogParts::setError(m_resultError, m_finished ? m_error : QString());
    m_aiBox->setChecked(m_useAi);
    m_inputArea->setVisible(!m_finished);
    m_foot->setDone(m_finished);

    m_clearButton->setText(m_clearing ? QStringLiteral("清理中...") : QStringLiteral("清理旧记录"));
    // An empty function takes the action away, so no clear can be started while a clear or an
    // upload runs. Naming std::function in one branch gives the lambda in the other a type to
    // convert to.
    m_clearButton->setOnPressed(m_clearing || m_uploading ? std::function<void()>()
                                                          : [this] { clearOldRecords(); });
    m_clearSpinner->setVisible(m_clearing);
    m_cancelButton->setOnPressed([this] { reject(); });
    m_repickButton->setVisible(m_file && !m_uploading);
    m_uploadButton->setVisible(!m_uploading);
    m_uploadSpinner->setVisible(m_uploading);
}

QCoro::Task<> DeliveryNoteImportDialog::pickFile()
{
    // The drop area and the repick button both lead here; m_picking keeps a second press from
    // opening another picker beside the first.
    if (m_picking || m_uploading)
        co_return;
    QPointer guard(this);
    m_picking = true;
    const std::optional<QString> path = co_await FilePicker::pickFile(
        this, QStringLiteral("选择交割单"), QStringLiteral("交割单 (*.xls *.xlsx *.csv)"));
    if (!guard)
        co_return;
    // Reset even when nothing was picked, or no later press would open the picker. The upload flag
    // is tested again because an upload of the earlier file may have begun while the picker was
    // open.
    m_picking = false;
    if (path && !m_uploading)
        choose(*path);
}

// Only the first dropped item counts; nothing is taken while a file is uploading.
void DeliveryNoteImportDialog::onDropped(const QStringList &paths)
{
    // Runs ahead of the checks, so that the drop area is redrawn even when the drop is ignored.
    refresh();
    if (m_uploading || m_finished || paths.isEmpty() || paths.first().isEmpty())
        return;
    choose(paths.first());
}

// A file of another type, or one the import cannot send, is refused with a message and leaves the file
// chosen before.
void DeliveryNoteImportDialog::choose(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    std::optional<QString> refusal = unsupportedType(name);
    if (!refusal)
        refusal = unsendableNote(path);
    if (refusal) {
        m_error = *refusal;
        refresh();
        return;
    }
    // The state of the earlier choice is reset together with the file, so that finish() cannot
    // report a result that belongs to another one.
    m_file = path;
    m_fileName = name;
    m_error.clear();
    m_result.reset();
    m_finished = false;
    refresh();
}

QCoro::Task<> DeliveryNoteImportDialog::upload()
{
    if (m_uploading)
        co_return;
    if (!m_file) {
        m_error = QStringLiteral("请先选择文件");
        refresh();
        co_return;
    }
    QPointer guard(this);
    // Set before the first suspension, so that a second press returns at the top. While it is true
    // neither a drop nor the picker reaches choose(), which keeps m_file unchanged during the
    // transfer.
    m_uploading = true;
    // Each upload gets its own object, shared with the request; cancelUpload() relies on it being
    // there whenever m_uploading is true.
    m_cancel = std::make_shared<RequestCancel>();
    m_error.clear();
    m_finished = false;
    refresh();
    const ApiResult<QJsonObject> summary
        = co_await m_api.importDeliveryOrder(*m_file, m_inputs.accountId, m_useAi, m_cancel);
    if (!guard)
        co_return;
    if (!summary) {
        m_uploading = false;
        m_error = uploadFailureText(summary.error());
        refresh();
        co_return;
    }
    // The warnings are drawn from the summary on a worker thread, which keeps the window
    // responsive meanwhile. QtConcurrent::run stores its own copy of the summary, so the thread
    // does not depend on this coroutine's local.
    QFuture<QStringList> warnings
        = QtConcurrent::run(&WorkerPools::background(), &ImportResultCard::warningsOf, *summary);
    co_await EndsAtExit::finished(warnings);
    // "取消" stays while the warnings are read, and still leaves as it says.
    if (!guard || m_cancel->isCancelled())
        co_return;
    m_uploading = false;
    m_result = *summary;
    m_finished = true;
    // The future has finished here, so result() does not block.
    m_resultSlot->addWidget(new ImportResultCard(*summary, warnings.result(), m_resultSlot->parentWidget()));
    refresh();
}

// The server may have the whole file by now and import it all the same: the user is told to look at the
// records before importing again, and the opener reloads them.
void DeliveryNoteImportDialog::cancelUpload()
{
    m_cancel->cancel();
    // Shown on the parent widget, because this dialog closes at once and the note has to outlast
    // it for its six seconds.
    FloatingNote::show(parentWidget(),
                       QStringLiteral("已取消导入。服务器可能已收到文件并仍在导入，请稍后查看调仓记录，"
                                      "再决定是否重新导入"),
                       std::chrono::seconds(6));
    pop(true);
}

// A reply that cannot be read, or a transfer that stopped, may still have imported: the user is told to
// look before trying again.
QString DeliveryNoteImportDialog::uploadFailureText(const ApiError &error) const
{
    switch (error.kind()) {
    case ApiError::Kind::Timeout:
        // The first number is the time without upload progress, the second the wait for the reply:
        // limits of 2 and 10 minutes read 上传 2 分钟 and 服务器 10 分钟.
        return QStringLiteral("上传 %1 分钟没有进展，或服务器 %2 分钟内没有给出导入结果，已停止等待。"
                              "服务器可能已收到文件并仍在处理，请稍后查看调仓记录，再决定是否重新导入")
            .arg(minutesOf(m_api.timeouts().uploadStall), minutesOf(m_api.timeouts().importReply));
    case ApiError::Kind::Parse:
    case ApiError::Kind::Conversion:
        return QStringLiteral("导入失败: 无法读取服务器的导入结果。导入可能已经完成，请先查看调仓记录，"
                              "再决定是否重新导入");
    default:
        return ImportDialogParts::failureText(error.message());
    }
}

QCoro::Task<> DeliveryNoteImportDialog::clearOldRecords()
{
    if (m_clearing || m_uploading)
        co_return;
    QPointer guard(this);
    // The actions capture nothing and pop the dialog passed to them. Only the confirming one
    // carries true, the value that the test below asks for.
    const QList<AdaptiveDialogAction> confirmActions{
        {QStringLiteral("取消"), [](OverlayDialog &dialog) { dialog.pop(); }},
        {QStringLiteral("确认清理"), [](OverlayDialog &dialog) { dialog.pop(true); }, true}};
    const QVariant confirmed = co_await AdaptiveDialog::show(
        this, QStringLiteral("确认清理旧记录"),
        messageText(QStringLiteral("将删除账户「") + m_inputs.accountName + kClearConfirmation), confirmActions);
    // The flags are tested again after the wait, because an upload or another clear may have
    // started while the confirmation was open.
    if (!guard || !confirmed.toBool() || m_uploading || m_clearing)
        co_return;
    // From here until the clear has ended reject() does nothing, so Escape cannot close the dialog
    // between the request and its answer.
    m_clearing = true;
    refresh();
    const ApiResult<QJsonObject> cleared = co_await m_api.clearDeliveryOrderRecords(m_inputs.accountId);
    if (!guard)
        co_return;
    if (!cleared) {
        m_clearing = false;
        m_error = ImportDialogParts::prefixedFailure(QStringLiteral("清理失败: "), cleared.error().message());
        refresh();
        co_return;
    }
    // A reply without a readable total counts as 0 removed; that changes only the notice, not the
    // outcome.
    const qint64 removed = JsonValues::integer(cleared->value(QStringLiteral("total"))).value_or(0);
    const QList<AdaptiveDialogAction> noticeActions{
        {QStringLiteral("知道了"), [](OverlayDialog &dialog) { dialog.pop(true); }}};
    // m_clearing stays set while the notice is open, and the notice's result is not looked at: the
    // records are gone however it is closed.
    co_await AdaptiveDialog::show(this, QStringLiteral("✓ 清理完成"),
                                  messageText(QStringLiteral("已清理 ") + QString::number(removed)
                                              + QStringLiteral(" 条旧记录，账户余额已重置为 0。\n\n请重新导入交割单。")),
                                  noticeActions);
    if (!guard)
        co_return;
    m_clearing = false;
    pop(true);
}

// Pops true only after a summary has arrived; upload() sets both fields and choose() resets both.
void DeliveryNoteImportDialog::finish()
{
    pop(m_finished && m_result.has_value());
}
