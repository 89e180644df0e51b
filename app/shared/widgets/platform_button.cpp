#include "shared/widgets/platform_button.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/spinner.h"

#include <QPainter>
#include <QStyleOptionFocusRect>

#include <algorithm>

namespace {

// Between the icon and the label: a button's size leaves 4 px, as Qt's own buttons do, of which the label
// takes the last 2 (where the style-sheet look of earlier versions drew it).
constexpr int kIconSpacing = 4;
constexpr int kLabelGapAfterIcon = 2;

// A dialog's main action: its inner space and least size.
constexpr QMargins kDialogActionPadding{16, 4, 16, 4};
constexpr QSize kDialogActionLeast{88, 32};

} // namespace

PlatformButton::PlatformButton(const QString &text, std::function<void()> onPressed, bool isPrimary,
                               ButtonSize size, QWidget *parent)
    : QPushButton(text, parent), m_isPrimary(isPrimary), m_ink(AppTheme::accent()), m_size(size)
{
    setCursor(Qt::PointingHandCursor);
    setIconSize(QSize(14, 14));
    setFont(AppTheme::font(AppTheme::TextStyle::Body));
    connect(this, &QPushButton::clicked, this, [this] {
        if (m_onPressed)
            m_onPressed();
    });
    setOnPressed(std::move(onPressed));
    // Its hover background follows the pointer.
    setAttribute(Qt::WA_Hover);
}

PlatformButton *PlatformButton::dialogAction(const QString &text, std::function<void()> onPressed, QWidget *parent)
{
    auto *button = new PlatformButton(text, std::move(onPressed), true, ButtonSize::medium, parent);
    button->m_dialogAction = true;
    button->setFont(AppTheme::font(AppTheme::TextStyle::BodyStrong));
    button->setMinimumSize(kDialogActionLeast);
    // Enter presses the button that has the keys, never this one for a field's Enter.
    button->setAutoDefault(false);
    return button;
}

void PlatformButton::setOnPressed(std::function<void()> onPressed)
{
    m_onPressed = std::move(onPressed);
    setEnabled(m_onPressed && !m_busy);
}

void PlatformButton::setBusy(bool busy)
{
    m_busy = busy;
    if (busy && !m_ring) {
        m_ring = new Spinner(this, m_ringDiameter);
        QPalette palette = m_ring->palette();
        palette.setColor(QPalette::Highlight, AppTheme::onAccent());
        m_ring->setPalette(palette);
        m_ring->setAttribute(Qt::WA_TransparentForMouseEvents);
        placeRing();
    }
    if (m_ring)
        m_ring->setVisible(busy);
    setEnabled(m_onPressed && !busy);
    update();
}

void PlatformButton::setRingDiameter(int diameter)
{
    m_ringDiameter = diameter;
    delete m_ring;
    m_ring = nullptr;
    if (m_busy)
        setBusy(true);
}

void PlatformButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    placeRing();
}

void PlatformButton::placeRing()
{
    if (m_ring)
        m_ring->move((width() - m_ring->width()) / 2, (height() - m_ring->height()) / 2);
}

QMargins PlatformButton::padding() const
{
    return m_dialogAction ? kDialogActionPadding : buttonPadding(m_size);
}

// Painted here rather than by a style sheet: a style sheet of its own gives every button a style-sheet
// style that parses and matches its rules when the button is polished and again on every paint, which made
// the buttons of the main screen a noticeable part of the start. The look is the one such a sheet gave: a
// 1 px border in the accent colour inside the inner space (so a button is its label plus twice the
// padding, whatever its look), square corners, the label and an optional 14 px icon centred.
void PlatformButton::setInk(const QColor &ink)
{
    m_ink = ink;
    update();
}

QSize PlatformButton::sizeHint() const
{
    ensurePolished();
    const QString label = text().isEmpty() ? QStringLiteral("XXXX") : text();
    QSize content = fontMetrics().size(Qt::TextShowMnemonic, label);
    if (!icon().isNull()) {
        content.rwidth() += iconSize().width() + kIconSpacing;
        content.setHeight(std::max(content.height(), iconSize().height()));
    }
    return content.grownBy(padding());
}

QSize PlatformButton::minimumSizeHint() const
{
    return sizeHint();
}

void PlatformButton::paintEvent(QPaintEvent *)
{
    QColor border = m_ink;
    QColor background = m_isPrimary ? m_ink : AppTheme::surface();
    QColor label = m_isPrimary ? AppTheme::onAccent() : m_ink;
    if (!isEnabled() && m_dialogAction) {
        // A dialog's action taking no click (while it waits, say): a faded fill under the same white label.
        border = m_ink.lighter(140);
        background = border;
    } else if (!isEnabled()) {
        border = AppTheme::disabledBackground();
        background = border;
        label = AppTheme::disabledText();
    } else if (underMouse()) {
        background = m_isPrimary ? m_ink.darker(110) : AppTheme::hoverBackground();
    }
    QPainter painter(this);
    painter.fillRect(rect(), background);
    painter.setPen(border);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (m_busy)
        return;

    const QRect inner = rect().marginsRemoved(padding());
    QRect textArea = inner;
    int flags = Qt::AlignVCenter | Qt::TextShowMnemonic;
    if (icon().isNull()) {
        flags |= Qt::AlignHCenter;
    } else {
        const QPixmap pixmap = icon().pixmap(iconSize(), devicePixelRatio(),
                                             isEnabled() ? QIcon::Normal : QIcon::Disabled);
        const QSize shown = pixmap.deviceIndependentSize().toSize();
        int width = shown.width();
        if (!text().isEmpty())
            width += fontMetrics().boundingRect(inner, flags, text()).width() + kIconSpacing;
        const QRect iconArea(inner.x() + (inner.width() - width) / 2, inner.y() + (inner.height() - shown.height()) / 2,
                             shown.width(), shown.height());
        painter.drawPixmap(iconArea, pixmap);
        flags |= Qt::AlignLeft;
        textArea.setLeft(iconArea.right() + 1 + kLabelGapAfterIcon);
    }
    painter.setPen(label);
    painter.drawText(textArea, flags, text());
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}
