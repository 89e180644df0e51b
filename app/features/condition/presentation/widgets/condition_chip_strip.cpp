/*
 * Conditions go into a list model, through a proxy that filters by name, to a horizontal list view
 * painted by the chip delegate. A change of the current chip, a click and Enter in the search all
 * end in the chosen signal, which carries an id and does not move the mark itself: that happens in
 * setShown, directly or through setConditions. Since setting the current index and changing the
 * rows can raise the same signal as a key press, those steps run with m_quiet set.
 */
#include "features/condition/presentation/widgets/condition_chip_strip.h"

#include "features/condition/presentation/widgets/condition_chip_delegate.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/condition_list_model.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStyle>

namespace {

constexpr int kChipSearchWidth = 180;
// The row's width the chips take and the search takes, the search at most kChipSearchWidth.
constexpr int kChipViewStretch = 2;
constexpr int kChipSearchStretch = 1;

} // namespace

ConditionChipStrip::ConditionChipStrip(QWidget *parent)
    : QWidget(parent),
      m_model(new ConditionListModel(this)),
      m_filtered(new QSortFilterProxyModel(this)),
      m_delegate(new ConditionChipDelegate(this)),
      m_view(new QListView),
      m_search(new QLineEdit)
{
    setObjectName(QStringLiteral("conditionChips"));
    m_filtered->setSourceModel(m_model);
    m_filtered->setFilterCaseSensitivity(Qt::CaseInsensitive);

    m_view->setObjectName(QStringLiteral("conditionChipView"));
    m_view->setModel(m_filtered);
    m_view->setItemDelegate(m_delegate);
    m_view->setFlow(QListView::LeftToRight);
    m_view->setWrapping(false);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->viewport()->setAutoFillBackground(false);
    m_view->setAutoFillBackground(false);
    // Room for the chip, its gap above and below, and a horizontal scroll bar, so that the bar
    // does not cover the chips: 31 + 2 * 4 + 16 = 55 for a chip of 31 and a bar of 16.
    m_view->setFixedHeight(ConditionChipDelegate::chipHeight() + 2 * ConditionChipDelegate::gap
                           + m_view->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    m_view->viewport()->setCursor(Qt::PointingHandCursor);
    // Has to follow setModel, which gives the view a new selection model; a connection made
    // earlier would be to the old one.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { onCurrentChanged(current); });
    // A click on the chip that is already current changes no index, so currentChanged stays silent
    // and only this reports it. A click that does move the current chip can report the same id
    // through both connections.
    connect(m_view, &QListView::clicked, this, &ConditionChipStrip::onCurrentChanged);

    m_search->setObjectName(QStringLiteral("conditionSearch"));
    m_search->setPlaceholderText(QStringLiteral("搜索条件名称"));
    m_search->setClearButtonEnabled(true);
    m_search->setMaximumWidth(kChipSearchWidth);
    m_search->setFixedHeight(ConditionChipDelegate::chipHeight());
    // Ignored drops the width hints of both the field and the view, so the stretch factors alone
    // share the row: 308 pixels less the spacing of 8 are split 200 to 100.
    m_search->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_search->setStyleSheet(QStringLiteral("QLineEdit { background: %1; border: 1px solid %2;"
                                           " border-radius: %3px; padding: 0 12px; }")
                                .arg(AppTheme::surface().name(), AppTheme::border().name())
                                .arg(ConditionChipDelegate::chipHeight() / 2));
    connect(m_search, &QLineEdit::textChanged, this, &ConditionChipStrip::filter);
    connect(m_search, &QLineEdit::returnPressed, this, [this] {
        if (m_filtered->rowCount() > 0)
            emit chosen(m_filtered->index(0, 0).data(ConditionListModel::idRole).toLongLong());
    });

    m_view->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Beside the chips, level with them.
    auto *searchColumn = new QVBoxLayout;
    searchColumn->setContentsMargins(0, ConditionChipDelegate::gap, 0, 0);
    searchColumn->addWidget(m_search);
    searchColumn->addStretch(1);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(m_view, kChipViewStretch, Qt::AlignTop);
    layout->addLayout(searchColumn, kChipSearchStretch);
}

void ConditionChipStrip::setConditions(const QList<TradeCondition> &conditions, qint64 shownId)
{
    // New rows can disturb the view's current index, which must not be reported as a choice.
    m_quiet = true;
    m_model->setConditions(conditions);
    m_quiet = false;
    const int row = m_model->rowOf(shownId);
    // A valid source row with no proxy row is a chip the search hides. Clearing the field runs
    // filter at once, through textChanged, so the chip has its proxy row back before setShown
    // looks for it. An id missing from the list leaves the search alone.
    if (row >= 0 && !m_filtered->mapFromSource(m_model->index(row)).isValid())
        m_search->clear();
    // Forgetting the id gets past the early return in setShown: even when the same condition stays
    // shown, its chip has to be made current again among the new rows.
    m_shownId.reset();
    setShown(shownId);
}

void ConditionChipStrip::setShown(qint64 id)
{
    // Repeating the shown id does nothing, so the row is not scrolled back.
    if (m_shownId == id)
        return;
    m_shownId = id;
    m_delegate->setSelectedId(id);
    makeCurrent(id);
    // The view does not notice a change inside the delegate, so both the old and the new chip need
    // this repaint.
    m_view->viewport()->update();
}

QStringList ConditionChipStrip::chipTexts() const
{
    QStringList texts;
    for (int row = 0; row < m_filtered->rowCount(); ++row)
        texts.append(ConditionChipDelegate::chipText(m_filtered->index(row, 0).data().toString()));
    return texts;
}

// The chips the search leaves; the condition shown stays shown whether its chip is left or not.
void ConditionChipStrip::filter(const QString &text)
{
    // Filtering out the current row can make the view settle on another one; that is kept quiet,
    // then makeCurrent puts the shown chip back if it is left. The trimmed text is matched
    // anywhere in a name, and blank text leaves every chip.
    m_quiet = true;
    m_filtered->setFilterFixedString(text.trimmed());
    m_quiet = false;
    if (m_shownId)
        makeCurrent(*m_shownId);
}

void ConditionChipStrip::onCurrentChanged(const QModelIndex &current)
{
    if (m_quiet || !current.isValid())
        return;
    emit chosen(current.data(ConditionListModel::idRole).toLongLong());
}

// An id that is unknown or filtered out gives an invalid index, which leaves the view with no
// current chip and no scrolling. m_quiet is a flag, not a count, and ends up false here, so
// callers finish their own quiet stretch first.
void ConditionChipStrip::makeCurrent(qint64 id)
{
    const int row = m_model->rowOf(id);
    const QModelIndex index = row >= 0 ? m_filtered->mapFromSource(m_model->index(row)) : QModelIndex();
    m_quiet = true;
    m_view->setCurrentIndex(index);
    m_quiet = false;
    if (index.isValid())
        m_view->scrollTo(index);
}
