#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QPlainTextEdit;

// The remark of a trade: up to three lines on screen and at most 200 characters, with a counter;
// longer input is cut where the limit falls.
class TradeRemarkField : public QWidget
{
    Q_OBJECT
public:
    static constexpr int maxLength = 200;

    explicit TradeRemarkField(QWidget *parent = nullptr);

    QString text() const;

private:
    void keepWithinLimit();

    QPlainTextEdit *m_edit;
    QLabel *m_counter;
};
