#pragma once

#include "shared/widgets/elided_label.h"

// The line of a dialog that records into an account naming that account ("账户：华泰A股"), so that the
// user sees where a trade, a transfer or a dividend goes before it is saved. A long name ends in "…"
// where the line ends and shows whole in its tooltip; the name is plain text.
class AccountNameLine : public ElidedLabel
{
    Q_OBJECT
public:
    static inline const QString defaultLead = QStringLiteral("账户：");

    explicit AccountNameLine(const QString &accountName, const QString &lead = defaultLead,
                             QWidget *parent = nullptr);

    const QString &accountName() const { return m_accountName; }

private:
    QString m_accountName;
};
