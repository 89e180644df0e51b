/*
 * Shows one account's statistics in a wide layout, with a net asset card beside two rows of cells,
 * or in a compact one with the cells and a drawdown line. Building and filling are separate steps:
 * the build methods make empty value labels and keep pointers to them, and showFigures() writes
 * texts and colours into them. setDisplay() only refills the labels while the layout and captions
 * stay the same, and otherwise goes through rebuild(). A change of layout or of the money
 * visibility switch rebuilds as well. The cell lists depend on m_display and m_compact, so these
 * must be set before cells() is asked.
 */
#include "features/dashboard/presentation/header/statistics_header.h"

#include "shared/theme/app_theme.h"
#include "core/services/money_visibility.h"
#include "features/auth/presentation/widgets/auth_icons.h"
#include "shared/widgets/icon_pixmap.h"
#include "shared/widgets/text_label.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Also compared against, not just shown: the figures' own return texts give "--" for an unknown
// value, and the cell code recognises it by this constant.
const QString kMissing = QStringLiteral("--");
const QString kHidden = QStringLiteral("••••");
// The drawdown line's colour when it is neither a new high nor a loss; no other figure uses it.

QColor neutral()
{
    return AppTheme::textColor(AppTheme::TextStyle::Body);
}

// Neutral leaves the switch for AppTheme::neutral(). That is a different call from the neutral()
// above, which gives the body text colour used for ordinary values.
QColor toneColor(StatisticsFigures::Tone tone)
{
    switch (tone) {
    case StatisticsFigures::Tone::Gain:
        return AppTheme::rise();
    case StatisticsFigures::Tone::Loss:
        return AppTheme::fall();
    case StatisticsFigures::Tone::Neutral:
        break;
    }
    return AppTheme::neutral();
}

// Gain from 0 up, loss below; a text that is no number stays neutral.
QColor profitColor(QString text)
{
    // Expects the bare figure, before a currency symbol is put in front, as a symbol would stop it
    // from parsing. "-1.25%" loses its "%" and is read as -1.25; "--" does not parse and stays
    // neutral.
    bool isNumber = false;
    const double value = text.remove(QLatin1Char('%')).toDouble(&isNumber);
    if (!isNumber)
        return neutral();
    return AppTheme::changeColour(value);
}

QLabel *label(const QString &text, AppTheme::TextStyle style, const QColor &color, const QString &name,
              QWidget *parent)
{
    QLabel *result = TextLabel::coloured(text, style, color, parent);
    result->setObjectName(name);
    return result;
}

// The hands start at the centre and scale with the size: at 12 the face spans 1 to 11, the long
// hand goes 3.6 up and the short one 2.64 to the right.
QPixmap clockPixmap(const QColor &color, int size)
{
    QPixmap pixmap = IconPixmap::blank(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 1.2));
    const QRectF face(1, 1, size - 2, size - 2);
    painter.drawEllipse(face);
    painter.drawLine(face.center(), face.center() - QPointF(0, size * 0.3));
    painter.drawLine(face.center(), face.center() + QPointF(size * 0.22, 0));
    return pixmap;
}

QLabel *iconLabel(const QPixmap &pixmap, QWidget *parent)
{
    auto *icon = TextLabel::plain({}, parent);
    icon->setPixmap(pixmap);
    return icon;
}

} // namespace

