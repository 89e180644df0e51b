#pragma once

#include <QWidget>

class CharacterLimit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// The counter under a remark or note box ("12/200"), and the one limit every such box of the program
// keeps: at most maxLength characters as the user sees them (an emoji or a letter with its accent is
// one). An edit that would pass the limit, typed or pasted, takes only what fits (CharacterLimit); the
// counter turns red at the limit, and "已达字数上限" beside it says that an edit was cut, so that
// nothing is left out without the user seeing why.
//
//     m_remark = new QPlainTextEdit;
//     layout->addWidget(m_remark);
//     layout->addWidget(new RemarkCounter(m_remark));
class RemarkCounter : public QWidget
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
    void follow(CharacterLimit *limit);
    void showLength(qsizetype length);

    QLabel *m_count;
    QLabel *m_reached;
    bool m_full = false;
};
