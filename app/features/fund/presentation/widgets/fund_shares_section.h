#pragma once

#include <QList>
#include <QWidget>

class FundTradeRules;
class QLabel;
class QLineEdit;
class QPushButton;

// The input of a redemption: the shares (at most three decimals, the thousandths the journal keeps, kept
// as typed) with the chips that fill in a part of the holding, the redemption tiers (the one in force
// marked, the automatic one badged, any one clicked to pick it by hand) and the expected proceeds. While
// the holding days are not known no tier is in force, and a plain line under the tiers says why (with
// "重试" when the fund's trades could not be read).
class FundSharesSection : public QWidget
{
    Q_OBJECT
public:
    explicit FundSharesSection(const FundTradeRules &rules, QWidget *parent = nullptr);

    QLineEdit *edit() const { return m_edit; }
    void present(const FundTradeRules &rules);

    // "持有 12 天 · 0.7500%"; "持有 -- 天 · 未选费率" while the days are not known and no tier is picked.
    static QString holdingText(const FundTradeRules &rules);
    // "预计到账 ¥1194.00（扣手续费）".
    static QString proceedsText(const FundTradeRules &rules);

signals:
    void sharesChanged(const QString &text);
    void ratioChosen(int numerator, int denominator);
    void tierClicked(int index);
    // "重试" of a failed read of the trades the holding days come from.
    void earliestTradeRetryRequested();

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
    QWidget *buildDaysNote();
    TierRow buildTierRow(const FundTradeRules &rules, int index);
    void showTier(const TierRow &row, bool chosen, bool automatic);

    QLineEdit *m_edit;
    QLabel *m_holding = nullptr;
    QWidget *m_daysNote = nullptr;
    QLabel *m_daysNoteText = nullptr;
    QPushButton *m_daysRetry = nullptr;
    QList<TierRow> m_tierRows;
    QLabel *m_proceeds = nullptr;
};
