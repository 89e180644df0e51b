/*
 * Answers a view from the list of warnings it owns, building a row's text only when a role asks
 * for it.
 */
#include "app_simple/widgets/import_warning_model.h"

#include "core/utils/peer_text.h"
#include "shared/widgets/tool_tip_text.h"

ImportWarningModel::ImportWarningModel(QStringList warnings, QObject *parent)
    : QAbstractListModel(parent), m_warnings(std::move(warnings))
{
}

int ImportWarningModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is itself a warning and has no rows under it.
    return parent.isValid() ? 0 : int(m_warnings.size());
}

QVariant ImportWarningModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_warnings.size())
        return {};
    const QString &warning = m_warnings.at(index.row());
    if (role == Qt::DisplayRole)
        return QStringLiteral("  - ") + PeerText::bounded(warning);
    if (role == Qt::ToolTipRole)
        return ToolTipText::plain(PeerText::bounded(warning, maxTipLength));
    return {};
}
