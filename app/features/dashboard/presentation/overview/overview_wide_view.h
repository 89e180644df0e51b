#pragma once

#include "features/dashboard/presentation/overview/account_overview_model.h"

#include <QWidget>

class OverviewCardStrip;
class OverviewDayTable;
class OverviewScrubber;
class QVBoxLayout;
class QWheelEvent;

// The overview's layout for a window 720 pixels wide or more: the card strip above the day table and
// its scrubber. The wheel and the touch pad scroll the table's groups and day lines from anywhere
// over it, the cards included.
class OverviewWideView : public QWidget
{
    Q_OBJECT
public:
    explicit OverviewWideView(AccountOverviewModel *model, QWidget *parent = nullptr);

    OverviewCardStrip *cardStrip() const { return m_strip; }
    OverviewDayTable *dayTable() const { return m_table; }
    OverviewScrubber *scrubber() const { return m_scrubber; }

    void refresh(AccountOverviewModel::Aspects aspects);
    // Sideways by the horizontal delta, the day lines by the vertical one (positive: right, down).
    void scrollBy(QPoint delta);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void placeTable();

    AccountOverviewModel *m_model;
    OverviewCardStrip *m_strip;
    OverviewDayTable *m_table;
    OverviewScrubber *m_scrubber;
    QVBoxLayout *m_layout;
    // The accounts the cards and the table were made from; an equal reload leaves them.
    QList<AccountOverview> m_shown;
};
