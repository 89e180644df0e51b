/*
 * Defines the diagnostic category and a switch for its debug lines.
 */
#include "core/utils/diagnostics.h"

Q_LOGGING_CATEGORY(lcDiag, "vornic.diag")

void Diagnostics::silence()
{
    QLoggingCategory::setFilterRules(QStringLiteral("vornic.diag.debug=false"));
}
