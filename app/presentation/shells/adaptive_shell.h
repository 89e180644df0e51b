#pragma once

#include <QWidget>

// The page behind "/home" and "/dashboard": always the Windows shell.
class AdaptiveShell : public QWidget
{
    Q_OBJECT
public:
    explicit AdaptiveShell(QWidget *parent = nullptr);
};
