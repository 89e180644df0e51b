#include "features/dashboard/presentation/overview/overview_detail_view.h"

#include "shared/theme/app_theme.h"
#include "domain/entities/account.h"
#include "features/dashboard/presentation/overview/account_overview_model.h"
#include "features/dashboard/presentation/overview/overview_day_box.h"
#include "features/dashboard/presentation/overview/overview_figure_grid.h"
#include "features/dashboard/presentation/overview/overview_format.h"
#include "features/dashboard/presentation/overview/overview_rates.h"
#include "features/dashboard/presentation/overview/overview_widgets.h"
#include "presentation/mobile/widgets/mobile_account_selector.h"
#include "shared/widgets/left_out_note.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

OverviewDetailView::OverviewDetailView(const AccountOverview &item, AccountOverviewModel *model, QWidget *parent)
    : QWidget(parent), m_model(model), m_accountId(item.accountId)
{
    setObjectName(QStringLiteral("overviewDetailView"));
    setProperty("accountId", item.accountId);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(buildSelector(item.accountId));
    auto *content = new QVBoxLayout;
    content->setContentsMargins(12, 0, 12, 0);
    content->setSpacing(8);
    content->addWidget(buildBackLine(item));
    content->addWidget(buildFigures(item));
    column->addLayout(content);
    column->addWidget(buildDays(item), 1);
}

// The strip carries only the accounts' ids and names; choosing one shows its days.
QWidget *OverviewDetailView::buildSelector(qint64 accountId)
{
    QList<Account> accounts;
    for (const AccountOverview &item : m_model->items()) {
        Account account;
        account.id = item.accountId;
        account.accountName = item.accountName;
        accounts.append(account);
    }
    MobileAccountSelector::Options options;
    options.accounts = accounts;
    options.selectedAccountId = accountId;
    options.onSelect = [model = m_model](const Account &account) { model->setDetailAccountId(account.id); };
    options.onSettings = [] {};
    options.onDiary = [] {};
    options.backgroundColor = AppTheme::surface();
    options.visibleCount = 4;
    options.showActions = false;
    return new MobileAccountSelector(options, this);
}

QWidget *OverviewDetailView::buildBackLine(const AccountOverview &item)
{
    auto *line = new QWidget(this);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto *back = new QToolButton(line);
    back->setObjectName(QStringLiteral("overviewDetailBack"));
    back->setAutoRaise(true);
    back->setCursor(Qt::PointingHandCursor);
    back->setIcon(QIcon(
        OverviewIcons::pixmap(OverviewIcons::Shape::ArrowBack, AppTheme::textColor(AppTheme::TextStyle::Body), 20)));
    back->setIconSize(QSize(20, 20));
    connect(back, &QToolButton::clicked, m_model, [model = m_model] { model->setDetailAccountId(std::nullopt); });
    row->addWidget(back);
    QLabel *name = OverviewWidgets::line(item.accountName, AppTheme::font(AppTheme::TextStyle::Title),
                                         AppTheme::textColor(AppTheme::TextStyle::Body), line);
    name->setObjectName(QStringLiteral("overviewDetailName"));
    row->addWidget(name, 1);
    auto *overview = new QToolButton(line);
    overview->setObjectName(QStringLiteral("overviewDetailReturn"));
    overview->setText(QStringLiteral("返回总览"));
    overview->setAutoRaise(true);
    overview->setCursor(Qt::PointingHandCursor);
    QPalette palette = overview->palette();
    palette.setColor(QPalette::ButtonText, AppTheme::accent());
    overview->setPalette(palette);
    connect(overview, &QToolButton::clicked, m_model, [model = m_model] { model->setDetailAccountId(std::nullopt); });
    row->addWidget(overview);
    return line;
}

