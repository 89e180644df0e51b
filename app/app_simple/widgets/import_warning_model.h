#pragma once

#include <QAbstractListModel>
#include <QStringList>

// The warnings of a delivery-note import as a list model: each one as a line of the result ("  - " and
// the warning, cut to a length a line shows), its whole text as the tool tip. A view over it makes
// nothing per warning, so a reply of hundreds of thousands costs what the rows on screen cost.
class ImportWarningModel : public QAbstractListModel
{
    Q_OBJECT
public:
    // A warning's tool tip shows up to this many characters; a copy gives it whole.
    static constexpr qsizetype maxTipLength = 2000;

    explicit ImportWarningModel(QStringList warnings, QObject *parent = nullptr);

    const QStringList &warnings() const { return m_warnings; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QStringList m_warnings;
};
