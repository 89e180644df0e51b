/*
 * Builds the shares part of a redemption: an input field, four ratio buttons, a box with the fee
 * tiers and a line with the expected proceeds. The tier rows are made once, in the constructor,
 * from the rules passed there; present() then refreshes texts and marks and matches rows to tiers
 * by index, so it needs rules with the same tiers in the same order. Edits and clicks change
 * nothing here but leave as signals, and the new state becomes visible with the next present().
 * Until the first such call the changing texts are empty.
 */
#include "features/fund/presentation/widgets/fund_shares_section.h"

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

#include <array>

namespace {

using Shape = FundTradeIcons::Shape;

// A ratio is kept as two integers and sent out that way, so that 1/3 is not rounded to a decimal
// on its way to the receiver.
struct Ratio
{
    // UTF-8 text, since "全部" is not ASCII; ratioChip() decodes it.
    const char *label;
    int numerator;
    int denominator;
};

// The order matters: buildChips() highlights the last entry and numbers the object names
// ratioChip0 to ratioChip3 by position.
constexpr std::array<Ratio, 4> kRatios{{{"1/4", 1, 4}, {"1/3", 1, 3}, {"1/2", 1, 2}, {"全部", 1, 1}}};

QPushButton *ratioChip(const Ratio &ratio, bool highlighted)
{
    auto *chip = new QPushButton(QString::fromUtf8(ratio.label));
    chip->setCursor(Qt::PointingHandCursor);
    // In a dialog, push buttons are auto-default, and Enter in the shares field could then press
    // one of them.
    chip->setAutoDefault(false);
    const QColor text = highlighted ? AppTheme::onAccent() : AppTheme::accent();
    const QColor ground = highlighted ? AppTheme::accent() : AppTheme::accentTint();
    chip->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 14px;"
                                       " padding: 4px 16px; }")
                            .arg(AppTheme::css(text), AppTheme::css(ground)));
    return chip;
}

} // namespace

FundSharesSection::FundSharesSection(const FundTradeRules &rules, QWidget *parent)
    : QWidget(parent),
      m_edit(new QLineEdit)
{
    m_edit->setObjectName(QStringLiteral("fundSharesEdit"));
    m_edit->setPlaceholderText(QStringLiteral("0.00"));
    // A hint for on-screen keyboards, not a check: sharesChanged can carry any text, including an
    // empty one.
    m_edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_edit->setClearButtonEnabled(true);
    QFont font = AppTheme::font(AppTheme::TextStyle::TitleLarge);
    font.setBold(true);
    m_edit->setFont(font);
    m_edit->setMinimumHeight(48);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(m_edit);
    layout->addWidget(buildChips());
    layout->addWidget(buildTiers(rules));
    auto *proceeds = new QHBoxLayout;
    proceeds->setSpacing(6);
    proceeds->addWidget(FundTradeStyle::icon(FundTradeIcons::pixmap(Shape::Wallet, AppTheme::fall(), 16)));
    m_proceeds = TextLabel::create(QString(), AppTheme::TextStyle::BodyStrong);
    m_proceeds->setObjectName(QStringLiteral("proceedsText"));
    proceeds->addWidget(m_proceeds, 1);
    layout->addLayout(proceeds);
    // Fires for the clear button and for text set by code as well as for typing. present() does
    // not write the field, so refreshing the section does not set this off.
    connect(m_edit, &QLineEdit::textChanged, this, &FundSharesSection::sharesChanged);
}

QWidget *FundSharesSection::buildChips()
{
    auto *chips = new QWidget;
    auto *row = new QHBoxLayout(chips);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    for (std::size_t i = 0; i < kRatios.size(); ++i) {
        const Ratio ratio = kRatios[i];
        // True for the last chip alone: i = 3 gives 3 + 1 == 4.
        QPushButton *chip = ratioChip(ratio, i + 1 == kRatios.size());
        chip->setObjectName(QStringLiteral("ratioChip%1").arg(i));
        // The ratio is captured by value, because the loop variable is gone by the time of the
        // click.
        connect(chip, &QPushButton::clicked, this,
                [this, ratio] { emit ratioChosen(ratio.numerator, ratio.denominator); });
        row->addWidget(chip);
    }
    row->addStretch(1);
    return chips;
}

