/*
 * Maps style and colour roles to fixed values through static functions. A text style goes through
 * spec(), the table that font(), pixelSize() and lineHeight() all read, so a size changed there
 * reaches fonts and the callers that lay text out by number together. Colours are literals, and
 * grouped roles are picked by a switch with a fallback after it. Several literals recur under
 * different roles, so changing one leaves its twins as they were. apply() hands the body font and
 * the accent to QApplication, so the application object must exist first.
 */
#include "shared/theme/app_theme.h"

#include <QApplication>
#include <QPalette>

#include <cmath>

namespace {

// Qt gives every screen 96 logical dots per inch and scales the rest, so a size between whole pixels
// is set in points at that resolution (QFont takes whole pixels only).
constexpr qreal kScreenDpi = 96;
constexpr qreal kPointsPerInch = 72;

// One row of the style table. The rows are filled by position, so the order of the fields matters.
struct StyleSpec
{
    // May be fractional; font() then sets the size in points instead of pixels.
    qreal pixelSize;
    QFont::Weight weight;
    // A factor, not a pixel count: it falls from 1.5 for body text to 1.3 for the largest styles.
    qreal lineHeight;
};

// The switch has no default case, so a style added to the enum without a row can be reported at
// build time.
StyleSpec spec(AppTheme::TextStyle style)
{
    switch (style) {
    case AppTheme::TextStyle::DisplayLarge:
        return {48, QFont::DemiBold, 1.3};
    case AppTheme::TextStyle::Display:
        return {40, QFont::DemiBold, 1.3};
    case AppTheme::TextStyle::TitleLarge:
        return {28, QFont::DemiBold, 1.35};
    case AppTheme::TextStyle::HeadlineLarge:
        return {26, QFont::DemiBold, 1.35};
    case AppTheme::TextStyle::Headline:
        return {24, QFont::DemiBold, 1.35};
    case AppTheme::TextStyle::HeadlineSmall:
        return {22, QFont::DemiBold, 1.35};
    case AppTheme::TextStyle::Title:
        return {20, QFont::DemiBold, 1.4};
    case AppTheme::TextStyle::Heading:
        return {18, QFont::DemiBold, 1.4};
    case AppTheme::TextStyle::HeadingSmall:
        return {17, QFont::DemiBold, 1.4};
    case AppTheme::TextStyle::Subtitle:
        return {16, QFont::DemiBold, 1.4};
    case AppTheme::TextStyle::BodyLarge:
        return {16, QFont::Normal, 1.5};
    case AppTheme::TextStyle::BodyMedium:
        return {15, QFont::Normal, 1.5};
    case AppTheme::TextStyle::BodyStrong:
        return {14, QFont::DemiBold, 1.5};
    case AppTheme::TextStyle::Body:
        return {14, QFont::Normal, 1.5};
    case AppTheme::TextStyle::BodySmall:
        return {13, QFont::Normal, 1.5};
    case AppTheme::TextStyle::ChartValue:
        // 10 pt written in pixels: 10 * 96 / 72 = 13.33. font() turns it back into exactly the
        // point size meant.
        return {10 * kScreenDpi / kPointsPerInch, QFont::Normal, 1.4};
    case AppTheme::TextStyle::Caption:
        return {12, QFont::Normal, 1.4};
    case AppTheme::TextStyle::Footnote:
        return {11, QFont::Normal, 1.4};
    case AppTheme::TextStyle::Tiny:
        return {10, QFont::Normal, 1.4};
    case AppTheme::TextStyle::ChartTooltip:
        return {9.5, QFont::Normal, 1.4};
    case AppTheme::TextStyle::Micro:
        return {9, QFont::Normal, 1.4};
    }
    // Reached only by a value outside the enum, which gets the same look as Body.
    return {14, QFont::Normal, 1.5};
}

// Families in order of preference: Qt moves on to the next when one is not installed or lacks a
// character, and the generic name comes last.
QStringList families()
{
    return {AppTheme::fontFamily, QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans SC"),
            QStringLiteral("sans-serif")};
}

} // namespace

