#pragma once

#include <QString>
#include <QWidget>

class QPlainTextEdit;

// The remark of a trade: up to three lines on screen, within the remark limit shown by its counter
// (RemarkCounter).
class TradeRemarkField : public QWidget
{
    Q_OBJECT
public:
    explicit TradeRemarkField(QWidget *parent = nullptr);

    QString text() const;

private:
    QPlainTextEdit *m_edit;
};
