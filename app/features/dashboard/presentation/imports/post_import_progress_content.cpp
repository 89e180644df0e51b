/*
 * Draws the progress of the work after an import in two forms, a full card with a step list and a
 * small floating strip, both pages of one stack. The controller holds the state; its changed()
 * signal leads to refresh(), which reads the state again and updates both forms, whichever is
 * shown. Clicks go the other way: the two mode buttons call the functions given to the
 * constructor, while the switch itself happens in setMinimized(), and the done button calls
 * complete() on the controller.
 */
#include "features/dashboard/presentation/imports/post_import_progress_content.h"

#include "shared/theme/app_theme.h"
#include "app_simple/widgets/import_icons.h"
#include "features/dashboard/presentation/imports/post_import_progress_controller.h"
#include "shared/widgets/platform_button.h"
#include "shared/widgets/spinner.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

using Status = PostImportProgressController::StepStatus;
using Shape = ImportIcons::Shape;

constexpr int kProgressIconSize = 18;

QPixmap statusIcon(Status status)
{
    switch (status) {
    case Status::done:
        return ImportIcons::pixmap(Shape::CheckCircle, AppTheme::success(), kProgressIconSize);
    case Status::error:
        return ImportIcons::pixmap(Shape::Error, AppTheme::errorRed(), kProgressIconSize);
    // Covers pending steps; a running one would land here too, but refreshStep() shows the spinner
    // for it and asks for no icon.
    default:
        return ImportIcons::pixmap(Shape::EmptyCircle, AppTheme::inactive(), kProgressIconSize);
    }
}

QColor labelColor(Status status)
{
    if (status == Status::pending)
        return AppTheme::disabledText();
    if (status == Status::error)
        return AppTheme::errorRed();
    // Running and done steps share the normal text colour; the spinner or icon tells them apart.
    return AppTheme::textColor(AppTheme::TextStyle::Body);
}

} // namespace

PostImportProgressContent::PostImportProgressContent(PostImportProgressController *controller,
                                                     std::function<void()> onMinimize,
                                                     std::function<void()> onExpand, QWidget *parent)
    : QWidget(parent),
      m_controller(controller),
      m_onMinimize(std::move(onMinimize)),
      m_onExpand(std::move(onExpand))
{
    setObjectName(QStringLiteral("postImportProgressContent"));
    // Both forms must exist before the first refresh(), which writes to the labels and bars of
    // each.
    m_modes = new QStackedWidget(this);
    m_card = buildCard();
    m_floating = buildFloating();
    m_modes->addWidget(m_card);
    m_modes->addWidget(m_floating);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_modes);
    connect(controller, &PostImportProgressController::changed, this, &PostImportProgressContent::refresh);
    // Shows the controller's present state at once, without waiting for the next changed().
    refresh();
}

void PostImportProgressContent::setMinimized(bool minimized)
{
    m_minimized = minimized;
    m_modes->setCurrentWidget(minimized ? m_floating : m_card);
    refresh();
}

int PostImportProgressContent::preferredHeight() const
{
    // The page is asked directly because a stacked widget's own hint is the largest of its pages,
    // which would give the small strip the height of the card.
    QWidget *shown = m_minimized ? m_floating : m_card;
    return shown->sizeHint().height();
}

QWidget *PostImportProgressContent::buildCard()
{
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("progressCard"));
    card->setStyleSheet(QStringLiteral("#progressCard { background: %1; border-radius: 10px; }")
                            .arg(AppTheme::css(AppTheme::surface())));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(20, 18, 20, 18);
    layout->setSpacing(14);
    layout->addWidget(buildHeader());
    m_cardBar = buildBar(QStringLiteral("progressBar"));
    layout->addWidget(m_cardBar);
    layout->addWidget(buildStepList());
    // Kept as a member because refresh() hides it until the run has finished; a hidden widget
    // takes no room in the layout, so the card's preferred height grows when the button appears.
    m_footer = buildFooter();
    layout->addWidget(m_footer);
    return card;
}