// Set during static initialisation, so font() should not be called from another source file's
// static objects, which may be built earlier.
const QString AppTheme::fontFamily = QStringLiteral("Microsoft YaHei UI");

// Builds a new font on each call. For a fractional style QFont::pixelSize() returns -1, because
// the size was set in points; code that needs the number should ask AppTheme::pixelSize() instead.
QFont AppTheme::font(TextStyle style)
{
    const StyleSpec s = spec(style);
    QFont font;
    font.setFamilies(families());
    // A whole size such as 14 is set directly. 9.5 is not equal to its floor of 9, so it becomes
    // 9.5 * 72 / 96 = 7.125 points rather than being cut to 9 pixels.
    if (s.pixelSize == std::floor(s.pixelSize))
        font.setPixelSize(int(s.pixelSize));
    else
        font.setPointSizeF(s.pixelSize * kPointsPerInch / kScreenDpi);
    font.setWeight(s.weight);
    return font;
}

qreal AppTheme::pixelSize(TextStyle style)
{
    return spec(style).pixelSize;
}

qreal AppTheme::lineHeight(TextStyle style)
{
    return spec(style).lineHeight;
}

// Caption alone is grey; the smaller Footnote, Tiny and Micro keep the near-black of body text.
QColor AppTheme::textColor(TextStyle style)
{
    return style == TextStyle::Caption ? QColor(0xFF666666u) : QColor(0xFF212121u);
}

QColor AppTheme::accent()
{
    return QColor(0xFF0078D4u);
}

QColor AppTheme::rise()
{
    return QColor(0xFFE53935u);
}

QColor AppTheme::fall()
{
    return QColor(0xFF43A047u);
}

// Zero, negative zero included, counts as a rise. NaN fails the comparison and comes out as
// fall(), so a missing figure needs its own colour chosen before this call.
QColor AppTheme::changeColour(double value)
{
    return value >= 0 ? rise() : fall();
}

QColor AppTheme::errorRed()
{
    return QColor(0xFFD32F2Fu);
}

QColor AppTheme::caution()
{
    return QColor(0xFFFB8C00u);
}

QColor AppTheme::cautionBackground()
{
    return QColor(0xFFFFF3E0u);
}

QColor AppTheme::riseBackground()
{
    return QColor(0xFFFDECEAu);
}

QColor AppTheme::fallBackground()
{
    return QColor(0xFFE8F5E9u);
}

QColor AppTheme::chartTooltipBackground()
{
    return QColor(0xFF1E2A44u);
}

QColor AppTheme::chartTooltipRise()
{
    return QColor(0xFFFF8A80u);
}

QColor AppTheme::chartTooltipFall()
{
    return QColor(0xFF81C784u);
}

QColor AppTheme::alarmBackground()
{
    return QColor(0xFFDFF0D8u);
}

QColor AppTheme::alarmText()
{
    return QColor(0xFF1B5E20u);
}

QColor AppTheme::alarmBorder()
{
    return QColor(0xFFA5D6A7u);
}

QColor AppTheme::accentTint()
{
    return QColor(0xFFEAF3FCu);
}

QColor AppTheme::blueGreyBorder()
{
    return QColor(0xFFCFD8DCu);
}

QColor AppTheme::deepBlue()
{
    return QColor(0xFF1565C0u);
}

QColor AppTheme::strongCaution()
{
    return QColor(0xFFE65100u);
}

QColor AppTheme::success()
{
    return QColor(0xFF2E7D32u);
}

QColor AppTheme::infoBackground()
{
    return QColor(0xFFE8F1FBu);
}

QColor AppTheme::toolActive()
{
    return QColor(0xFF4F46E5u);
}

QColor AppTheme::toolActiveBackground()
{
    return QColor(0xFFE0E7FFu);
}

