#pragma once

#include <QColor>
#include <QFont>
#include <QString>

// The one palette and set of text styles of the application. Screens take fonts and colours from
// here, never from literals.
class AppTheme
{
public:
    // The text styles, largest first, each named by what it sets; every size on the screens is one of
    // them. A screen may make a style's text bold or not, never larger or smaller. Sizes in pixels:
    enum class TextStyle {
        DisplayLarge,  // 48: a status sign standing alone in a panel
        Display,       // 40
        TitleLarge,    // 28
        HeadlineLarge, // 26: a note's first heading, the currency sign before a large amount
        Headline,      // 24: the sign-in greeting
        HeadlineSmall, // 22: the registration title, a note's second heading
        Title,         // 20
        Heading,       // 18: a dialog's heading, a note's third heading
        HeadingSmall,  // 17: the title bars of the order and forecast dialogs and of compact pages
        Subtitle,      // 16, semi-bold
        BodyLarge,     // 16
        BodyMedium,    // 15: a name heading a card or a chart, the main buttons of compact pages
        BodyStrong,    // 14, semi-bold
        Body,          // 14
        BodySmall,     // 13: second lines, hints, menus, calendar days, table cells
        ChartValue,    // 13.33 (10 pt): the value at the end of a line chart
        Caption,       // 12
        Footnote,      // 11: legends, footnotes, codes under names, small badges, chart tooltips
        Tiny,          // 10: badge counts, times, chart axes
        ChartTooltip,  // 9.5: the tooltip lines of the compact fund chart
        Micro,         // 9: the axes of the compact charts
    };

    static const QString fontFamily;

    static QFont font(TextStyle style);
    // The style's size, for style sheets ("font-size: %1px") and for painters that lay text out by it.
    static qreal pixelSize(TextStyle style);
    static qreal lineHeight(TextStyle style);
    static QColor textColor(TextStyle style);

    static QColor accent();
    // Gains and rises are red, losses and falls green.
    static QColor rise();
    static QColor fall();
    // The colour of a change or a profit: rise() from zero up, fall() below.
    static QColor changeColour(double value);
    static QColor errorRed();
    // Orange marks that ask for care (an impulse buy, the market group of a buy checklist), on a light orange
    // ground.
    static QColor caution();
    static QColor cautionBackground();
    // Grounds of a gain and a loss cell of the profit calendar.
    static QColor riseBackground();
    static QColor fallBackground();
    // The daily-profit chart's tooltip: dark navy, with a light red gain and a light green loss.
    static QColor chartTooltipBackground();
    static QColor chartTooltipRise();
    static QColor chartTooltipFall();
    // A day whose rate or drawdown fell by more than five points: dark green on light green, with a
    // green edge where the day is a box of its own.
    static QColor alarmBackground();
    static QColor alarmText();
    static QColor alarmBorder();
    // Blues of the overview: the faint ground of its cards, their blue-grey edge and the dark blue of
    // a total.
    static QColor accentTint();
    static QColor blueGreyBorder();
    static QColor deepBlue();
    // Deep orange of a destructive action that keeps what it acts on (clearing an account's data).
    static QColor strongCaution();
    // Green of a confirmed or favourable state that is no gain (a US fee group's heading).
    static QColor success();
    // Light blue ground of an information box.
    static QColor infoBackground();

    // A tool that is switched on (a highlighted toolbar button): indigo on light indigo.
    static QColor toolActive();
    static QColor toolActiveBackground();
    // The stock tags of notes: amber on light amber.
    static QColor stockTag();
    static QColor stockTagBackground();
    // The light red ground of an error notice.
    static QColor errorBackground();
    // The violet gradient of the AI prediction badge, left to right.
    static QColor predictionBadgeStart();
    static QColor predictionBadgeEnd();
    // The AI forecast: its purple accent on a light purple card with a purple edge, the summary's up and
    // down colours (green up, red down, the reverse of the rest of the application), and the chart's
    // grid, axis labels, crosshair and tooltip title.
    static QColor predictionAccent();
    static QColor predictionAccentBackground();
    static QColor predictionAccentBorder();
    static QColor predictionTrendUp();
    static QColor predictionTrendDown();
    static QColor predictionGrid();
    static QColor predictionAxisText();
    static QColor predictionCrosshair();
    static QColor predictionTooltipTitle();

