/*
 * Builds a foldable table: a title bar over a stack of two pages, the no-days note and the date
 * column beside the painted grid. rebuild() turns the model's accounts into day data, gives the
 * labels to the date column and moves the data into the grid; from then on the day count is read
 * back from the grid. A press on the title bar only changes the model, and the fold shows once
 * refreshFolds() runs. The two vertical scroll bars drive each other, so both halves stay on the
 * same day.
 */
#include "features/dashboard/presentation/overview/overview_day_table.h"

#include "shared/theme/app_theme.h"
#include "features/dashboard/presentation/overview/account_overview_model.h"
#include "features/dashboard/presentation/overview/overview_date_column.h"
#include "features/dashboard/presentation/overview/overview_day_grid.h"
#include "features/dashboard/presentation/overview/overview_widgets.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Serves both as the bar's fixed height and as the base of the folded table's maximum height, so
// the two must change together.
constexpr int kTitleHeight = 40;

} // namespace

OverviewDayTable::OverviewDayTable(AccountOverviewModel *model, QWidget *parent)
    : QWidget(parent),
      m_model(model),
      m_body(new QStackedWidget(this)),
      m_noDays(TextLabel::plain(QStringLiteral("暂无快照数据（每个交易日收盘后生成）"))),
      m_dateColumn(new OverviewDateColumn),
      m_grid(new OverviewDayGrid(model))
{
    setObjectName(QStringLiteral("overviewDayTable"));
    auto *column = new QVBoxLayout(this);
    // One pixel on each side stays free of child widgets, or they would cover the outline that
    // paintEvent() draws on this widget.
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    column->addWidget(buildTitleBar());

    m_noDays->setObjectName(QStringLiteral("overviewNoDays"));
    m_noDays->setAlignment(Qt::AlignCenter);
    OverviewWidgets::setColor(m_noDays, AppTheme::secondaryText());
    // The order of the pages matters: the note becomes index 0 and the content index 1, and
    // refreshFolds() picks them by number.
    m_body->addWidget(m_noDays);
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_dateColumn);
    auto *divider = OverviewWidgets::divider(content);
    divider->setFixedSize(1, QWIDGETSIZE_MAX);
    divider->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    row->addWidget(divider);
    row->addWidget(m_grid, 1);
    m_body->addWidget(content);
    column->addWidget(m_body, 1);

    // The date column and the day lines keep level whichever of them moved.
    connect(rowsScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // The comparison ends the echo: when the grid moves to 120, the date bar is set to 120,
        // and its own signal then finds the grid already there.
        if (dateScrollBar()->value() != value)
            dateScrollBar()->setValue(value);
    });
    connect(dateScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (rowsScrollBar()->value() != value)
            rowsScrollBar()->setValue(value);
    });
    // Has to come last, as it fills the labels made by buildTitleBar() and switches between pages
    // that must already be in the stack.
    rebuild();
}

QScrollBar *OverviewDayTable::rowsScrollBar() const
{
    return m_grid->verticalScrollBar();
}

QScrollBar *OverviewDayTable::dateScrollBar() const
{
    return m_dateColumn->verticalScrollBar();
}

QScrollBar *OverviewDayTable::horizontalScrollBar() const
{
    return m_grid->horizontalScrollBar();
}

bool OverviewDayTable::showsGrid() const
{
    // isVisible() also takes the ancestors into account, so this is false as well while the table
    // itself is hidden or its window is not yet shown.
    return m_grid->isVisible();
}

