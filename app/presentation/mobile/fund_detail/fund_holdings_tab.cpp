/*
 * Shows the stocks a fund holds as a ranked list, or a loading, empty or error view in its place.
 * The constructor builds the state views once; setState then clears and rebuilds the list and
 * picks the view to show. Each row emits holdingChosen on a click, and the error view's button
 * emits retry, so loading and navigation are left to whoever listens. Bar lengths are relative to
 * the largest ratio of the whole list.
 */
#include "presentation/mobile/fund_detail/fund_holdings_tab.h"

#include "shared/theme/app_theme.h"
#include "presentation/mobile/fund_detail/fund_card.h"
#include "presentation/mobile/fund_detail/fund_detail_series.h"
#include "core/formatting/fixed_decimals.h"
#include "shared/widgets/divider.h"
#include "shared/widgets/left_out_note.h"
#include "shared/widgets/load_state_view.h"
#include "shared/widgets/page_icons.h"
#include "shared/widgets/spinner.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

// The least height of the state view, so the short empty and error views still fill a card.
constexpr int kHoldingsEmptyHeight = 260;

// The first holding gets the full accent, the second a lighter shade and all later ones a lighter
// one still. Badge and bar of a row share the colour.
QColor rankColour(int index)
{
    QColor colour = AppTheme::compactAccent();
    if (index == 1)
        colour = colour.lighter(130);
    else if (index > 1)
        colour = colour.lighter(160);
    return colour;
}

// The thin rounded bar under a ratio, filled to its share of the largest ratio.
class RatioBar : public QWidget
{
public:
    // The fill is a fraction from 0 to 1 and is not checked here; holdingRow clamps it beforehand.
    RatioBar(double fill, QColor colour) : m_fill(fill), m_colour(std::move(colour)) { setFixedHeight(4); }

    double fill() const { return m_fill; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The full-width track goes first and the coloured part over it: a fill of 0.5 on an 80 px
        // bar covers 40 px.
        painter.setBrush(AppTheme::subtleBackground());
        painter.drawRoundedRect(rect(), 2, 2);
        painter.setBrush(m_colour);
        painter.drawRoundedRect(QRectF(0, 0, width() * m_fill, height()), 2, 2);
    }

private:
    double m_fill;
    QColor m_colour;
};

// A row that runs its action on a click anywhere in it.
class ClickableRow : public QWidget
{
public:
    // The action must not be empty, because a click calls it without a check.
    explicit ClickableRow(std::function<void()> onClick) : m_onClick(std::move(onClick))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A press that is dragged off the row and released outside does nothing.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onClick();
    }

private:
    std::function<void()> m_onClick;
};

// A missing key, null or number gives an empty string; only real JSON strings are shown.
QString textOf(const QJsonObject &holding, const char *key)
{
    const QJsonValue value = holding.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

} // namespace

FundHoldingsTab::FundHoldingsTab(QWidget *parent) : QWidget(parent)
{
    // This widget is the content side of the state view. Its layout is kept in m_content so that
    // setState can refill it while the views around it stay.
    auto *rows = new QWidget;
    m_content = new QVBoxLayout(rows);
    m_content->setContentsMargins(0, 0, 0, 0);
    m_content->setSpacing(10);
    m_state = new LoadStateView(rows);
    m_state->setLoadingView(loadingView());
    m_state->setEmptyView(emptyView());
    // A failure stands where the empty card would, on a card of the same ground.
    m_state->setMinimumHeight(kHoldingsEmptyHeight);
    m_state->setStyleSheet(QStringLiteral("#errorView { background: %1; border-radius: 10px; }")
                               .arg(AppTheme::css(AppTheme::surface())));
    m_state->setErrorIcon(PageIcons::pixmap(PageIcons::Shape::Chart, AppTheme::errorRed(), 40));
    m_state->setErrorInk(AppTheme::secondaryText());
    // The tab fetches nothing itself and only passes the request on.
    m_state->setRetry(QStringLiteral("点击重试"), [this] { emit retry(); });

    // tabPage hands back the layout for the cards through this pointer. The stretch after the
    // state view keeps it at the top of the page.
    QVBoxLayout *cards = nullptr;
    QWidget *page = FundCard::tabPage(&cards);
    cards->addWidget(m_state);
    cards->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
}

QString FundHoldingsTab::marketLabel(const QString &market)
{
    if (market == QLatin1String("HK"))
        return QStringLiteral("港股");
    if (market == QLatin1String("US"))
        return QStringLiteral("美股");
    // Every other value, including an empty or unknown market, is labelled as an A share.
    return QStringLiteral("A股");
}

