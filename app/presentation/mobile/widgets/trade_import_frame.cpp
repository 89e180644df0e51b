/*
 * Lays out the trade import screen and runs the steps of an import that do not depend on the kind
 * of row. The constructor builds the parts from top to bottom, and the build methods fill the
 * member pointers that the later setters use unchecked. A page then adds its rows with appendRow()
 * and reports their number through setRowCount(), which picks between the empty line and the list.
 * For an import, importItems() collects the checked items, the page sends them, and reportImport()
 * shows the result and closes the page on success.
 */
#include "presentation/mobile/widgets/trade_import_frame.h"

#include "app_simple/widgets/import_dialog_parts.h"
#include "app_simple/widgets/import_icons.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/elided_label.h"
#include "shared/widgets/page_app_bar.h"
#include "shared/widgets/page_icons.h"
#include "shared/widgets/platform_button.h"
#include "shared/widgets/text_label.h"
#include "shared/widgets/transient_message_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {

// The width both action buttons start with; stretchActions() lifts it.
constexpr int kActionWidth = 170;
constexpr int kFrameSideMargin = 16;

// The values double as page indices of `m_list`, so they must match the order in which buildList()
// inserts the pages.
enum ListView { EmptyView, RowsView };

// The button is made without a parent; the layout it is added to gives it one and with it an
// owner. Auto-default is off so that Enter inside a dialog does not press it.
QPushButton *actionButton(const QString &text, const QPixmap &icon, const QString &objectName)
{
    auto *button = new QPushButton(QIcon(icon), text);
    button->setObjectName(objectName);
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedSize(kActionWidth, 40);
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %1;"
                                         " border-radius: 6px; }")
                              .arg(AppTheme::css(AppTheme::accent()), AppTheme::css(AppTheme::accentTint())));
    return button;
}

} // namespace

TradeImportFrame::TradeImportFrame(const QString &title, const QString &subject, const QString &hint,
                                   QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tradeImportFrame"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto *bar = new PageAppBar(title, PageAppBar::TitlePlacement::Centre);
    bar->setLeading(PageAppBar::Leading::None);
    bar->addCloseButton();
    layout->addWidget(bar);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(kFrameSideMargin, 0, kFrameSideMargin, 0);
    body->setSpacing(10);
    auto *subjectLine = new ElidedLabel(subject);
    subjectLine->setObjectName(QStringLiteral("subjectLine"));
    subjectLine->setFont(AppTheme::font(AppTheme::TextStyle::BodyStrong));
    body->addWidget(subjectLine);
    body->addWidget(buildActions());
    m_summary = TextLabel::coloured(QString(), AppTheme::TextStyle::Body, AppTheme::secondaryText());
    m_summary->setObjectName(QStringLiteral("summary"));
    // Hidden until the page fills it and shows it through summary(), so a page without a summary
    // gets no gap here.
    m_summary->hide();
    body->addWidget(m_summary);
    QLabel *hintLine = TextLabel::styled(hint, QStringLiteral("QLabel { color: %1; background: %2;"
                                                              " border-radius: 6px; padding: 8px 10px; }")
                                                   .arg(AppTheme::css(AppTheme::caution()),
                                                        AppTheme::css(AppTheme::cautionBackground())));
    hintLine->setObjectName(QStringLiteral("hint"));
    hintLine->setWordWrap(true);
    body->addWidget(hintLine);
    // The list alone has a stretch factor in the body, so it takes the spare height and the bottom
    // bar keeps to the lower edge.
    body->addWidget(buildList(), 1);
    layout->addLayout(body, 1);
    layout->addWidget(buildBottomBar());
    m_messages = new TransientMessageBar(this, 2000ms);
    // Needs `m_list` from buildList(); the frame starts out on the empty line.
    setRowCount(0);
}

QWidget *TradeImportFrame::buildActions()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    m_upload = actionButton(QStringLiteral("上传交易截图"),
                            ImportIcons::pixmap(ImportIcons::Shape::Camera, AppTheme::accent(), 18),
                            QStringLiteral("uploadButton"));
    m_add = actionButton(QStringLiteral("添加交易记录"), PageIcons::pixmap(PageIcons::Shape::Add, AppTheme::accent(), 18),
                         QStringLiteral("addButton"));
    // This stretch and the one after the buttons centre the pair while the buttons keep their
    // fixed width.
    layout->addStretch();
    layout->addWidget(m_upload);
    layout->addWidget(m_add);
    layout->addStretch();
    return row;
}

