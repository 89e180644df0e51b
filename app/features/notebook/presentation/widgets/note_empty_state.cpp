/*
 * Builds a fixed panel of an icon, a title and a hint in its constructor; it has no state to
 * update and sends no signals.
 */
#include "features/notebook/presentation/widgets/note_empty_state.h"

#include "shared/theme/app_theme.h"
#include "features/notebook/presentation/widgets/notebook_icons.h"
#include "shared/widgets/text_label.h"

#include <QLabel>
#include <QVBoxLayout>

NoteEmptyState::NoteEmptyState(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("noteEmptyState"));
    // Needed for the style sheet's background to be painted, since this is a subclass of QWidget.
    // The selector by object name keeps that background from the labels inside.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#noteEmptyState { background: %1; }").arg(AppTheme::subtleBackground().name()));
    auto *icon = TextLabel::plain();
    icon->setPixmap(NotebookIcons::pixmap(NotebookIcons::Shape::Book, AppTheme::disabledText(), 64));
    auto *title = TextLabel::plain(QStringLiteral("选择一篇笔记开始阅读"));
    title->setFont(AppTheme::font(AppTheme::TextStyle::Subtitle));
    title->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::textColor(AppTheme::TextStyle::Body).name()));
    auto *hint = TextLabel::plain(QStringLiteral("从左侧列表或日历中选择，或新建一篇笔记"));
    hint->setFont(AppTheme::font(AppTheme::TextStyle::Caption));
    hint->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::secondaryText().name()));
    auto *layout = new QVBoxLayout(this);
    // This stretch and the equal one at the end share the spare height, which holds the icon and
    // both texts at the middle however tall the panel is.
    layout->addStretch();
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    layout->addSpacing(12);
    layout->addWidget(title, 0, Qt::AlignHCenter);
    layout->addSpacing(4);
    layout->addWidget(hint, 0, Qt::AlignHCenter);
    layout->addStretch();
}
