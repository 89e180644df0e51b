#pragma once

#include <QWidget>

// The full-window page that ends a failed start-up: a red error icon, "启动失败" and the error text.
class FatalErrorPage : public QWidget
{
    Q_OBJECT
public:
    explicit FatalErrorPage(const QString &errorText, QWidget *parent = nullptr);
};