    // Surfaces and lines of the desktop controls (tables, dialogs).
    static QColor surface();
    static QColor subtleBackground();
    static QColor hoverBackground();
    static QColor divider();
    static QColor secondaryText();
    static QColor scrollbarThumb();
    static QColor dialogBarrier();
    static QColor disabledBackground();
    static QColor disabledText();
    static QColor onAccent();
    // The line around framed controls (text fields, the QR code, outlined buttons).
    static QColor border();
    // Greys of quiet texts (start-up messages) and of controls that cannot be used yet.
    static QColor faintText();
    static QColor inactive();
    // Dark ground of a transient message; shadows under cards and pop-overs.
    static QColor toastBackground();
    static QColor shadow(int alpha);
    // Blue of notices that are not urgent (an optional update).
    static QColor notice();
    // Orange of the user's points; blue-grey of a figure that is neither gain nor loss.
    static QColor reward();
    static QColor neutral();

    // The sign-in screens: blue-grey page, filled fields, the mode switch's track and WeChat's green.
    static QColor signInBackground();
    static QColor fieldBackground();
    static QColor switchTrack();
    static QColor wechatGreen();

    // The compact pages: selected tabs and active buttons, tabs not selected, the ground of an
    // inactive round button and its icon.
    static QColor compactAccent();
    static QColor compactInactive();
    static QColor compactAccentBackground();
    static QColor compactIcon();

    // The k-line charts (candles and buy/sell markers take rise() and fall()): dividend markers, volume
    // bars, the four moving averages, the crosshair, the information box's dark ground and gold
    // highlights, and the deep blue of the chosen period.
    enum class KLine {
        Dividend, VolumeRise, VolumeFall, MA5, MA10, MA20, MA30, Crosshair, InfoBackground, InfoHighlight,
        PeriodChosen
    };
    static QColor kLine(KLine role);

    // The fund positions tab: gains red, losses green, flat or missing grey; the dark slate of first
    // lines and the light grey of second lines; the trade badges of dividends and reinvestments; the
    // NAV chart's line and grid; the ground of an expanded fund row.
    enum class FundTab { Gain, Loss, Flat, Title, Muted, Dividend, Reinvest, NavLine, NavGrid, Expanded };
    static QColor fundTab(FundTab role);

    // The fund detail page's charts, shared by the painter and the legends: the series, buy, sell and
    // dividend marks, the cost line, rules, axis labels, crosshair lines and the tooltip's first and
    // trade lines.
    enum class FundChart { Series, Buy, Sell, Dividend, Cost, Rule, Label, Crosshair, TooltipTitle, TooltipDetail };
    static QColor fundChart(FundChart role);

    // The notebook's folder sidebar: dark slate ground, a lighter slate button, light grey labels and
    // the grey of its caption and crosses.
    static QColor sidebarBackground();
    static QColor sidebarButton();
    static QColor sidebarText();
    static QColor sidebarMuted();

    // The review diary's marks of market mood and of a plan: six hues, each a strong colour (text,
    // bar, edge) on its light ground.
    enum class ReviewHue { Red, Orange, Blue, Grey, Green, BlueGrey };
    static QColor reviewHue(ReviewHue hue);
    static QColor reviewHueBackground(ReviewHue hue);
    // The box of a plan chosen in the review dialog: its text, ground and edge; `None` for no choice.
    enum class ReviewPlan { Hold, Add, Reduce, Sell, Watch, None };
    struct ReviewPlanTint
    {
        QColor text;
        QColor background;
        QColor border;
    };
    static ReviewPlanTint reviewPlan(ReviewPlan plan);

    // A colour as style sheets write it, alpha included.
    static QString css(const QColor &color);

    // Table text: BodySmall cells, BodySmall semi-bold headers.
    static QFont tableCellFont();
    static QFont tableHeaderFont();

    // Sets the application font (with a CJK fallback where the preferred family is missing) and palette.
    static void apply();
};
