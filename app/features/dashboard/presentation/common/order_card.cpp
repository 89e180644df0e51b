/*
 * Lays out one card as a row of handle, two text lines and place label. The card does not do the
 * dragging or track its own position: it exposes the handle for the list that moves cards, and its
 * owner tells it its number through setPlace after each change of order.
 */
#include "features/dashboard/presentation/common/order_card.h"

#include "core/utils/peer_text.h"
#include "shared/theme/app_theme.h"
#include "features/dashboard/presentation/common/dashboard_icons.h"
#include "shared/widgets/elided_label.h"
#include "shared/widgets/text_label.h"
#include "shared/widgets/tool_tip_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kHandleSize = 20;

// Changes a copy of the label's own palette, so the other colour roles stay as they were;
// WindowText is the role a QLabel draws its text with.
void dress(QLabel *label, AppTheme::TextStyle style, QFont::Weight weight, const QColor &colour)
{
    QFont font = AppTheme::font(style);
    font.setWeight(weight);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

// A line of the card's middle: a name from the server may be long, or read from the right; the line takes
// the width the handle and the place leave it, cut with "…", and shows whole in its tooltip.
QLabel *line(const QString &content, AppTheme::TextStyle style, QFont::Weight weight, const QColor &colour)
{
    // The text is bounded before the label gets it, so the label never holds more than the
    // tooltip's maximum length.
    auto *label = new ElidedLabel(PeerText::bounded(content, ToolTipText::maxLength));
    dress(label, style, weight, colour);
    return label;
}

} // namespace

OrderCard::OrderCard(const QString &title, const QString &subtitle, QWidget *parent)
    : QFrame(parent),
      m_handle(TextLabel::plain()),
      m_place(TextLabel::plain())
{
    // The style sheet below selects by this name. A rule for QFrame would also reach the labels
    // inside, since QLabel derives from QFrame, and give each of them a border.
    setObjectName(QStringLiteral("orderCard"));
    setStyleSheet(QStringLiteral("#orderCard { background: %1; border: 1px solid %2; border-radius: 8px; }")
                      .arg(AppTheme::surface().name(), AppTheme::divider().name()));
    m_handle->setObjectName(QStringLiteral("dragHandle"));
    m_handle->setPixmap(
        DashboardIcons::pixmap(DashboardIcons::Shape::DragHandle, AppTheme::secondaryText(), kHandleSize));
    // The label is 28 x 28 around a 20 pixel icon, so the area that can be grabbed reaches 4
    // pixels beyond the dots on each side.
    m_handle->setFixedSize(kHandleSize + 8, kHandleSize + 8);
    m_handle->setAlignment(Qt::AlignCenter);
    dress(m_place, AppTheme::TextStyle::Caption, QFont::Normal, AppTheme::disabledText());

    auto *lines = new QVBoxLayout;
    lines->setSpacing(2);
    QLabel *titleLabel = line(title, AppTheme::TextStyle::Body, QFont::DemiBold,
                              AppTheme::textColor(AppTheme::TextStyle::Body));
    titleLabel->setObjectName(QStringLiteral("orderCardTitle"));
    QLabel *subtitleLabel
        = line(subtitle, AppTheme::TextStyle::Footnote, QFont::Normal, AppTheme::secondaryText());
    subtitleLabel->setObjectName(QStringLiteral("orderCardSubtitle"));
    lines->addWidget(titleLabel);
    lines->addWidget(subtitleLabel);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 12, 6);
    row->setSpacing(8);
    row->addWidget(m_handle);
    // The lines have the row's only stretch, so they absorb the spare width while the handle and
    // the place keep theirs.
    row->addLayout(lines, 1);
    row->addWidget(m_place);
}

QWidget *OrderCard::handle() const
{
    return m_handle;
}

// Expects the place already counted from 1 and shows it unchanged: 3 becomes "#3".
void OrderCard::setPlace(int place)
{
    m_place->setText(QStringLiteral("#") + QString::number(place));
}

QString OrderCard::placeText() const
{
    return m_place->text();
}
