#include "demo_tour.h"

#include "window_picture.h"

#include "features/auth/presentation/widgets/auth_text_field.h"
#include "features/dashboard/presentation/overview/overview_day_grid.h"
#include "features/dashboard/presentation/overview/overview_day_table_data.h"
#include "features/dashboard/presentation/pages/dashboard_page.h"
#include "features/dashboard/presentation/pages/position_page.h"
#include "features/dashboard/presentation/quote_chart/eastmoney_webview_dialog.h"
#include "features/dashboard/presentation/positions/position_cell.h"
#include "features/dashboard/presentation/positions/position_columns.h"
#include "features/dashboard/presentation/header/statistics_header.h"
#include "features/dashboard/presentation/fund_positions/fund_position_cell.h"
#include "features/dashboard/presentation/fund_positions/fund_position_columns.h"
#include "features/dashboard/presentation/fund_positions/fund_position_page.h"
#include "features/kline/data/kline_chart_loader.h"
#include "features/kline/presentation/stock_chart_dialog.h"
#include "features/notebook/presentation/enlightenment_diary_page.h"
#include "support/click_readiness.h"
#include "support/note_list_probe.h"
#include "presentation/mobile/pages/mobile_fund_detail_page.h"
#include "shared/widgets/table/fluent_table_base.h"
#include "shared/widgets/table/fluent_table_model.h"
#include "shared/widgets/table/fluent_table_view.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QWheelEvent>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <cstdio>

namespace {

// The first widget of a kind (and name, when given) that is on screen, in any of the application's
// windows.
template <typename T> T *shown(const QString &name = QString())
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        if (auto *itself = qobject_cast<T *>(window);
            itself && (name.isEmpty() || window->objectName() == name))
            return itself;
        for (T *child : window->findChildren<T *>(name)) {
            if (child->isVisible())
                return child;
        }
    }
    return nullptr;
}

// Widgets shown or made by the last answer are shown and laid out on the next turn of the event loop;
// a click or a picture waits for that turn, as a person's hand and eye do.
void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void click(const ClickSpot &spot)
{
    QTest::mouseClick(spot.widget, Qt::LeftButton, {}, spot.at.value_or(spot.widget->rect().center()));
}

// A widget to click at its middle, whole in view.
std::optional<ClickSpot> middleOf(QWidget *widget)
{
    if (!widget)
        return std::nullopt;
    return ClickSpot{widget, std::nullopt};
}

// Where the first line of the first row's cell of `column` is in the viewport of the table of the shown
// page `Page` (the stock or the fund positions tab), once that row is on screen.
template <typename Page> std::optional<ClickSpot> firstLineOf(int column)
{
    auto *page = shown<Page>();
    FluentTableBase *table = page ? page->template findChild<FluentTableBase *>() : nullptr;
    const auto *model = table ? qobject_cast<const FluentTableModel *>(table->view()->model()) : nullptr;
    if (!model || model->rowCount() == 0)
        return std::nullopt;
    const auto cell = page->cellOf(0, column);
    if (!cell)
        return std::nullopt;
    const QRect rect = table->view()->visualRect(model->index(model->rowOfItem(0), column));
    const QPoint at = rect.topLeft() + cell->firstLineRect().center();
    if (!table->view()->viewport()->rect().contains(at))
        return std::nullopt;
    return ClickSpot{table->view()->viewport(), at};
}

// A reminder that comes up meanwhile (a stop price reached during market hours) is closed as a user
// would close it, so that it covers none of the screens. Gives how many were closed.
int closeReminders()
{
    int closed = 0;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->objectName() == QLatin1String("reminderAlertDialog")) {
            QTest::keyClick(window, Qt::Key_Escape);
            ++closed;
        }
    }
    return closed;
}

// The selected account's figures are in, with no load of them running.
bool figuresShown()
{
    auto *header = shown<StatisticsHeader>();
    return header && header->display().loaded && !header->display().loading;
}

