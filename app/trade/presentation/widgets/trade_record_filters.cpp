/*
 * Lays out captioned inputs in two grids, hands the user's choices out as signals and takes
 * accounts and dates back through setters. An account or trade type is reported as soon as it
 * changes, while the code and the dates wait in their fields to be read through the getters. A
 * click on a calendar icon merely asks for a date, and the answer comes back through setStartDate
 * or setEndDate. The date fields, their actions and the button exist once the constructor has
 * built the second row.
 */
#include "trade/presentation/widgets/trade_record_filters.h"

#include "shared/theme/app_theme.h"
#include "core/utils/date_utils.h"
#include "shared/widgets/account_list_model.h"
#include "shared/widgets/choice_box.h"
#include "shared/widgets/page_icons.h"
#include "shared/widgets/platform_button.h"
#include "shared/widgets/text_label.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QVBoxLayout>

namespace {

constexpr int kFieldHeight = 34;
// Widths of an "x": an account's usual name whole.
constexpr int kAccountBoxCharacters = 16;

// A caption over its control.
QWidget *captioned(const QString &caption, QWidget *control)
{
    // The box starts without a parent: its layout makes it the parent of the control, and the
    // caller's layout then takes the box itself.
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(TextLabel::coloured(caption, AppTheme::TextStyle::Caption, AppTheme::secondaryText()));
    layout->addWidget(control);
    return box;
}

} // namespace

TradeRecordFilters::TradeRecordFilters(QWidget *parent)
    : QWidget(parent),
      m_accounts(new ChoiceBox),
      m_accountModel(new AccountListModel(this)),
      m_code(new QLineEdit),
      m_types(new ChoiceBox)
{
    setObjectName(QStringLiteral("tradeRecordFilters"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(buildFirstRow());
    layout->addWidget(buildSecondRow());
}

QWidget *TradeRecordFilters::buildFirstRow()
{
    m_accounts->setObjectName(QStringLiteral("accountList"));
    m_accounts->setModel(m_accountModel);
    // One row is measured for all, rather than every name of the list.
    static_cast<QListView *>(m_accounts->view())->setUniformItemSizes(true);
    m_accounts->setMinimumHeight(kFieldHeight);
    m_accounts->fitNamesOfAnyLength(kAccountBoxCharacters);
    // This fires for changes made by code too, so m_filling holds back those of setAccounts, and
    // index -1 (no account shown) is not reported. The id comes from the item's user role, which
    // the model has to fill with a number: toLongLong turns anything else into 0.
    connect(m_accounts, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_filling && index >= 0)
            emit accountChosen(m_accounts->itemData(index).toLongLong());
    });

    m_code->setObjectName(QStringLiteral("stockCodeEdit"));
    m_code->setPlaceholderText(QStringLiteral("如：SH600519"));
    m_code->setMinimumHeight(kFieldHeight);
    m_code->setClearButtonEnabled(true);

    m_types->setObjectName(QStringLiteral("tradeTypeList"));
    m_types->setMinimumHeight(kFieldHeight);
    // Filled before the connection below, since the first item added becomes current and would
    // otherwise emit tradeTypeChosen during construction. These labels are also the values that
    // the signal and tradeType() carry.
    m_types->addItems({QStringLiteral("全部"), QStringLiteral("买入"), QStringLiteral("卖出")});
    connect(m_types, &QComboBox::currentTextChanged, this, &TradeRecordFilters::tradeTypeChosen);

    auto *row = new QWidget;
    auto *layout = new QGridLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(16);
    layout->addWidget(captioned(QStringLiteral("所属账户"), m_accounts), 0, 0);
    layout->addWidget(captioned(QStringLiteral("股票代码"), m_code), 0, 1);
    layout->addWidget(captioned(QStringLiteral("交易类型"), m_types), 0, 2);
    for (int column = 0; column < 3; ++column)
        layout->setColumnStretch(column, 1);
    return row;
}

QWidget *TradeRecordFilters::buildSecondRow()
{
    // dateEdit sets the action members, so it has to run before the connections that use them as
    // senders.
    m_start = dateEdit(QStringLiteral("startDate"), &m_startAction);
    m_end = dateEdit(QStringLiteral("endDate"), &m_endAction);
    connect(m_startAction, &QAction::triggered, this, &TradeRecordFilters::startDateRequested);
    connect(m_endAction, &QAction::triggered, this, &TradeRecordFilters::endDateRequested);
    // Picked dates and a typed code load nothing by themselves: this button loads with them.
    m_filter = new PlatformButton(QStringLiteral("筛选"), [this] { emit filterRequested(); });
    m_filter->setObjectName(QStringLiteral("filterButton"));
    m_filter->setMinimumHeight(kFieldHeight);

    auto *row = new QWidget;
    auto *layout = new QGridLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(16);
    layout->addWidget(captioned(QStringLiteral("开始日期"), m_start), 0, 0);
    layout->addWidget(captioned(QStringLiteral("结束日期"), m_end), 0, 1);
    // The button has no caption, so bottom alignment sets it level with the fields beside it.
    layout->addWidget(m_filter, 0, 2, Qt::AlignLeft | Qt::AlignBottom);
    for (int column = 0; column < 3; ++column)
        layout->setColumnStretch(column, 1);
    return row;
}

// Gives the calendar action back through `action`; the edit owns it. The name "startDate" makes
// the action "startDateButton".
QLineEdit *TradeRecordFilters::dateEdit(const QString &name, QAction **action)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setReadOnly(true);
    edit->setMinimumHeight(kFieldHeight);
    *action = edit->addAction(PageIcons::icon(PageIcons::Shape::Calendar, AppTheme::accent(), 18),
                              QLineEdit::TrailingPosition);
    (*action)->setObjectName(name + QStringLiteral("Button"));
    (*action)->setToolTip(QStringLiteral("选择日期"));
    return edit;
}

void TradeRecordFilters::setAccounts(const QList<Account> &accounts, std::optional<qint64> selected)
{
    // Both the new list and the new index can change the current row, and the handler runs inside
    // these calls, so the flag stays set until both are done. The list goes first because rowOf
    // looks the id up in it.
    m_filling = true;
    m_accountModel->setAccounts(accounts);
    m_accounts->setCurrentIndex(selected ? m_accountModel->rowOf(*selected) : -1);
    m_filling = false;
}

QString TradeRecordFilters::stockCode() const
{
    return m_code->text();
}

QString TradeRecordFilters::tradeType() const
{
    return m_types->currentText();
}

QString TradeRecordFilters::startDate() const
{
    return m_start->text();
}

QString TradeRecordFilters::endDate() const
{
    return m_end->text();
}

void TradeRecordFilters::setStartDate(const QDate &day)
{
    // An invalid date gives an empty text, which clears the field.
    m_start->setText(day.toString(DateUtils::dayFormat));
}

void TradeRecordFilters::setEndDate(const QDate &day)
{
    m_end->setText(day.toString(DateUtils::dayFormat));
}

// Defined here because turning a ChoiceBox pointer into a QComboBox pointer needs the full class,
// which the header merely forward-declares.
QComboBox *TradeRecordFilters::accountList() const
{
    return m_accounts;
}

void TradeRecordFilters::setBusy(bool busy)
{
    m_code->setEnabled(!busy);
    m_start->setEnabled(!busy);
    m_end->setEnabled(!busy);
    // The actions can also be triggered from code, so disabling the fields alone would not stop
    // the date requests.
    m_startAction->setEnabled(!busy);
    m_endAction->setEnabled(!busy);
}
