#pragma once

#include <QString>

// Why a page cannot be shown inside the window on this machine, and what the user can do about it; both
// in Chinese, fit to show. The remedy is a clause of its own ("请以普通用户身份运行本程序"), without the
// closing mark, so that a message can go on after it.
struct WebViewRefusal
{
    QString reason;
    QString remedy;

    bool operator==(const WebViewRefusal &) const = default;
};
