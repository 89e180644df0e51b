#pragma once

#include "features/dashboard/presentation/overview/account_overview.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <memory>
#include <optional>

class QWidget;

// "拖动排列账户": the accounts in a list the user rearranges by their drag handles, each with its net
// asset. "完成" hands back the new order, "取消" (or a click outside) nothing. Lines are made as the user
// scrolls toward the end (the server may list tens of thousands of accounts), so every account can be
// moved.
class OverviewReorderDialog
{
public:
    static constexpr int listHeight = 400;

    // The accounts in the chosen order, or none when the dialog was left without "完成".
    static QCoro::Task<std::optional<QList<AccountOverview>>> show(QWidget *context, QList<AccountOverview> items);

    // The dialog's content over a copy of the accounts that follows every drop.
    static QWidget *buildList(std::shared_ptr<QList<AccountOverview>> order);
};