QColor AppTheme::stockTag()
{
    return QColor(0xFFB45309u);
}

QColor AppTheme::stockTagBackground()
{
    return QColor(0xFFFEF3C7u);
}

QColor AppTheme::errorBackground()
{
    return QColor(0xFFFFEBEEu);
}

QColor AppTheme::predictionBadgeStart()
{
    return QColor(0xFF7C4DFFu);
}

QColor AppTheme::predictionBadgeEnd()
{
    return QColor(0xFFB388FFu);
}

QColor AppTheme::predictionAccent()
{
    return QColor(0xFF6C5CE7u);
}

QColor AppTheme::predictionAccentBackground()
{
    return QColor(0xFFF5F3FFu);
}

QColor AppTheme::predictionAccentBorder()
{
    return QColor(0xFFD9D4FAu);
}

QColor AppTheme::predictionTrendUp()
{
    return QColor(0xFF00B578u);
}

QColor AppTheme::predictionTrendDown()
{
    return QColor(0xFFFF5959u);
}

QColor AppTheme::predictionGrid()
{
    return QColor(0xFFEEEEEEu);
}

QColor AppTheme::predictionAxisText()
{
    return QColor(0xFF999999u);
}

QColor AppTheme::predictionCrosshair()
{
    return QColor(0xFFFF9800u);
}

QColor AppTheme::predictionTooltipTitle()
{
    return QColor(0xFF333333u);
}

QColor AppTheme::surface()
{
    return QColor(0xFFFFFFFFu);
}

QColor AppTheme::subtleBackground()
{
    return QColor(0xFFF7F8FAu);
}

QColor AppTheme::hoverBackground()
{
    return QColor(0xFFEFF6FCu);
}

QColor AppTheme::divider()
{
    return QColor(0xFFE5E7EBu);
}

QColor AppTheme::secondaryText()
{
    return QColor(0xFF757575u);
}

// Built from four components because the QColor constructor that takes a single QRgb ignores
// alpha. 51 of 255 is 20 % black; AppStyle multiplies that to 30 % under the pointer and 40 %
// while dragging, so a new value here shifts all three.
QColor AppTheme::scrollbarThumb()
{
    return QColor(0, 0, 0, 51);
}

// 138 of 255 leaves the page behind a dialog under about 54 % black.
QColor AppTheme::dialogBarrier()
{
    return QColor(0, 0, 0, 138);
}

QColor AppTheme::disabledBackground()
{
    return QColor(0xFFE0E0E0u);
}

QColor AppTheme::disabledText()
{
    return QColor(0xFF9E9E9Eu);
}

QColor AppTheme::onAccent()
{
    return QColor(0xFFFFFFFFu);
}

QColor AppTheme::border()
{
    return QColor(0xFFE0E0E0u);
}

QColor AppTheme::faintText()
{
    return QColor(0xFF808080u);
}

QColor AppTheme::inactive()
{
    return QColor(0xFFBDBDBDu);
}

QColor AppTheme::toastBackground()
{
    return QColor(0xFF323232u);
}

// `alpha` runs from 0 (invisible) to 255 (solid black); outside that range QColor is invalid.
QColor AppTheme::shadow(int alpha)
{
    return QColor(0, 0, 0, alpha);
}

QColor AppTheme::notice()
{
    return QColor(0xFF3F51B5u);
}

QColor AppTheme::reward()
{
    return QColor(0xFFF57C00u);
}

QColor AppTheme::neutral()
{
    return QColor(0xFF607D8Bu);
}

QColor AppTheme::signInBackground()
{
    return QColor(0xFFF0F4F8u);
}

QColor AppTheme::fieldBackground()
{
    return QColor(0xFFF8FAFCu);
}

QColor AppTheme::switchTrack()
{
    return QColor(0xFFEEF2F6u);
}

QColor AppTheme::wechatGreen()
{
    return QColor(0xFF07C160u);
}

