/*
 * Builds the page of a single account from a copy taken at construction, so its figures and days
 * stay as they were then, while the confirmations are read from the model each time. The account
 * strip and both back buttons only set or clear the model's detail choice; the page does not
 * change itself. The day list creates boxes on request through makeDay() and asks dayHeight() for
 * the height of each place. Places count from the newest day, whereas the account's rows are read
 * from the other end, a conversion isConfirmed() makes for itself.
 */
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
#include "shared/widgets/widget_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

OverviewDetailView::OverviewDetailView(const AccountOverview &item, AccountOverviewModel *model, QWidget *parent)
    : QWidget(parent), m_model(model), m_accountId(item.accountId), m_item(item)
{
    setObjectName(QStringLiteral("overviewDetailView"));
    setProperty("accountId", item.accountId);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // Added outside the inset content layout, so the strip spans the full width while the lines
    // below it keep 12 pixels at each side.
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
        // A fresh Account carries nothing but the two fields set here, so the strip must not be
        // made to rely on others, such as balances.
        Account account;
        account.id = item.accountId;
        account.accountName = item.accountName;
        accounts.append(account);
    }
    MobileAccountSelector::Options options;
    options.accounts = accounts;
    options.selectedAccountId = accountId;
    // Captures the model pointer and not this view, so the handler touches nothing of the page
    // even if the choice leads to its removal.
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
    // An empty choice means no account is open in detail. The model is the connection's context as
    // well as the captured pointer, so the handler does not use this view.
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
    // Holds the symbol by reference, which is fine only because the lambda is used up within this
    // method; keep a copy if it is ever stored.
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
    // The grid receives finished texts and colours, not numbers, so a later change of the account
    // does not reach it. Totals stay neutral, while profits and the rate of return take the colour
    // of their sign.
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
    // On this path m_days stays null, which is why refreshConfirmations() and dayBoxes() test it
    // before use.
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
    m_days = new WidgetWindow(Qt::Vertical, days);
    m_days->setObjectName(QStringLiteral("overviewDetailDays"));
    m_days->setSpacing(6);
    m_days->setMargins(0, 8);
    // The newest day's box measures the others until boxes of both kinds have been made.
    delete makeDay(0, m_days->viewport());
    // The heights come from dayHeight(), so a box had to be measured first; otherwise both entries
    // of m_heights would still be 0. The remeasure that the measuring box queued runs from the
    // event loop, after the window has its count and callbacks.
    m_days->reset(int(item.rows.size()), [this](int place) { return dayHeight(place); },
                  [this](int place, QWidget *parent) { return makeDay(place, parent); });
    column->addWidget(m_days, 1);
    return days;
}

// Each day is compared with the one below it in the whole list. A box that shows another height than
// the one its kind was given has the places measured again, once the window is done placing.
QWidget *OverviewDetailView::makeDay(int place, QWidget *parent)
{
    OverviewDayBox *box = OverviewDayBox::newest(m_item, place, m_model, parent);
    const int height = box->sizeHint().height();
    // A reference into m_heights, index 1 for confirmed days and 0 for the others, so the
    // assignment below updates the member. If the first unconfirmed box is 120 high, entry 0 goes
    // from 0 to 120 and one remeasure is queued; further boxes of 120 queue none.
    int &known = m_heights[isConfirmed(place) ? 1 : 0];
    if (known != height) {
        known = height;
        // Queued because the window calls makeDay() while it is placing boxes, and measuring again
        // at once would change the places under it.
        QMetaObject::invokeMethod(m_days, &WidgetWindow::remeasure, Qt::QueuedConnection);
    }
    return box;
}

int OverviewDetailView::dayHeight(int place) const
{
    // A box that exists is asked directly, which is exact; the learnt heights serve only for days
    // without one.
    if (const QWidget *box = m_days->widget(place))
        return box->sizeHint().height();
    const int kind = isConfirmed(place) ? 1 : 0;
    // Falls back on the other kind while this one is unmeasured: with heights of 120 and 0 a
    // confirmed day counts as 120 until the first confirmed box has been made. The estimate keeps
    // the scroll range close meanwhile.
    return m_heights[kind] > 0 ? m_heights[kind] : m_heights[1 - kind];
}

bool OverviewDetailView::isConfirmed(int place) const
{
    // Turns a place into a row index: of 5 rows, place 0 is row 4 and place 4 is row 0. The place
    // must lie within the list, as at() does not accept an index outside it.
    return m_model->isConfirmed(m_accountId, m_item.rows.at(m_item.rows.size() - 1 - place).dateKey);
}

// A mark changed may change its box's height.
void OverviewDetailView::refreshConfirmations()
{
    // Marks first, then the measuring, since dayHeight() takes the size hints of these very boxes.
    // Days without a box need no update: their state is looked up when they are measured or made.
    for (OverviewDayBox *box : dayBoxes())
        box->refreshMark();
    if (m_days)
        m_days->remeasure();
}

QList<OverviewDayBox *> OverviewDetailView::dayBoxes() const
{
    QList<OverviewDayBox *> boxes;
    if (!m_days)
        return boxes;
    // The cast is unchecked and holds because the window gets its widgets from makeDay(), which
    // returns nothing but day boxes. Another kind of widget in that callback would break it.
    for (QWidget *box : m_days->widgets())
        boxes.append(static_cast<OverviewDayBox *>(box));
    return boxes;
}