QWidget *TradeImportFrame::buildList()
{
    m_list = new QStackedWidget;
    QLabel *empty = TextLabel::coloured(QStringLiteral("暂无交易记录，请上传截图或手动添加"), AppTheme::TextStyle::Body,
                                        AppTheme::secondaryText());
    empty->setObjectName(QStringLiteral("emptyList"));
    empty->setAlignment(Qt::AlignCenter);
    m_list->insertWidget(EmptyView, empty);

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("rowList"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    m_rows = new QVBoxLayout(content);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(8);
    // The stretch takes the height the rows leave over, which keeps a short list at the top. It
    // must stay the last item, as appendRow() counts on it.
    m_rows->addStretch();
    scroll->setWidget(content);
    m_list->insertWidget(RowsView, scroll);
    return m_list;
}

QWidget *TradeImportFrame::buildBottomBar()
{
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("bottomBar"));
    auto *layout = new QVBoxLayout(bar);
    layout->setContentsMargins(kFrameSideMargin, 8, kFrameSideMargin, 16);
    layout->setSpacing(8);
    QLabel *advice = TextLabel::coloured(QStringLiteral("建议先预览数据，确认后保存"), AppTheme::TextStyle::Caption,
                                         AppTheme::secondaryText());
    advice->setAlignment(Qt::AlignCenter);
    layout->addWidget(advice);
    // Its action is the page's (setOnPressed).
    m_import = PlatformButton::dialogAction(QStringLiteral("确认导入"), {});
    m_import->setObjectName(QStringLiteral("importButton"));
    m_import->setFixedSize(260, 44);
    layout->addWidget(m_import, 0, Qt::AlignHCenter);
    return bar;
}

// setFixedSize() had set the minimum and maximum width alike, so both are released here, while the
// height stays at 40. With a factor of 1 on each button and 0 on the stretches at the sides, the
// buttons split the whole width evenly, less the spacing.
void TradeImportFrame::stretchActions()
{
    for (QPushButton *button : {m_upload, m_add}) {
        button->setMinimumWidth(0);
        button->setMaximumWidth(QWIDGETSIZE_MAX);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        static_cast<QHBoxLayout *>(m_upload->parentWidget()->layout())->setStretchFactor(button, 1);
    }
}

// Inserts before the trailing stretch: with two rows the layout counts 3 items, so the new row
// goes to index 2. The shown page does not change here; that takes a call to setRowCount().
void TradeImportFrame::appendRow(QWidget *row)
{
    m_rows->insertWidget(m_rows->count() - 1, row);
}

QWidget *TradeImportFrame::rowParent() const
{
    // The layout was installed on the scroll area's content widget, so its parent widget is that
    // content.
    return m_rows->parentWidget();
}

void TradeImportFrame::setRowCount(int count)
{
    m_list->setCurrentIndex(count > 0 ? RowsView : EmptyView);
}

// Only the text and the icon change; unlike in setImporting(), the button stays enabled.
void TradeImportFrame::setUploading(bool uploading)
{
    m_upload->setText(uploading ? QStringLiteral("识别中...") : QStringLiteral("上传交易截图"));
    m_upload->setIcon(ImportIcons::pixmap(uploading ? ImportIcons::Shape::Hourglass : ImportIcons::Shape::Camera,
                                          AppTheme::accent(), 18));
}

// The button is disabled for as long as the import runs, so a second press cannot send the rows
// again. The page must call this with false afterwards to enable it.
void TradeImportFrame::setImporting(bool importing)
{
    m_import->setText(importing ? QStringLiteral("导入中...") : QStringLiteral("确认导入"));
    m_import->setEnabled(!importing);
}

void TradeImportFrame::showMessage(const QString &message, FloatingNote::Tone tone)
{
    m_messages->showMessage(message, tone);
}

// All or nothing: the first row with a problem ends the loop, and the items gathered so far are
// dropped. With five rows and a problem in the third, `itemAt` is called for 0, 1 and 2 only.
std::optional<QList<OrderedJsonObject>> TradeImportFrame::importItems(qsizetype count, const ItemAt &itemAt)
{
    if (count == 0) {
        showMessage(QStringLiteral("请先添加交易记录"), FloatingNote::Tone::Error);
        return std::nullopt;
    }
    QList<OrderedJsonObject> items;
    items.reserve(count);
    for (qsizetype index = 0; index < count; ++index) {
        std::expected<OrderedJsonObject, QString> item = itemAt(index);
        if (!item) {
            // Rows are numbered from 1 for the user. The error is appended as it is and so has to
            // bring its own " 行": index 2 with " 行…" reads "第 3 行…".
            showMessage(QStringLiteral("第 ") + QString::number(index + 1) + item.error(), FloatingNote::Tone::Error);
            return std::nullopt;
        }
        items.append(std::move(*item));
    }
    return items;
}

// A failure leaves the page open with its rows, so the user can try again. The result tells how
// the sending ended, not whether the page was closed.
bool TradeImportFrame::reportImport(QWidget *page, const ApiResult<bool> &sent)
{
    if (!sent) {
        showMessage(QStringLiteral("导入失败: ") + ImportDialogParts::failureText(sent.error().message()),
                    FloatingNote::Tone::Error);
        return false;
    }
    showMessage(QStringLiteral("导入成功"), FloatingNote::Tone::Success);
    // Without a navigator around `page` nothing is closed, yet the import still counts as a
    // success.
    if (Navigator *navigator = Navigator::of(page))
        navigator->pop(true);
    return true;
}
