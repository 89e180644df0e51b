#pragma once

#include <QString>
#include <QWidget>

// The k-line page of one stock among a fund's top holdings: a blue title bar with the name and market
// label, and the compact chart of the holding below. Hong Kong and US holdings are charted under
// "hk_" / "us_" codes.
class MobileHoldingKLinePage : public QWidget
{
    Q_OBJECT
public:
    // `name` is the code when the holding has none; `market` is "A" when it names none.
    MobileHoldingKLinePage(QString code, QString name, QString market, QWidget *parent = nullptr);

    // "hk_00700", "us_AAPL", or the code itself.
    static QString klineCode(const QString &code, const QString &market);
    // "HK 00700", "US AAPL", or the code itself.
    static QString marketLabel(const QString &code, const QString &market);

private:
    QWidget *buildAppBar();

    QString m_code;
    QString m_name;
    QString m_market;
};