QColor AppTheme::compactAccent()
{
    return QColor(0xFF2F6BFFu);
}

QColor AppTheme::compactInactive()
{
    return QColor(0xFF7A8BA6u);
}

QColor AppTheme::compactAccentBackground()
{
    return QColor(0xFFEAF1FFu);
}

QColor AppTheme::compactIcon()
{
    return QColor(0xFF1E3A5Cu);
}

// As in fundTab() and fundChart(), the black after the switch is only for values outside the enum,
// and a role left out of the switch would fall through to it.
QColor AppTheme::kLine(KLine role)
{
    switch (role) {
    case KLine::Dividend:
        return QColor(0xFFD97706u);
    case KLine::VolumeRise:
        return QColor(0xFFCF2C2Cu);
    case KLine::VolumeFall:
        return QColor(0xFF2E8B57u);
    case KLine::MA5:
        return QColor(0xFF9E9E9Eu);
    case KLine::MA10:
        return QColor(0xFF9C27B0u);
    // The 20-day line and the crosshair share one blue; giving either its own colour means
    // splitting these cases.
    case KLine::MA20:
    case KLine::Crosshair:
        return QColor(0xFF2196F3u);
    case KLine::MA30:
        return QColor(0xFFE91E63u);
    case KLine::InfoBackground:
        return QColor(0xDD1F2329u);
    case KLine::InfoHighlight:
        return QColor(0xFFFFD700u);
    case KLine::PeriodChosen:
        return QColor(0xFF1565C0u);
    }
    return QColor(0xFF000000u);
}

// These are separate from rise(), fall() and the k-line colours: Gain here is a different red from
// rise(), and Dividend a different amber from the one in kLine().
QColor AppTheme::fundTab(FundTab role)
{
    switch (role) {
    case FundTab::Gain:
        return QColor(0xFFDC2626u);
    case FundTab::Loss:
        return QColor(0xFF16A34Au);
    case FundTab::Flat:
        return QColor(0xFF64748Bu);
    case FundTab::Title:
        return QColor(0xFF1E293Bu);
    case FundTab::Muted:
        return QColor(0xFF94A3B8u);
    case FundTab::Dividend:
        return QColor(0xFFF59E0Bu);
    case FundTab::Reinvest:
        return QColor(0xFF8B5CF6u);
    case FundTab::NavLine:
        return QColor(0xFF2563EBu);
    case FundTab::NavGrid:
        return QColor(0xFFE2E8F0u);
    case FundTab::Expanded:
        return QColor(0xFFF1F5F9u);
    }
    return QColor(0xFF000000u);
}

QColor AppTheme::fundChart(FundChart role)
{
    switch (role) {
    case FundChart::Series:
        return QColor(0xFF4A72F5u);
    case FundChart::Buy:
        return QColor(0xFFEF4444u);
    case FundChart::Sell:
        return QColor(0xFF10B981u);
    case FundChart::Dividend:
        // Taken from kLine() rather than repeated, so dividend marks match on both kinds of chart
        // when that colour changes.
        return kLine(KLine::Dividend);
    case FundChart::Cost:
        return QColor(0xFF9B5DE5u);
    case FundChart::Rule:
        return QColor(0xFFEDF0F4u);
    case FundChart::Label:
        return QColor(0xFF94A3B8u);
    case FundChart::Crosshair:
        return QColor(0xFF666666u);
    case FundChart::TooltipTitle:
        return QColor(0xFF1E293Bu);
    case FundChart::TooltipDetail:
        return QColor(0xFF64748Bu);
    }
    return QColor(0xFF000000u);
}

QColor AppTheme::sidebarBackground()
{
    return QColor(0xFF1E293Bu);
}

QColor AppTheme::sidebarButton()
{
    return QColor(0xFF334155u);
}

QColor AppTheme::sidebarText()
{
    return QColor(0xFFCBD5E1u);
}

QColor AppTheme::sidebarMuted()
{
    return QColor(0xFF94A3B8u);
}

