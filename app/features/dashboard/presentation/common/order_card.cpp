#include "features/dashboard/presentation/common/order_card.h"

#include "shared/theme/app_theme.h"
#include "features/dashboard/presentation/common/dashboard_icons.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kHandleSize = 20;

QLabel *text(const QString &content, AppTheme::TextStyle style, QFont::Weight weight, const QColor &colour)
{
    auto *label = TextLabel::plain(content);
    QFont font = AppTheme::font(style);
    font.setWeight(weight);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

} // namespace

OrderCard::OrderCard(const QString &title, const QString &subtitle, QWidget *parent)
    : QFrame(parent),
      m_handle(TextLabel::plain()),
      m_place(text(QString(), AppTheme::TextStyle::Caption, QFont::Normal, AppTheme::disabledText()))
{
    setObjectName(QStringLiteral("orderCard"));
    setStyleSheet(QStringLiteral("#orderCard { background: %1; border: 1px solid %2; border-radius: 8px; }")
                      .arg(AppTheme::surface().name(), AppTheme::divider().name()));
    m_handle->setObjectName(QStringLiteral("dragHandle"));
    m_handle->setPixmap(
        DashboardIcons::pixmap(DashboardIcons::Shape::DragHandle, AppTheme::secondaryText(), kHandleSize));
    m_handle->setFixedSize(kHandleSize + 8, kHandleSize + 8);
    m_handle->setAlignment(Qt::AlignCenter);

    auto *lines = new QVBoxLayout;
    lines->setSpacing(2);
    QLabel *titleLabel = text(title, AppTheme::TextStyle::Body, QFont::DemiBold,
                              AppTheme::textColor(AppTheme::TextStyle::Body));
    titleLabel->setObjectName(QStringLiteral("orderCardTitle"));
    QLabel *subtitleLabel
        = text(subtitle, AppTheme::TextStyle::Footnote, QFont::Normal, AppTheme::secondaryText());
    subtitleLabel->setObjectName(QStringLiteral("orderCardSubtitle"));
    lines->addWidget(titleLabel);
    lines->addWidget(subtitleLabel);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 12, 6);
    row->setSpacing(8);
    row->addWidget(m_handle);
    row->addLayout(lines, 1);
    row->addWidget(m_place);
}

QWidget *OrderCard::handle() const
{
    return m_handle;
}

void OrderCard::setPlace(int place)
{
    m_place->setText(QStringLiteral("#") + QString::number(place));
}

QString OrderCard::placeText() const
{
    return m_place->text();
}