QWidget *OverviewDayTable::buildTitleBar()
{
    m_titleBar = new QWidget(this);
    m_titleBar->setObjectName(QStringLiteral("overviewTableTitle"));
    m_titleBar->setFixedHeight(kTitleHeight);
    m_titleBar->setCursor(Qt::PointingHandCursor);
    // Without this the Window colour that updateTitle() puts in the palette would not be painted.
    m_titleBar->setAutoFillBackground(true);
    m_titleBar->installEventFilter(this);
    auto *row = new QHBoxLayout(m_titleBar);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(8);
    row->addWidget(OverviewWidgets::icon(OverviewIcons::Shape::Table, AppTheme::accent(), 18, m_titleBar));
    row->addWidget(OverviewWidgets::text(QStringLiteral("逐日交易明细"),
                                         AppTheme::font(AppTheme::TextStyle::BodyStrong),
                                         AppTheme::textColor(AppTheme::TextStyle::Body), m_titleBar));
    m_dayCount = OverviewWidgets::text(QString(), AppTheme::font(AppTheme::TextStyle::Caption),
                                       AppTheme::secondaryText(), m_titleBar);
    m_dayCount->setObjectName(QStringLiteral("overviewTableDayCount"));
    row->addWidget(m_dayCount);
    row->addWidget(OverviewWidgets::text(QStringLiteral("横向滚轮（触控板/shift+滚轮）"),
                                         OverviewWidgets::captionFont(), AppTheme::disabledText(), m_titleBar));
    row->addStretch(1);
    m_arrow = TextLabel::plain({}, m_titleBar);
    m_arrow->setObjectName(QStringLiteral("overviewTableArrow"));
    row->addWidget(m_arrow);
    return m_titleBar;
}

bool OverviewDayTable::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_titleBar && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // Only the model changes here; the press is then consumed and goes no further.
        m_model->toggleTableCollapse();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void OverviewDayTable::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    // Half a pixel inwards puts the 1-wide pen on pixel centres: at a width of 100 the line runs
    // from 0.5 to 99.5 and is not cut at the edge.
    outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.fillPath(outline, AppTheme::surface());
    painter.setPen(QPen(AppTheme::divider(), 1));
    painter.drawPath(outline);
}

void OverviewDayTable::rebuild()
{
    // Labels are taken before the data is moved away, in the same newest-first order as the grid's
    // lines, so line n means the same day on both sides.
    OverviewDayTableData data(m_model->items());
    QStringList labels;
    for (int day = 0; day < data.dayCount(); ++day)
        labels.append(data.dayLabel(day));
    m_dateColumn->setLabels(labels);
    m_grid->setData(std::move(data));
    refreshFolds();
}

void OverviewDayTable::refreshFolds()
{
    const bool collapsed = m_model->isTableCollapsed();
    m_body->setVisible(!collapsed);
    m_body->setCurrentIndex(m_grid->data().dayCount() == 0 ? 0 : 1);
    setSizePolicy(QSizePolicy::Preferred, collapsed ? QSizePolicy::Fixed : QSizePolicy::Expanding);
    // Folded, the limit is 42: the bar's 40 and the layout's margin of 1 above and below. Open,
    // the limit has to be lifted again, or the table would stay at that height.
    setMaximumHeight(collapsed ? kTitleHeight + 2 : QWIDGETSIZE_MAX);
    m_grid->refresh();
    updateTitle();
}

void OverviewDayTable::refreshConfirmations()
{
    // Just a repaint, with no new layout or title. It goes to the viewport because a scroll area's
    // contents are painted there, not on the area itself.
    m_grid->viewport()->update();
}

void OverviewDayTable::updateTitle()
{
    const bool collapsed = m_model->isTableCollapsed();
    m_dayCount->setText(QStringLiteral("共%1个交易日").arg(m_grid->data().dayCount()));
    m_arrow->setPixmap(
        OverviewIcons::pixmap(collapsed ? OverviewIcons::Shape::ChevronUp : OverviewIcons::Shape::ChevronDown,
                              AppTheme::secondaryText(), 18));
    QPalette palette = m_titleBar->palette();
    palette.setColor(QPalette::Window, collapsed ? AppTheme::subtleBackground() : AppTheme::surface());
    m_titleBar->setPalette(palette);
}
