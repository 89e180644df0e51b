/*
 * Builds an elided caption label from a lead and an account name, with the name again as its
 * tooltip.
 */
#include "shared/widgets/account_name_line.h"

#include "core/utils/peer_text.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/tool_tip_text.h"

// The name is bounded before the lead is joined on, so the lead takes none of its length;
// m_accountName keeps it uncut.
AccountNameLine::AccountNameLine(const QString &accountName, const QString &lead, QWidget *parent)
    : ElidedLabel(lead + PeerText::bounded(accountName, ToolTipText::maxLength), parent),
      m_accountName(accountName)
{
    setObjectName(QStringLiteral("accountNameLine"));
    setFont(AppTheme::font(AppTheme::TextStyle::Caption));
    setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::css(AppTheme::secondaryText())));
    setToolTip(ToolTipText::plain(PeerText::bounded(accountName, ToolTipText::maxLength)));
}