// The first note of the list the notebook shows, with the point in the list's viewport where it is.
std::optional<ClickSpot> topNote(QWidget *notebook)
{
    NoteListView *list = NoteListProbe::shownList(notebook);
    const QList<NoteListRow> rows = NoteListProbe::rows(notebook);
    if (!list || rows.isEmpty())
        return std::nullopt;
    const std::optional<QRect> rect = NoteListProbe::rowRect(notebook, rows.first().noteId);
    if (!rect)
        return std::nullopt;
    return ClickSpot{list->viewport(), rect->center()};
}

// The windows shown beside the main window (dialogs, reminders), as "objectName (Class)".
QString otherWindows(const QWidget *main)
{
    QStringList names;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window != main && window->isVisible() && window->windowType() != Qt::ToolTip)
            names.append(
                QStringLiteral("%1 (%2)").arg(window->objectName(), window->metaObject()->className()));
    }
    return names.isEmpty() ? QStringLiteral("none") : names.join(QStringLiteral(", "));
}

// An account tab as the tour found it, to say why a click on it changed nothing.
QString tabState(const QAbstractButton *tab)
{
    if (!tab)
        return QStringLiteral("gone");
    const QByteArray holder = ClickReadiness::heldBy(tab);
    return QStringLiteral("\"%1\", %2, %3, %4, held by %5")
        .arg(tab->text(), tab->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"),
             tab->isEnabled() ? QStringLiteral("enabled") : QStringLiteral("disabled"),
             tab->isChecked() ? QStringLiteral("checked") : QStringLiteral("not checked"),
             holder.isEmpty() ? QStringLiteral("no dialog") : QString::fromUtf8(holder));
}

} // namespace

DemoTour::DemoTour(QWidget *window, Options options)
    : m_window(window),
      m_options(std::move(options)),
      m_deadline(std::chrono::seconds(m_options.limitSeconds))
{
}

bool DemoTour::run()
{
    return signIn() && showMainScreen() && showKLine() && showQuoteChart() && showOverview() && showNotebook()
           && showFundDetail();
}

bool DemoTour::signIn()
{
    if (!waitFor(
            [] {
                return shown<AuthTextField>(QStringLiteral("phoneField"))
                       && shown<AuthTextField>(QStringLiteral("passwordField"))
                       && shown<QAbstractButton>(QStringLiteral("loginButton"));
            },
            QStringLiteral("the sign-in page")))
        return false;
    if (!type(QStringLiteral("phoneField"), m_options.phone)
        || !type(QStringLiteral("passwordField"), m_options.password)
        || !press([] { return shown<QAbstractButton>(QStringLiteral("loginButton")); },
                  QStringLiteral("the sign-in button")))
        return false;
    std::printf("demo tour: signing in as %s\n", qPrintable(m_options.phone));
    return true;
}

bool DemoTour::showMainScreen()
{
    return mainScreenFilled() && save(QStringLiteral("1-main-screen.png"));
}

bool DemoTour::mainScreenFilled()
{
    return waitFor(
        [] {
            return figuresShown() && firstLineOf<PositionPage>(PositionColumns::MarketValue);
        },
        QStringLiteral("the main screen with the account's figures and positions"));
}

// Clicks the first line of a cell (a name, a code) in the first row of a table once the account's figures
// and that row are shown.
bool DemoTour::clickFirstRow(const std::function<std::optional<ClickSpot>()> &firstLine, const QString &what)
{
    return clickWhenReady([&] { return figuresShown() ? firstLine() : std::nullopt; }, what);
}

// Clicks the close button of the shown dialog and waits until it is gone.
template <typename Dialog> bool DemoTour::closeShown(const QString &what)
{
    const bool closing = press(
        [] {
            auto *dialog = shown<Dialog>();
            return dialog ? dialog->template findChild<QAbstractButton *>(QStringLiteral("closeButton"))
                          : nullptr;
        },
        what + QStringLiteral("'s close button"));
    return closing && waitFor([] { return !shown<Dialog>(); }, what + QStringLiteral(" to close"));
}

bool DemoTour::showKLine()
{
    if (!clickFirstRow([] { return firstLineOf<PositionPage>(PositionColumns::MarketValue); },
                       QStringLiteral("the first position's name")))
        return false;
    const bool drawn = waitFor(
        [] {
            // The chart and the trades come apart: the picture shows both.
            auto *chart = shown<StockChartDialog>();
            return chart && !chart->loader()->isLoading() && chart->state().size() > 0
                   && chart->loader()->tradeReading() != KLineChartLoader::TradeReading::Reading;
        },
        QStringLiteral("the k-line chart of the first position"));
    return drawn && save(QStringLiteral("2-kline.png"))
           && closeShown<StockChartDialog>(QStringLiteral("the k-line chart"));
}

