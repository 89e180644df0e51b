/*
 * Shows the amount field of a purchase with a box of three estimates under it: shares, fee and buy
 * rate. It calculates no estimate itself: typing goes out as amountChanged and a press on the rate
 * as buyRateClicked, and the owner answers by calling present with the rules, which rewrites the
 * three texts. Until the first present call those texts are empty.
 */
#include "features/fund/presentation/widgets/fund_amount_section.h"

#include "shared/theme/app_theme.h"
#include "features/fund/presentation/rules/fund_trade_rules.h"
#include "features/fund/presentation/widgets/fund_trade_icons.h"
#include "features/fund/presentation/widgets/fund_trade_style.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using Shape = FundTradeIcons::Shape;

// The input method hint asks on-screen keyboards for digits and refuses nothing typed or pasted.
// No validator is set, so the text can be anything and whoever reads it has to check it.
QLineEdit *largeField(const QString &hint)
{
    auto *edit = new QLineEdit;
    edit->setPlaceholderText(hint);
    edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    QFont font = AppTheme::font(AppTheme::TextStyle::TitleLarge);
    font.setBold(true);
    edit->setFont(font);
    edit->setMinimumHeight(48);
    edit->setFrame(false);
    edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    return edit;
}

// The layouts make the column the parent of the value and the icon, so they are deleted with it.
// The stretch after the heading keeps the icon right beside the title instead of at the column's
// far edge.
QWidget *estimateColumn(const QString &title, QWidget *value, QWidget *titleIcon = nullptr)
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto *heading = new QHBoxLayout;
    heading->setSpacing(4);
    heading->addWidget(TextLabel::coloured(title, AppTheme::TextStyle::Caption, AppTheme::secondaryText()));
    if (titleIcon)
        heading->addWidget(titleIcon);
    heading->addStretch(1);
    layout->addLayout(heading);
    layout->addWidget(value);
    return column;
}

} // namespace

FundAmountSection::FundAmountSection(QWidget *parent)
    : QWidget(parent),
      m_edit(largeField(QStringLiteral("请输入已买入金额")))
{
    m_edit->setObjectName(QStringLiteral("fundAmountEdit"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto *field = new QHBoxLayout;
    QLabel *yuan = TextLabel::sized(QStringLiteral("¥"), AppTheme::TextStyle::HeadlineLarge, AppTheme::rise(),
                                    nullptr, true);
    field->addWidget(yuan);
    field->addWidget(m_edit, 1);
    layout->addLayout(field);
    layout->addWidget(buildEstimates());
    // textChanged fires for text set by code as well as for typing, so filling the field through
    // edit() also emits amountChanged.
    connect(m_edit, &QLineEdit::textChanged, this, &FundAmountSection::amountChanged);
}

// Creates the labels that present writes to, so it has to run in the constructor before present
// can be called.
QWidget *FundAmountSection::buildEstimates()
{
    QWidget *box = FundTradeStyle::box(QStringLiteral("fundEstimateBox"), AppTheme::subtleBackground());
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(14, 10, 14, 10);
    m_shares = TextLabel::create(QString(), AppTheme::TextStyle::BodyStrong);
    m_shares->setObjectName(QStringLiteral("estimatedShares"));
    m_fee = TextLabel::create(QString(), AppTheme::TextStyle::BodyStrong);
    m_fee->setObjectName(QStringLiteral("estimatedFee"));

    QHBoxLayout *rateRow = nullptr;
    // The call returns the button and hands back its inner layout through the pointer, which is
    // used right below to place the rate and its edit icon.
    m_rate = FundTradeStyle::pressableRow(&rateRow);
    m_rate->setObjectName(QStringLiteral("buyRateButton"));
    rateRow->setContentsMargins(0, 0, 0, 0);
    rateRow->setSpacing(4);
    m_rateText = TextLabel::coloured(QString(), AppTheme::TextStyle::BodyStrong, AppTheme::accent());
    m_rateText->setObjectName(QStringLiteral("buyRateText"));
    QLabel *edit = FundTradeStyle::icon(FundTradeIcons::pixmap(Shape::Edit, AppTheme::accent(), 14));
    // The text and the icon lie on top of the button, so a press on them has to count as a press
    // on m_rate for buyRateClicked to be emitted.
    FundTradeStyle::passClicks(m_rateText);
    FundTradeStyle::passClicks(edit);
    rateRow->addWidget(m_rateText);
    rateRow->addWidget(edit);
    rateRow->addStretch(1);
    connect(m_rate, &QPushButton::clicked, this, &FundAmountSection::buyRateClicked);

    QLabel *help = FundTradeStyle::icon(FundTradeIcons::pixmap(Shape::Help, AppTheme::secondaryText(), 13));
    help->setObjectName(QStringLiteral("buyRateHelp"));
    help->setToolTip(QStringLiteral("手续费可前往账户设置修改默认值"));
    row->addWidget(estimateColumn(QStringLiteral("估算份额"), m_shares), 1);
    row->addWidget(estimateColumn(QStringLiteral("手续费"), m_fee), 1);
    row->addWidget(estimateColumn(QStringLiteral("买入费率"), m_rate, help), 1);
    return box;
}

// Nothing here follows the rules object by itself: after a change of amount or rate this must be
// called again, or the old figures stay on screen.
void FundAmountSection::present(const FundTradeRules &rules)
{
    m_shares->setText(sharesText(rules));
    m_fee->setText(feeText(rules));
    m_rateText->setText(rateText(rules));
}

QString FundAmountSection::sharesText(const FundTradeRules &rules)
{
    const ExactFraction shares = rules.estimatedShares();
    return shares.isPositive() ? FundTradeRules::fmt(shares) + QStringLiteral(" 份") : QStringLiteral("--");
}

// A zero fee takes the fixed text with two decimals and does not go through fmt, so the two
// branches may differ in their number of decimals.
QString FundAmountSection::feeText(const FundTradeRules &rules)
{
    const ExactFraction fee = rules.estimatedFeeYuan();
    return fee.isPositive() ? QStringLiteral("¥") + FundTradeRules::fmt(fee) : QStringLiteral("¥0.00");
}

QString FundAmountSection::rateText(const FundTradeRules &rules)
{
    return FundTradeRules::fmt(rules.buyRate() * ExactFraction::integer(100)) + QLatin1Char('%');
}
