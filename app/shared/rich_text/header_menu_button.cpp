/*
 * Shows the heading level of the selection on a label inside the button and sets a new one from a
 * popup menu. Both directions go through DiaryToolbar's static helpers: choose() sends a header
 * attribute by toggleAttr(), refresh() reads the level back by currentHeader(). Choosing does not
 * update the label itself; that takes a later refresh().
 */
#include "shared/rich_text/header_menu_button.h"

#include "shared/theme/app_theme.h"
#include "shared/rich_text/diary_toolbar.h"
#include "shared/rich_text/rich_text_controller.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>

HeaderMenuButton::HeaderMenuButton(RichTextController *controller, QWidget *parent)
    : QToolButton(parent),
      m_controller(controller),
      m_label(TextLabel::plain({}, this))
{
    setObjectName(QStringLiteral("headerMenuButton"));
    setToolTip(QStringLiteral("标题"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    // A press opens the menu at once; the button has no click action of its own.
    setPopupMode(QToolButton::InstantPopup);
    setFixedHeight(36);
    setMinimumWidth(48);
    QFont font = AppTheme::font(AppTheme::TextStyle::Caption);
    font.setWeight(QFont::DemiBold);
    m_label->setFont(font);
    m_label->setAlignment(Qt::AlignCenter);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->addWidget(m_label);

    auto *menu = new QMenu(this);
    const QStringList entries{QStringLiteral("正文"), QStringLiteral("标题 H1"), QStringLiteral("标题 H2"),
                              QStringLiteral("标题 H3")};
    // The place in the list is the level itself, from 0 for "正文" to 3 for "标题 H3", so reordering
    // the entries would change what they apply.
    for (int level = 0; level < entries.size(); ++level)
        menu->addAction(entries.at(level), this, [this, level] { choose(level); });
    setMenu(menu);
    refresh();
}

QString HeaderMenuButton::label() const
{
    return m_label->text();
}

void HeaderMenuButton::choose(int level)
{
    // Level 0 becomes a header attribute with a null value, which takes the heading off.
    if (m_controller)
        DiaryToolbar::toggleAttr(m_controller, RichTextAttribute::header(level));
}

void HeaderMenuButton::refresh()
{
    // A controller that is gone is shown like a text without a heading.
    const std::optional<int> level = m_controller ? DiaryToolbar::currentHeader(m_controller) : std::nullopt;
    m_isActive = level.has_value();
    // The number comes from the document, not from the menu, so a stored level of 5 reads "H5 ▾".
    m_label->setText(level ? QStringLiteral("H%1 ▾").arg(*level) : QStringLiteral("H ▾"));
    m_label->setToolTip(level ? QStringLiteral("H%1").arg(*level) : QStringLiteral("正文"));
    const QColor ink = m_isActive ? AppTheme::toolActive() : AppTheme::secondaryText();
    m_label->setStyleSheet(QStringLiteral("color: %1;").arg(ink.name()));
    // The label already ends in an arrow, so the indicator that the style would draw for a menu is
    // hidden.
    setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 6px; background: %1; }"
                                 " QToolButton::menu-indicator { image: none; width: 0; }"
                                 " QToolButton:hover { background: %2; }")
                      .arg(m_isActive ? AppTheme::toolActiveBackground().name() : QStringLiteral("transparent"),
                           m_isActive ? AppTheme::toolActiveBackground().name()
                                      : AppTheme::hoverBackground().name()));
}