bool DemoTour::showQuoteChart()
{
    return clickFirstRow([] { return firstLineOf<PositionPage>(PositionColumns::Code); },
                         QStringLiteral("the first position's code"))
           && quoteChartLoaded() && save(QStringLiteral("3-quote-chart.png"))
           && closeShown<EastMoneyWebViewDialog>(QStringLiteral("the quote chart"));
}

bool DemoTour::startQuoteChart()
{
    return signIn() && mainScreenFilled()
           && clickFirstRow([] { return firstLineOf<PositionPage>(PositionColumns::Code); },
                            QStringLiteral("the first position's code"));
}

bool DemoTour::quoteChartLoaded()
{
    const bool loaded = waitFor(
        [] {
            auto *chart = shown<EastMoneyWebViewDialog>();
            return chart && !chart->isLoading();
        },
        QStringLiteral("the quote chart of the first position"));
    if (!loaded)
        return false;
    if (const QString error = shown<EastMoneyWebViewDialog>()->errorText(); !error.isEmpty()) {
        m_failure = QStringLiteral("the quote chart did not load: %1").arg(error);
        return false;
    }
    return true;
}

bool DemoTour::pressQuoteChartClose()
{
    return press(
        [] {
            auto *chart = shown<EastMoneyWebViewDialog>();
            return chart ? chart->findChild<QAbstractButton *>(QStringLiteral("closeButton")) : nullptr;
        },
        QStringLiteral("the quote chart's close button"));
}

bool DemoTour::showOverview()
{
    if (!press([] { return shown<QAbstractButton>(QStringLiteral("overviewTab")); },
               QStringLiteral("the overview tab")))
        return false;
    const bool filled = waitFor(
        [] {
            auto *days = shown<OverviewDayGrid>();
            return days && days->data().dayCount() > 0
                   && shown<QWidget>(QStringLiteral("overviewAccountCard"));
        },
        QStringLiteral("the account overview with its cards and days"));
    return filled && save(QStringLiteral("4-overview.png"));
}

bool DemoTour::showNotebook()
{
    if (!press([] { return shown<QAbstractButton>(QStringLiteral("notebookButton")); },
               QStringLiteral("the notebook button")))
        return false;
    if (!clickWhenReady(
            [] {
                auto *notebook = shown<EnlightenmentDiaryPage>();
                return notebook ? topNote(notebook) : std::nullopt;
            },
            QStringLiteral("the notebook's notes")))
        return false;
    const bool opened = waitFor(
        [] {
            auto *title = shown<QLabel>(QStringLiteral("readerTitle"));
            return title && !title->text().isEmpty();
        },
        QStringLiteral("the first note"));
    if (!opened || !save(QStringLiteral("5-notebook.png")) || !browseRecentNotes())
        return false;
    const bool closing = press([] { return shown<QAbstractButton>(QStringLiteral("closeNotebookButton")); },
                               QStringLiteral("the notebook's close button"));
    return closing
           && waitFor([] { return !shown<EnlightenmentDiaryPage>(); },
                      QStringLiteral("the notebook to close"));
}

