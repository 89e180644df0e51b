#pragma once

#include <QFrame>

class QLabel;

// The line over a list that stays on screen after its reload failed (the accounts under the top bar, the
// holdings of a tab or of the k-line chart): what did not reload, in the caution colours, with "重试"; hidden
// until a failure is shown.
class ReloadFailureNotice : public QFrame
{
    Q_OBJECT
public:
    // `name` is the notice's object name, which its style sheet selects; its text is "noticeText" in it and
    // its button "noticeRetryButton".
    explicit ReloadFailureNotice(const QString &name, QWidget *parent = nullptr);

    // Shows the text (plain text: it may hold a server's or the client's reason).
    void showFailure(const QString &text);

signals:
    // "重试" was clicked; the notice has hidden itself.
    void retryClicked();

private:
    QLabel *m_text;
};
