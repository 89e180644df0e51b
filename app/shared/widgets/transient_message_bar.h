#pragma once

#include <QLabel>
#include <QTimer>

#include <chrono>

// A short message floating at the bottom of a page for a fixed time. A message for a page that is not
// shown is dropped, so a page that closed in the meantime never flashes it elsewhere.
class TransientMessageBar : public QLabel
{
    Q_OBJECT
public:
    TransientMessageBar(QWidget *page, std::chrono::milliseconds shownFor);

    void showMessage(const QString &message);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    QTimer m_timer;
};
