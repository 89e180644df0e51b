/*
 * Lays out one card per account type in a grid and keeps exactly the matching card marked. A click
 * on another card is only reported through typePicked(); the mark moves when the owner answers
 * with setSelected(), which emits nothing, so the two cannot loop.
 */
#include "features/account/presentation/widgets/account_type_selector.h"

#include "shared/theme/app_theme.h"
#include "features/account/presentation/widgets/account_icons.h"
#include "features/account/presentation/widgets/account_type_card.h"
#include "domain/entities/account_type.h"

#include <QGridLayout>

namespace {

struct TypeEntry
{
    int code;
    AccountIcons::Shape icon;
    // UTF-8 bytes, hence the fromUtf8() below.
    const char *label;
    const char *description;
};

constexpr int perLine = 3;
constexpr int gap = 10;

} // namespace

AccountTypeSelector::AccountTypeSelector(QWidget *parent)
    : QWidget(parent)
{
    const TypeEntry entries[] = {
        {AccountType::AShares, AccountIcons::Shape::Chart, "沪深京A股", "佣金万分之X起、印花税"},
        {AccountType::Margin, AccountIcons::Shape::TrendingUp, "融资账户", "支持融资，按年利率计息"},
        {AccountType::HongKong, AccountIcons::Shape::CurrencyExchange, "港股 (HK)", "港币结算、双边印花税"},
        {AccountType::Us, AccountIcons::Shape::Money, "美股 (US)", "美元结算、按股计费"},
        {AccountType::Fund, AccountIcons::Shape::PiggyBank, "场外基金", "基金申赎、按费率计费"},
    };
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(gap);
    grid->setVerticalSpacing(gap);
    // Equal stretch keeps the columns equally wide whatever the labels' lengths.
    for (int column = 0; column < perLine; ++column)
        grid->setColumnStretch(column, 1);
    int index = 0;
    for (const TypeEntry &entry : entries) {
        auto *card = new AccountTypeCard(entry.code, AccountIcons::pixmap(entry.icon, AppTheme::accent(), 20),
                                         QString::fromUtf8(entry.label), QString::fromUtf8(entry.description));
        grid->addWidget(card, index / perLine, index % perLine);
        // Copies the code, since the table of entries is local to the constructor.
        connect(card, &AccountTypeCard::clicked, this, [this, code = entry.code] {
            if (code != m_selected)
                emit typePicked(code);
        });
        m_cards.append(card);
        ++index;
    }
}

void AccountTypeSelector::setSelected(int code)
{
    // A code that no card has, such as the initial 0, leaves every card unmarked.
    m_selected = code;
    for (AccountTypeCard *card : std::as_const(m_cards))
        card->setSelected(card->code() == code);
}
