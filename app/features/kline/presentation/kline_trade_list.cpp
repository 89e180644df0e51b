#include "features/kline/presentation/kline_trade_list.h"

#include "features/kline/domain/trade_list_row.h"
#include "features/kline/presentation/kline_icons.h"
#include "features/kline/presentation/kline_trade_table.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/divider.h"
#include "shared/widgets/spinner.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

KLineTradeList::KLineTradeList(QWidget *parent)
    : QWidget(parent),
      m_table(new KLineTradeTable),
      m_scroll(new QScrollArea),
      m_empty(TextLabel::sized(QStringLiteral("暂无交易记录"), AppTheme::TextStyle::BodySmall,
                               AppTheme::secondaryText())),
      m_listPage(new QWidget),
      m_pages(new QStackedLayout)
{
    setObjectName(QStringLiteral("klineTradeList"));
    auto *header = new QWidget;
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(KLineTradeTable::sidePadding, 6, KLineTradeTable::sidePadding, 6);
    headerLayout->addWidget(TextLabel::sized(QStringLiteral("交易记录"), AppTheme::TextStyle::Body,
                                             AppTheme::textColor(AppTheme::TextStyle::Body), nullptr, true));
    headerLayout->addStretch();
    auto *import = new QPushButton(KLineIcons::icon(KLineIcons::Shape::Upload, AppTheme::accent(), 16),
                                   QStringLiteral("导入交易记录"));
    import->setObjectName(QStringLiteral("importTradesButton"));
    import->setFocusPolicy(Qt::NoFocus);
    import->setCursor(Qt::PointingHandCursor);
    import->setStyleSheet(QStringLiteral("QPushButton { border: none; color: %1; padding: 2px 4px; }"
                                         " QPushButton:hover { background: %2; border-radius: 4px; }")
                              .arg(AppTheme::accent().name(), AppTheme::hoverBackground().name()));
    connect(import, &QPushButton::clicked, this, &KLineTradeList::importClicked);
    headerLayout->addWidget(import);

    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *rows = new QWidget;
    auto *rowsLayout = new QVBoxLayout(rows);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->setSpacing(0);
    rowsLayout->addWidget(m_table);
    rowsLayout->addWidget(buildEnd());
    rowsLayout->addStretch();
    m_scroll->setWidget(rows);
    QScrollBar *bar = m_scroll->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &KLineTradeList::checkEnd);
    connect(bar, &QScrollBar::rangeChanged, this, &KLineTradeList::checkEnd);
    auto *listLayout = new QVBoxLayout(m_listPage);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    listLayout->addWidget(buildColumnHeader());
    listLayout->addWidget(m_scroll, 1);

    m_empty->setObjectName(QStringLiteral("noTradesText"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_pages->addWidget(m_empty);
    m_pages->addWidget(m_listPage);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addLayout(m_pages, 1);
}

QWidget *KLineTradeList::buildColumnHeader()
{
    auto *header = new QWidget;
    header->setAutoFillBackground(true);
    QPalette palette = header->palette();
    palette.setColor(QPalette::Window, AppTheme::subtleBackground());
    header->setPalette(palette);
    auto *layout = new QHBoxLayout(header);
    layout->setContentsMargins(KLineTradeTable::sidePadding, 4, KLineTradeTable::sidePadding, 4);
    layout->setSpacing(0);
    const QString titles[] = {QStringLiteral("类型"), QStringLiteral("时间"), QStringLiteral("价格"),
                              QStringLiteral("金额"), QStringLiteral("数量"), QStringLiteral("费用")};
    for (int column = 0; column < 6; ++column) {
        QLabel *title
            = TextLabel::sized(titles[column], AppTheme::TextStyle::Caption, AppTheme::secondaryText());
        if (column < 5)
            title->setFixedWidth(KLineTradeTable::columnWidths[column]);
        layout->addWidget(title, column < 5 ? 0 : 1);
    }
    return header;
}

QWidget *KLineTradeList::buildEnd()
{
    auto *end = new QWidget;
    auto *layout = new QVBoxLayout(end);
    layout->setContentsMargins(KLineTradeTable::sidePadding, 6, KLineTradeTable::sidePadding, 6);
    m_loadingMore = new QWidget;
    m_loadingMore->setObjectName(QStringLiteral("moreTradesLoading"));
    auto *loadingLayout = new QHBoxLayout(m_loadingMore);
    loadingLayout->setContentsMargins(0, 0, 0, 0);
    loadingLayout->addStretch();
    loadingLayout->addWidget(new Spinner(nullptr, 16));
    loadingLayout->addWidget(TextLabel::sized(QStringLiteral("加载中..."), AppTheme::TextStyle::Caption,
                                              AppTheme::secondaryText()));
    loadingLayout->addStretch();
    m_loadingMore->hide();
    layout->addWidget(m_loadingMore);
    m_retry = new QPushButton(QStringLiteral("加载失败，点击重试"));
    m_retry->setObjectName(QStringLiteral("moreTradesRetry"));
    m_retry->setFocusPolicy(Qt::NoFocus);
    m_retry->setCursor(Qt::PointingHandCursor);
    m_retry->setStyleSheet(QStringLiteral("QPushButton { border: none; color: %1; padding: 4px; }"
                                          " QPushButton:hover { background: %2; border-radius: 4px; }")
                               .arg(AppTheme::errorRed().name(), AppTheme::hoverBackground().name()));
    m_retry->hide();
    connect(m_retry, &QPushButton::clicked, this, &KLineTradeList::retryClicked);
    layout->addWidget(m_retry);
    return end;
}

void KLineTradeList::setRecords(const QList<TradeRecord> &records)
{
    m_table->setRows(TradeListRow::of(records));
    showPage();
}

void KLineTradeList::addRecords(const QList<TradeRecord> &records)
{
    if (records.isEmpty())
        return;
    m_table->setRows(TradeListRow::merged(m_table->rows(), records));
    showPage();
}

void KLineTradeList::setMore(More more)
{
    m_loadingMore->setVisible(more == More::Loading);
    m_retry->setVisible(more == More::Failed);
    showPage();
}

// The list shows while it has rows or says something at its end.
void KLineTradeList::showPage()
{
    const bool saysMore = !m_loadingMore->isHidden() || !m_retry->isHidden();
    m_pages->setCurrentWidget(m_table->rows().isEmpty() && !saysMore ? static_cast<QWidget *>(m_empty)
                                                                     : m_listPage);
}

// Asked only when the bar moves or its range changes: rows just handed in are not laid out yet, and a
// range from before them would read the next page at once.
void KLineTradeList::checkEnd()
{
    const QScrollBar *bar = m_scroll->verticalScrollBar();
    if (m_scroll->isVisible() && bar->value() >= bar->maximum() - bar->pageStep())
        emit endReached();
}
