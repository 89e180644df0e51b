/*
 * Builds a flat button for each label on a rounded track and styles them all from the selected
 * index. A click only emits tapped with the segment's index; the look changes when the owner
 * answers with setSelected, which runs restyle.
 */
#include "shared/widgets/segmented_toggle.h"

#include "shared/theme/app_theme.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QPushButton>

SegmentedToggle::SegmentedToggle(const QStringList &labels, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SegmentedToggle"));
    // A QWidget subclass paints the background of its style sheet only with this attribute set.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#SegmentedToggle { background: %1; border-radius: 8px; }")
                      .arg(AppTheme::subtleBackground().darker(104).name()));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(2);
    for (const QString &label : labels) {
        auto *segment = new QPushButton(label, this);
        segment->setCursor(Qt::PointingHandCursor);
        segment->setFont(AppTheme::font(AppTheme::TextStyle::Caption));
        // A tap leaves the keyboard focus where it was.
        segment->setFocusPolicy(Qt::NoFocus);
        // Read before the append below, so the size is this segment's own index: 0 for the first,
        // 1 for the second. The lambda keeps its own copy.
        const int index = int(m_segments.size());
        connect(segment, &QPushButton::clicked, this, [this, index] { emit tapped(index); });
        layout->addWidget(segment);
        m_segments.append(segment);
    }
    restyle();
}

void SegmentedToggle::setSelected(int index)
{
    // An index out of range is ignored rather than clamped: with three segments, -1 and 3 change
    // nothing. The index already selected returns early too, which spares rebuilding every style
    // sheet.
    if (index == m_selected || index < 0 || index >= count())
        return;
    m_selected = index;
    restyle();
}

void SegmentedToggle::restyle()
{
    for (int index = 0; index < count(); ++index) {
        QPushButton *segment = m_segments.at(index);
        const bool selected = index == m_selected;
        segment->setStyleSheet(
            selected ? QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 6px;"
                                      " padding: 4px 12px; }")
                           .arg(AppTheme::accent().name(), AppTheme::onAccent().name())
                     : QStringLiteral("QPushButton { background: transparent; color: %1; border: none;"
                                      " border-radius: 6px; padding: 4px 12px; }"
                                      " QPushButton:hover { color: %2; }")
                           .arg(AppTheme::textColor(AppTheme::TextStyle::Body).name(), AppTheme::accent().name()));
        if (!selected) {
            // Setting null deletes the shadow of a segment that was selected until now.
            segment->setGraphicsEffect(nullptr);
            continue;
        }
        // Made anew at each restyle, since a widget owns its effect and deletes the old one when
        // another is set.
        auto *raised = new QGraphicsDropShadowEffect(segment);
        raised->setBlurRadius(6);
        raised->setOffset(0, 1);
        raised->setColor(QColor(0, 0, 0, 60));
        segment->setGraphicsEffect(raised);
    }
}