// Builds at once from the default display, so there is content before the first setDisplay(). The
// visibility switch is shared by the application, so the header also follows changes made
// elsewhere.
StatisticsHeader::StatisticsHeader(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("StatisticsHeader"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(&MoneyVisibility::instance().notifier(), &ObservableBase::changed, this,
            &StatisticsHeader::rebuild);
    rebuild();
}

// An equal display costs nothing, and new figures under the same captions reuse the labels.
// m_display is stored first because cells() reads it.
void StatisticsHeader::setDisplay(const Display &display)
{
    if (display == m_display)
        return;
    m_display = display;
    const QList<Cell> shown = cells();
    if (m_content && makeUp(shown) == m_builtMakeUp) {
        showFigures(shown);
        return;
    }
    rebuild();
}

void StatisticsHeader::setCompact(bool compact)
{
    if (compact == m_compact)
        return;
    m_compact = compact;
    rebuild();
}

// The eye's click rebuilds the header through the switch, so the old content (the eye among it) goes
// only after that click has been handled.
void StatisticsHeader::rebuild()
{
    if (m_content) {
        // Hidden and detached at once, so the old content is out of the layout before the new one
        // is added, while its deletion waits for the event loop.
        m_content->hide();
        m_content->setParent(nullptr);
        m_content->deleteLater();
    }
    m_cellValues.clear();
    // The builders set only the pointers their layout needs. A pointer left null tells
    // showCardFigures() and showDrawdownLine() that their part does not exist; a stale one would
    // lead to a label about to be deleted.
    m_netAsset = m_totalProfit = m_cardDrawdown = m_drawdownIcon = m_drawdownText = nullptr;
    // Must come before showFigures(), as the builders fill m_cellValues and the label pointers it
    // writes to.
    m_content = m_compact ? buildCompact() : buildWide();
    const QList<Cell> shown = cells();
    m_builtMakeUp = makeUp(shown);
    showFigures(shown);
    layout()->addWidget(m_content);
}

// A key for what the widget tree looks like, without the figures: the layout, the drawdown line
// and the captions in order. Going from a stock account to a fund changes captions and so forces a
// rebuild, while a new profit under the same caption does not.
QStringList StatisticsHeader::makeUp(const QList<Cell> &shown) const
{
    QStringList parts{m_compact ? QStringLiteral("compact") : QStringLiteral("wide")};
    // The same condition as in buildCompact(). If the two differed, the line could be missing or
    // left over after a load. The wide card needs no such entry because its drawdown label is
    // there in each state.
    if (m_compact && m_display.loaded && !m_display.loading)
        parts.append(QStringLiteral("drawdownLine"));
    for (const Cell &cell : shown)
        parts.append(cell.caption);
    return parts;
}

void StatisticsHeader::showFigures(const QList<Cell> &shown)
{
    // Values are matched to cells by position. This holds because buildRows() creates the first
    // row and then the second, the order in which cells() joins them.
    for (qsizetype i = 0; i < shown.size() && i < m_cellValues.size(); ++i)
        showCell(m_cellValues.at(i), shown.at(i));
    showCardFigures();
    showDrawdownLine();
}

QList<StatisticsHeader::Cell> StatisticsHeader::cells() const
{
    return firstRow() + secondRow();
}

QList<StatisticsHeader::Cell> StatisticsHeader::firstRow() const
{
    return m_compact ? compactFirstRow() : wideFirstRow();
}

QList<StatisticsHeader::Cell> StatisticsHeader::secondRow() const
{
    return m_compact ? compactSecondRow() : wideSecondRow();
}

QWidget *StatisticsHeader::buildWide()
{
    auto *wide = new QWidget(this);
    auto *column = new QVBoxLayout(wide);
    column->setContentsMargins(16, 12, 16, 4);
    auto *row = new QHBoxLayout;
    row->addWidget(buildWideCard());
    row->addWidget(buildRows(firstRow(), secondRow()), 1);
    column->addLayout(row);
    column->addWidget(buildUpdateNote());
    return wide;
}

QWidget *StatisticsHeader::buildWideCard()
{
    auto *card = new QWidget(this);
    card->setObjectName(QStringLiteral("netAssetCard"));
    // A plain child widget does not paint its own background, so without this the palette colour
    // set below would not show.
    card->setAutoFillBackground(true);
    QPalette palette = card->palette();
    palette.setColor(QPalette::Window, AppTheme::subtleBackground());
    card->setPalette(palette);
    auto *column = new QVBoxLayout(card);

    auto *title = new QHBoxLayout;
    title->addWidget(label(QStringLiteral("净资产"), AppTheme::TextStyle::Caption,
                           AppTheme::secondaryText(), QStringLiteral("cardCaption"), card));
    auto *eye = new QToolButton(card);
    eye->setObjectName(QStringLiteral("moneyVisibilityToggle"));
    eye->setAutoRaise(true);
    // Read once while building. Clicking the eye toggles the switch, whose notifier calls
    // rebuild(), and the new eye gets the other icon.
    const bool hidden = MoneyVisibility::instance().hidden();
    eye->setIcon(AuthIcons::icon(hidden ? AuthIcons::Shape::EyeOff : AuthIcons::Shape::Eye,
                                 AppTheme::secondaryText(), 16));
    connect(eye, &QToolButton::clicked, this, [] { MoneyVisibility::instance().toggle(); });
    title->addWidget(eye);
    title->addStretch();
    column->addLayout(title);

    m_netAsset = label({}, AppTheme::TextStyle::TitleLarge, neutral(), QStringLiteral("netAssetValue"), card);
    column->addWidget(m_netAsset);

    auto *details = new QHBoxLayout;
    auto *profit = new QVBoxLayout;
    profit->addWidget(label(QStringLiteral("累计盈亏"), AppTheme::TextStyle::Caption, AppTheme::secondaryText(),
                            QStringLiteral("cardCaption"), card));
    m_totalProfit = label({}, AppTheme::TextStyle::BodyStrong, neutral(), QStringLiteral("cardTotalProfit"), card);
    profit->addWidget(m_totalProfit);
    details->addLayout(profit);
    auto *drawdown = new QVBoxLayout;
    drawdown->addWidget(label(QStringLiteral("回撤比例"), AppTheme::TextStyle::Caption,
                              AppTheme::secondaryText(), QStringLiteral("cardCaption"), card));
    m_cardDrawdown = label({}, AppTheme::TextStyle::BodyStrong, neutral(), QStringLiteral("cardDrawdown"), card);
    drawdown->addWidget(m_cardDrawdown);
    details->addLayout(drawdown);
    column->addLayout(details);
    return card;
}

// Does nothing in the compact layout, which has no card. The drawdown is a rate, not an amount, so
// it is not masked when money is hidden.
void StatisticsHeader::showCardFigures()
{
    if (!m_netAsset)
        return;
    const StatisticsFigures &f = m_display.figures;
    m_netAsset->setText(cardAmount(f.netAsset));
    TextLabel::setColour(m_netAsset, cardTone(f.netAsset));
    m_totalProfit->setText(cardAmount(f.totalProfit));
    TextLabel::setColour(m_totalProfit, cardTone(f.totalProfit));
    // Without this check the default figures would pass for real ones: a total return of 0 and a
    // drawdown of 0 would be worded as a percentage of zero instead of "--".
    const bool known = m_display.loaded && !m_display.loading;
    m_cardDrawdown->setText(known ? f.drawdownText() : kMissing);
    TextLabel::setColour(m_cardDrawdown, known ? toneColor(f.drawdownTone()) : neutral());
}

QWidget *StatisticsHeader::buildCompact()
{
    auto *compact = new QWidget(this);
    auto *column = new QVBoxLayout(compact);
    column->setContentsMargins(12, 8, 12, 4);
    column->addWidget(buildRows(firstRow(), secondRow()));
    if (m_display.loaded && !m_display.loading)
        column->addWidget(buildDrawdownLine());
    return compact;
}

QWidget *StatisticsHeader::buildDrawdownLine()
{
    auto *line = new QWidget(this);
    line->setObjectName(QStringLiteral("drawdownLine"));
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    m_drawdownIcon = TextLabel::plain({}, line);
    row->addWidget(m_drawdownIcon);
    row->addWidget(label(QStringLiteral("回撤比例"), AppTheme::TextStyle::Caption, AppTheme::secondaryText(),
                         QStringLiteral("drawdownCaption"), line));
    m_drawdownText = label({}, AppTheme::TextStyle::Caption, neutral(), QStringLiteral("drawdownText"), line);
    row->addWidget(m_drawdownText);
    row->addStretch();
    return line;
}

// Does nothing in the wide layout, or in the compact one until a reply is loaded. The icon's shape
// is fixed, so its pixmap is drawn again to change its colour.
void StatisticsHeader::showDrawdownLine()
{
    if (!m_drawdownText)
        return;
    const StatisticsFigures &f = m_display.figures;
    const QColor color = toneColor(f.drawdownTone());
    m_drawdownIcon->setPixmap(AuthIcons::pixmap(AuthIcons::Shape::TrendingUp, color, 14));
    m_drawdownText->setText(f.drawdownText());
    TextLabel::setColour(m_drawdownText, color);
}

QWidget *StatisticsHeader::buildUpdateNote()
{
    auto *note = new QWidget(this);
    auto *row = new QHBoxLayout(note);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    row->addWidget(iconLabel(clockPixmap(AppTheme::secondaryText(), 12), note));
    row->addWidget(label(QStringLiteral("每天收盘后17:30更新收盘价"), AppTheme::TextStyle::Caption,
                         AppTheme::secondaryText(), QStringLiteral("updateNote"), note));
    return note;
}

// The cells must be built first row first, since buildCell() appends each value label to
// m_cellValues and showFigures() relies on that order.
QWidget *StatisticsHeader::buildRows(const QList<Cell> &first, const QList<Cell> &second)
{
    auto *rows = new QWidget(this);
    auto *grid = new QGridLayout(rows);
    grid->setContentsMargins(8, 0, 8, 0);
    grid->setHorizontalSpacing(16);
    for (qsizetype i = 0; i < first.size(); ++i)
        grid->addWidget(buildCell(first.at(i)), 0, int(i));
    for (qsizetype i = 0; i < second.size(); ++i)
        grid->addWidget(buildCell(second.at(i)), 1, int(i));
    return rows;
}

QWidget *StatisticsHeader::buildCell(const Cell &cell)
{
    auto *widget = new QWidget(this);
    widget->setObjectName(QStringLiteral("statCell"));
    auto *column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(2);
    column->addWidget(label(cell.caption, AppTheme::TextStyle::Caption, AppTheme::secondaryText(),
                            QStringLiteral("statCaption"), widget));
    // Left empty on purpose: showCell() fills it, both right after building and on later updates.
    QLabel *value = label({}, AppTheme::TextStyle::BodyStrong, neutral(), QStringLiteral("statValue"), widget);
    column->addWidget(value);
    m_cellValues.append(value);
    return widget;
}

void StatisticsHeader::showCell(QLabel *value, const Cell &cell) const
{
    const bool missing = cell.value.isEmpty() || cell.value == kMissing;
    value->setText(cellText(cell));
    // The colour is taken from the raw value, not from the text just shown, which may carry a
    // currency symbol or be masked.
    TextLabel::setColour(value, cell.isProfit && !missing ? profitColor(cell.value) : neutral());
}

// The missing check comes first, so an unknown amount reads "--" even while money is hidden. Rates
// and ratios are not money and stay readable.
QString StatisticsHeader::cellText(const Cell &cell) const
{
    if (cell.value.isEmpty() || cell.value == kMissing)
        return kMissing;
    if (!cell.isMoney)
        return cell.value;
    if (MoneyVisibility::instance().hidden())
        return kHidden;
    return m_display.currencySymbol + cell.value;
}

// Hiding comes before everything else here, so the card shows dots even while loading or without a
// figure, unlike the cells, where "--" wins. While loading, "..." replaces a figure that may still
// be the previous one.
QString StatisticsHeader::cardAmount(const QString &text) const
{
    if (MoneyVisibility::instance().hidden())
        return kHidden;
    if (m_display.loading)
        return QStringLiteral("...");
    if (text.isEmpty())
        return kMissing;
    return m_display.currencySymbol + text;
}

// Neutral while loading, so that "..." does not take the colour of the figure still held in
// m_display.
QColor StatisticsHeader::cardTone(const QString &text) const
{
    if (text.isEmpty() || m_display.loading)
        return neutral();
    return profitColor(text);
}

// Each cell is caption, value, whether it is money, and whether it is coloured by gain or loss.
// For a fund, the figures named today are captioned as yesterday's.
QList<StatisticsHeader::Cell> StatisticsHeader::wideFirstRow() const
{
    const StatisticsFigures &f = m_display.figures;
    if (m_display.isFund)
        return {{QStringLiteral("昨日盈亏"), f.todayProfit, true, true},
                {QStringLiteral("昨日涨幅"), f.todayRate, false, true},
                {QStringLiteral("持仓盈亏"), f.holdingProfit, true, true},
                {QStringLiteral("昨日收益率"), f.yesterdayReturnText(), false, true}};
    return {{QStringLiteral("今日盈亏"), f.todayProfit, true, true},
            {QStringLiteral("今日涨幅"), f.todayRate, false, true},
            {QStringLiteral("持仓盈亏"), f.holdingProfit, true, true},
            {QStringLiteral("仓位"), f.positionRatio},
            {QStringLiteral("总负债"), f.totalDebt, true}};
}

QList<StatisticsHeader::Cell> StatisticsHeader::wideSecondRow() const
{
    const StatisticsFigures &f = m_display.figures;
    if (m_display.isFund)
        return fundSecondRow();
    // With a debt the net asset tells more than the cash, which is then borrowed in part.
    const Cell assetOrCash = f.totalDebtAmount > 1 ? Cell{QStringLiteral("净资产"), f.netAsset, true}
                                                   : Cell{QStringLiteral("资金余额"), f.cashBalance, true};
    // A debt of 1 or less counts as none: 0.5 shows 资金余额, 5000 shows 净资产. Crossing that limit
    // changes a caption, so setDisplay() rebuilds instead of refilling.
    return {{QStringLiteral("总资产"), f.totalAsset, true},
            {QStringLiteral("总市值"), f.totalMarketValue, true},
            assetOrCash,
            {QStringLiteral("交易费用"), f.tradeFees, true},
            {QStringLiteral("融资费用"), f.marginFee, true}};
}

// Shared by both layouts. The return comes as a finished text that is already "--" while the total
// profit is unknown, which the cell code treats as missing.
QList<StatisticsHeader::Cell> StatisticsHeader::fundSecondRow() const
{
    const StatisticsFigures &f = m_display.figures;
    return {{QStringLiteral("总市值"), f.totalMarketValue, true},
            {QStringLiteral("累计盈亏"), f.totalProfit, true, true},
            {QStringLiteral("收益率"), f.totalReturnText(), false, true},
            {QStringLiteral("交易费用"), f.tradeFees, true}};
}

// This layout has no card, so outside the fund case the total profit gets a cell here; a fund has
// it in fundSecondRow().
QList<StatisticsHeader::Cell> StatisticsHeader::compactFirstRow() const
{
    const StatisticsFigures &f = m_display.figures;
    if (m_display.isFund)
        return {{QStringLiteral("昨日盈亏"), f.todayProfit, true, true},
                {QStringLiteral("昨日涨幅"), f.todayRate, false, true},
                {QStringLiteral("持仓盈亏"), f.holdingProfit, true, true},
                {QStringLiteral("今日收益率"), f.yesterdayReturnText(), false, true}};
    return {{QStringLiteral("净值"), f.netValue},
            {QStringLiteral("今日盈亏"), f.todayProfit, true, true},
            {QStringLiteral("累计盈亏"), f.totalProfit, true, true},
            {QStringLiteral("仓位"), f.positionRatio},
            {QStringLiteral("总负债"), f.totalDebt, true}};
}

QList<StatisticsHeader::Cell> StatisticsHeader::compactSecondRow() const
{
    const StatisticsFigures &f = m_display.figures;
    if (m_display.isFund)
        return fundSecondRow();
    // The cash cell stays whatever the debt is, unlike in the wide layout, so a change of debt
    // never alters the captions here.
    return {{QStringLiteral("总资产"), f.totalAsset, true},
            {QStringLiteral("总市值"), f.totalMarketValue, true},
            {QStringLiteral("资金余额"), f.cashBalance, true},
            {QStringLiteral("交易费用"), f.tradeFees, true},
            {QStringLiteral("融资费用"), f.marginFee, true}};
}
