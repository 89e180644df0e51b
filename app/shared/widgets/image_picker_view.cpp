/*
 * Stacks a drop area of fixed height, holding icon, text and hint, above a message widget from the
 * caller, and passes the area's clicks and drops on as its own signals. Content and colours change
 * separately: showContent swaps icon and texts at once, while paintFrame draws border and ground
 * for a highlight between 0 and 1. A hover change runs both, the highlight either jumping to its
 * end or fading there.
 */
#include "shared/widgets/image_picker_view.h"

#include "shared/widgets/file_drop_area.h"
#include "shared/widgets/text_label.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

constexpr int kPickerAreaHeight = 280;
constexpr int kPickerSpacing = 10;

// `share` of the way from `from` to `to`; the ends exactly.
QColor pickerBlend(const QColor &from, const QColor &to, qreal share)
{
    if (share <= 0)
        return from;
    if (share >= 1)
        return to;
    // Each channel moves in proportion: red from 0.2 to 0.6 at a share of 0.25 gives 0.3. Alpha is
    // not blended, so colours between the ends are opaque.
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * share,
                            from.greenF() + (to.greenF() - from.greenF()) * share,
                            from.blueF() + (to.blueF() - from.blueF()) * share);
}

QLabel *centred(QLabel *label)
{
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

ImagePickerView::ImagePickerView(Look look, QWidget *message, QWidget *parent)
    : QWidget(parent),
      m_look(std::move(look))
{
    // Created without a parent; adding it to this widget's layout below makes it a child.
    m_area = new FileDropArea;
    m_area->setObjectName(QStringLiteral("imageDropArea"));
    m_area->setFixedHeight(kPickerAreaHeight);
    m_icon = centred(TextLabel::plain());
    m_text = centred(TextLabel::create(QString(), m_look.textStyle));
    m_text->setObjectName(QStringLiteral("dropText"));
    // An invalid hint colour means the look gives none, and the hint is made without one.
    m_hint = centred(m_look.hintColour.isValid()
                         ? TextLabel::coloured(m_look.hint, AppTheme::TextStyle::Caption, m_look.hintColour)
                         : TextLabel::create(m_look.hint, AppTheme::TextStyle::Caption));
    auto *area = new QVBoxLayout(m_area);
    area->setSpacing(kPickerSpacing);
    area->addStretch();
    area->addWidget(m_icon);
    area->addWidget(m_text);
    area->addWidget(m_hint);
    area->addStretch();
    connect(m_area, &FileDropArea::clicked, this, &ImagePickerView::clicked);
    connect(m_area, &FileDropArea::hoverChanged, this, &ImagePickerView::showHover);
    connect(m_area, &FileDropArea::dropped, this, &ImagePickerView::dropped);

    // The animation is made only for a positive fade time; without it showHover paints the end
    // state directly.
    if (m_look.fadeMsecs > 0) {
        m_fade = new QVariantAnimation(this);
        m_fade->setDuration(m_look.fadeMsecs);
        connect(m_fade, &QVariantAnimation::valueChanged, this,
                [this](const QVariant &value) { paintFrame(value.toReal()); });
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kPickerSpacing);
    layout->addWidget(m_area);
    layout->addWidget(message);
    layout->addStretch();
    // The resting state is set directly rather than through showHover, so no fade runs when the
    // view is created.
    showContent(false);
    paintFrame(0);
}

void ImagePickerView::showContent(bool hovering)
{
    m_icon->setPixmap(hovering ? m_look.hoverIcon : m_look.icon);
    m_text->setText(hovering ? m_look.hoverText : m_look.text);
    m_hint->setVisible(!hovering || m_look.hintWhileHovering);
}

void ImagePickerView::showHover(bool hovering)
{
    showContent(hovering);
    if (!m_fade) {
        paintFrame(hovering ? 1 : 0);
        return;
    }
    // A fade under way turns back from where it is.
    const QVariant now = m_fade->currentValue();
    m_fade->stop();
    // Leaving when the highlight has reached 0.4 fades from 0.4 to 0, over the full duration.
    // Before any fade there is no current value, and the opposite end is the start.
    m_fade->setStartValue(now.isValid() ? now.toReal() : (hovering ? 0.0 : 1.0));
    m_fade->setEndValue(hovering ? 1.0 : 0.0);
    m_fade->start();
}

void ImagePickerView::paintFrame(qreal highlight)
{
    const QColor border = pickerBlend(AppTheme::border(), AppTheme::accent(), highlight);
    const QColor ground = pickerBlend(AppTheme::subtleBackground(), m_look.hoverGround, highlight);
    // The border changes from 1 to 2 pixels only past the halfway point; exactly 0.5 still gives
    // 1. The selector by object name keeps the labels inside from taking on the border and ground.
    m_area->setStyleSheet(
        QStringLiteral("#imageDropArea { border: %1px %2 %3; border-radius: %4px; background: %5; }")
            .arg(highlight > 0.5 ? 2 : 1)
            .arg(m_look.dashed ? QStringLiteral("dashed") : QStringLiteral("solid"), AppTheme::css(border))
            .arg(m_look.radius)
            .arg(AppTheme::css(ground)));
}