QWidget *PostImportProgressContent::buildHeader()
{
    auto *header = new QWidget;
    auto *layout = new QHBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    m_headerIcon = TextLabel::plain();
    m_headerIcon->setObjectName(QStringLiteral("progressHeaderIcon"));
    m_title = TextLabel::create(QString(), AppTheme::TextStyle::Subtitle);
    m_title->setObjectName(QStringLiteral("progressTitle"));
    m_minimizeChip = new QPushButton(QStringLiteral("后台运行"));
    m_minimizeChip->setObjectName(QStringLiteral("minimizeChip"));
    m_minimizeChip->setCursor(Qt::PointingHandCursor);
    m_minimizeChip->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: %2; border: none;"
                       " border-radius: 10px; padding: 3px 10px; font-size: %3px; }")
            .arg(AppTheme::css(AppTheme::secondaryText()), AppTheme::css(AppTheme::subtleBackground()))
            .arg(AppTheme::pixelSize(AppTheme::TextStyle::Caption)));
    // An empty function is allowed: the click then does nothing.
    connect(m_minimizeChip, &QPushButton::clicked, this, [this] {
        if (m_onMinimize)
            m_onMinimize();
    });
    layout->addWidget(m_headerIcon);
    layout->addWidget(m_title, 1);
    layout->addWidget(m_minimizeChip);
    return header;
}

QWidget *PostImportProgressContent::buildStepList()
{
    auto *list = new QWidget;
    auto *layout = new QVBoxLayout(list);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // Each row gets both an icon and a spinner; refreshStep() shows one and hides the other, so no
    // widget is made or removed during the run.
    for (int step = 0; step < PostImportProgressController::stepCount; ++step) {
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("progressStep"));
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(10);
        StepRow parts;
        parts.icon = TextLabel::plain();
        parts.icon->setObjectName(QStringLiteral("stepIcon"));
        parts.icon->setFixedSize(kProgressIconSize, kProgressIconSize);
        parts.spinner = new Spinner(row, 14);
        parts.spinner->setObjectName(QStringLiteral("stepSpinner"));
        // The same fixed size as the icon keeps the label from shifting when the two swap.
        parts.spinner->setFixedSize(kProgressIconSize, kProgressIconSize);
        parts.label = TextLabel::create(PostImportProgressController::label(step), AppTheme::TextStyle::Body);
        parts.label->setObjectName(QStringLiteral("stepLabel"));
        parts.running = TextLabel::coloured(QStringLiteral("..."), AppTheme::TextStyle::BodyStrong,
                                            AppTheme::accent());
        parts.running->setObjectName(QStringLiteral("stepRunning"));
        rowLayout->addWidget(parts.icon);
        rowLayout->addWidget(parts.spinner);
        rowLayout->addWidget(parts.label);
        rowLayout->addWidget(parts.running);
        rowLayout->addStretch();
        layout->addWidget(row);
        // Appended in step order, because refreshStep() finds a row by using the step number as
        // its index.
        m_steps.append(parts);
    }
    return list;
}

QWidget *PostImportProgressContent::buildFooter()
{
    auto *footer = new QWidget;
    auto *layout = new QHBoxLayout(footer);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    auto *done = new PlatformButton(QStringLiteral("完成"), [this] {
        if (m_controller)
            m_controller->complete();
    }, true, ButtonSize::small);
    done->setObjectName(QStringLiteral("progressDoneButton"));
    layout->addWidget(done);
    return footer;
}

QWidget *PostImportProgressContent::buildFloating()
{
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("progressFloating"));
    card->setStyleSheet(QStringLiteral("#progressFloating { background: %1; border-radius: 10px; }")
                            .arg(AppTheme::css(AppTheme::surface())));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(14, 10, 10, 12);
    layout->setSpacing(8);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    auto *icon = TextLabel::plain();
    icon->setPixmap(ImportIcons::pixmap(Shape::Sync, AppTheme::accent(), 16));
    m_floatingText = TextLabel::create(QString(), AppTheme::TextStyle::Body);
    m_floatingText->setObjectName(QStringLiteral("floatingStep"));
    // Lets the strip be narrower than the text; a label would otherwise claim at least the width
    // of its whole line.
    m_floatingText->setMinimumWidth(1);
    auto *expand = new QPushButton;
    expand->setObjectName(QStringLiteral("expandButton"));
    expand->setFlat(true);
    expand->setCursor(Qt::PointingHandCursor);
    expand->setFixedSize(24, 24);
    expand->setIcon(QIcon(ImportIcons::pixmap(Shape::FullScreen, AppTheme::secondaryText(), 16)));
    connect(expand, &QPushButton::clicked, this, [this] {
        if (m_onExpand)
            m_onExpand();
    });
    row->addWidget(icon);
    row->addWidget(m_floatingText, 1);
    row->addWidget(expand);
    layout->addLayout(row);
    // A second bar is needed since a widget can sit in only one place; refresh() gives both the
    // same value and colour.
    m_floatingBar = buildBar(QStringLiteral("floatingBar"));
    layout->addWidget(m_floatingBar);
    return card;
}

