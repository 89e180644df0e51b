/*
 * Lays out a page's title bar: a back button, the title and a row of actions, in a grid whose
 * columns depend on where the title goes. The back button's visibility is worked out anew when the
 * bar is shown or its leading mode is set. Back and close clicks both end in popPage, which looks
 * up the navigator at that moment.
 */
#include "shared/widgets/page_app_bar.h"

#include "shared/theme/app_theme.h"
#include "shared/navigation/navigator.h"
#include "shared/widgets/page_icons.h"
#include "shared/widgets/text_label.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace {

constexpr int kHeight = 56;

// The button has no parent yet; the layout it is added to hands it to the bar. With no text on it,
// the tool tip also serves as its accessible name.
QToolButton *iconButton(PageIcons::Shape shape, const QString &name, const QString &toolTip)
{
    auto *button = new QToolButton;
    button->setObjectName(name);
    button->setIcon(PageIcons::icon(shape, AppTheme::textColor(AppTheme::TextStyle::Body), 22));
    button->setIconSize(QSize(22, 22));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(toolTip);
    button->setAccessibleName(toolTip);
    return button;
}

} // namespace

PageAppBar::PageAppBar(const QString &title, TitlePlacement placement, QWidget *parent)
    : QWidget(parent),
      m_title(TextLabel::plain(title)),
      m_back(iconButton(PageIcons::Shape::Back, QStringLiteral("appBarBack"), QStringLiteral("返回"))),
      m_actions(new QHBoxLayout)
{
    setObjectName(QStringLiteral("pageAppBar"));
    // Without this attribute a QWidget subclass does not paint a style sheet's background. The
    // sheet selects by object name, so the bar's children don't take on its border.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#pageAppBar { background: %1; border-bottom: 1px solid %2; }")
                      .arg(AppTheme::css(AppTheme::surface()), AppTheme::css(AppTheme::divider())));
    setFixedHeight(kHeight);

    m_title->setObjectName(QStringLiteral("appBarTitle"));
    m_title->setFont(AppTheme::font(AppTheme::TextStyle::Title));
    m_title->setTextFormat(Qt::PlainText);
    connect(m_back, &QToolButton::clicked, this, &PageAppBar::popPage);
    m_back->hide();

    m_actions->setContentsMargins(0, 0, 0, 0);
    m_actions->setSpacing(8);
    auto *leading = new QHBoxLayout;
    leading->setContentsMargins(0, 0, 0, 0);
    leading->setSpacing(4);
    leading->addWidget(m_back);

    // Equal side columns keep a centred title in the middle whatever the sides hold.
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(12, 0, 16, 0);
    layout->setHorizontalSpacing(8);
    // With both sides filled, a 400-pixel bar loses 28 to margins, 16 to spacing and, say, 100 to
    // the title; the remaining 256 gives each side 128, if its contents fit.
    if (placement == TitlePlacement::Centre) {
        m_title->setAlignment(Qt::AlignCenter);
        leading->addStretch(1);
        layout->addLayout(leading, 0, 0);
        layout->addWidget(m_title, 0, 1);
        layout->addLayout(m_actions, 0, 2, Qt::AlignRight);
        layout->setColumnStretch(0, 1);
        layout->setColumnStretch(2, 1);
    } else {
        leading->addWidget(m_title);
        layout->addLayout(leading, 0, 0);
        layout->addLayout(m_actions, 0, 1, Qt::AlignRight);
        // The first column takes the spare width, which pushes the actions to the right edge.
        layout->setColumnStretch(0, 1);
    }
}

void PageAppBar::setTitle(const QString &title)
{
    m_title->setText(title);
}

QString PageAppBar::title() const
{
    return m_title->text();
}

void PageAppBar::setLeading(Leading leading)
{
    m_leading = leading;
    updateBack();
}

void PageAppBar::addAction(QWidget *action)
{
    m_actions->addWidget(action);
}

QToolButton *PageAppBar::addCloseButton()
{
    auto *close = iconButton(PageIcons::Shape::Close, QStringLiteral("appBarClose"), QStringLiteral("关闭"));
    connect(close, &QToolButton::clicked, this, &PageAppBar::popPage);
    m_actions->addWidget(close);
    return close;
}

void PageAppBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // In automatic mode the answer depends on the navigator around the bar, so it is asked again
    // at each show; a page pushed or popped while the bar stays visible does not update it here.
    updateBack();
}

void PageAppBar::updateBack()
{
    bool shown = m_leading == Leading::Back;
    if (m_leading == Leading::Automatic) {
        const Navigator *navigator = Navigator::of(this);
        shown = navigator && navigator->canPop();
    }
    m_back->setVisible(shown);
}

void PageAppBar::popPage()
{
    if (Navigator *navigator = Navigator::of(this))
        navigator->pop();
}