QString FundHoldingsTab::ratioText(double ratio)
{
    // A ratio of 0, which a missing figure may also give, shows "-" rather than a percentage.
    return ratio > 0 ? FixedDecimals::text(ratio, 2) + QLatin1Char('%') : QStringLiteral("-");
}

QString FundHoldingsTab::valueText(double value)
{
    // Large values drop their decimals to save width in the narrow column: 1500 is shown whole,
    // 999.5 with two decimals.
    if (value >= 1000)
        return FixedDecimals::text(value, 0);
    return value > 0 ? FixedDecimals::text(value, 2) : QStringLiteral("-");
}

// Holdings win over the two other arguments: rows stay visible during a reload, and an error shows
// only when there are no rows and nothing is loading.
void FundHoldingsTab::setState(const QList<QJsonObject> &holdings, bool loading, const QString &error)
{
    // Rows of the previous call go first, whichever view follows. The stretch item has no widget,
    // and deleting its null pointer does nothing.
    while (QLayoutItem *item = m_content->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (!holdings.isEmpty()) {
        m_content->addWidget(headsCard());
        m_content->addWidget(rowsCard(holdings));
        QLabel *note
            = TextLabel::sized(QStringLiteral("数据来源：东方财富基金季报披露，仅供查看，不代表当前持仓"),
                               AppTheme::TextStyle::Footnote, AppTheme::secondaryText());
        note->setObjectName(QStringLiteral("holdingsFootnote"));
        note->setWordWrap(true);
        m_content->addWidget(note);
        // Takes up spare height so that the cards keep their natural size.
        m_content->addStretch(1);
        m_state->showContent();
    } else if (loading) {
        m_state->showLoading();
    } else if (!error.isEmpty()) {
        m_state->showError(QStringLiteral("持仓股获取失败\n") + error);
    } else {
        m_state->showEmpty();
    }
}

// The spinner stands near the top, where the first rows will be.
QWidget *FundHoldingsTab::loadingView() const
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("holdingsLoading"));
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 40, 0, 0);
    layout->addWidget(new Spinner(nullptr, 24), 0, Qt::AlignHCenter);
    layout->addWidget(TextLabel::coloured(QStringLiteral("加载持仓股中…"), AppTheme::TextStyle::Caption,
                                          AppTheme::secondaryText()),
                      0, Qt::AlignHCenter);
    // Pushes the spinner and its text up against the top margin.
    layout->addStretch(1);
    return view;
}

