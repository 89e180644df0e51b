#include "features/dashboard/presentation/fund_positions/fund_position_cell.h"

#include "shared/theme/app_theme.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr int kLineGap = 3;

// Fonts and their metrics are made once: a table repaints many cells of the same few fonts.
struct RunFont
{
    QFont font;
    QFontMetrics metrics;
};

// Kept for the whole run and never destroyed: fonts must not outlive the application object.
const RunFont &runFont(int pixelSize, bool bold)
{
    static const auto make = [](int size, bool heavy) {
        QFont font = AppTheme::font(AppTheme::TextStyle::Body);
        font.setPixelSize(size);
        font.setBold(heavy);
        return new RunFont{font, QFontMetrics(font)};
    };
    static const RunFont *const firstPlain = make(FundPositionCell::firstPixelSize, false);
    static const RunFont *const firstBold = make(FundPositionCell::firstPixelSize, true);
    static const RunFont *const secondPlain = make(FundPositionCell::secondPixelSize, false);
    static const RunFont *const secondBold = make(FundPositionCell::secondPixelSize, true);
    if (pixelSize == FundPositionCell::firstPixelSize)
        return bold ? *firstBold : *firstPlain;
    return bold ? *secondBold : *secondPlain;
}

QString joined(const QList<FundPositionCell::Run> &runs)
{
    QString text;
    for (const FundPositionCell::Run &run : runs)
        text += run.text;
    return text;
}

int lineHeight(int pixelSize)
{
    return runFont(pixelSize, true).metrics.height();
}

} // namespace

QString FundPositionCell::Content::firstText() const
{
    return joined(first);
}

QString FundPositionCell::Content::secondText() const
{
    return joined(second);
}

FundPositionCell::FundPositionCell(Content content, QWidget *parent)
    : QWidget(parent), m_content(std::move(content))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QRect FundPositionCell::firstLineRect() const
{
    const int first = lineHeight(firstPixelSize);
    const int total = m_content.second.isEmpty() ? first : first + kLineGap + lineHeight(secondPixelSize);
    const int top = (height() - total) / 2;
    const int width = runFont(firstPixelSize, true).metrics.horizontalAdvance(m_content.firstText());
    return QRect(0, top, std::min(width, this->width()), first);
}

QRect FundPositionCell::secondLineRect() const
{
    if (m_content.second.isEmpty())
        return {};
    const QRect first = firstLineRect();
    return QRect(0, first.bottom() + 1 + kLineGap, width(), lineHeight(secondPixelSize));
}

void FundPositionCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QRect first = firstLineRect();
    first.setWidth(width());
    paintLine(painter, m_content.first, firstPixelSize, first);
    if (!m_content.second.isEmpty())
        paintLine(painter, m_content.second, secondPixelSize, secondLineRect());
}

void FundPositionCell::paintLine(QPainter &painter, const QList<Run> &runs, int pixelSize, const QRect &rect) const
{
    int x = rect.left();
    for (const Run &run : runs) {
        const int room = rect.right() + 1 - x;
        if (room <= 0)
            return;
        const RunFont &font = runFont(pixelSize, run.bold);
        const QFontMetrics &metrics = font.metrics;
        const QString text = metrics.elidedText(run.text, Qt::ElideRight, room);
        painter.setFont(font.font);
        painter.setPen(run.colour);
        painter.drawText(QRect(x, rect.top(), room, rect.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
        x += metrics.horizontalAdvance(text);
    }
}
