#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <utility>

class QPushButton;

// The wrapping row of range chips under a fund chart; the chosen one is bold blue on pale blue.
class FundRangeChips : public QWidget
{
    Q_OBJECT
public:
    // Days and label of each chip, in order.
    using Options = QList<std::pair<int, QString>>;

    explicit FundRangeChips(const Options &options, QWidget *parent = nullptr);

    void setSelected(int days);

signals:
    void chosen(int days);

private:
    QList<std::pair<int, QPushButton *>> m_chips;
};
