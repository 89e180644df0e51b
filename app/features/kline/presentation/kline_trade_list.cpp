/*
 * Shows the chart dialog's trades in a scrolled table, with a state view in its place when there
 * are no rows and a second one under the rows for pages still to come. Two inputs decide what is
 * seen: the table's rows, changed by setRecords() and addRecords(), and the paging state, changed
 * by setMore(). These setters end in showState(), which derives the whole display from both, so
 * they may be called in either order. Clicks on import and on either retry button leave as
 * signals, and nothing is fetched here.
 */
#include "features/kline/presentation/kline_trade_list.h"

#include "shared/widgets/unread_trades_note.h"
#include "features/kline/domain/trade_list_row.h"
#include "features/kline/presentation/kline_icons.h"
#include "features/kline/presentation/kline_trade_table.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/load_state_view.h"
#include "shared/widgets/spinner.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

KLineTradeList::KLineTradeList(QWidget *parent)
    : QWidget(parent),
      m_table(new KLineTradeTable),
      m_scroll(new QScrollArea),
      m_body(new LoadStateView),
      m_end(buildEnd()),
      m_unread(new UnreadTradesNote)
{
    setObjectName(QStringLiteral("klineTradeList"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The table and the end line share one scrolled widget, so the loading or failure line comes
    // right after the last row and scrolls with it. The stretch takes the spare height when there
    // are few rows.
    auto *rows = new QWidget;
    auto *rowsLayout = new QVBoxLayout(rows);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->setSpacing(0);
    rowsLayout->addWidget(m_table);
    rowsLayout->addWidget(m_end);
    rowsLayout->addStretch();
    m_scroll->setWidget(rows);
    auto *listPage = new QWidget;
    listPage->setObjectName(QStringLiteral("klineTradeRows"));
    auto *listLayout = new QVBoxLayout(listPage);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    // The column titles stay outside the scroll area, so they remain in place while the rows move
    // under them.
    listLayout->addWidget(buildColumnHeader());
    listLayout->addWidget(m_scroll, 1);

    QLabel *empty = TextLabel::sized(QStringLiteral("暂无交易记录"), AppTheme::TextStyle::BodySmall,
                                     AppTheme::secondaryText());
    empty->setObjectName(QStringLiteral("noTradesText"));
    empty->setAlignment(Qt::AlignCenter);
    m_body->setObjectName(QStringLiteral("klineTradesState"));
    m_body->setContent(listPage);
    m_body->setEmptyView(empty);
    m_body->setRetry(QStringLiteral("重试"), [this] { emit retryClicked(); });
    // This matches the initial members, no rows and More::Nothing, until a setter calls
    // showState().
    m_body->showEmpty();

    m_unread->setContentsMargins(KLineTradeTable::sidePadding, 0, KLineTradeTable::sidePadding, 4);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeader());
    layout->addWidget(m_unread);
    layout->addWidget(m_body, 1);
}

QWidget *KLineTradeList::buildHeader()
{
    auto *header = new QWidget;
    auto *layout = new QHBoxLayout(header);
    layout->setContentsMargins(KLineTradeTable::sidePadding, 6, KLineTradeTable::sidePadding, 6);
    layout->addWidget(TextLabel::sized(QStringLiteral("交易记录"), AppTheme::TextStyle::Body,
                                       AppTheme::textColor(AppTheme::TextStyle::Body), nullptr, true));
    layout->addStretch();
    auto *import = new QPushButton(KLineIcons::icon(KLineIcons::Shape::Upload, AppTheme::accent(), 16),
                                   QStringLiteral("导入交易记录"));
    import->setObjectName(QStringLiteral("importTradesButton"));
    import->setFocusPolicy(Qt::NoFocus);
    import->setCursor(Qt::PointingHandCursor);
    import->setStyleSheet(QStringLiteral("QPushButton { border: none; color: %1; padding: 2px 4px; }"
                                         " QPushButton:hover { background: %2; border-radius: 4px; }")
                              .arg(AppTheme::accent().name(), AppTheme::hoverBackground().name()));
    connect(import, &QPushButton::clicked, this, &KLineTradeList::importClicked);
    layout->addWidget(import);
    return header;
}

QWidget *KLineTradeList::buildColumnHeader()
{
    auto *header = new QWidget;
    // A plain child widget does not paint its palette's window colour unless it fills its own
    // background.
    header->setAutoFillBackground(true);
    QPalette palette = header->palette();
    palette.setColor(QPalette::Window, AppTheme::subtleBackground());
    header->setPalette(palette);
    auto *layout = new QHBoxLayout(header);
    layout->setContentsMargins(KLineTradeTable::sidePadding, 4, KLineTradeTable::sidePadding, 4);
    layout->setSpacing(0);
    const QString titles[] = {QStringLiteral("类型"), QStringLiteral("时间"), QStringLiteral("价格"),
                              QStringLiteral("金额"), QStringLiteral("数量"), QStringLiteral("费用")};
    // The titles must use the same left padding and widths as KLineTradeTable::paintEvent(), or
    // they no longer stand over their cells. The five fixed columns add up to 40 + 100 + 80 + 80 +
    // 60 = 360, so with the padding of 12 the fee starts at x = 372 in both. The sixth title has
    // no fixed width and takes the rest through its stretch of 1.
    for (int column = 0; column < 6; ++column) {
        QLabel *title
            = TextLabel::sized(titles[column], AppTheme::TextStyle::Caption, AppTheme::secondaryText());
        if (column < 5)
            title->setFixedWidth(KLineTradeTable::columnWidths[column]);
        layout->addWidget(title, column < 5 ? 0 : 1);
    }
    return header;
}

// The line under the rows while pages are read, or under the rows read when a page failed.
LoadStateView *KLineTradeList::buildEnd()
{
    auto *loading = new QWidget;
    loading->setObjectName(QStringLiteral("moreTradesLoading"));
    auto *loadingLayout = new QHBoxLayout(loading);
    loadingLayout->setContentsMargins(0, 0, 0, 0);
    loadingLayout->addStretch();
    loadingLayout->addWidget(new Spinner(nullptr, 16));
    loadingLayout->addWidget(TextLabel::sized(QStringLiteral("加载中..."), AppTheme::TextStyle::Caption,
                                              AppTheme::secondaryText()));
    loadingLayout->addStretch();
    auto *end = new LoadStateView;
    end->setObjectName(QStringLiteral("moreTradesState"));
    end->setContentsMargins(KLineTradeTable::sidePadding, 6, KLineTradeTable::sidePadding, 6);
    end->setLoadingView(loading);
    end->setCompactError();
    end->setRetry(QStringLiteral("重试"), [this] { emit retryClicked(); });
    // Hidden until showState() finds rows with a page loading or failed.
    end->hide();
    return end;
}

// Replaces all rows but leaves the paging state as it was; a caller whose paging changed too must
// also call setMore().
void KLineTradeList::setRecords(const QList<TradeRecord> &records)
{
    m_table->setRows(TradeListRow::of(records));
    showState();
}

void KLineTradeList::addRecords(const QList<TradeRecord> &records)
{
    // An empty page changes neither the rows nor the paging state, so there is nothing to lay out
    // again.
    if (records.isEmpty())
        return;
    m_table->addRecords(records);
    showState();
}

void KLineTradeList::setMore(More more, const QString &failure)
{
    // The message is kept because showState() also runs when records arrive and may have to show
    // it again. Leaving out `failure` clears the earlier one.
    m_more = more;
    m_failure = failure;
    showState();
}

// Without rows the list's place says what there is: loading, the failure, or that there are none. With rows,
// their end says whether more are coming or failed.
void KLineTradeList::showState()
{
    m_unread->showFor(m_table->rows().size(), m_more != More::Unread);
    // Only one of the two state views speaks at a time: without rows the body does and the end is
    // hidden, with rows the body shows the list and the end does.
    if (m_table->rows().isEmpty()) {
        m_end->hide();
        if (m_more == More::Loading)
            m_body->showLoading();
        else if (m_more == More::Failed)
            m_body->showError(m_failure);
        else
            m_body->showEmpty();
        return;
    }
    m_body->showContent();
    if (m_more == More::Loading)
        m_end->showLoading();
    else if (m_more == More::Failed)
        m_end->showError(m_failure);
    // Nothing and Unread have no text at the end, so the view is hidden with whatever it showed
    // last.
    m_end->setVisible(m_more == More::Loading || m_more == More::Failed);
}