// The same figures for every account type; a loss keeps its minus sign here.
QWidget *OverviewDetailView::buildFigures(const AccountOverview &item)
{
    const QString symbol = item.currencySymbol();
    const auto money = [&symbol](double value) { return OverviewFormat::compactMoney(value, symbol); };
    const QColor neutral = OverviewRates::neutral();
    auto *block = new QWidget(this);
    block->setObjectName(QStringLiteral("overviewDetailFigures"));
    block->setAutoFillBackground(true);
    QPalette palette = block->palette();
    palette.setColor(QPalette::Window, AppTheme::surface());
    block->setPalette(palette);
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(12, 10, 12, 10);
    column->addWidget(new OverviewFigureGrid(
        {{{QStringLiteral("总资产"), money(item.totalAsset), neutral},
          {QStringLiteral("资金余额"), money(item.availableFund), neutral},
          {QStringLiteral("总市值"), money(item.totalMarketValue), neutral}},
         {{QStringLiteral("持仓盈亏"), money(item.holdingProfitLoss), OverviewRates::signColor(item.holdingProfitLoss)},
          {QStringLiteral("今日盈亏"), money(item.dailyProfitToday), OverviewRates::signColor(item.dailyProfitToday)},
          {QStringLiteral("收益率"), OverviewFormat::pct(item.totalProfitRate),
           OverviewRates::signColor(item.totalProfitRate)}},
         {{QStringLiteral("最高资产"), money(item.peakAsset), neutral},
          {QStringLiteral("最大回撤"), OverviewFormat::pct(item.maxDrawdownRate()),
           OverviewRates::maxDrawdownColor(item.maxDrawdownRate())},
          {QStringLiteral("分红"), QStringLiteral("--"), OverviewRates::missing()}}},
        false, block));
    return block;
}

QWidget *OverviewDetailView::buildDays(const AccountOverview &item)
{
    if (item.rows.isEmpty()) {
        QLabel *none = OverviewWidgets::text(QStringLiteral("暂无逐日记录"), AppTheme::font(AppTheme::TextStyle::Body),
                                             AppTheme::secondaryText(), this);
        none->setObjectName(QStringLiteral("overviewDetailNoDays"));
        none->setAlignment(Qt::AlignCenter);
        return none;
    }
    auto *days = new QWidget(this);
    auto *column = new QVBoxLayout(days);
    column->setContentsMargins(12, 0, 12, 0);
    column->setSpacing(6);
    QLabel *count = OverviewWidgets::text(QStringLiteral("共 %1 个交易日").arg(item.rows.size()),
                                          OverviewWidgets::captionFont(), AppTheme::secondaryText(), days);
    count->setObjectName(QStringLiteral("overviewDayCount"));
    column->addWidget(count);
    m_scroll = new QScrollArea(days);
    m_scroll->setObjectName(QStringLiteral("overviewDetailDays"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(buildDayList());
    column->addWidget(m_scroll, 1);
    return days;
}

QWidget *OverviewDetailView::buildDayList() const
{
    auto *list = new QWidget;
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 8);
    column->setSpacing(6);
    // A box per day for the newest days; the server may send tens of thousands.
    if (const AccountOverview *item = m_model->item(m_accountId)) {
        for (OverviewDayBox *box : OverviewDayBox::firstOf(*item, LeftOutNote::maxItems, m_model, list))
            column->addWidget(box);
        if (QLabel *leftOut
            = LeftOutNote::create(item->rows.size() - LeftOutNote::maxItems, QStringLiteral("个交易日")))
            column->addWidget(leftOut);
    }
    column->addStretch(1);
    return list;
}

// A day confirmed from within the list rebuilds it, so the old list goes later.
void OverviewDetailView::refreshConfirmations()
{
    if (!m_scroll)
        return;
    const int offset = m_scroll->verticalScrollBar()->value();
    if (QWidget *old = m_scroll->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    m_scroll->setWidget(buildDayList());
    // The new list has its height only once laid out.
    QTimer::singleShot(0, m_scroll, [scroll = m_scroll, offset] { scroll->verticalScrollBar()->setValue(offset); });
}
