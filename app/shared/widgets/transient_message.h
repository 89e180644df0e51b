#pragma once

#include <QLabel>
#include <QTimer>

#include <chrono>

// A short message in a dark bar near the bottom of its page, gone after a while; a new message replaces
// the one shown. It shows only while the page is shown.
//
//     m_message = new TransientMessage(this, std::chrono::seconds(1));
//     m_message->showMessage(QStringLiteral("买入时间已更新"));
class TransientMessage : public QLabel
{
    Q_OBJECT
public:
    TransientMessage(QWidget *page, std::chrono::milliseconds duration);

    void showMessage(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    QTimer m_timer;
};
