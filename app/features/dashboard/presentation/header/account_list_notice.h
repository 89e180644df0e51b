#pragma once

#include <QFrame>

class QLabel;

// The line under the top bar that tells a failed reload of the account list while the accounts shown
// before stay in place, with "重试"; hidden otherwise.
class AccountListNotice : public QFrame
{
    Q_OBJECT
public:
    explicit AccountListNotice(QWidget *parent = nullptr);

    // Shows the reason the list did not reload (plain text, as the server or the client wrote it).
    void showFailure(const QString &reason);

signals:
    // "重试" was clicked; the notice has hidden itself.
    void retryClicked();

private:
    QLabel *m_text;
};