// "最近更新" scrolled down by wheel notches as a user would, and a note there opened; how long the list
// took to scroll and the note to open is printed, so a long notebook (the demo server's --notes) shows
// any stall.
bool DemoTour::browseRecentNotes()
{
    if (!press([] {
            for (auto *segment : QApplication::allWidgets()) {
                auto *button = qobject_cast<QAbstractButton *>(segment);
                if (button && button->isVisible() && button->property("tabKey").toString() == QLatin1String("recent"))
                    return button;
            }
            return static_cast<QAbstractButton *>(nullptr);
        },
        QStringLiteral("the switch to 最近更新")))
        return false;
    auto *notebook = shown<EnlightenmentDiaryPage>();
    NoteListView *list = nullptr;
    if (!waitFor([&] { return notebook && (list = NoteListProbe::shownList(notebook)) != nullptr; },
                 QStringLiteral("the list of 最近更新")))
        return false;
    QElapsedTimer timer;
    timer.start();
    constexpr int notches = 60;
    const QPointF middle = QRectF(list->viewport()->rect()).center();
    for (int notch = 0; notch < notches; ++notch) {
        if (!waitUntil([list] { return ClickReadiness::heldBy(list->viewport()).isEmpty(); },
                       QStringLiteral("the list of 最近更新 to be free of dialogs"),
                       [list] { return QString::fromUtf8(ClickReadiness::heldBy(list->viewport())); }))
            return false;
        QWheelEvent wheel(middle, list->viewport()->mapToGlobal(middle), {}, QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(list->viewport(), &wheel);
        QApplication::processEvents();
    }
    const qint64 scrolled = timer.elapsed();
    QString title;
    QPoint clicked;
    const std::optional<ClickSpot> note = clickable(
        [&]() -> std::optional<ClickSpot> {
            const QModelIndex index = list->indexAt(middle.toPoint());
            if (!index.isValid())
                return std::nullopt;
            title = index.data().toString();
            clicked = list->visualRect(index).center();
            return ClickSpot{list->viewport(), clicked};
        },
        QStringLiteral("a note in the middle of the scrolled list"));
    if (!note)
        return false;
    timer.restart();
    click(*note);
    const bool opened = waitFor(
        [&] {
            auto *shownTitle = shown<QLabel>(QStringLiteral("readerTitle"));
            return shownTitle && shownTitle->text() == title;
        },
        QStringLiteral("the note opened from the scrolled list"));
    if (!opened)
        return false;
    // The list stays as it was clicked: its rows were laid out at the width they are shown at.
    if (list->indexAt(clicked).data().toString() != title) {
        m_failure = QStringLiteral("the list moved under the pointer when \"%1\" was opened").arg(title);
        return false;
    }
    std::printf("demo tour: %lld notes; %d wheel notches in %lld ms; \"%s\" opened in %lld ms\n",
                qlonglong(list->model()->rowCount()), notches, scrolled, qPrintable(title), timer.elapsed());
    std::fflush(stdout);
    return save(QStringLiteral("5-notebook-recent.png"));
}

bool DemoTour::showFundDetail()
{
    if (!selectFundAccount())
        return false;
    if (!clickFirstRow([] { return firstLineOf<FundPositionPage>(FundPositionColumns::Name); },
                       QStringLiteral("the fund account's figures and positions")))
        return false;
    const bool filled = waitFor(
        [] {
            auto *detail = shown<MobileFundDetailPage>();
            return detail && !detail->isLoading() && !shown<QWidget>(QStringLiteral("holdingsLoading"))
                   && (shown<QWidget>(QStringLiteral("holdingsRows"))
                       || shown<QWidget>(QStringLiteral("holdingsEmpty")));
        },
        QStringLiteral("the detail page of the first fund"));
    return filled && save(QStringLiteral("6-fund-detail.png"));
}

// Clicks through the account tabs until the selected account is a fund account. The tab row is made anew
// after each click, so each tab is looked up again by its account.
bool DemoTour::selectFundAccount()
{
    auto *dashboard = shown<DashboardPage>();
    if (!dashboard) {
        m_failure = QStringLiteral("the main screen went away");
        return false;
    }
    const auto tabOf = [dashboard](qint64 id) -> QAbstractButton * {
        for (QAbstractButton *tab :
             dashboard->findChildren<QAbstractButton *>(QStringLiteral("accountTab"))) {
            if (tab->isVisible() && tab->property("accountId").toLongLong() == id)
                return tab;
        }
        return nullptr;
    };
    QList<qint64> accounts;
    for (QAbstractButton *tab : dashboard->findChildren<QAbstractButton *>(QStringLiteral("accountTab"))) {
        if (tab->isVisible())
            accounts.append(tab->property("accountId").toLongLong());
    }
    for (const qint64 id : accounts) {
        if (!clickWhenReady([&] { return middleOf(tabOf(id)); },
                            QStringLiteral("the tab of account %1").arg(id), true))
            return false;
        const auto seen = [&] {
            const std::optional<qint64> selected = dashboard->selectedAccountId();
            return QStringLiteral("the selected account is %1; the tab of account %2 clicked: %3")
                .arg(selected ? QString::number(*selected) : QStringLiteral("none"))
                .arg(id)
                .arg(tabState(tabOf(id)));
        };
        if (!waitFor([&] { return dashboard->selectedAccountId() == id; },
                     QStringLiteral("an account tab to open"), seen))
            return false;
        if (dashboard->selectedAccountFacts().isFund)
            return true;
    }
    m_failure = QStringLiteral("no fund account among the account tabs");
    return false;
}

bool DemoTour::waitFor(const std::function<bool()> &shown, const QString &what, const Seen &seen)
{
    return waitUntil(
        [&] {
            if (!shown())
                return false;
            // What is found after the settling turn is what gets pictured.
            settle();
            return shown();
        },
        what, seen);
}

// Reminders are closed at every turn of the wait, before `done` is looked at: a reminder that comes up in a
// turn holds the window until the next, so a spot found free is clicked before any can come.
bool DemoTour::waitUntil(const std::function<bool()> &done, const QString &what, const Seen &seen)
{
    QElapsedTimer waited;
    waited.start();
    int reminders = 0;
    const bool reached = QTest::qWaitFor(
        [&] {
            reminders += closeReminders();
            return done();
        },
        int(std::max<qint64>(0, m_deadline.remainingTime())));
    if (!reached) {
        m_failure = QStringLiteral("%1 did not show within %2 s (the step waited %3 s; %4; reminders closed "
                                   "meanwhile: %5; other windows shown: %6)")
                        .arg(what)
                        .arg(m_options.limitSeconds)
                        .arg(waited.elapsed() / 1000)
                        .arg(seen ? seen() : QStringLiteral("nothing more to say"))
                        .arg(reminders)
                        .arg(otherWindows(m_window));
    }
    return reached;
}

bool DemoTour::clickWhenReady(const std::function<std::optional<ClickSpot>()> &find, const QString &what,
                              bool scroll)
{
    const std::optional<ClickSpot> spot = clickable(find, what, scroll);
    if (spot)
        click(*spot);
    return spot.has_value();
}

// The spot once a user's click would reach it; the caller clicks it before the event loop runs again.
std::optional<ClickSpot> DemoTour::clickable(const std::function<std::optional<ClickSpot>()> &find,
                                             const QString &what, bool scroll)
{
    ClickReadiness readiness(scroll);
    std::optional<ClickSpot> spot;
    const bool ready = waitUntil(
        [&] {
            spot = find();
            if (!spot)
                return false;
            return spot->at ? readiness.ready(spot->widget, *spot->at) : readiness.ready(spot->widget);
        },
        what,
        [&] {
            return spot ? QStringLiteral("not clicked: %1").arg(QString::fromUtf8(readiness.why()))
                        : QStringLiteral("not found");
        });
    return ready ? spot : std::nullopt;
}

bool DemoTour::press(const std::function<QAbstractButton *()> &find, const QString &what)
{
    return clickWhenReady([&] { return middleOf(find()); }, what);
}

// Into the sign-in page's field named `fieldName`, once its keys would reach it.
bool DemoTour::type(const QString &fieldName, const QString &text)
{
    ClickReadiness readiness;
    QLineEdit *edit = nullptr;
    const bool ready = waitUntil(
        [&] {
            auto *field = shown<AuthTextField>(fieldName);
            edit = field ? field->lineEdit() : nullptr;
            return edit && readiness.ready(edit);
        },
        QStringLiteral("the sign-in field %1").arg(fieldName),
        [&] { return QString::fromUtf8(readiness.why()); });
    if (!ready)
        return false;
    edit->setFocus();
    QTest::keyClicks(edit, text);
    return true;
}

bool DemoTour::save(const QString &fileName)
{
    settle();
    const QString path = QDir(m_options.folder).filePath(fileName);
    if (!WindowPicture::take(m_window).save(path)) {
        m_failure = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    m_saved.append(path);
    std::printf("demo tour: saved %s\n", qPrintable(path));
    std::fflush(stdout);
    return true;
}
