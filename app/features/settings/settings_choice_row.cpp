/*
 * Draws a radio-style row by hand: paintEvent paints the ring, and a child widget to its right
 * holds the title and note. A click only emits QAbstractButton's clicked; the owner answers by
 * calling setChosen, which restyles the title and asks for the repaint.
 */
#include "features/settings/settings_choice_row.h"

#include "shared/theme/app_theme.h"
#include "features/settings/settings_rows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {

constexpr int kRing = 18;
constexpr int kTextStart = 34;

} // namespace

SettingsChoiceRow::SettingsChoiceRow(const QString &title, const QString &note, QWidget *parent)
    : QAbstractButton(parent)
    , m_text(SettingsRows::titleAndNote(title, note, false))
{
    setCursor(Qt::PointingHandCursor);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(kTextStart, 6, 0, 6);
    m_text->setParent(this);
    layout->addWidget(m_text);
}

void SettingsChoiceRow::setChosen(bool chosen)
{
    m_chosen = chosen;
    if (auto *title = m_text->findChild<QLabel *>(QStringLiteral("rowTitle"))) {
        QFont font = title->font();
        font.setWeight(chosen ? QFont::DemiBold : QFont::Normal);
        title->setFont(font);
    }
    update();
}

QSize SettingsChoiceRow::sizeHint() const
{
    return layout()->sizeHint();
}

void SettingsChoiceRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal pen = m_chosen ? 5 : 1.5;
    painter.setPen(QPen(m_chosen ? AppTheme::accent() : AppTheme::inactive(), pen));
    painter.setBrush(Qt::NoBrush);
    // The pen straddles the ellipse's edge, so half its width is taken off each side. The outer
    // diameter stays 18 in both states: 13 + 5 or 16.5 + 1.5.
    const qreal inset = pen / 2;
    const QRectF ring(inset, (height() - kRing) / 2.0 + inset, kRing - pen, kRing - pen);
    painter.drawEllipse(ring);
}
