#pragma once

#include <QList>
#include <QWidget>

class FundTradeRules;
class QLabel;
class QLineEdit;
class QPushButton;

// The input of a redemption: the shares (at most two decimals, kept as typed) with the chips that fill
// in a part of the holding, the redemption tiers (the one in force marked, the automatic one badged, any
// one clicked to pick it by hand) and the expected proceeds.
class FundSharesSection : public QWidget
{
    Q_OBJECT
public:
    explicit FundSharesSection(const FundTradeRules &rules, QWidget *parent = nullptr);

    QLineEdit *edit() const { return m_edit; }
    void present(const FundTradeRules &rules);

    // "持有 12 天 · 0.7500%", "持有 -- 天 · 1.5000%" when the first buy is unknown.
    static QString holdingText(const FundTradeRules &rules);
    // "预计到账 ¥1194.00（扣手续费）".
    static QString proceedsText(const FundTradeRules &rules);

signals:
    void sharesChanged(const QString &text);
    void ratioChosen(int numerator, int denominator);
    void tierClicked(int index);

private:
    struct TierRow
    {
        QPushButton *button;
        QLabel *mark;
        QLabel *rate;
        QLabel *badge;
    };

    QWidget *buildChips();
    QWidget *buildTiers(const FundTradeRules &rules);
    TierRow buildTierRow(const FundTradeRules &rules, int index);
    void showTier(const TierRow &row, bool chosen, bool automatic);

    QLineEdit *m_edit;
    QLabel *m_holding = nullptr;
    QList<TierRow> m_tierRows;
    QLabel *m_proceeds = nullptr;
};
