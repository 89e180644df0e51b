#pragma once

#include <QWidget>

class QLabel;
struct InitStatus;

// The loading screen of the start-up: spinner, product name, the current report and its counter.
class LoadingPage : public QWidget
{
    Q_OBJECT
public:
    explicit LoadingPage(QWidget *parent = nullptr);

    QString message() const;
    QString counter() const;

private:
    void showStatus(const InitStatus &status);

    QLabel *m_message = nullptr;
    QLabel *m_counter = nullptr;
};
