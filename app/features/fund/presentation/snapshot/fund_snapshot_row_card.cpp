/*
 * Runs one editable fund entry: a searchable fund field, the amount held, the holding profit, and
 * a strip with the shares and cost per share worked out from the fund's NAV. The fund comes from a
 * saved row, a recognised row or a picked search hit, and input() hands it back with the current
 * texts. An edit of either figure redraws the strip and emits figuresChanged. Searches and the NAV
 * read are coroutines the card may not outlive, so each checks a QPointer after its await before
 * it touches a member.
 */
#include "features/fund/presentation/snapshot/fund_snapshot_row_card.h"

#include "shared/theme/app_theme.h"
#include "features/fund/presentation/widgets/fund_dialog_parts.h"
#include "core/formatting/fixed_decimals.h"
#include "core/utils/few_in_flight.h"
#include "shared/widgets/load_state_view.h"
#include "shared/widgets/spinner.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace {

// Counted after trimming: "0" or " 0 " starts no search, "00" does.
constexpr qsizetype kShortestFundRowSearch = 2;
constexpr int kResultListHeight = 160;
// The strip's dynamic property that its rule in sheet() reads.
constexpr const char *kNavKnown = "navKnown";

// The field has no parent yet; the layout it is added to gives it one, and with that an owner.
QLineEdit *field(const QString &objectName, const QString &hint)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(objectName);
    edit->setPlaceholderText(hint);
    edit->setMinimumHeight(32);
    return edit;
}

// A figure field with " 元" after it.
QWidget *yuanField(QLineEdit *edit)
{
    auto *box = new QWidget;
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(edit, 1);
    layout->addWidget(TextLabel::coloured(QStringLiteral(" 元"), AppTheme::TextStyle::Caption, AppTheme::secondaryText()));
    return box;
}

} // namespace

