/*
 * Lays out a scrolling strip of account tabs with round action buttons behind it. The constructor
 * builds tabs and buttons once from m_options; layOut() then works out the tab width and strip
 * width, and placeTabs() positions the tabs from m_tabWidth and m_offset. Wheel movement and a
 * changed selection both go through scrollTo(), which keeps the offset in range. m_tabs runs
 * parallel to m_tabbed, with the "更多" tab, if there is one, as an extra last entry.
 */
#include "presentation/mobile/widgets/mobile_account_selector.h"

#include "core/utils/whole_characters.h"
#include "shared/theme/app_theme.h"
#include "presentation/mobile/widgets/mobile_account_tab.h"
#include "presentation/mobile/widgets/mobile_icon_button.h"
#include "shared/widgets/account_picker.h"

#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kHeight = 44;
constexpr int kSideMargin = 14;
constexpr int kTabGap = 2;
constexpr int kActionGap = 6;
// Has to equal the fixed diameter of MobileIconButton, since layOut() places and counts the
// buttons by this number.
constexpr int kButton = 28;
constexpr qreal kDefaultTabWidth = 74;

} // namespace

MobileAccountSelector::MobileAccountSelector(Options options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options)), m_strip(new QWidget(this))
{
    setFixedHeight(kHeight);
    if (!m_options.backgroundColor.isValid())
        m_options.backgroundColor = AppTheme::surface();
    m_strip->setObjectName(QStringLiteral("accountStrip"));
    // Wheel events that the tabs leave unhandled pass up to the strip, where eventFilter() turns
    // them into scrolling.
    m_strip->installEventFilter(this);
    buildTabs();
    buildActions();
    layOut();
}

void MobileAccountSelector::buildTabs()
{
    const QList<Account> &accounts = m_options.accounts;
    // first() needs a count within the list, hence the minimum for short lists.
    m_tabbed = accounts.first(std::min(accounts.size(), maxTabs));
    const auto isSelected = [this](const Account &account) { return m_options.selectedAccountId == account.id; };
    const auto selected = std::find_if(accounts.cbegin(), accounts.cend(), isSelected);
    // With 100 accounts and the 45th selected, this makes 31 account tabs, and the tooltip of "更多"
    // then names the remaining 69.
    if (selected != accounts.cend() && std::none_of(m_tabbed.cbegin(), m_tabbed.cend(), isSelected))
        m_tabbed.append(*selected);
    for (const Account &account : std::as_const(m_tabbed)) {
        auto *tab = new MobileAccountTab(truncate(account.accountName), isSelected(account), m_strip);
        // A tap only calls back. The highlight stays where it was until setSelectedAccountId() is
        // called.
        connect(tab, &QAbstractButton::clicked, this, [this, account] {
            if (m_options.onSelect)
                m_options.onSelect(account);
        });
        m_tabs.append(tab);
    }
    if (m_tabbed.size() == accounts.size())
        return;
    auto *more = new MobileAccountTab(QStringLiteral("更多"), false, m_strip);
    more->setObjectName(QStringLiteral("moreAccountsTab"));
    more->setToolTip(QStringLiteral("另有 %1 个账户").arg(accounts.size() - m_tabbed.size()));
    connect(more, &QAbstractButton::clicked, this, &MobileAccountSelector::openAllAccounts);
    m_tabs.append(more);
}

void MobileAccountSelector::openAllAccounts()
{
    // The last tab is the "更多" tab here, because buildTabs() appends it after the account tabs and
    // connects only that tab to this method.
    AccountPicker::open(m_tabs.constLast(), m_options.accounts, m_options.selectedAccountId, [this](qint64 id) {
        const auto chosen = std::find_if(m_options.accounts.cbegin(), m_options.accounts.cend(),
                                         [id](const Account &account) { return account.id == id; });
        // The picker hands back an id, so the account is looked up again; an id that is not in the
        // list is ignored.
        if (chosen != m_options.accounts.cend() && m_options.onSelect)
            m_options.onSelect(*chosen);
    });
}

void MobileAccountSelector::buildActions()
{
    if (!m_options.showActions)
        return;
    const auto add = [this](MobileIcons::Shape shape, const QString &name, bool active,
                            const std::function<void()> &callback) {
        auto *button = new MobileIconButton(shape, active, this);
        button->setObjectName(name);
        connect(button, &QAbstractButton::clicked, this, [callback] {
            if (callback)
                callback();
        });
        m_buttons.append(button);
    };
    add(MobileIcons::Shape::Settings, QStringLiteral("settingsButton"), false, m_options.onSettings);
    if (m_options.showChart)
        add(MobileIcons::Shape::BarChart, QStringLiteral("chartButton"), m_options.chartActive,
            m_options.onChart);
    add(MobileIcons::Shape::OpenBook, QStringLiteral("diaryButton"), false, m_options.onDiary);
}

QString MobileAccountSelector::truncate(const QString &name)
{
    return WholeCharacters::first(name, 5);
}