// Goes with reviewHueBackground(), which lists the same hues; a hue added here needs its light
// ground there too.
QColor AppTheme::reviewHue(ReviewHue hue)
{
    switch (hue) {
    case ReviewHue::Red:
        return QColor(0xFFFF4D4Fu);
    case ReviewHue::Orange:
        return QColor(0xFFFA8C16u);
    case ReviewHue::Blue:
        return QColor(0xFF1890FFu);
    case ReviewHue::Grey:
        return QColor(0xFF8C8C8Cu);
    case ReviewHue::Green:
        return QColor(0xFF00A854u);
    // Leaves the switch so that the blue-grey below serves both this hue and any value outside the
    // enum.
    case ReviewHue::BlueGrey:
        break;
    }
    return QColor(0xFF78909Cu);
}

QColor AppTheme::reviewHueBackground(ReviewHue hue)
{
    switch (hue) {
    case ReviewHue::Red:
        return QColor(0xFFFFF1F0u);
    case ReviewHue::Orange:
        return QColor(0xFFFFF7E6u);
    case ReviewHue::Blue:
        return QColor(0xFFE6F4FFu);
    case ReviewHue::Grey:
        return QColor(0xFFFAFAFAu);
    case ReviewHue::Green:
        return QColor(0xFFF6FFEDu);
    case ReviewHue::BlueGrey:
        break;
    }
    return QColor(0xFFF5F5F5u);
}

// Each row is text, ground, edge, in the order of the struct's fields. The grounds of the five
// real plans repeat those of reviewHueBackground(), for instance Hold and Blue, so the two tables
// should be changed together.
AppTheme::ReviewPlanTint AppTheme::reviewPlan(ReviewPlan plan)
{
    switch (plan) {
    case ReviewPlan::Hold:
        return {QColor(0xFF1565C0u), QColor(0xFFE6F4FFu), QColor(0xFF91CAFFu)};
    case ReviewPlan::Add:
        return {QColor(0xFF2E7D32u), QColor(0xFFF6FFEDu), QColor(0xFFB7EB8Fu)};
    case ReviewPlan::Reduce:
        return {QColor(0xFFF57C00u), QColor(0xFFFFF7E6u), QColor(0xFFFFD591u)};
    case ReviewPlan::Sell:
        return {QColor(0xFFD32F2Fu), QColor(0xFFFFF1F0u), QColor(0xFFFFA39Eu)};
    case ReviewPlan::Watch:
        return {QColor(0xFF9E9E9Eu), QColor(0xFFFAFAFAu), QColor(0xFFD9D9D9u)};
    // No choice yet: dark grey text on white, with the same edge as Watch.
    case ReviewPlan::None:
        break;
    }
    return {QColor(0xFF595959u), QColor(0xFFFFFFFFu), QColor(0xFFD9D9D9u)};
}

// Gives #AARRGGBB, alpha first, as Qt style sheets read it: scrollbarThumb() becomes #33000000.
// Web CSS puts alpha last, so the text is not fit for HTML shown in a browser.
QString AppTheme::css(const QColor &color)
{
    return color.name(QColor::HexArgb);
}

QFont AppTheme::tableCellFont()
{
    return font(TextStyle::BodySmall);
}

// Starts from the cell font and changes only the weight, so headers follow the cells in family and
// size.
QFont AppTheme::tableHeaderFont()
{
    QFont header = tableCellFont();
    header.setWeight(QFont::DemiBold);
    return header;
}

// Calling it again gives the same result, since the same roles are set to the same values.
void AppTheme::apply()
{
    QApplication::setFont(font(TextStyle::Body));
    // Starts from the current palette so that roles not set here keep their colours. setColor()
    // without a group covers active, inactive and disabled alike, so a selection stays blue when
    // its window loses focus.
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Highlight, accent());
    palette.setColor(QPalette::Link, accent());
    QApplication::setPalette(palette);
}