// Also creates m_holding and, through buildDaysNote(), the note labels that present() writes to,
// so it has to run before the first present().
QWidget *FundSharesSection::buildTiers(const FundTradeRules &rules)
{
    QWidget *box = FundTradeStyle::box(QStringLiteral("redeemTierBox"), AppTheme::subtleBackground());
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(4);
    auto *heading = new QHBoxLayout;
    heading->addWidget(TextLabel::create(QStringLiteral("赎回费率"), AppTheme::TextStyle::BodyStrong));
    heading->addStretch(1);
    m_holding = TextLabel::coloured(QString(), AppTheme::TextStyle::Body, AppTheme::secondaryText());
    m_holding->setObjectName(QStringLiteral("redeemHolding"));
    heading->addWidget(m_holding);
    layout->addLayout(heading);
    for (int i = 0; i < rules.redeemTiers().size(); ++i) {
        const TierRow row = buildTierRow(rules, i);
        layout->addWidget(row.button);
        // Appended in tier order, which makes m_tierRows.at(i) the row of tier i. Without tiers
        // the list stays empty and the box holds just its heading and the note.
        m_tierRows.append(row);
    }
    layout->addWidget(buildDaysNote());
    return box;
}

// The note starts hidden and appears when present() gets a text for it. Its button asks for the
// earliest trade again by a signal and loads nothing itself.
QWidget *FundSharesSection::buildDaysNote()
{
    m_daysNote = new QWidget;
    m_daysNote->setObjectName(QStringLiteral("holdingDaysNote"));
    auto *row = new QHBoxLayout(m_daysNote);
    row->setContentsMargins(0, 4, 0, 0);
    row->setSpacing(8);
    m_daysNoteText = TextLabel::coloured(QString(), AppTheme::TextStyle::Caption, AppTheme::caution());
    m_daysNoteText->setObjectName(QStringLiteral("holdingDaysNoteText"));
    m_daysNoteText->setWordWrap(true);
    row->addWidget(m_daysNoteText, 1);
    m_daysRetry = new QPushButton(QStringLiteral("重试"));
    m_daysRetry->setObjectName(QStringLiteral("holdingDaysRetry"));
    m_daysRetry->setFlat(true);
    m_daysRetry->setAutoDefault(false);
    m_daysRetry->setCursor(Qt::PointingHandCursor);
    m_daysRetry->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; }").arg(AppTheme::css(AppTheme::accent())));
    connect(m_daysRetry, &QPushButton::clicked, this, &FundSharesSection::earliestTradeRetryRequested);
    // Keeps the button at the first line when the note wraps.
    row->addWidget(m_daysRetry, 0, Qt::AlignTop);
    m_daysNote->hide();
    return m_daysNote;
}

// Makes the parts of a row that stay the same, label and rate text included. Mark, colours, weight
// and the visibility of the badge are set by showTier().
FundSharesSection::TierRow FundSharesSection::buildTierRow(const FundTradeRules &rules, int index)
{
    QHBoxLayout *row = nullptr;
    // pressableRow() also hands back the layout of the button through `row`, which is null before
    // this line. Rate and badge are filled in further down, before the row is returned.
    TierRow tier{FundTradeStyle::pressableRow(&row), TextLabel::plain(), nullptr, nullptr};
    tier.button->setObjectName(QStringLiteral("tierRow%1").arg(index));
    tier.button->setFlat(false);
    row->setContentsMargins(10, 6, 10, 6);
    // The ring and the check mark are both 18 px, and the fixed size keeps the label in place when
    // one replaces the other.
    tier.mark->setFixedSize(18, 18);
    QLabel *label = TextLabel::create(FundTradeRules::tierLabel(rules.redeemTiers(), index), AppTheme::TextStyle::Body);
    label->setObjectName(QStringLiteral("tierLabel"));
    tier.rate = TextLabel::create(FundTradeRules::fmt(rules.redeemTiers().at(index).ratePercent) + QLatin1Char('%'),
                                  AppTheme::TextStyle::Body);
    tier.rate->setObjectName(QStringLiteral("tierRate"));
    tier.badge = FundTradeStyle::chip(QStringLiteral("自动"), AppTheme::secondaryText(), AppTheme::divider());
    tier.badge->setObjectName(QStringLiteral("tierAutoBadge"));
    // Lets a click on any of the parts press the row, so the whole row is the target.
    for (QWidget *child : {static_cast<QWidget *>(tier.mark), static_cast<QWidget *>(label),
                           static_cast<QWidget *>(tier.rate), static_cast<QWidget *>(tier.badge)})
        FundTradeStyle::passClicks(child);
    row->addWidget(tier.mark);
    row->addWidget(label, 1);
    row->addWidget(tier.rate);
    row->addWidget(tier.badge);
    // Reports the index and marks nothing: the row looks chosen once present() is called with
    // rules that say so.
    connect(tier.button, &QPushButton::clicked, this, [this, index] { emit tierClicked(index); });
    return tier;
}

