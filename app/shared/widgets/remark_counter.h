#pragma once

#include <QLabel>

class QLineEdit;
class QPlainTextEdit;

// The counter under a remark or note box ("12/200"), and the one limit every such box of the program
// keeps: at most maxLength characters as the user sees them (an emoji or a letter with its accent is
// one). Text that goes past the limit, typed or pasted, is cut where the limit falls, and the counter
// turns red at the limit, so that nothing is cut without the user seeing why.
//
//     m_remark = new QPlainTextEdit;
//     layout->addWidget(m_remark);
//     layout->addWidget(new RemarkCounter(m_remark));
class RemarkCounter : public QLabel
{
    Q_OBJECT
public:
    static constexpr int maxLength = 200;

    explicit RemarkCounter(QPlainTextEdit *box, QWidget *parent = nullptr);
    explicit RemarkCounter(QLineEdit *box, QWidget *parent = nullptr);

    // The number of characters the counter gives for `text`.
    static int length(const QString &text);

private:
    explicit RemarkCounter(QWidget *parent);
    void keepWithinLimit(QPlainTextEdit *box);
    void keepWithinLimit(QLineEdit *box);
    void showLength(int length);

    bool m_full = false;
};