QWidget *FundHoldingsTab::emptyView() const
{
    // FundCard::create fills in this pointer with the layout of the new card.
    QVBoxLayout *layout = nullptr;
    QWidget *card = FundCard::create(&layout);
    card->setObjectName(QStringLiteral("holdingsEmpty"));
    auto *icon = TextLabel::plain();
    icon->setPixmap(PageIcons::pixmap(PageIcons::Shape::Chart, AppTheme::faintText(), 40));
    // This stretch and the one at the end centre the icon and text vertically.
    layout->addStretch(1);
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    QLabel *text = TextLabel::coloured(QStringLiteral("暂无持仓股数据\n（季度披露，可能延迟）"), AppTheme::TextStyle::Body,
                                       AppTheme::secondaryText());
    text->setObjectName(QStringLiteral("holdingsEmptyText"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    layout->addWidget(text);
    layout->addStretch(1);
    return card;
}

QWidget *FundHoldingsTab::headsCard() const
{
    QVBoxLayout *layout = nullptr;
    QWidget *card = FundCard::create(&layout, 10);
    auto *row = new QHBoxLayout;
    // Adds the vertical centring to each heading, so that callers give only the horizontal side.
    const auto head = [](const QString &text, Qt::Alignment alignment) {
        QLabel *label = TextLabel::coloured(text, AppTheme::TextStyle::Caption, AppTheme::secondaryText());
        label->setAlignment(alignment | Qt::AlignVCenter);
        return label;
    };
    // The stretches 2:1:1 must match those in holdingRow. Headings and rows sit in separate cards,
    // and only equal proportions and margins line the columns up.
    row->addWidget(head(QStringLiteral("股票"), Qt::AlignLeft), 2);
    row->addWidget(head(QStringLiteral("占净值比"), Qt::AlignHCenter), 1);
    row->addWidget(head(QStringLiteral("市值(万元)"), Qt::AlignRight), 1);
    layout->addLayout(row);
    return card;
}

QWidget *FundHoldingsTab::rowsCard(const QList<QJsonObject> &holdings)
{
    QVBoxLayout *layout = nullptr;
    QWidget *card = FundCard::create(&layout, 10);
    card->setObjectName(QStringLiteral("holdingsRows"));
    layout->setSpacing(0);
    // Taken over the whole list, including holdings beyond the row limit, so the scale does not
    // depend on how many rows are shown. It stays 0 when no ratio is positive.
    double largest = 0;
    for (const QJsonObject &holding : holdings)
        largest = std::max(largest, FundDetailSeries::doubleOf(holding, "ratio"));
    // A row for each of the first holdings; a fund's report lists a few dozen, the server may send tens of
    // thousands.
    const int shown = int(std::min<qsizetype>(holdings.size(), LeftOutNote::maxItems));
    // Dividers go only between rows, none above the first.
    for (int i = 0; i < shown; ++i) {
        if (i > 0)
            layout->addWidget(Divider::horizontal());
        layout->addWidget(holdingRow(holdings.at(i), i, largest));
    }
    // The count passed is 0 when every holding has a row; a null result adds nothing.
    if (QLabel *leftOut = LeftOutNote::create(holdings.size() - shown, QStringLiteral("只持仓股")))
        layout->addWidget(leftOut);
    return card;
}

QWidget *FundHoldingsTab::holdingRow(const QJsonObject &holding, int index, double largestRatio)
{
    const QString name = textOf(holding, "name");
    const QString code = textOf(holding, "code");
    // A missing or null market counts as "A". Going through a variant also turns a number into
    // text, unlike textOf, which would give an empty string.
    const QString market = holding.contains(QLatin1String("market")) && !holding.value(QLatin1String("market")).isNull()
                               ? holding.value(QLatin1String("market")).toVariant().toString()
                               : QStringLiteral("A");
    // The texts are captured by value because the row lives on after this call, when the holding
    // it was built from may be gone.
    auto *row = new ClickableRow([this, name, code, market] { emit holdingChosen(name, code, market); });
    row->setObjectName(QStringLiteral("holdingRow%1").arg(index));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 8, 0, 8);

    const QColor colour = rankColour(index);
    // The index counts from 0, the displayed rank from 1.
    auto *badge = TextLabel::plain(QString::number(index + 1));
    badge->setFixedSize(18, 18);
    badge->setAlignment(Qt::AlignCenter);
    badge->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 3px; font-size: %3px;")
                             .arg(AppTheme::css(colour), AppTheme::css(AppTheme::onAccent()))
                             .arg(AppTheme::pixelSize(AppTheme::TextStyle::Footnote)));
    QLabel *nameLabel = TextLabel::sized(name, AppTheme::TextStyle::BodySmall,
                                         AppTheme::textColor(AppTheme::TextStyle::Body), nullptr, true);
    nameLabel->setObjectName(QStringLiteral("holdingName"));
    QLabel *codeLabel = TextLabel::sized(code + QStringLiteral(" · ") + marketLabel(market),
                                         AppTheme::TextStyle::Footnote, AppTheme::secondaryText());
    codeLabel->setObjectName(QStringLiteral("holdingCode"));
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(nameLabel);
    names->addWidget(codeLabel);
    auto *left = new QHBoxLayout;
    left->addWidget(badge, 0, Qt::AlignTop);
    left->addLayout(names, 1);

    const double ratio = FundDetailSeries::doubleOf(holding, "ratio");
    QLabel *ratioLabel = TextLabel::sized(ratioText(ratio), AppTheme::TextStyle::BodySmall,
                                          AppTheme::textColor(AppTheme::TextStyle::Body));
    ratioLabel->setObjectName(QStringLiteral("holdingRatio"));
    ratioLabel->setAlignment(Qt::AlignCenter);
    // With a largest ratio of 9.5, a holding at 4.75 fills half its bar. The test avoids dividing
    // by 0 when no ratio is positive, and the clamp turns a negative ratio into an empty bar.
    const double fill = largestRatio > 0 ? std::clamp(ratio / largestRatio, 0.0, 1.0) : 0.0;
    auto *bar = new RatioBar(fill, colour);
    bar->setObjectName(QStringLiteral("holdingBar"));
    // RatioBar is local to this file, so the property makes the fill readable from outside by
    // object name.
    bar->setProperty("fill", fill);
    auto *middle = new QVBoxLayout;
    middle->setSpacing(4);
    middle->addWidget(ratioLabel);
    middle->addWidget(bar);

    QLabel *valueLabel
        = TextLabel::sized(valueText(FundDetailSeries::doubleOf(holding, "value")),
                           AppTheme::TextStyle::BodySmall, AppTheme::textColor(AppTheme::TextStyle::Body));
    valueLabel->setObjectName(QStringLiteral("holdingValue"));
    valueLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // The same 2:1:1 split as the headings in headsCard; change both together.
    layout->addLayout(left, 2);
    layout->addLayout(middle, 1);
    layout->addWidget(valueLabel, 1);
    return row;
}
