#include "app_simple/widgets/import_result_card.h"

#include "shared/theme/app_theme.h"
#include "app_simple/widgets/import_icons.h"
#include "app_simple/widgets/import_warning_model.h"
#include "shared/widgets/floating_note.h"
#include "shared/widgets/platform_button.h"
#include "shared/widgets/text_label.h"
#include "shared/widgets/thin_scroll_bar.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

namespace {

constexpr int kLabelWidth = 100;

QWidget *statRow(const QString &caption, const QString &value, const QColor &color)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("statRow"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    QLabel *name = TextLabel::coloured(caption, AppTheme::TextStyle::Body, AppTheme::secondaryText());
    name->setObjectName(QStringLiteral("statCaption"));
    name->setFixedWidth(kLabelWidth);
    QLabel *text = TextLabel::coloured(value, AppTheme::TextStyle::BodyStrong, color);
    text->setObjectName(QStringLiteral("statValue"));
    layout->addWidget(name);
    layout->addWidget(text, 1);
    return row;
}

QString count(const QJsonObject &summary, const QString &key)
{
    return QString::number(summary.value(key).toInteger());
}

} // namespace

ImportResultCard::ImportResultCard(const QJsonObject &summary, QStringList warnings, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("importResultCard"));
    // The frame is in the card before the list goes into it, so that the list is never moved again.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("resultFrame"));
    frame->setStyleSheet(QStringLiteral("#resultFrame { background: %1; border-radius: 8px; }")
                             .arg(AppTheme::css(AppTheme::subtleBackground())));
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(4);

    auto *title = new QHBoxLayout;
    auto *mark = TextLabel::plain();
    mark->setPixmap(ImportIcons::pixmap(ImportIcons::Shape::CheckCircle, AppTheme::success(), 22));
    title->addWidget(mark);
    QLabel *done = TextLabel::coloured(QStringLiteral("导入完成"), AppTheme::TextStyle::Subtitle, AppTheme::success());
    done->setObjectName(QStringLiteral("resultTitle"));
    title->addWidget(done);
    title->addStretch();
    layout->addLayout(title);

    const QColor plain = AppTheme::textColor(AppTheme::TextStyle::Body);
    layout->addWidget(statRow(QStringLiteral("识别格式"),
                              summary.value(QStringLiteral("detectedBroker")).toString(QStringLiteral("未知")),
                              plain));
    layout->addWidget(statRow(QStringLiteral("总行数"), count(summary, QStringLiteral("totalCount")), plain));
    layout->addWidget(statRow(QStringLiteral("成功导入"),
                              count(summary, QStringLiteral("successCount")) + QStringLiteral(" 笔"),
                              AppTheme::success()));
    if (summary.value(QStringLiteral("skippedCount")).toInteger() > 0)
        layout->addWidget(statRow(QStringLiteral("跳过(非交易)"),
                                  count(summary, QStringLiteral("skippedCount")) + QStringLiteral(" 笔"),
                                  AppTheme::caution()));
    if (summary.value(QStringLiteral("failCount")).toInteger() > 0)
        layout->addWidget(statRow(QStringLiteral("失败"),
                                  count(summary, QStringLiteral("failCount")) + QStringLiteral(" 笔"),
                                  AppTheme::errorRed()));

    outer->addWidget(frame);
    if (!warnings.isEmpty()) {
        m_model = new ImportWarningModel(std::move(warnings), this);
        layout->addSpacing(6);
        buildWarnings(layout);
    }
}

QStringList ImportResultCard::warningsOf(const QJsonObject &summary)
{
    // Read through a const array: walking a shared one as mutable would copy it whole first.
    const QJsonArray given = summary.value(QStringLiteral("warnings")).toArray();
    QStringList warnings;
    warnings.reserve(given.size());
    for (const QJsonValue &warning : given)
        warnings.append(warning.toString());
    return warnings;
}

// "警告信息：" with "复制" beside it, over the list of every warning: the only word on which rows of the
// user's file were not imported, kept nowhere else.
void ImportResultCard::buildWarnings(QVBoxLayout *layout)
{
    m_warnings = new QListView;
    m_warnings->setObjectName(QStringLiteral("warningList"));
    // One line each, so the view lays out and paints only the rows in view, whatever their number.
    m_warnings->setUniformItemSizes(true);
    m_warnings->setTextElideMode(Qt::ElideRight);
    m_warnings->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_warnings->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_warnings->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_warnings->setFrameShape(QFrame::NoFrame);
    m_warnings->setFont(AppTheme::font(AppTheme::TextStyle::Caption));
    m_warnings->viewport()->setAutoFillBackground(false);
    QPalette palette = m_warnings->palette();
    palette.setColor(QPalette::Text, AppTheme::caution());
    palette.setColor(QPalette::Base, Qt::transparent);
    m_warnings->setPalette(palette);
    ThinScrollBar::apply(m_warnings->verticalScrollBar());
    m_warnings->installEventFilter(this);

    auto *copy = new PlatformButton(QStringLiteral("复制"), [this] { copyAllWarnings(); }, false, ButtonSize::small);
    copy->setObjectName(QStringLiteral("copyWarnings"));
    auto *heading = new QHBoxLayout;
    heading->addWidget(TextLabel::coloured(QStringLiteral("警告信息："), AppTheme::TextStyle::BodyStrong,
                                           AppTheme::caution()));
    heading->addStretch();
    heading->addWidget(copy);
    layout->addLayout(heading);
    layout->addWidget(m_warnings);

    // Given its rows only now that it is in place: a view lays out every row when it moves into a
    // styled widget, and does so later, once, when it is shown.
    m_warnings->setModel(m_model);
    const int rows = int(std::min<qsizetype>(m_model->rowCount(), warningRowsInView));
    m_warnings->setFixedHeight(rows * m_warnings->sizeHintForRow(0) + 2 * m_warnings->frameWidth());
}

QStringList ImportResultCard::warnings() const
{
    if (!m_model)
        return {};
    return m_model->warnings();
}

void ImportResultCard::copyAllWarnings()
{
    QGuiApplication::clipboard()->setText(warnings().join(u'\n'));
    FloatingNote::show(this, QStringLiteral("警告信息已复制"), std::chrono::seconds(1));
}

// The copy keys in the list copy the rows chosen: claimed before any shortcut of the window, and taken
// from the view, whose own copy gives the current row's line alone, as shown (cut, after "  - ").
bool ImportResultCard::eventFilter(QObject *watched, QEvent *event)
{
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    if (watched != m_warnings || !key || !static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy))
        return QWidget::eventFilter(watched, event);
    event->accept();
    if (event->type() == QEvent::KeyPress)
        copySelectedWarnings();
    return true;
}

// The rows chosen in the list, whole and in the list's order.
void ImportResultCard::copySelectedWarnings()
{
    QModelIndexList chosen = m_warnings->selectionModel()->selectedRows();
    if (chosen.isEmpty())
        return;
    std::sort(chosen.begin(), chosen.end(),
              [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    const QStringList all = warnings();
    QStringList lines;
    lines.reserve(chosen.size());
    for (const QModelIndex &index : std::as_const(chosen))
        lines.append(all.at(index.row()));
    QGuiApplication::clipboard()->setText(lines.join(u'\n'));
}
