/*
 * Builds the header card and fills it with label and value cells. The constructor makes only the
 * frame, an empty grid and the chevron; setCells then replaces the whole content of the grid and
 * can be called again for each load. A cell marked editsBuyTime gets a click action that emits
 * buyTimeRequested, while the others stay inert. Values fit themselves to their column when they
 * are painted.
 */
#include "presentation/mobile/fund_detail/fund_header_card.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/elided_label.h"
#include "shared/widgets/text_label.h"

#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <functional>

namespace {

constexpr int kColumns = 3;

QColor toneColour(FundHeaderFigures::Tone tone)
{
    switch (tone) {
    case FundHeaderFigures::Tone::Rise:
        return AppTheme::rise();
    case FundHeaderFigures::Tone::Fall:
        return AppTheme::fall();
    case FundHeaderFigures::Tone::Flat:
        return AppTheme::secondaryText();
    case FundHeaderFigures::Tone::Plain:
        break;
    }
    return AppTheme::textColor(AppTheme::TextStyle::Body);
}

// A bold one-line value whose font shrinks until the text fits the cell.
class FittedValue : public QLabel
{
public:
    FittedValue(const QString &text, const QColor &colour, bool underlined) : QLabel(text)
    {
        setTextFormat(Qt::PlainText);
        QFont font = AppTheme::font(AppTheme::TextStyle::BodyLarge);
        font.setBold(true);
        font.setUnderline(underlined);
        setFont(font);
        // The colour is kept in the palette, where paintEvent reads it back.
        QPalette shades = palette();
        shades.setColor(QPalette::WindowText, colour);
        setPalette(shades);
        // Ignoring the width hint stops a long value from widening its column; the text shrinks
        // instead.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // The height is that of the unshrunk font, so rows keep their height whatever the text
        // length.
        setMinimumHeight(QFontMetrics(font).height());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // A local copy is shrunk, so the widget's own font stays at full size and a wider cell
        // gets larger text again at the next paint.
        QFont shown = font();
        // Stops at 8 px, below which longer text is cut off. The loop depends on a font sized in
        // pixels, as one sized in points reports -1 and would not shrink.
        while (shown.pixelSize() > 8 && QFontMetrics(shown).horizontalAdvance(text()) > width())
            shown.setPixelSize(shown.pixelSize() - 1);
        painter.setFont(shown);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
    }
};

class CellBox : public QWidget
{
public:
    explicit CellBox(std::function<void()> onClick) : m_onClick(std::move(onClick))
    {
        // An empty action means neither a hand cursor nor a reaction to clicks.
        if (m_onClick)
            setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Releasing outside the box cancels the click.
        if (m_onClick && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onClick();
    }

private:
    std::function<void()> m_onClick;
};

} // namespace

FundHeaderCard::FundHeaderCard(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fundHeaderCard"));
    // A QWidget subclass paints its style sheet background only with this attribute. The
    // #fundHeaderCard selector below keeps the rule off the child widgets.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#fundHeaderCard { background: %1; border-radius: 10px; }")
                      .arg(AppTheme::css(AppTheme::surface())));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 4);
    layout->setSpacing(2);
    m_grid = new QGridLayout;
    m_grid->setHorizontalSpacing(10);
    m_grid->setVerticalSpacing(8);
    layout->addLayout(m_grid);
    QLabel *chevron
        = TextLabel::sized(QStringLiteral("︿"), AppTheme::TextStyle::Footnote, AppTheme::faintText());
    chevron->setAlignment(Qt::AlignCenter);
    layout->addWidget(chevron);
}

void FundHeaderCard::setCells(const QList<FundHeaderFigures::Cell> &cells)
{
    // takeAt hands over the layout item but not its widget, so both are deleted; it returns null
    // once the grid is empty.
    while (QLayoutItem *item = m_grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Cells fill row by row: index 7 lands in row 2, column 1, counted from 0.
    for (int i = 0; i < cells.size(); ++i)
        m_grid->addWidget(cell(cells.at(i), i), i / kColumns, i % kColumns);
    // Equal stretch, with values that ignore their width hint, shares the width between the
    // columns.
    for (int column = 0; column < kColumns; ++column)
        m_grid->setColumnStretch(column, 1);
}

QWidget *FundHeaderCard::cell(const FundHeaderFigures::Cell &cell, int index)
{
    std::function<void()> action;
    if (cell.editsBuyTime)
        action = [this] { emit buyTimeRequested(); };
    auto *box = new CellBox(action);
    box->setObjectName(QStringLiteral("headerCell%1").arg(index));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto *label = new ElidedLabel(cell.label);
    label->setObjectName(QStringLiteral("headerLabel"));
    label->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;")
                             .arg(AppTheme::css(AppTheme::secondaryText()))
                             .arg(AppTheme::pixelSize(AppTheme::TextStyle::Footnote)));
    auto *value = new FittedValue(cell.value, toneColour(cell.tone), cell.editsBuyTime);
    value->setObjectName(QStringLiteral("headerValue"));
    layout->addWidget(label);
    layout->addWidget(value);
    return box;
}
