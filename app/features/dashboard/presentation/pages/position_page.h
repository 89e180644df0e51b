#pragma once

#include <QString>
#include <QWidget>

// The holdings tab of a stock account on the main screen.
class PositionPage : public QWidget
{
    Q_OBJECT
public:
    PositionPage(qint64 accountId, double availableCash, bool isMargin, const QString &currencySymbol,
                 bool etfFeeEnabled, bool isFund, QWidget *parent = nullptr);

    qint64 accountId() const { return m_accountId; }

signals:
    // A dialog opened from the tab saved a trade; the main screen reloads its statistics.
    void changed();

private:
    qint64 m_accountId;
};
