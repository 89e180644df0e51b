#include "shared/widgets/elided_button.h"

#include "core/utils/peer_text.h"
#include "shared/widgets/button_text.h"
#include "shared/widgets/tool_tip_text.h"

#include <QEvent>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

namespace {

// Between an icon and the text, as Qt's styles place them.
constexpr int kElidedButtonIconGap = 4;

} // namespace

ElidedButton::ElidedButton(const QString &name, QWidget *parent) : QPushButton(parent)
{
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setName(name);
}

void ElidedButton::setName(const QString &name)
{
    m_name = name;
    m_bounded = PeerText::bounded(name);
    setToolTip(name.isEmpty() ? QString() : ToolTipText::plain(PeerText::bounded(name, ToolTipText::maxLength)));
    fit();
}

void ElidedButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    fit();
}

// A new font or style sheet changes the room and the text's width.
void ElidedButton::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fit();
}

// The text fills the room the style leaves inside the button's frame and padding, beside its icon.
void ElidedButton::fit()
{
    QStyleOptionButton option;
    initStyleOption(&option);
    int room = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).width();
    if (!icon().isNull())
        room -= iconSize().width() + kElidedButtonIconGap;
    const QString shown = fontMetrics().elidedText(m_bounded, Qt::ElideRight, std::max(room, 0));
    setText(ButtonText::plain(shown));
}