// Writes every changing part anew from the rules, so it can be called after any change and does
// not depend on what was shown before.
void FundSharesSection::present(const FundTradeRules &rules)
{
    m_holding->setText(holdingText(rules));
    const std::optional<QString> note = rules.holdingDaysNote();
    m_daysNoteText->setText(note.value_or(QString()));
    m_daysNote->setVisible(note.has_value());
    // The button lies inside the note, so it is seen when the status is Failed and there is also a
    // note text.
    m_daysRetry->setVisible(rules.earliestTrade().status == FundTradeRules::EarliestTrade::Status::Failed);
    // Runs over the rows built in the constructor, not over the tiers of these rules; a tier added
    // later would get no row.
    for (int i = 0; i < m_tierRows.size(); ++i)
        showTier(m_tierRows.at(i), rules.isTierChosen(i), rules.isTierAutomatic(i));
    m_proceeds->setText(proceedsText(rules));
}

// `chosen` and `automatic` are independent: the first sets mark, ground, weight and colour, the
// second just the badge.
void FundSharesSection::showTier(const TierRow &row, bool chosen, bool automatic)
{
    // The style sheet below does not select on this property; the look changes because the sheet
    // is written anew on each call.
    row.button->setProperty("chosen", chosen);
    // An unchosen row gets the same ground as the tier box around it, so that just the chosen one
    // stands out.
    row.button->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: 6px; }")
                                  .arg(AppTheme::css(chosen ? AppTheme::accentTint() : AppTheme::subtleBackground())));
    if (chosen)
        row.mark->setPixmap(FundTradeIcons::pixmap(FundTradeIcons::Shape::CheckCircle, AppTheme::accent(), 18));
    else
        row.mark->setPixmap(FundTradeIcons::pixmap(FundTradeIcons::Shape::Ring, AppTheme::inactive(), 18));
    QFont font = AppTheme::font(AppTheme::TextStyle::Body);
    font.setBold(chosen);
    row.rate->setFont(font);
    // Sets the colour alone, which leaves the weight set by setFont above in force.
    row.rate->setStyleSheet(QStringLiteral("color: %1;").arg(
        AppTheme::css(chosen ? AppTheme::accent() : AppTheme::textColor(AppTheme::TextStyle::Body))));
    row.badge->setVisible(automatic);
}

// The two halves are filled independently. With neither known the text is "持有 -- 天 · 未选费率"; a
// holding of 0 days counts as known and prints 0.
QString FundSharesSection::holdingText(const FundTradeRules &rules)
{
    const std::optional<qint64> days = rules.holdingDays();
    const QString held = days ? QString::number(*days) : QStringLiteral("--");
    const std::optional<ExactFraction> rate = rules.redeemRatePercent();
    const QString rateText = rate ? FundTradeRules::fmt(*rate) + QLatin1Char('%') : QStringLiteral("未选费率");
    return QStringLiteral("持有 %1 天 · %2").arg(held, rateText);
}

// For an amount of zero or below, the proceeds are not computed and the line reads "预计到账
// ¥0.00（扣手续费）", so an empty estimate never shows as a negative sum.
QString FundSharesSection::proceedsText(const FundTradeRules &rules)
{
    const ExactFraction amount = rules.amountYuan();
    const QString proceeds = amount.isPositive() ? FundTradeRules::fmt(rules.proceedsYuan()) : QStringLiteral("0.00");
    return QStringLiteral("预计到账 ¥%1（扣手续费）").arg(proceeds);
}
