#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>

class LoadStateView;
class QVBoxLayout;

// "基金持仓": the fund's top stock holdings from its quarterly disclosure, ranked, with each one's share
// of the fund's net value and market value, or its loading, empty or error view (with "点击重试").
class FundHoldingsTab : public QWidget
{
    Q_OBJECT
public:
    explicit FundHoldingsTab(QWidget *parent = nullptr);

    void setState(const QList<QJsonObject> &holdings, bool loading, const QString &error);

    // "港股", "美股" or "A股".
    static QString marketLabel(const QString &market);
    // The share of net value: two decimals and "%" above 0, else "-".
    static QString ratioText(double ratio);
    // The market value in ten-thousand yuan: whole from 1000 on, two decimals above 0, else "-".
    static QString valueText(double value);

signals:
    void retry();
    void holdingChosen(const QString &name, const QString &code, const QString &market);

private:
    QWidget *loadingView() const;
    QWidget *emptyView() const;
    QWidget *headsCard() const;
    QWidget *rowsCard(const QList<QJsonObject> &holdings);
    QWidget *holdingRow(const QJsonObject &holding, int index, double largestRatio);

    LoadStateView *m_state;
    QVBoxLayout *m_content;
};
