#pragma once

#include <QWidget>

// The signed-in main screen: the shell shows it as its only content.
class DashboardPage : public QWidget
{
    Q_OBJECT
public:
    explicit DashboardPage(QWidget *parent = nullptr);
};