void MobileAccountSelector::setSelectedAccountId(std::optional<qint64> id)
{
    if (id == m_options.selectedAccountId)
        return;
    m_options.selectedAccountId = id;
    // The loop is bounded by m_tabbed, not m_tabs, so "更多" is never marked as selected. No tab is
    // added here: an id without a tab leaves every tab unselected.
    for (int index = 0; index < m_tabbed.size(); ++index)
        m_tabs.at(index)->setSelected(m_tabbed.at(index).id == id);
    scrollSelectedIntoView();
}

QSize MobileAccountSelector::sizeHint() const
{
    return {360, kHeight};
}

// Each button takes the gap before it and its own width.
int MobileAccountSelector::actionsWidth() const
{
    return static_cast<int>(m_buttons.size()) * (kActionGap + kButton);
}

// The tabs share the width only when a visible count is given; with no account there is nothing to
// share, and the strip stays empty.
void MobileAccountSelector::layOut()
{
    // At a width of 360 with three buttons, 360 - 28 - 3 * 34 leaves 230 for the strip.
    const int room = std::max(0, width() - 2 * kSideMargin - actionsWidth());
    int stripWidth = room;
    m_tabWidth = kDefaultTabWidth;
    if (m_options.visibleCount) {
        // Fewer tabs than the visible count still fill the room. A count of 0 or an empty list
        // skips the division below.
        const int shown = std::min<qsizetype>(*m_options.visibleCount, m_tabs.size());
        m_tabWidth = 0;
        stripWidth = 0;
        if (shown > 0) {
            // Four tabs in a room of 230 share 230 - 3 * 2 = 224 and are 56 wide each.
            m_tabWidth = std::max<qreal>(0, qreal(room - (shown - 1) * kTabGap) / shown);
            stripWidth = static_cast<int>(std::lround(shown * m_tabWidth + (shown - 1) * kTabGap));
        }
    }
    m_strip->setGeometry(kSideMargin, 0, stripWidth, kHeight);
    int x = kSideMargin + stripWidth;
    for (MobileIconButton *button : std::as_const(m_buttons)) {
        x += kActionGap;
        button->move(x, (kHeight - kButton) / 2);
        x += kButton;
    }
    // A wider strip or narrower tabs shorten the scroll range, so the old offset is clamped before
    // the tabs are placed with it.
    m_offset = std::clamp(m_offset, 0, maxScroll());
    placeTabs();
    if (m_options.visibleCount)
        scrollSelectedIntoView();
}

void MobileAccountSelector::placeTabs()
{
    for (int index = 0; index < m_tabs.size(); ++index) {
        // Both edges are rounded from the exact position instead of adding up rounded widths, so
        // fractional tab widths build up no drift along the strip.
        const int left = static_cast<int>(std::lround(index * (m_tabWidth + kTabGap)));
        const int right = static_cast<int>(std::lround(index * (m_tabWidth + kTabGap) + m_tabWidth));
        m_tabs.at(index)->setGeometry(left - m_offset, 0, right - left, kHeight);
    }
}

// Every tab is followed by its gap, the last one too.
int MobileAccountSelector::maxScroll() const
{
    const auto content = std::lround(m_tabs.size() * (m_tabWidth + kTabGap));
    return std::max(0, static_cast<int>(content) - m_strip->width());
}

void MobileAccountSelector::scrollTo(qreal offset)
{
    m_offset = std::clamp(static_cast<int>(std::lround(offset)), 0, maxScroll());
    placeTabs();
}

// The selected tab becomes the last visible one when it lies beyond the first visible count.
void MobileAccountSelector::scrollSelectedIntoView()
{
    if (!m_options.visibleCount || !m_options.selectedAccountId)
        return;
    const auto selected = std::find_if(
        m_tabbed.cbegin(), m_tabbed.cend(),
        [this](const Account &account) { return account.id == *m_options.selectedAccountId; });
    if (selected == m_tabbed.cend())
        return;
    const auto position = std::distance(m_tabbed.cbegin(), selected);
    // With four visible tabs of 56 and a gap of 2, the tab at position 6 gives (6 - 4 + 1) * 58 =
    // 174, which shows positions 3 to 6. A position among the first four gives 0 or less, and
    // scrollTo() clamps it to the start.
    scrollTo((position - *m_options.visibleCount + 1) * (m_tabWidth + kTabGap));
}

bool MobileAccountSelector::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_strip || event->type() != QEvent::Wheel)
        return QWidget::eventFilter(watched, event);
    const auto *wheel = static_cast<QWheelEvent *>(event);
    // Pixel deltas are used as they come; without them a usual wheel notch of 120 units becomes 30
    // pixels.
    const QPoint delta = wheel->pixelDelta().isNull() ? wheel->angleDelta() / 4 : wheel->pixelDelta();
    // A plain vertical wheel scrolls the strip sideways as well; the horizontal part wins when
    // there is one.
    scrollTo(m_offset - (delta.x() != 0 ? delta.x() : delta.y()));
    // Reporting the event as handled keeps it from also scrolling a page around the strip.
    return true;
}

void MobileAccountSelector::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), m_options.backgroundColor);
}

void MobileAccountSelector::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The width at construction is provisional, so the division of the room is redone at each
    // resize.
    layOut();
}
