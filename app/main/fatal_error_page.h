#pragma once

#include <QWidget>

class QTextEdit;

// The full-window page that ends a failed start-up: a red error icon, "启动失败" and the error text.
// The text is shown whole at any width of the window: it wraps between words, and inside a word where
// one is wider than the window (a folder's path), and it can be selected and copied as it is.
class FatalErrorPage : public QWidget
{
    Q_OBJECT
public:
    explicit FatalErrorPage(const QString &errorText, QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // As high as the text's lines at the width it has.
    void fitText();

    QTextEdit *m_text = nullptr;
};
