/*
 * Shows one fund in two lines: name and code above, NAV label and value below, with a spinner that
 * takes the place of the value while it loads. The card keeps no rules of its own; present()
 * copies everything it needs into the labels, so it has to be called again after each change of
 * the rules or of the loading state. The two NAV texts are computed by static functions from the
 * rules alone.
 */
#include "features/fund/presentation/widgets/fund_info_card.h"

#include "shared/theme/app_theme.h"
#include "core/utils/day_key.h"
#include "core/utils/peer_text.h"
#include "features/fund/presentation/rules/fund_trade_rules.h"
#include "shared/widgets/spinner.h"
#include "shared/widgets/text_label.h"
#include "shared/widgets/tool_tip_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

FundInfoCard::FundInfoCard(QWidget *parent)
    : QWidget(parent),
      m_name(TextLabel::elided(QString(), AppTheme::TextStyle::BodyStrong,
                               AppTheme::textColor(AppTheme::TextStyle::BodyStrong))),
      m_code(TextLabel::coloured(QString(), AppTheme::TextStyle::Body, AppTheme::secondaryText())),
      m_navLabel(TextLabel::coloured(QString(), AppTheme::TextStyle::Body, AppTheme::secondaryText())),
      m_navValue(TextLabel::create(QString(), AppTheme::TextStyle::BodyStrong)),
      m_spinner(new Spinner(nullptr, 16))
{
    m_name->setObjectName(QStringLiteral("fundInfoName"));
    m_code->setObjectName(QStringLiteral("fundInfoCode"));
    m_navLabel->setObjectName(QStringLiteral("fundNavLabel"));
    m_navValue->setObjectName(QStringLiteral("fundNavValue"));
    m_spinner->setObjectName(QStringLiteral("fundNavSpinner"));
    // The labels and the spinner were made without a parent; the layouts hand them to the card,
    // which then owns them.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto *top = new QHBoxLayout;
    top->addWidget(m_name, 1);
    top->addWidget(m_code);
    auto *nav = new QHBoxLayout;
    nav->setSpacing(4);
    nav->addWidget(m_navLabel);
    nav->addWidget(m_navValue);
    nav->addWidget(m_spinner);
    // Takes the spare width, so that value and spinner stay right behind the label.
    nav->addStretch(1);
    layout->addLayout(top);
    layout->addLayout(nav);
}

// The value is written even while it is hidden, and value and spinner are switched by the same
// flag, so exactly one of them is shown.
void FundInfoCard::present(const FundTradeRules &rules, bool navLoading)
{
    // Cuts an overlong name before it reaches the label.
    m_name->setText(PeerText::bounded(rules.fundName(), ToolTipText::maxLength));
    m_code->setText(rules.fundCode());
    m_navLabel->setText(navLabel(rules));
    m_navValue->setText(navValue(rules));
    m_navValue->setVisible(!navLoading);
    m_spinner->setVisible(navLoading);
}

// The day is printed without its year. The label depends on the date alone: a NAV that has no date
// still appears, under "最新净值: ".
QString FundInfoCard::navLabel(const FundTradeRules &rules)
{
    const std::optional<qint64> day = rules.navDate();
    if (!day)
        return QStringLiteral("最新净值: ");
    return QStringLiteral("确认净值（%1）: ").arg(DayKey::toDate(*day).toString(QStringLiteral("MM-dd")));
}

QString FundInfoCard::navValue(const FundTradeRules &rules)
{
    const std::optional<qint64> nav = rules.nav();
    // Tests whether there is a NAV, not its size: a NAV of 0 is formatted as a number, and "--"
    // means there is none.
    return nav ? FundTradeRules::fmt(ExactFraction::scaled(*nav, 3)) : QStringLiteral("--");
}