QProgressBar *PostImportProgressContent::buildBar(const QString &objectName)
{
    auto *bar = new QProgressBar;
    bar->setObjectName(objectName);
    // One unit per step, so a count of steps can be set as the value unchanged.
    bar->setRange(0, PostImportProgressController::stepCount);
    bar->setTextVisible(false);
    bar->setFixedHeight(6);
    return bar;
}

void PostImportProgressContent::refresh()
{
    // Without a controller the last drawn state stays.
    if (!m_controller)
        return;
    const bool finished = m_controller->isFinished();
    // Failures count for the header only after the finish; a step that fails midway already shows
    // red in the list while the header still says the work is running.
    const bool partly = finished && m_controller->hasFailures();
    if (!finished)
        m_headerIcon->setPixmap(ImportIcons::pixmap(Shape::Sync, AppTheme::accent(), 22));
    else if (partly)
        m_headerIcon->setPixmap(ImportIcons::pixmap(Shape::Warning, AppTheme::caution(), 22));
    else
        m_headerIcon->setPixmap(ImportIcons::pixmap(Shape::CheckCircle, AppTheme::success(), 22));
    if (!finished)
        m_title->setText(QStringLiteral("正在计算数据..."));
    else
        m_title->setText(partly ? QStringLiteral("数据计算完成（部分失败）") : QStringLiteral("数据计算完成"));
    // Chip and footer exclude each other: the chip is there only while the work runs, the done
    // button only afterwards.
    m_minimizeChip->setVisible(!finished);
    m_footer->setVisible(finished);
    refreshBar(m_cardBar);
    refreshBar(m_floatingBar);
    for (int step = 0; step < PostImportProgressController::stepCount; ++step)
        refreshStep(step);

    const QString text = PostImportProgressController::label(m_controller->currentStep()) + QStringLiteral("...");
    // 80 is what the rest of the strip's row takes: margins of 14 and 10, the icon's 16, two gaps
    // of 8 and the button's 24. A floatingWidth of 300 leaves 220 for the text, while one of 90
    // gives 20 instead of 10. A change to the row in buildFloating() has to be followed here.
    const int room = std::max(20, floatingWidth - 80);
    m_floatingText->setText(m_floatingText->fontMetrics().elidedText(text, Qt::ElideRight, room));
    m_floatingText->setToolTip(text);
}

// While running the bar counts the steps done; once finished it is full, green only when nothing failed.
void PostImportProgressContent::refreshBar(QProgressBar *bar)
{
    const bool finished = m_controller->isFinished();
    QColor color = AppTheme::accent();
    if (finished)
        color = m_controller->hasFailures() ? AppTheme::caution() : AppTheme::success();
    // At the end the full count is set outright, whatever doneCount() returns.
    bar->setValue(finished ? PostImportProgressController::stepCount : m_controller->doneCount());
    bar->setProperty("barColor", color.name());
    // The style sheet is set anew at each refresh, since the chunk colour is part of its text.
    bar->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 3px; }"
                                      " QProgressBar::chunk { background: %2; border-radius: 3px; }")
                           .arg(AppTheme::css(AppTheme::divider()), AppTheme::css(color)));
}

void PostImportProgressContent::refreshStep(int step)
{
    // The step must lie between 0 and stepCount - 1, the range for which buildStepList() made
    // rows.
    const Status status = m_controller->status(step);
    const StepRow &row = m_steps.at(step);
    const bool running = status == Status::inProgress;
    row.spinner->setVisible(running);
    row.icon->setVisible(!running);
    // A running step keeps its old pixmap, hidden while the spinner shows, until its status
    // changes again.
    if (!running)
        row.icon->setPixmap(statusIcon(status));
    row.icon->setProperty("status", int(status));
    row.label->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::css(labelColor(status))));
    row.running->setVisible(running);
}