// The queue of NAV reads is held by reference, so it must still exist whenever the card adds a
// read to it.
FundSnapshotRowCard::FundSnapshotRowCard(const ApiService &api, FewInFlight &navReads, qint64 accountId,
                                         QWidget *parent)
    : QFrame(parent),
      m_api(api.readingFor(*this)),
      m_navReads(navReads),
      m_accountId(accountId)
{
    // The card's and its NAV strip's looks are rules of the list's sheet (sheet()): a sheet of each card's
    // own made Qt build and match a style-sheet style per card.
    setObjectName(QStringLiteral("fundSnapshotRow"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(6);

    // The widgets below are made without a parent and get the card as an ancestor once this line
    // joins the card's layout. The spinners are hidden explicitly, so showing the card later does
    // not show them.
    auto *firstLine = new QHBoxLayout;
    firstLine->setSpacing(8);
    m_number = TextLabel::coloured(QString(), AppTheme::TextStyle::Caption, AppTheme::secondaryText());
    firstLine->addWidget(m_number);
    auto *fundBox = new QWidget;
    auto *fundLayout = new QVBoxLayout(fundBox);
    fundLayout->setContentsMargins(0, 0, 0, 0);
    fundLayout->setSpacing(2);
    auto *fundLine = new QHBoxLayout;
    fundLine->setSpacing(4);
    m_fund = field(QStringLiteral("fundField"), QStringLiteral("输入基金代码或名称"));
    fundLine->addWidget(m_fund, 1);
    m_searchSpinner = new Spinner(nullptr, 14);
    m_searchSpinner->hide();
    fundLine->addWidget(m_searchSpinner);
    m_searchIcon = FundDialogParts::icon(FundScreenIcons::Shape::Search, AppTheme::secondaryText(), 14);
    fundLine->addWidget(m_searchIcon);
    fundLayout->addLayout(fundLine);
    // Kept because the result list and the failure notice are added under the fund field later,
    // when a search first needs them.
    m_fundLayout = fundLayout;
    // Top alignment keeps the figures level with the fund field when results make this box taller.
    firstLine->addWidget(fundBox, 3, Qt::AlignTop);
    m_amount = field(QStringLiteral("amountField"), QStringLiteral("持有金额"));
    firstLine->addWidget(yuanField(m_amount), 2, Qt::AlignTop);
    m_profit = field(QStringLiteral("profitField"), QStringLiteral("持有收益"));
    firstLine->addWidget(yuanField(m_profit), 2, Qt::AlignTop);
    QToolButton *remove = FundDialogParts::closeButton(14);
    remove->setObjectName(QStringLiteral("removeRowButton"));
    remove->setIcon(QIcon(FundScreenIcons::pixmap(FundScreenIcons::Shape::Delete, AppTheme::errorRed(), 16)));
    remove->setToolTip(QStringLiteral("删除"));
    firstLine->addWidget(remove, 0, Qt::AlignTop);
    layout->addLayout(firstLine);

    m_strip = new QFrame;
    m_strip->setObjectName(QStringLiteral("navStrip"));
    // Set before the first showStrip(), which compares against it and so has nothing to polish for
    // a card without a NAV.
    m_strip->setProperty(kNavKnown, false);
    auto *strip = new QHBoxLayout(m_strip);
    strip->setContentsMargins(8, 4, 8, 4);
    m_navSpinner = new Spinner(nullptr, 12);
    m_navSpinner->hide();
    strip->addWidget(m_navSpinner);
    m_navText = TextLabel::create(QString(), AppTheme::TextStyle::Caption);
    m_navText->setObjectName(QStringLiteral("navText"));
    strip->addWidget(m_navText);
    strip->addStretch(1);
    m_sharesText = TextLabel::create(QString(), AppTheme::TextStyle::Caption);
    m_sharesText->setObjectName(QStringLiteral("sharesText"));
    strip->addWidget(m_sharesText);
    layout->addWidget(m_strip);

    connect(m_fund, &QLineEdit::textChanged, this, &FundSnapshotRowCard::onFundTextChanged);
    connect(m_amount, &QLineEdit::textChanged, this, [this] {
        showStrip();
        emit figuresChanged();
    });
    connect(m_profit, &QLineEdit::textChanged, this, [this] {
        showStrip();
        emit figuresChanged();
    });
    // The card only asks to be removed; it does not delete itself, since whoever listens also
    // keeps a list of the cards.
    connect(remove, &QToolButton::clicked, this, &FundSnapshotRowCard::removeRequested);
    showStrip();
}

void FundSnapshotRowCard::setNumber(int number)
{
    m_number->setText(QString::number(number));
}

void FundSnapshotRowCard::fill(const SavedFundRow &saved)
{
    m_code = saved.code;
    m_name = saved.name;
    // The NAV is asked once the cards are made: a saved snapshot's hundred cards each asking as it was
    // made held the window's thread with the making of a hundred requests. It then waits its turn among
    // the cards' reads; the strip shows it loading from the start.
    m_navLoading = !m_code.isEmpty();
    setFundText(saved.fundText);
    // A row without an amount text is of the older form: its quantity and cost are kept until
    // fetchNav() has a NAV to turn them into an amount and a profit.
    if (saved.amountText) {
        m_amount->setText(*saved.amountText);
        m_profit->setText(saved.profitText.value_or(QString()));
    } else {
        m_oldQuantity = saved.oldQuantity;
        m_oldCost = saved.oldCost;
    }
    // Setting an unchanged text emits no textChanged, and an older row sets neither figure, so the
    // strip is redrawn here to show the loading state.
    showStrip();
    // The card is the timer's context: if it is deleted before the next turn of the event loop,
    // nothing is asked. A row with an empty code reads no NAV.
    if (m_navLoading)
        QTimer::singleShot(0, this, [this] { m_navReads.add(*this, [this] { return fetchNav(); }); });
}

void FundSnapshotRowCard::fill(const RecognisedFundRow &recognised)
{
    m_code = recognised.code;
    m_name = recognised.name;
    setFundText(recognised.fundText);
    m_amount->setText(recognised.amountText);
    m_profit->setText(recognised.profitText);
}

void FundSnapshotRowCard::pick(const StockSearchResult &hit)
{
    m_code = hit.stockCode;
    m_name = hit.stockName;
    setFundText(hit.stockName + QStringLiteral(" (") + hit.stockCode + QLatin1Char(')'));
    // The hit may be a reference into m_results, as it is after a click in the list, so the
    // results are emptied only once its code and name have been read.
    m_results.clear();
    m_searchFailure.reset();
    m_wanted.clear();
    // A search still running compares this count with the one it started with and drops its answer
    // when they differ.
    ++m_pickCount;
    showResults();
}

// The program's own writes of the fund text start no search.
void FundSnapshotRowCard::setFundText(const QString &text)
{
    // textChanged is emitted inside setText(), so the flag is still set when onFundTextChanged()
    // runs.
    m_filling = true;
    m_fund->setText(text);
    m_filling = false;
}

void FundSnapshotRowCard::onFundTextChanged(const QString &text)
{
    if (m_filling)
        return;
    const QString trimmed = text.trimmed();
    if (trimmed.size() < kShortestFundRowSearch) {
        // Drops only the text waiting its turn; a request already sent runs on.
        m_wanted.clear();
        return;
    }
    m_wanted = trimmed;
    search();
}

// One search at a time; what is typed meanwhile is searched once the running one ends. A pick drops
// the answer of a search still running.
QCoro::Task<> FundSnapshotRowCard::search()
{
    if (m_searching)
        co_return;
    m_searching = true;
    m_searchSpinner->show();
    m_searchIcon->hide();
    QPointer guard(this);
    while (!m_wanted.isEmpty()) {
        // Taking the text empties m_wanted, so the loop goes round again only if something was
        // typed during the request. With "00" being searched, typing "001" and then "0012" leads
        // to one more request, for "0012".
        const QString searched = std::exchange(m_wanted, QString());
        const quint64 pickCount = m_pickCount;
        const ApiResult<QList<StockSearchResult>> hits = co_await m_api.searchFund(m_accountId, searched);
        if (!guard)
            co_return;
        // Goes back to the loop's condition rather than leaving, because a text typed after the
        // pick may be waiting.
        if (pickCount != m_pickCount)
            continue;
        m_results = hits ? *hits : QList<StockSearchResult>();
        // A failed search found nothing out: it says why rather than looking like one without a match.
        m_searchFailure = hits ? std::nullopt : std::optional(QStringLiteral("搜索失败: ") + hits.error().printed());
    }
    m_searching = false;
    m_searchSpinner->hide();
    m_searchIcon->show();
    // Shown once after the loop, so the answer to a text that was typed over never appears.
    showResults();
}

void FundSnapshotRowCard::showResults()
{
    // The earlier notice goes first, so a search that succeeds or a pick leaves none behind.
    delete m_failureView;
    if (m_searchFailure) {
        m_failureView = LoadStateView::onlyError(*m_searchFailure, QStringLiteral("重试"), [this] { searchAgain(); });
        m_failureView->setObjectName(QStringLiteral("searchFailure"));
        m_fundLayout->addWidget(m_failureView);
    }
    // With no hits and no list made yet there is nothing to clear, and the list stays unmade.
    if (!m_resultList && m_results.isEmpty())
        return;
    resultList()->clear();
    // Items are added in the order of m_results, as the click handler uses an item's row as its
    // index there.
    for (const StockSearchResult &hit : std::as_const(m_results))
        m_resultList->addItem(hit.stockName + QLatin1Char('\n') + hit.stockCode);
    m_resultList->setVisible(!m_results.isEmpty());
}

void FundSnapshotRowCard::searchAgain()
{
    // Searches what the field holds now, which may differ from the text that failed.
    m_wanted = m_fund->text().trimmed();
    search();
}

QCoro::Task<> FundSnapshotRowCard::fetchNav()
{
    QPointer guard(this);
    const QString code = m_code;
    const ApiResult<QMap<QString, std::optional<double>>> quotes = co_await m_api.getStockQuotes(QStringList(code));
    if (!guard)
        co_return;
    m_navLoading = false;
    if (quotes) {
        // A code missing from the answer and one listed without a value both give 0, which the
        // card treats as having no NAV. A failed request leaves m_nav as it was.
        m_nav = quotes->value(code).value_or(0);
        if (m_oldQuantity > 0 && m_nav > 0) {
            const std::pair<QString, QString> figures =
                FundSnapshotRules::oldFormFigures(m_nav, m_oldQuantity, m_oldCost);
            // The older figures are used up by the first NAV above zero, so they are converted
            // once. Without such a NAV they stay.
            m_oldQuantity = 0;
            m_oldCost = 0;
            m_amount->setText(figures.first);
            m_profit->setText(figures.second);
        }
    }
    // Needed even when no figure was set, since only this takes the spinner away after a failed
    // read or for a row that had its amount.
    showStrip();
}

// The list of hits is made with the first hits: most cards of a saved snapshot never search.
QListWidget *FundSnapshotRowCard::resultList()
{
    if (m_resultList)
        return m_resultList;
    m_resultList = new QListWidget;
    m_resultList->setObjectName(QStringLiteral("resultList"));
    m_resultList->setMaximumHeight(kResultListHeight);
    m_resultList->hide();
    m_fundLayout->addWidget(m_resultList);
    connect(m_resultList, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        const int index = m_resultList->row(item);
        if (index >= 0 && index < m_results.size())
            pick(m_results.at(index));
    });
    return m_resultList;
}

FundSnapshotRowInput FundSnapshotRowCard::input() const
{
    // The typed text goes along with the code and name last set, as typing alone changes neither
    // of them.
    return {m_code, m_name, m_fund->text(), m_amount->text(), m_profit->text()};
}

double FundSnapshotRowCard::amount() const
{
    return FundSnapshotRules::typedValue(m_amount->text());
}

double FundSnapshotRowCard::profit() const
{
    return FundSnapshotRules::typedValue(m_profit->text());
}

// Safe to call at any time after construction: it derives everything from the two figure fields,
// m_nav and m_navLoading, and changes none of them.
void FundSnapshotRowCard::showStrip()
{
    m_navSpinner->setVisible(m_navLoading);
    m_navText->setVisible(!m_navLoading);
    m_navText->setText(m_nav > 0 ? QStringLiteral("净值 ") + FixedDecimals::text(m_nav, 4)
                                 : QStringLiteral("未获取到净值"));
    const double shares = FundSnapshotRules::shares(amount(), m_nav);
    m_sharesText->setText(QStringLiteral("份额 ") + FundSnapshotRules::figure(shares) + QStringLiteral(" ｜ 成本 ")
                          + FixedDecimals::text(FundSnapshotRules::costPerShare(amount(), profit(), shares), 4));
    // The strip's tint follows whether there is a NAV; it is polished again only when that changes.
    const bool known = m_nav > 0;
    if (m_strip->property(kNavKnown).toBool() == known)
        return;
    m_strip->setProperty(kNavKnown, known);
    // Qt does not match a sheet's property selectors again when a dynamic property changes, so
    // without these two calls the strip would keep its former tint.
    m_strip->style()->unpolish(m_strip);
    m_strip->style()->polish(m_strip);
}

// Meant for an ancestor of the cards, whose shared object names let one sheet style them all. The
// rule with navKnown is the more specific, so it overrides the plain strip background while the
// property is true; its name must match kNavKnown.
QString FundSnapshotRowCard::sheet()
{
    return QStringLiteral("#fundSnapshotRow { background: %1; border: 1px solid %2; border-radius: 8px; }"
                          " #navStrip { background: %3; border-radius: 6px; }"
                          " #navStrip[navKnown=\"true\"] { background: %4; }")
        .arg(AppTheme::css(AppTheme::surface()), AppTheme::css(AppTheme::border()),
             AppTheme::css(AppTheme::subtleBackground()), AppTheme::css(AppTheme::accentTint()));
}
