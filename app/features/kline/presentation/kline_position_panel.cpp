/*
 * Shows the position's figures as a grid of label and value pairs under a header with the latest
 * price. The constructor builds empty cells once, and setFigures() refills them in place, matching
 * items to cells by position. An item flagged editsFirstBuy has its value label underlined and
 * watched by this panel's event filter, which turns a left click into holdingDaysClicked.
 */
#include "features/kline/presentation/kline_position_panel.h"

#include "shared/theme/app_theme.h"
#include "core/formatting/fixed_decimals.h"
#include "shared/widgets/text_label.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

constexpr int kItems = 8;
constexpr int kColumns = 4;

// Only a signed item with a value is coloured by its sign: 3.2 gets the rise colour, -3.2 the fall
// colour and 0 the secondary grey. Unsigned or absent values keep the body colour.
QColor valueColour(const PositionFigures::Item &item)
{
    const QColor dark = AppTheme::textColor(AppTheme::TextStyle::Body);
    if (!item.signedColour || !item.value)
        return dark;
    if (*item.value > 0)
        return AppTheme::rise();
    if (*item.value < 0)
        return AppTheme::fall();
    return AppTheme::secondaryText();
}

} // namespace

KLinePositionPanel::KLinePositionPanel(QWidget *parent)
    : QWidget(parent),
      m_latestPrice(TextLabel::sized(QString(), AppTheme::TextStyle::Caption, AppTheme::secondaryText())),
      m_grid(new QGridLayout)
{
    setObjectName(QStringLiteral("klinePositionPanel"));
    auto *header = new QHBoxLayout;
    header->addWidget(TextLabel::sized(QStringLiteral("持仓信息"), AppTheme::TextStyle::BodySmall,
                                       AppTheme::textColor(AppTheme::TextStyle::Body), nullptr, true));
    header->addStretch();
    m_latestPrice->setObjectName(QStringLiteral("latestPriceText"));
    header->addWidget(m_latestPrice);

    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(8);
    m_grid->setVerticalSpacing(6);
    for (int i = 0; i < kItems; ++i) {
        auto *cell = new QVBoxLayout;
        cell->setSpacing(2);
        QLabel *label = TextLabel::sized(QString(), AppTheme::TextStyle::Footnote, AppTheme::secondaryText());
        QLabel *value = TextLabel::sized(QString(), AppTheme::TextStyle::Body,
                                         AppTheme::textColor(AppTheme::TextStyle::Body), nullptr, true);
        value->setObjectName(QStringLiteral("positionValue%1").arg(i));
        cell->addWidget(label);
        cell->addWidget(value);
        // Cells fill row by row: item 5 lands in row 5 / 4 = 1, column 5 % 4 = 1.
        m_grid->addLayout(cell, i / kColumns, i % kColumns);
        m_labels.append(label);
        m_values.append(value);
    }
    // Equal stretch shares the spare width evenly among the columns, however long a value is.
    for (int column = 0; column < kColumns; ++column)
        m_grid->setColumnStretch(column, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 8);
    layout->setSpacing(6);
    layout->addLayout(header);
    layout->addLayout(m_grid);
}

void KLinePositionPanel::setFigures(const QList<PositionFigures::Item> &items, std::optional<double> latestPrice)
{
    m_latestPrice->setText(latestPrice ? QStringLiteral("最新价 ") + FixedDecimals::text(*latestPrice, 2)
                                       : QString());
    // Items beyond the eighth are ignored; with a shorter list the remaining cells keep their
    // previous content.
    for (int i = 0; i < kItems && i < items.size(); ++i) {
        const PositionFigures::Item &item = items[i];
        m_labels[i]->setText(item.label);
        QLabel *value = m_values[i];
        value->setText(PositionFigures::valueText(item));
        // setStyleSheet() replaces the label's whole sheet, so the colour is written anew on each
        // call and the underline vanishes once the flag is gone.
        QString style = QStringLiteral("color: %1;").arg(AppTheme::css(valueColour(item)));
        if (item.editsFirstBuy)
            style += QStringLiteral(" text-decoration: underline;");
        value->setStyleSheet(style);
        value->setProperty("editsFirstBuy", item.editsFirstBuy);
        value->setCursor(item.editsFirstBuy ? Qt::PointingHandCursor : Qt::ArrowCursor);
        // Removed first so that a cell whose item has lost the flag stops reacting; Qt ignores the
        // removal when no filter is installed.
        value->removeEventFilter(this);
        if (item.editsFirstBuy)
            value->installEventFilter(this);
    }
}

bool KLinePositionPanel::eventFilter(QObject *watched, QEvent *event)
{
    // The filter is installed only on flagged value labels, so `watched` needs no check. Returning
    // true keeps the release from the label itself.
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        emit holdingDaysClicked();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
