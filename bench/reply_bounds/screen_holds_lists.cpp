// The list screens other than the account ones, each driven with the dearest reply its client accepts:
// the conditions (the list page, twice, as a second opening finds the list held, and the buy dialog's
// picker and checklist), the notebook's folders, the stop-loss alerts and the bell's list, a review tab
// and the dialog that writes a review, the delivery-note import's warnings, and the trade lists (the trade
// records page, the trades under an
// expanded row of the positions, the closed positions and the fund positions, the compact fund trade
// list and a fund account's trades tab, the stock chart dialog's trades read page after page), the
// condition editor, the account overview (wide, compact and an account's days), the fund plans dialog,
// the note stock picker and the stock and fund snapshot editors; the review dialog and the snapshot editors
// saved while their rows still come, and a start whose stored notifications are far more than the program
// keeps.
// Each reply is written as bytes (no JSON document is built for it on the window's thread), checked
// against its client's bounds, served, and the screen opened as the user opens it; a case returns once
// the screen shows what it was sent.
#include "screen_hold_case.h"

#include "app_simple/services/api_service.h"
#include "app_simple/widgets/buy_condition_section.h"
#include "app_simple/widgets/delivery_note_import_dialog.h"
#include "app_simple/widgets/position_snapshot_dialog.h"
#include "app_simple/widgets/snapshot_password_dialog.h"
#include "app_simple/widgets/snapshot_rows.h"
#include "core/config/app_config.h"
#include "core/network/network_managers.h"
#include "core/network/reply_size_limit.h"
#include "core/services/notification_center.h"
#include "core/services/reminder_service.h"
#include "core/utils/clock.h"
#include "core/utils/journal_time.h"
#include "core/storage/preference_store.h"
#include "core/utils/storage_utils.h"
#include "data/repositories/account_repository_impl.h"
#include "data/repositories/dashboard_repository_impl.h"
#include "data/repositories/trade_repository_impl.h"
#include "features/account/bloc/account_bloc.h"
#include "features/condition/bloc/condition_bloc.h"
#include "features/condition/data/datasources/condition_remote_data_source_impl.h"
#include "features/condition/data/repositories/condition_repository_impl.h"
#include "features/condition/presentation/condition_add_page.h"
#include "features/condition/presentation/condition_list_page.h"
#include "features/condition/presentation/widgets/condition_chip_delegate.h"
#include "features/condition/presentation/widgets/condition_chip_strip.h"
#include "features/dashboard/bloc/dashboard_bloc.h"
#include "features/dashboard/presentation/fund_positions/fund_position_columns.h"
#include "features/dashboard/presentation/fund_positions/fund_position_page.h"
#include "features/dashboard/presentation/overview/account_overview_model.h"
#include "features/dashboard/presentation/overview/account_overview_store.h"
#include "features/dashboard/presentation/overview/overview_account_card.h"
#include "features/dashboard/presentation/overview/overview_compact_card.h"
#include "features/dashboard/presentation/overview/overview_day_box.h"
#include "features/dashboard/presentation/overview/overview_compact_view.h"
#include "features/dashboard/presentation/overview/overview_detail_view.h"
#include "features/dashboard/presentation/overview/overview_scrubber.h"
#include "features/dashboard/presentation/overview/overview_wide_view.h"
#include "features/dashboard/presentation/pages/account_overview_page.h"
#include "features/dashboard/presentation/pages/adjustment_page.h"
#include "features/dashboard/presentation/pages/closed_position_page.h"
#include "features/dashboard/presentation/pages/position_page.h"
#include "features/dashboard/presentation/pages/review_diary_page.h"
#include "features/dashboard/presentation/positions/position_columns.h"
#include "features/dashboard/presentation/positions/position_trade_table.h"
#include "features/dashboard/presentation/records/adjustment_fund_view.h"
#include "features/dashboard/presentation/review/review_diary_card.h"
#include "features/dashboard/presentation/review/review_diary_dialog.h"
#include "features/dashboard/presentation/review/review_more_button.h"
#include "features/dashboard/presentation/review/review_stock_row.h"
#include "features/dashboard/presentation/review/review_suggestion_chip.h"
#include "features/fund/domain/fund_snapshot_rules.h"
#include "features/fund/presentation/dip/fund_dip_list_dialog.h"
#include "features/fund/presentation/snapshot/fund_position_snapshot_dialog.h"
#include "features/kline/presentation/stock_chart_dialog.h"
#include "features/notebook/presentation/enlightenment_diary_page.h"
#include "features/notebook/presentation/stock_picker_dialog.h"
#include "features/notebook/presentation/widgets/note_folder_chip_bar.h"
#include "features/notebook/presentation/widgets/note_folder_sidebar.h"
#include "features/notebook/presentation/widgets/note_stock_tags.h"
#include "presentation/mobile/pages/mobile_fund_trade_list_page.h"
#include "shared/bloc/bloc_registry.h"
#include "shared/navigation/navigator.h"
#include "shared/notifications/notification_bell.h"
#include "shared/notifications/notification_list.h"
#include "shared/notifications/notification_panel.h"
#include "shared/notifications/notification_tile.h"
#include "shared/widgets/condition_list_model.h"
#include "shared/widgets/search_list_popup.h"
#include "shared/widgets/left_out_note.h"
#include "shared/widgets/load_state_view.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/push_page_or_dialog.h"
#include "shared/widgets/scroll_feed.h"
#include "shared/widgets/table/fluent_table_base.h"
#include "shared/widgets/table/fluent_table_model.h"
#include "shared/widgets/table/fluent_table_view.h"
#include "support/fake_journal_server.h"
#include "support/fake_reply.h"
#include "support/file_drop.h"
#include "support/shown_widgets.h"
#include "trade/bloc/trade_bloc.h"
#include "trade/presentation/trade_record_page.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QAbstractScrollArea>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <stdexcept>
#include <utility>

namespace {

constexpr qint64 kAccountId = 12;
// Long enough for the slowest screen before its lists were bounded to end on a loaded machine.
constexpr int kWaitMs = 600000;

QString api(const QString &path)
{
    return QStringLiteral("/api-trade") + path;
}

// A JSON text of Chinese characters ("买", three bytes each) of about `bytes` bytes, quotes included.
QByteArray text(qint64 bytes)
{
    return '"' + QByteArrayLiteral("\xe4\xb9\xb0").repeated(std::max<qint64>(bytes - 2, 3) / 3) + '"';
}

// `make` run on a thread of its own while the window's thread turns: writing a reply of tens of
// megabytes is the benchmark's work, not the screen's.
template<typename T>
T aside(const std::function<T()> &make)
{
    std::future<T> made = std::async(std::launch::async, make);
    while (made.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return made.get();
}

// The elements, joined as a JSON array, on the calling thread.
QByteArray joined(qint64 count, const std::function<QByteArray(qint64)> &element)
{
    QByteArray joined;
    // Sized by the first and the last element: a case may make its first one far longer than the rest.
    joined.reserve(element(0).size() + count * (element(count - 1).size() + 1) + 16);
    joined += '[';
    for (qint64 index = 0; index < count; ++index) {
        if (index > 0)
            joined += ',';
        joined += element(index);
    }
    return joined + ']';
}

// The same, made aside.
QByteArray array(qint64 count, const std::function<QByteArray(qint64)> &element)
{
    return aside<QByteArray>([count, &element] { return joined(count, element); });
}

// The envelope around `data`, checked against a client's bounds: a reply over them would be refused
// unread and measure nothing of the screen.
FakeReply envelope(const QByteArray &data, qint64 maxItems = ReplySizeLimit::maxItems,
                   qint64 maxObjects = ReplySizeLimit::maxObjects)
{
    return aside<FakeReply>([&data, maxItems, maxObjects] {
        const QByteArray body = "{\"code\":200,\"msg\":\"success\",\"data\":" + data + '}';
        if (body.size() > ReplySizeLimit::maxBytes || ReplySizeLimit::holdsMoreThan(body, maxItems, maxObjects))
            qFatal("a reply of the list screens' cases is over its client's bounds (%lld bytes)",
                   qint64(body.size()));
        return FakeReply::raw(200, body, "application/json");
    });
}

// The bytes each of `count` elements may take for a text so that the reply stays within the bytes'
// bound, after `fixed` bytes of each element's other members.
qint64 textBytes(qint64 count, qint64 fixed)
{
    return (ReplySizeLimit::maxBytes - 4096) / count - fixed;
}

// A screen that never shows what it was sent ends the case with an error: its hold would be of nothing.
void waitFor(const std::function<bool()> &shown)
{
    if (!QTest::qWaitFor(shown, kWaitMs))
        throw std::runtime_error("a list screen did not show what it was sent");
}

// The application's root as StockTradeApp provides its blocs, with a navigator, shown at `size`.
struct Root
{
    explicit Root(QSize size = QSize(1440, 900))
    {
        window = std::make_unique<QWidget>();
        auto *registry = new BlocRegistry(window.get());
        registry->provide<DashboardBloc>(
            [] { return new DashboardBloc(std::make_shared<DashboardRepositoryImpl>()); });
        registry->provide<AccountBloc>(
            [] { return new AccountBloc(std::make_shared<AccountRepositoryImpl>()); });
        registry->provide<TradeBloc>([] { return new TradeBloc(std::make_shared<TradeRepositoryImpl>()); });
        registry->provide<ConditionBloc>([] {
            auto remote = std::make_shared<ConditionRemoteDataSourceImpl>(
                NetworkManagers::make(), AppConfig::current().baseUrl());
            return new ConditionBloc(std::make_shared<ConditionRepositoryImpl>(std::move(remote)));
        });
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new Navigator;
        layout->addWidget(navigator);
        navigator->addWidget(new QWidget);
        window->resize(size);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("the list screens' window was not shown");
    }

    ~Root()
    {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<QDialog *>(top); dialog && dialog->isVisible())
                dialog->reject();
        }
        window.reset();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    BlocRegistry &blocs() const { return BlocRegistry::of(window.get()); }

    // A page in the main screen's place, as a tab or the compact layout shows it.
    void place(QWidget *page) const
    {
        navigator->push(page, QStringLiteral("/bench"));
        QCoreApplication::processEvents();
    }

    std::unique_ptr<QWidget> window;
    Navigator *navigator = nullptr;
};

template <typename T> T *shown(const QObject *within, const QString &name = {})
{
    for (T *child : within->findChildren<T *>(name)) {
        if (child->isVisible())
            return child;
    }
    return nullptr;
}

// --- Conditions ------------------------------------------------------------------------------------

QByteArray conditionJson(qint64 id, const QByteArray &name, const QByteArray &market)
{
    return "{\"id\":" + QByteArray::number(id) + ",\"conditionName\":" + name
           + ",\"marketIndicators\":" + market + ",\"stockIndicators\":[]}";
}

// Holds the view's sideways bar at its end, as a user drags a row of chips there, until `reached`.
void scrollSidewaysUntil(QAbstractScrollArea *area, const std::function<bool()> &reached)
{
    QScrollBar *bar = area->horizontalScrollBar();
    const auto atTheEnd = [bar, &reached] {
        bar->setValue(bar->maximum());
        return reached();
    };
    if (!QTest::qWaitFor(atTheEnd, kWaitMs))
        throw std::runtime_error("a row was not brought to its last record");
}

// The newest condition, the last of the chips, scrolled to and clicked, and shown.
void driveConditionChipsToTheNewest(ConditionListPage *page)
{
    auto *strip = page->findChild<ConditionChipStrip *>();
    if (!strip)
        throw std::runtime_error("the conditions page has no chips");
    QListView *chips = strip->view();
    const QModelIndex last = chips->model()->index(chips->model()->rowCount() - 1, 0);
    scrollSidewaysUntil(chips, [chips, last] {
        return chips->viewport()->rect().contains(ConditionChipDelegate::chipRect(chips->visualRect(last)));
    });
    QTest::mouseClick(chips->viewport(), Qt::LeftButton, {}, chips->visualRect(last).center());
    const qint64 newest = last.data(ConditionListModel::idRole).toLongLong();
    waitFor([page, newest] { return page->selectedId() == newest; });
}

// The shown condition's indicator cards, scrolled to the last.
void driveIndicatorCardsToTheLast(ConditionListPage *page)
{
    auto *panel = page->findChild<QScrollArea *>(QStringLiteral("conditionPanel"));
    const auto *feed = shown<ScrollFeed>(page, QStringLiteral("indicatorFeed"));
    if (!panel || !feed)
        throw std::runtime_error("the condition shows no indicator cards");
    scrollUntil(panel, [feed] { return feed->made() == feed->total() && feed->row(feed->total() - 1)->isVisible(); });
}

// The conditions page opened as the main screen opens it, in a dialog over the window, and brought to its
// last record by `drive`; closed and opened again, when the bloc holds the list.
void openConditionsTwice(FakeJournalServer &server, const FakeReply &reply,
                         const std::function<void(ConditionListPage *)> &drive)
{
    server.setReply("GET", api("/trade/condition/list"), reply);
    Root root;
    for (int opening = 0; opening < 2; ++opening) {
        auto *page = new ConditionListPage(&root.blocs().get<ConditionBloc>());
        OverlayDialog::PanelConstraints constraints;
        constraints.fill = true;
        constraints.maxWidth = 900;
        constraints.maxHeight = 660;
        pushPageOrDialog(root.window.get(), page, constraints);
        const QPointer<ConditionListPage> guard(page);
        waitFor([guard] { return guard && shown<QWidget>(guard, QStringLiteral("conditionHeader")); });
        if (opening == 0 && guard)
            driveToLastRow([page, &drive] { drive(page); });
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<QDialog *>(top); dialog && dialog->isVisible())
                dialog->reject();
        }
        QCoreApplication::processEvents();
    }
}

// As many conditions as the client's bound of objects lets through, their names filling its bytes.
void conditionsOfLongNames(FakeJournalServer &server)
{
    const qint64 count = ConditionRemoteDataSourceImpl::maxReplyObjects - 2;
    const QByteArray name = text(textBytes(count, 80));
    openConditionsTwice(
        server, envelope(array(count, [&name](qint64 index) { return conditionJson(index + 1, name, "[]"); }),
                         ConditionRemoteDataSourceImpl::maxReplyItems,
                         ConditionRemoteDataSourceImpl::maxReplyObjects),
        driveConditionChipsToTheNewest);
}

// The list of one condition of as many indicators as the client's bound of items lets through, filling its
// bytes.
FakeReply oneConditionOfManyIndicators()
{
    const qint64 count = ConditionRemoteDataSourceImpl::maxReplyItems - 20;
    const QByteArray indicator = text(textBytes(count, 1));
    const QByteArray conditions = aside<QByteArray>([count, &indicator] {
        return '[' + conditionJson(1, "\"均线\"", joined(count, [&indicator](qint64) { return indicator; })) + ']';
    });
    return envelope(conditions, ConditionRemoteDataSourceImpl::maxReplyItems,
                    ConditionRemoteDataSourceImpl::maxReplyObjects);
}

void conditionOfManyIndicators(FakeJournalServer &server)
{
    openConditionsTwice(server, oneConditionOfManyIndicators(), driveIndicatorCardsToTheLast);
}

// The editor of one condition of as many indicators as the client's bound of items lets through, opened
// from the conditions page by its "编辑".
void conditionEditorOfManyIndicators(FakeJournalServer &server)
{
    server.setReply("GET", api("/trade/condition/list"), oneConditionOfManyIndicators());
    Root root;
    auto *page = new ConditionListPage(&root.blocs().get<ConditionBloc>());
    OverlayDialog::PanelConstraints constraints;
    constraints.fill = true;
    constraints.maxWidth = 900;
    constraints.maxHeight = 660;
    pushPageOrDialog(root.window.get(), page, constraints);
    const QPointer<ConditionListPage> guard(page);
    waitFor([guard] { return guard && shown<QPushButton>(guard, QStringLiteral("editConditionButton")); });
    if (!guard)
        return;
    QTest::mouseClick(shown<QPushButton>(guard, QStringLiteral("editConditionButton")), Qt::LeftButton);
    waitFor([&root] {
        const auto *editor = root.window->findChild<ConditionAddPage *>();
        return editor && editor->isVisible();
    });
}

// The buy dialog's condition picker: the list through ApiService, the remembered condition of hundreds of
// thousands of indicators chosen at once, in a column that scrolls as the dialog's does, and the picker
// opened. Brought to the last condition of the picker and to the last indicator of the checklist.
void buyConditionPicker(FakeJournalServer &server)
{
    const qint64 conditions = 40000;
    const qint64 indicators = 300000;
    const QByteArray name = text(500);
    const QByteArray market
        = array(indicators, [](qint64 index) { return "\"指标" + QByteArray::number(index) + '"'; });
    server.setReply("GET", api("/trade/condition/list"), envelope(array(conditions, [&](qint64 index) {
                        return conditionJson(index + 1, name, index == 0 ? market : QByteArray("[]"));
                    })));
    StorageUtils::saveLastBuyConditionId(1);
    Root root(QSize(600, 900));
    auto *column = new QScrollArea;
    column->setWidgetResizable(true);
    column->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *section = new BuyConditionSection(ApiService());
    column->setWidget(section);
    root.window->layout()->addWidget(column);
    column->show();
    bool finished = false;
    QObject::connect(section, &BuyConditionSection::loadFinished, section, [&finished] { finished = true; });
    section->loadConditions();
    waitFor([&finished] { return finished; });
    QTest::mouseClick(section->findChild<QPushButton *>(QStringLiteral("conditionPicker")), Qt::LeftButton);
    waitFor([] { return qobject_cast<SearchListPopup *>(QApplication::activePopupWidget()) != nullptr; });
    driveToLastRow([column, section] {
        auto *picker = qobject_cast<SearchListPopup *>(QApplication::activePopupWidget());
        if (!picker)
            throw std::runtime_error("the condition picker closed before it was scrolled");
        QListView *list = picker->list();
        const QModelIndex last = list->model()->index(list->model()->rowCount() - 1, 0);
        // Its whole height in view: a long name runs past the view's side.
        scrollUntil(list, [list, last] {
            const QRect row = list->visualRect(last);
            return row.top() >= 0 && row.bottom() < list->viewport()->height();
        });
        picker->close();
        QList<ScrollFeed *> feeds = section->findChildren<ScrollFeed *>();
        if (feeds.isEmpty())
            throw std::runtime_error("the buy dialog shows no checklist");
        ScrollFeed *checklist = feeds.first();
        scrollUntil(column, [checklist] {
            return checklist->made() == checklist->total() && checklist->row(checklist->total() - 1)->isVisible();
        });
    });
}

// --- The notebook's folders --------------------------------------------------------------------------

// Whether the last row of the folders' `view` lies in view.
bool lastFolderShown(QListView *view)
{
    const QModelIndex last = view->model()->index(view->model()->rowCount() - 1, 0);
    return last.isValid() && view->viewport()->rect().intersects(view->visualRect(last));
}

// As many folders as the bound of objects, their names filling the bytes, and as many notes, each in a
// folder; the notebook opened, its sidebar brought to the last folder, then "新建笔记" with its folder box,
// whose list is brought to the last folder; then the notebook in a narrow window, its chips brought to the
// last folder.
void notebookFolders(FakeJournalServer &server)
{
    const qint64 count = ReplySizeLimit::maxObjects - 2;
    const QByteArray name = text(textBytes(count, 40));
    server.setReply(
        "GET", api("/enlightenment/diary/directory/list"), envelope(array(count, [&name](qint64 index) {
            return "{\"id\":" + QByteArray::number(index + 1) + ",\"name\":" + name + ",\"icon\":\"📁\"}";
        })));
    server.setReply("GET", api("/enlightenment/diary/list"), envelope(array(count, [count](qint64 index) {
                        return "{\"id\":" + QByteArray::number(index + 1)
                               + ",\"directoryId\":" + QByteArray::number(count - index)
                               + ",\"title\":\"复盘\",\"content\":\"跌破就走\",\"diaryDate\":1796000000000,"
                                 "\"dateStr\":\"2026-11-28\",\"stocks\":[],\"isPinned\":0}";
                    })));
    Root root(QSize(1100, 700));
    auto *page = new EnlightenmentDiaryPage(kAccountId);
    root.place(page);
    QListView *sidebar = page->findChild<NoteFolderSidebar *>()->view();
    waitFor([page, sidebar] {
        return !page->isLoading() && sidebar->isVisible() && sidebar->model()->rowCount() > 1;
    });
    driveToLastRow([sidebar] { scrollUntil(sidebar, [sidebar] { return lastFolderShown(sidebar); }); });

    page->newDiary();
    waitFor([page] { return shown<QWidget>(page, QStringLiteral("folderBox")) != nullptr; });
    QTest::mouseClick(shown<QComboBox>(page, QStringLiteral("folderBox")), Qt::LeftButton);
    waitFor([] { return qobject_cast<SearchListPopup *>(QApplication::activePopupWidget()) != nullptr; });
    auto *popup = qobject_cast<SearchListPopup *>(QApplication::activePopupWidget());
    if (!popup)
        return;
    QListView *list = popup->list();
    const QModelIndex lastEntry = list->model()->index(list->model()->rowCount() - 1, 0);
    driveToLastRow([list, lastEntry] {
        scrollUntil(list, [list, lastEntry] {
            return list->viewport()->rect().intersects(list->visualRect(lastEntry));
        });
    });
    popup->close();

    // The chips of a narrow window, opened so: the wide page keeps its window from narrowing.
    Root narrow(QSize(600, 700));
    auto *narrowPage = new EnlightenmentDiaryPage(kAccountId);
    narrow.place(narrowPage);
    QListView *chips = narrowPage->findChild<NoteFolderChipBar *>()->view();
    waitFor([narrowPage, chips] {
        return !narrowPage->isLoading() && chips->isVisible() && chips->model()->rowCount() > 1;
    });
    driveToLastRow([chips] { scrollSidewaysUntil(chips, [chips] { return lastFolderShown(chips); }); });
}

// --- A note's stocks ----------------------------------------------------------------------------------

// Whether the stock at `row` of `stocks` has been laid out and lies in view.
bool stockShown(NoteStockTags *stocks, int row)
{
    const QRect rect = stocks->visualRect(stocks->model()->index(row, 0));
    return rect.isValid() && stocks->viewport()->rect().intersects(rect);
}

// One note of as many stocks as the bound of items lets through: the notebook opened on it, its tags in the
// reader brought to the last stock, then its chips in the editor.
void noteStocks(FakeJournalServer &server)
{
    const qint64 count = ReplySizeLimit::maxItems - 100;
    const QByteArray stocks
        = array(count, [](qint64 index) { return '"' + QByteArray::number(100000 + index) + " 股票\""; });
    server.setReply("GET", api("/enlightenment/diary/directory/list"), envelope("[]"));
    server.setReply("GET", api("/enlightenment/diary/list"),
                    envelope("[{\"id\":1,\"directoryId\":null,\"title\":\"复盘\",\"content\":\"跌破就走\","
                             "\"diaryDate\":1796000000000,\"dateStr\":\"2026-11-28\",\"stocks\":"
                             + stocks + ",\"isPinned\":0}]"));
    Root root(QSize(1100, 700));
    auto *page = new EnlightenmentDiaryPage(kAccountId);
    root.place(page);
    waitFor([page] { return !page->isLoading() && !page->diaries().isEmpty(); });
    page->viewDiary(1);
    waitFor([page] { return shown<NoteStockTags>(page, QStringLiteral("noteStockTags")) != nullptr; });
    const int last = int(count) - 1;
    auto *tags = shown<NoteStockTags>(page, QStringLiteral("noteStockTags"));
    driveToLastRow([tags, last] { scrollUntil(tags, [tags, last] { return stockShown(tags, last); }); });

    page->enterEdit();
    waitFor([page] { return shown<NoteStockTags>(page, QStringLiteral("noteStockChips")) != nullptr; });
    auto *chips = shown<NoteStockTags>(page, QStringLiteral("noteStockChips"));
    driveToLastRow([chips, last] { scrollUntil(chips, [chips, last] { return stockShown(chips, last); }); });
}

// --- Notifications ---------------------------------------------------------------------------------

// One account of as many positions as the bound of objects, each with `members` and a name as long as the bytes'
// bound leaves after `fixedBytes` of the rest; no reminder type silenced. Gives how many positions it holds.
qint64 serveOneAccountOfPositions(FakeJournalServer &server, qint64 fixedBytes, const QByteArray &members)
{
    const qint64 count = ReplySizeLimit::maxObjects - 2;
    const QByteArray name = text(textBytes(count, fixedBytes));
    server.setReply("GET", api("/account/list"),
                    envelope("[{\"id\":" + QByteArray::number(kAccountId) + ",\"accountName\":\"A股\"}]"));
    server.setReply("POST", api("/dashboard/positions"), envelope(array(count, [&name, &members](qint64 index) {
                        return "{\"id\":" + QByteArray::number(index + 1) + ",\"stockName\":" + name
                               + ",\"stockCode\":\"600519\"," + members + "}";
                    })));
    server.setReply("GET", api("/reminder/suppress/list"), envelope("[]"));
    return count;
}

// The reminders' checks run once over `root`'s window, until they end with their alert shown.
QPointer<OverlayDialog> checkUntilTheAlert(Root &root, ReminderService &reminders)
{
    bool finished = false;
    QObject::connect(&reminders, &ReminderService::checksFinished, &reminders,
                     [&finished] { finished = true; });
    reminders.runChecks();
    waitFor([&finished, &root] {
        return finished && shown<OverlayDialog>(root.window.get(), QStringLiteral("reminderAlertDialog"));
    });
    return shown<OverlayDialog>(root.window.get(), QStringLiteral("reminderAlertDialog"));
}

// "下次再说" on the alert, until it is gone.
void putOff(const QPointer<OverlayDialog> &alert)
{
    for (QPushButton *button : alert ? alert->findChildren<QPushButton *>() : QList<QPushButton *>()) {
        if (button->text() == QStringLiteral("下次再说"))
            QTest::mouseClick(button, Qt::LeftButton);
    }
    waitFor([&alert] { return !alert || !alert->isVisible(); });
}

// A stop-loss check of an account of as many positions as the bound of objects, every one under its stop
// price with a long name, without a daily limit: the alert over the window, put off, then the bell's list.
void stopLossAlertsAndTheBell(FakeJournalServer &server)
{
    const qint64 count = serveOneAccountOfPositions(server, 120, "\"currentPrice\":9000,\"stopLossPrice\":10000");
    PreferenceStore &preferences = StorageUtils::preferences();
    preferences.setValue("pc_setting_stop_loss_daily_limit", 0);
    // A Monday afternoon, inside the stop-loss window.
    Clock::setFixed(JournalTime::of(QDate(2025, 3, 10), QTime(14, 0)));
    Root root;
    auto *bell = new NotificationBell(root.window.get());
    bell->move(20, 20);
    bell->show();
    ReminderService::Options options;
    options.dialogContext = [&root] { return root.window.get(); };
    ReminderService reminders(options);
    // The alert covers the window, the bell with it: the user reads it to its last line, then puts it off
    // ("下次再说") before the bell.
    const QPointer<OverlayDialog> alert = checkUntilTheAlert(root, reminders);
    if (auto *lines = alert ? alert->findChild<QPlainTextEdit *>(QStringLiteral("reminderAlertLines")) : nullptr) {
        // The box fills as the user reads: the last line is the last position's, whenever it comes.
        const int last = int(count) - 1;
        driveToLastRow([lines, last] {
            scrollUntil(lines, [lines, last] {
                return lines->cursorForPosition(QPoint(4, lines->viewport()->height() - 4)).blockNumber() == last;
            });
        });
    }
    putOff(alert);
    QTest::mouseClick(bell, Qt::LeftButton, {}, bell->boxRect().center());
    waitFor([bell] { return bell->panel() && shown<NotificationTile>(bell->panel()); });
    // The bell's list read to its oldest notification.
    NotificationList *list = bell->panel()->list();
    const int kept = int(NotificationCenter::instance().records().size());
    driveToLastRow([list, kept] {
        scrollUntil(list, [list, kept] {
            const QList<NotificationTile *> tiles = list->tiles();
            return tiles.size() == kept && !tiles.last()->visibleRegion().isEmpty();
        });
    });
    Clock::reset();
    preferences.remove("pc_setting_stop_loss_daily_limit");
    NotificationCenter::instance().clearOnLogout();
}

// The check for positions without a stop loss, on the same account with none set: its alert over the window,
// put off.
void unsetStopLossAlert(FakeJournalServer &server)
{
    serveOneAccountOfPositions(server, 80, "\"currentPrice\":9000");
    PreferenceStore &preferences = StorageUtils::preferences();
    preferences.setValue("pc_setting_unset_stop_loss_reminder_enabled", true);
    Clock::setFixed(JournalTime::of(QDate(2025, 3, 10), QTime(14, 0)));
    Root root;
    ReminderService::Options options;
    options.dialogContext = [&root] { return root.window.get(); };
    ReminderService reminders(options);
    putOff(checkUntilTheAlert(root, reminders));
    Clock::reset();
    preferences.remove("pc_setting_unset_stop_loss_reminder_enabled");
    preferences.remove("pc_setting_last_unset_stop_loss_remind_date");
    NotificationCenter::instance().clearOnLogout();
}

// A start whose preferences hold fifty thousand notifications, far more than the program keeps: the
// preferences read again as a start reads them, the notification centre's start-up step, then the bell's
// list opened and read to the oldest notification the program keeps.
void storedNotificationsAndTheBell(FakeJournalServer &)
{
    const qint64 count = 50000;
    const QString records = aside<QString>([count] {
        return QString::fromUtf8(joined(count, [](qint64 index) {
            return "{\"id\":\"1741586400000_" + QByteArray::number(index)
                   + "\",\"type\":\"stopLoss\",\"title\":\"止损提醒\",\"message\":\"股票"
                   + QByteArray::number(index)
                   + "(600519) 现价 9.000 元，已跌破止损价 10.000 元\",\"timestamp\":1741586400000,\"read\":true}";
        }));
    });
    // Stored as an earlier run left them (a text, as the file gives it back), and in the file before the start:
    // written by the preferences' own thread while the window turns, as the program writes them.
    StorageUtils::preferences().setValue(QStringLiteral("notification_records"), records);
    QCoro::Task<PreferenceStore::Written> stored = StorageUtils::preferences().written();
    waitFor([&stored] { return stored.isReady(); });
    QCoro::Task<> starting = NotificationCenter::instance().init();
    waitFor([&starting] { return starting.isReady(); });
    Root root;
    auto *bell = new NotificationBell(root.window.get());
    bell->move(20, 20);
    bell->show();
    QTest::mouseClick(bell, Qt::LeftButton, {}, bell->boxRect().center());
    waitFor([bell] { return bell->panel() && shown<NotificationTile>(bell->panel()); });
    NotificationList *list = bell->panel()->list();
    const int kept = int(NotificationCenter::maxRecords);
    driveToLastRow([list, kept] {
        scrollUntil(list, [list, kept] {
            const QList<NotificationTile *> tiles = list->tiles();
            return tiles.size() >= kept && !tiles.at(kept - 1)->visibleRegion().isEmpty();
        });
    });
    QTest::mouseClick(bell, Qt::LeftButton, {}, bell->boxRect().center());
    NotificationCenter::instance().clearOnLogout();
}

// --- Review tab ------------------------------------------------------------------------------------

// As many reviews of nine plans each as the bound of objects lets through, their remarks filling the
// bytes; the account's review tab opened.
void reviewTab(FakeJournalServer &server)
{
    const qint64 plans = 9;
    const qint64 count = (ReplySizeLimit::maxObjects - 2) / (plans + 1);
    const QByteArray remark = text(textBytes(count, 2000));
    const QByteArray suggestions = array(plans, [](qint64 index) {
        return "{\"stockCode\":\"60" + QByteArray::number(1000 + index)
               + "\",\"stockName\":\"贵州茅台\",\"suggestion\":\"加仓\",\"addDescription\":"
                 "\"回踩五日线加仓\","
                 "\"inactiveIndicators\":[]}";
    });
    server.setReply(
        "POST", api("/dashboard/reviewDiaries"), envelope(array(count, [&](qint64 index) {
            return "{\"id\":" + QByteArray::number(index + 1)
                   + ",\"partitionKey\":1,\"userId\":3,\"accountId\":" + QByteArray::number(kAccountId)
                   + ",\"reviewDate\":20240105,\"marketSentiment\":\"46-55情绪平稳\",\"isPublic\":false,"
                     "\"stockSuggestions\":"
                   + suggestions + ",\"reviewRemark\":" + remark
                   + ",\"createTime\":1700000000000,\"updateTime\":1700000000000,\"isDeleted\":0}";
        })));
    server.setReply("POST", api("/dashboard/positions"), envelope("[]"));
    Root root;
    auto *page = new ReviewDiaryPage(kAccountId);
    root.place(page);
    waitFor([page] { return !page->cards().isEmpty() && page->cards().first()->isVisible(); });
    // The cards are made as the user scrolls: to the last review.
    const auto *feed = page->findChild<ScrollFeed *>();
    driveToLastRow([page, feed, count] {
        scrollUntil(page->findChild<QScrollArea *>(), [feed, count] {
            return feed->made() == count && feed->row(int(count) - 1)->isVisible();
        });
    });
}

// One review of 2,000 plans, the most the journal keeps for a review, their descriptions filling the
// bytes; the account's review tab opened, the review open as the first one is, and its plans brought to
// the last one by "加载更多", each press once the batch before it is shown and laid out. Throws when the
// last plan was not reached: the case then measured nothing.
void reviewCardPlans(FakeJournalServer &server)
{
    const qint64 plans = 2000;
    const QByteArray description = text(textBytes(plans, 200));
    const QByteArray suggestions = array(plans, [&description](qint64 index) {
        return "{\"stockCode\":\"" + QByteArray::number(600000 + index)
               + "\",\"stockName\":\"贵州茅台\",\"suggestion\":\"加仓\",\"addDescription\":" + description
               + ",\"inactiveIndicators\":[]}";
    });
    server.setReply("POST", api("/dashboard/reviewDiaries"),
                    envelope("[{\"id\":1,\"partitionKey\":1,\"userId\":3,\"accountId\":"
                             + QByteArray::number(kAccountId)
                             + ",\"reviewDate\":20240105,\"marketSentiment\":\"46-55情绪平稳\",\"isPublic\":false,"
                               "\"stockSuggestions\":"
                             + suggestions
                             + ",\"reviewRemark\":\"放量上攻\",\"createTime\":1700000000000,"
                               "\"updateTime\":1700000000000,\"isDeleted\":0}]"));
    server.setReply("POST", api("/dashboard/positions"), envelope("[]"));
    Root root;
    auto *page = new ReviewDiaryPage(kAccountId);
    root.place(page);
    waitFor([page] { return !page->cards().isEmpty() && page->cards().first()->body()
                            && page->cards().first()->body()->isVisible(); });
    auto *area = page->findChild<QScrollArea *>();
    ReviewDiaryCard *card = page->cards().isEmpty() ? nullptr : page->cards().first();
    auto *list = card ? card->findChild<QWidget *>(QStringLiteral("reviewSuggestions")) : nullptr;
    if (!area || !list)
        throw std::runtime_error("the review's plans were not shown");
    const auto chips = [list] { return list->findChildren<ReviewSuggestionChip *>(); };
    driveToLastRow([area, list, &chips] {
        while (chips().size() < 2000) {
            const qsizetype made = chips().size();
            ReviewMoreButton *more = nullptr;
            const auto shownMore = [area, list, &more] {
                more = list->findChild<ReviewMoreButton *>(QString(), Qt::FindDirectChildrenOnly);
                if (more && more->isVisible())
                    area->ensureWidgetVisible(more);
                return ShownWidgets::wholeInView(area, more);
            };
            if (!QTest::qWaitFor(shownMore, kWaitMs))
                return;
            QTest::mouseClick(more, Qt::LeftButton);
            if (chips().size() == made)
                return;
        }
        const auto lastShown = [area, &chips] {
            ReviewSuggestionChip *last = chips().last();
            area->ensureWidgetVisible(last);
            return ShownWidgets::wholeInView(area, last);
        };
        if (!QTest::qWaitFor(lastShown, kWaitMs))
            qWarning("the last plan of the review was not shown");
    });
    const QList<ReviewSuggestionChip *> made = chips();
    if (made.size() != plans || !ShownWidgets::wholeInView(area, made.last())
        || made.last()->stockCode() != QString::number(600000 + plans - 1))
        throw std::runtime_error("the review's plans were not brought to the last one");
}

// As many held stocks as the bound of objects, their names filling the bytes, for the dialog that writes
// today's review.
void serveManyHeldStocks(FakeJournalServer &server)
{
    const qint64 count = ReplySizeLimit::maxObjects - 2;
    const QByteArray name = text(textBytes(count, 80));
    server.setReply("GET", api("/account/stock/list"), envelope(array(count, [&name](qint64 index) {
                        return "{\"id\":" + QByteArray::number(index + 1) + ",\"stockCode\":\""
                               + QByteArray::number(600000 + index) + "\",\"stockName\":" + name + '}';
                    })));
    server.setReply("POST", api("/dashboard/positions"), envelope("[]"));
}

// The dialog that writes today's review, with as many held stocks as the bound of objects: a row per stock
// to plan, the table filled to the line naming the stocks left out.
void reviewDialog(FakeJournalServer &server)
{
    serveManyHeldStocks(server);
    Root root;
    auto *dialog = new ReviewDiaryDialog(ApiService(), kAccountId, std::nullopt, root.window.get());
    dialog->show();
    waitFor([dialog] { return shown<ReviewStockRow>(dialog) != nullptr; });
    waitFor([dialog] { return shown<QLabel>(dialog, QStringLiteral("leftOutNote")) != nullptr; });
    if (dialog->findChildren<ReviewStockRow *>().size() != LeftOutNote::maxItems)
        throw std::runtime_error("the review dialog's table was not filled");
}

// A visible button of `text` anywhere in the application (a question over a dialog), or null.
QPushButton *shownButton(const QString &text)
{
    for (QWidget *widget : QApplication::allWidgets()) {
        auto *button = qobject_cast<QPushButton *>(widget);
        if (button && button->isVisible() && button->text() == text)
            return button;
    }
    return nullptr;
}

// The same dialog saved while its rows still come: the description and a sentiment given as the first rows
// show, 保存 pressed, the question naming the stocks without a plan answered "跳过保存", until the dialog
// closes with the review saved.
void reviewDialogSavedWhileRowsCome(FakeJournalServer &server)
{
    serveManyHeldStocks(server);
    server.setReply("POST", api("/review/log/add"), envelope("1"));
    Root root;
    const QPointer<ReviewDiaryDialog> dialog
        = new ReviewDiaryDialog(ApiService(), kAccountId, std::nullopt, root.window.get());
    dialog->show();
    waitFor([&dialog] { return shown<ReviewStockRow>(dialog) != nullptr; });
    dialog->descriptionBox()->setPlainText(QStringLiteral("放量上攻"));
    dialog->sentimentBox()->setCurrentIndex(2);
    emit dialog->sentimentBox()->activated(2);
    if (dialog->findChildren<ReviewStockRow *>().size() >= LeftOutNote::maxItems)
        throw std::runtime_error("the review dialog's rows had all come before the save");
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("saveReviewButton")), Qt::LeftButton);
    QPushButton *skip = nullptr;
    waitFor([&skip] { return (skip = shownButton(QStringLiteral("跳过保存"))) != nullptr; });
    QTest::mouseClick(skip, Qt::LeftButton);
    waitFor([&dialog] { return !dialog || !dialog->isVisible(); });
    if (server.requestsTo("POST", api("/review/log/add")).size() != 1)
        throw std::runtime_error("the review was not saved once");
}

// --- Delivery-note import ----------------------------------------------------------------------------

// An import whose summary holds as many warnings as the bound of items lets through, filling the bytes:
// the result's list scrolled to the last one, then every warning copied.
void importWarnings(FakeJournalServer &server)
{
    const qint64 count = ReplySizeLimit::maxItems - 16;
    const QByteArray warning = text(textBytes(count, 1));
    server.setReply("POST", api("/delivery-order/import/new"),
                    envelope("{\"detectedBroker\":\"东方财富\",\"totalCount\":" + QByteArray::number(count)
                             + ",\"successCount\":0,\"skippedCount\":0,\"failCount\":" + QByteArray::number(count)
                             + ",\"warnings\":" + array(count, [&warning](qint64) { return warning; }) + '}'));
    QTemporaryDir folder;
    const QString note = folder.filePath(QStringLiteral("交割单.csv"));
    QFile file(note);
    if (!file.open(QIODevice::WriteOnly) || file.write("成交日期,证券代码\n") < 0)
        qWarning("the delivery note of the import case was not written");
    file.close();
    Root root;
    DeliveryNoteImportDialog::run(ApiService(), {kAccountId, QStringLiteral("东财普通"), false}, root.window.get());
    auto *dialog = shown<DeliveryNoteImportDialog>(root.window.get());
    FileDrop::drop(dialog->findChild<QWidget *>(QStringLiteral("noteDropArea")), {note});
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        if (button->text() == QStringLiteral("开始导入"))
            QTest::mouseClick(button, Qt::LeftButton);
    }
    waitFor([dialog] { return shown<QListView>(dialog, QStringLiteral("warningList")) != nullptr; });
    auto *list = dialog->findChild<QListView *>(QStringLiteral("warningList"));
    driveToLastRow([list, count] {
        scrollUntil(list, [list, count] {
            const QRect last = list->visualRect(list->model()->index(int(count) - 1, 0));
            return last.isValid() && list->viewport()->rect().contains(last);
        });
    });
    QTest::mouseClick(shown<QPushButton>(dialog, QStringLiteral("copyWarnings")), Qt::LeftButton);
}

// --- Trade lists -----------------------------------------------------------------------------------

// A trade of a stock's trade records, as the positions tabs read them, with a remark of `remark`.
QByteArray stockTrade(qint64 index, const QByteArray &remark)
{
    return "{\"id\":" + QByteArray::number(index + 1)
           + ",\"tradeType\":1,\"tradePrice\":2000,\"tradeQuantity\":100,\"fee\":5000,\"tradeProfit\":0,"
             "\"tradeAmount\":200000,\"tradeDate\":1700000000000,\"tradeRemark\":"
           + remark + '}';
}

// As many trades of one stock as the bound of objects lets through, their remarks filling the bytes.
FakeReply stockTrades()
{
    const qint64 count = ReplySizeLimit::maxObjects - 2;
    const QByteArray remark = text(textBytes(count, 160));
    return envelope(array(count, [&remark](qint64 index) { return stockTrade(index, remark); }));
}

QByteArray positionJson(const QByteArray &code)
{
    return "{\"id\":1,\"stockCode\":\"" + code + "\",\"stockName\":\"贵州茅台\",\"accountId\":"
           + QByteArray::number(kAccountId)
           + ",\"firstBuyTime\":1700000000000,\"holdQuantity\":100,\"averageCost\":10000,"
             "\"currentPrice\":11000,\"currentMarketValue\":1100000,\"floatingProfitLoss\":100000,"
             "\"floatingProfitLossRate\":10.0,\"todayPctChg\":1.5,\"todayProfitLoss\":16000,"
             "\"positionRatio\":12.34}";
}

// The detail under the first item's row, once it shows its content.
LoadStateView *shownDetail(FluentTableView *view)
{
    const auto *model = qobject_cast<const FluentTableModel *>(view->model());
    const int row = model ? model->rowOfItem(0) + 1 : -1;
    if (row <= 0 || row >= model->rowCount() || !model->isDetailRow(row))
        return nullptr;
    auto *detail = qobject_cast<LoadStateView *>(view->indexWidget(model->index(row, 0)));
    return detail && detail->state() == LoadStateView::State::Content ? detail : nullptr;
}

// A click on the first item's expand sign, which the positions tables paint into the row's action column.
void expandFirst(FluentTableView *view, int actionColumn)
{
    const auto *model = qobject_cast<const FluentTableModel *>(view->model());
    const QRect cell = view->visualRect(model->index(model->rowOfItem(0), actionColumn));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
}

FluentTableView *tableOf(const QWidget *page)
{
    const auto *table = page->findChild<FluentTableBase *>();
    return table ? table->view() : nullptr;
}

bool hasRows(const QWidget *page)
{
    const FluentTableView *view = tableOf(page);
    return view && view->model() && view->model()->rowCount() > 0;
}

// Whether `rect` of `widget` lies whole in the view of `area`.
bool inViewOf(const QAbstractScrollArea *area, const QWidget *widget, const QRect &rect)
{
    if (!widget || rect.isEmpty())
        return false;
    return area->viewport()->rect().contains(QRect(widget->mapTo(area->viewport(), rect.topLeft()), rect.size()));
}

// What the drive brought into view is painted before it ends: its cost is the drive's.
void paintWhatIsShown()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    QCoreApplication::processEvents();
}

// A table's last row brought into view, as the user drags its bar to the end.
void scrollTableToItsEnd(FluentTableView *view)
{
    scrollUntil(view, [view] {
        const QModelIndex last = view->model()->index(view->model()->rowCount() - 1, 0);
        return inViewOf(view, view->viewport(), view->visualRect(last));
    });
    paintWhatIsShown();
}

// A painted list shown with its rows.
QListView *shownList(const QWidget *page, const QString &name)
{
    auto *list = shown<QListView>(page, name);
    return list && list->model() && list->model()->rowCount() > 0 ? list : nullptr;
}

// A painted list brought to its last row.
void scrollListToItsEnd(QListView *list)
{
    if (!list)
        throw std::runtime_error("a list to scroll is not shown or holds nothing");
    scrollUntil(list, [list] {
        const QModelIndex last = list->model()->index(list->model()->rowCount() - 1, 0);
        return inViewOf(list, list->viewport(), list->visualRect(last));
    });
    paintWhatIsShown();
}

// The list under the first item's row (as `listOf` finds it in the detail, with its last record's place in
// it) brought to its last record: the table's bar and the list's held at their ends, found again at each
// look, as the page makes the detail anew when it draws its rows again.
void scrollDetailToItsEnd(FluentTableView *view,
                          const std::function<std::pair<QAbstractScrollArea *, QRect>(QWidget *)> &listOf)
{
    const auto atTheEnd = [view, &listOf] {
        QScrollBar *outer = view->verticalScrollBar();
        outer->setValue(outer->maximum());
        LoadStateView *detail = shownDetail(view);
        QAbstractScrollArea *list = detail ? listOf(detail).first : nullptr;
        if (!list)
            return false;
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        const QRect last = listOf(detail).second;
        const QRect inList(list->viewport()->mapFrom(list, last.topLeft()), last.size());
        return inViewOf(list, list->viewport(), inList) && inViewOf(view, list, last);
    };
    if (!QTest::qWaitFor(atTheEnd, kWaitMs))
        qWarning("a list was not brought to its last record");
    paintWhatIsShown();
}

// The trade records page, as "交易记录" pushes it, with as many trades as the bound of objects.
void tradeRecordsPage(FakeJournalServer &server)
{
    const qint64 count = ReplySizeLimit::maxObjects - 2;
    const QByteArray remark = text(textBytes(count, 330));
    server.setReply(
        "GET", api("/account/list"),
        envelope("[{\"id\":" + QByteArray::number(kAccountId) + ",\"accountName\":\"A股\",\"status\":1}]"));
    server.setReply(
        "GET", api("/stock/trade/list"), envelope(array(count, [&remark](qint64 index) {
            return "{\"id\":" + QByteArray::number(index + 1)
                   + ",\"accountId\":" + QByteArray::number(kAccountId)
                   + ",\"stockCode\":\"SH600519\",\"stockName\":\"贵州茅台\",\"tradeType\":\"买入\","
                     "\"price\":1422.5,\"quantity\":100,\"amount\":142250,\"fee\":42.68,\"stampDuty\":0,"
                     "\"totalCost\":142292.68,\"tradeDate\":\"2024-03-05 10:01:02\",\"remark\":"
                   + remark + '}';
        })));
    Root root;
    auto *page = new TradeRecordPage;
    root.place(page);
    waitFor([page] { return hasRows(page); });
    driveToLastRow([page] { scrollTableToItsEnd(tableOf(page)); });
}

// The positions tab with one stock, its row expanded to its trades.
void positionTrades(FakeJournalServer &server)
{
    server.setReply("POST", api("/dashboard/positions"), envelope('[' + positionJson("600519") + ']'));
    server.setReply("POST", api("/dashboard/positions/tradeRecord"), stockTrades());
    Root root;
    auto *page = new PositionPage(kAccountId, QStringLiteral("华泰A股"), 10000, false, QStringLiteral("¥"), false, false);
    root.place(page);
    waitFor([page] { return hasRows(page); });
    expandFirst(tableOf(page), PositionColumns::Action);
    waitFor([page] { return shownDetail(tableOf(page)) != nullptr; });
    // The trades under the row scroll under their header to the last one.
    driveToLastRow([page] {
        scrollDetailToItsEnd(tableOf(page), [](QWidget *detail) -> std::pair<QAbstractScrollArea *, QRect> {
            auto *table = detail->findChild<PositionTradeTable *>();
            if (!table)
                return {};
            return {table, table->cellRect(int(table->records().size()) - 1, 0)};
        });
    });
}

// The closed positions tab with one stock, its row expanded to its trades.
void closedPositionTrades(FakeJournalServer &server)
{
    server.setReply(
        "POST", api("/dashboard/closedPositions"),
        envelope("[{\"id\":9,\"partitionKey\":1,\"userId\":1,\"accountId\":" + QByteArray::number(kAccountId)
                 + ",\"stockCode\":\"000003\",\"stockName\":\"已清\",\"buyTotalQuantity\":100,"
                   "\"sellTotalQuantity\":100,\"totalCost\":1000000,\"totalRevenue\":1100000,"
                   "\"netProfitLoss\":100000,\"profitLossRate\":10.0,\"openPositionTime\":1700000000000,"
                   "\"closePositionTime\":1700100000000,\"holdCycleDays\":3,\"createTime\":1700100000000,"
                   "\"updateTime\":1700100000000,\"isDeleted\":0}]"));
    server.setReply("POST", api("/dashboard/positions/tradeRecord"), stockTrades());
    Root root;
    auto *page = new ClosedPositionPage(kAccountId);
    root.place(page);
    waitFor([page] { return hasRows(page); });
    FluentTableView *view = tableOf(page);
    const auto *model = qobject_cast<const FluentTableModel *>(view->model());
    if (QWidget *cell = view->indexWidget(model->index(model->rowOfItem(0), 0)))
        QTest::mouseClick(cell->findChild<QToolButton *>(QStringLiteral("expandButton")), Qt::LeftButton);
    waitFor([page] { return shownDetail(tableOf(page)) != nullptr; });
    // The trades under the row scroll under their header to the last one.
    driveToLastRow([page] {
        scrollDetailToItsEnd(tableOf(page), [](QWidget *detail) -> std::pair<QAbstractScrollArea *, QRect> {
            auto *trades = detail->findChild<FluentTableBase *>(QStringLiteral("closedTradeTable"));
            if (!trades)
                return {};
            FluentTableView *list = trades->view();
            const QRect last = list->visualRect(list->model()->index(list->model()->rowCount() - 1, 0));
            return {list, last.translated(list->viewport()->geometry().topLeft())};
        });
    });
}

// A fund account's trades as the fund screens read them, as many as the bound of objects.
FakeReply fundTrades()
{
    const qint64 count = ReplySizeLimit::maxObjects - 2;
    const QByteArray name = text(textBytes(count, 200));
    return envelope(array(count, [&name](qint64) {
        return "{\"tradeType\":\"买入\",\"tradeDate\":\"2026-02-10 "
               "10:00:00\",\"quantity\":1000,\"amount\":1500.0,"
               "\"totalFee\":7.5,\"isDeleted\":0,\"stockName\":"
               + name + '}';
    }));
}

// The fund positions tab with one fund, its row expanded to its trades.
void fundPositionTrades(FakeJournalServer &server)
{
    server.setReply("POST", api("/dashboard/positions"), envelope('[' + positionJson("000001") + ']'));
    server.setReply("GET", api("/stock/trade/list"), fundTrades());
    Root root;
    auto *page = new FundPositionPage(kAccountId, QStringLiteral("基金账户"), ApiService());
    root.place(page);
    waitFor([page] { return hasRows(page); });
    expandFirst(tableOf(page), FundPositionColumns::Action);
    waitFor([page] { return shownList(page, QStringLiteral("tradeRows")) != nullptr; });
    driveToLastRow([page] { scrollListToItsEnd(shownList(page, QStringLiteral("tradeRows"))); });
}

// The compact layout's trade list of a fund.
void compactFundTradeList(FakeJournalServer &server)
{
    server.setReply("GET", api("/stock/trade/list"), fundTrades());
    Root root(QSize(420, 860));
    auto *page = new MobileFundTradeListPage(kAccountId, QStringLiteral("基金账户"),
                                             QStringLiteral("110011.OF"), QStringLiteral("易方达中小盘"));
    root.place(page);
    waitFor([page] { return shownList(page, QStringLiteral("tradeCards")) != nullptr; });
    driveToLastRow([page] { scrollListToItsEnd(shownList(page, QStringLiteral("tradeCards"))); });
}

// A fund account's trades tab, which reads every page.
void fundAccountTradesTab(FakeJournalServer &server)
{
    server.setReply("GET", api("/stock/trade/list"), fundTrades());
    Root root;
    auto *page = new AdjustmentPage(kAccountId, true);
    root.place(page);
    waitFor([page] { return shownList(page, QStringLiteral("fundRows")) != nullptr; });
    driveToLastRow([page] { scrollListToItsEnd(shownList(page, QStringLiteral("fundRows"))); });
}

// --- The stock chart dialog -------------------------------------------------------------------------

constexpr int kChartTradingDays = 2500;

// The trading days of the stock's chart, oldest first: weekdays from 2015-01-05.
QList<QDate> chartTradingDays()
{
    QList<QDate> days;
    for (QDate day(2015, 1, 5); days.size() < kChartTradingDays; day = day.addDays(1)) {
        if (day.dayOfWeek() <= 5)
            days.append(day);
    }
    return days;
}

FakeReply chartDailyRows()
{
    const QList<QDate> days = chartTradingDays();
    return envelope(array(kChartTradingDays, [&days](qint64 index) {
        return "{\"tradeDate\":" + days.at(index).toString(QStringLiteral("yyyyMMdd")).toLatin1()
               + ",\"open\":3.9,\"high\":4.2,\"low\":3.8,\"close\":4.0,\"volume\":100000}";
    }));
}

// The trade of id `id` of the stock's trade list, on a day of the chart; odd ids are sales.
QByteArray chartTradeJson(qint64 id, const QList<QDate> &days)
{
    return "{\"id\":" + QByteArray::number(id) + ",\"tradeType\":\"" + (id % 2 == 0 ? "买入" : "卖出")
           + "\",\"tradeDate\":\"" + days.at(id % days.size()).toString(Qt::ISODate).toLatin1()
           + "\",\"price\":4.0,\"quantity\":100,\"amount\":400.0,\"fee\":5.0,\"tradeProfit\":1.5,"
             "\"isDeleted\":0,\"stockCode\":\"510300\",\"stockName\":\"沪深300ETF\"}";
}

// The stock chart dialog of a stock, opened as the positions tab opens it (its trades not handed over).
void openStockChart(const Root &root)
{
    StockChartDialog::open(root.window.get(), {QStringLiteral("510300"), QStringLiteral("沪深300ETF"),
                                               kAccountId, std::nullopt, std::nullopt});
}

// 10,000 trades of one stock, each page answered as asked: the dialog reads every page in the background
// until its panel sums every trade.
void stockChartPagedTrades(FakeJournalServer &server)
{
    constexpr qint64 total = 10000;
    server.setReply("GET", api("/stock/base/kline"), chartDailyRows());
    const QList<QDate> days = chartTradingDays();
    server.setHandler("GET", api("/stock/trade/list"), [days](const RecordedRequest &request) {
        const qint64 size = request.queryValue(QStringLiteral("pageSize")).toLongLong();
        const qint64 first = (request.queryValue(QStringLiteral("page")).toLongLong() - 1) * size;
        const qint64 count = std::clamp<qint64>(total - first, 0, size);
        return FakeReply::raw(
            200,
            "{\"code\":200,\"msg\":\"success\",\"data\":"
                + joined(count, [&](qint64 index) { return chartTradeJson(total - 1 - first - index, days); })
                + '}',
            "application/json");
    });
    Root root(QSize(1440, 900));
    openStockChart(root);
    const QString fees = QStringLiteral("%1元").arg(double(total) * 5.0, 0, 'f', 2);
    waitFor([&fees] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            const auto *value
                = top->isVisible() ? top->findChild<QLabel *>(QStringLiteral("positionValue7")) : nullptr;
            if (value && value->text() == fees)
                return true;
        }
        return false;
    });
}

// As many trades as the bound of objects lets through in the answer to every page: the dialog reads the
// first, finds the second adds nothing, and says that more exist.
void stockChartTradesAtTheBound(FakeJournalServer &server)
{
    const qint64 count = ReplySizeLimit::maxObjects - 2;
    server.setReply("GET", api("/stock/base/kline"), chartDailyRows());
    const QList<QDate> days = chartTradingDays();
    server.setReply("GET", api("/stock/trade/list"),
                    envelope(array(count, [&days](qint64 index) { return chartTradeJson(index, days); })));
    Root root(QSize(1440, 900));
    openStockChart(root);
    waitFor([] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->isVisible() && shown<QLabel>(top, QStringLiteral("unreadTradesNote")))
                return true;
        }
        return false;
    });
}

// --- The account overview ----------------------------------------------------------------------------

// A day of an account's overview.
QByteArray overviewDay(qint64 dateKey)
{
    return "{\"dateStr\":\"" + QByteArray::number(dateKey % 10000) + "\",\"dateKey\":"
           + QByteArray::number(dateKey)
           + ",\"dailyRate\":0.5,\"dailyProfit\":100,\"drawdownRate\":-1,\"drawdownAmount\":-100,"
             "\"positionRatio\":50.5}";
}

// An account of the overview with `days` days from 2000-01-01 on.
QByteArray overviewAccount(qint64 id, const QByteArray &name, qint64 days)
{
    const QDate first(2000, 1, 1);
    const QByteArray rows = joined(days, [&first](qint64 index) {
        const QDate date = first.addDays(index);
        return overviewDay(date.year() * 10000 + date.month() * 100 + date.day());
    });
    return "{\"accountId\":" + QByteArray::number(id) + ",\"accountName\":" + name
           + ",\"accountType\":1,\"totalAsset\":150000,\"availableFund\":20000,\"totalMarketValue\":130000,"
             "\"netAsset\":100000,\"marginAmount\":0,\"marginFee\":0,\"dailyProfitToday\":100,"
             "\"totalProfitLoss\":5000,\"holdingProfitLoss\":4000,\"totalProfitRate\":5,"
             "\"profitRateDenominator\":100000,\"peakAsset\":160000,\"rows\":"
           + rows + '}';
}

// The overview page in a window of `size`, its list served; returns once `shown` holds and, with
// `toLastRow`, once it has brought its list to its last record.
void openOverview(FakeJournalServer &server, const FakeReply &reply, QSize size,
                  const std::function<bool(AccountOverviewPage *)> &shown,
                  const std::function<void(AccountOverviewPage *)> &toLastRow = {})
{
    AccountOverviewStore::forgetMemoryCopy();
    server.setReply("GET", api("/dashboard/accountOverview"), reply);
    server.setReply("GET", api("/dashboard/confirmations"), envelope("{\"confirmations\":[]}"));
    Root root(size);
    auto *page = new AccountOverviewPage(false, ApiService());
    root.place(page);
    waitFor([page, &shown] { return shown(page); });
    if (toLastRow)
        driveToLastRow([page, &toLastRow] { toLastRow(page); });
    AccountOverviewStore::forgetMemoryCopy();
}

// Whether a card or box of the kind shows the record of `property` equal to `value`.
template <typename T> bool showsRecord(const QObject *within, const char *property, qint64 value)
{
    for (T *child : within->findChildren<T *>()) {
        if (child->isVisible() && child->property(property).toLongLong() == value)
            return true;
    }
    return false;
}

// As many accounts of one day each as the bound of objects lets through, their names filling the bytes.
FakeReply manyOverviewAccounts()
{
    const qint64 count = (ReplySizeLimit::maxObjects - 2) / 2;
    const QByteArray name = text(textBytes(count, 600));
    return envelope(array(count, [&name](qint64 index) { return overviewAccount(index + 1, name, 1); }));
}

// The wide strip brought to its last account as the user does: the scrubber pressed at its right end.
void overviewWide(FakeJournalServer &server)
{
    openOverview(
        server, manyOverviewAccounts(), QSize(1440, 900),
        [](AccountOverviewPage *page) { return shown<OverviewAccountCard>(page) != nullptr; },
        [](AccountOverviewPage *page) {
            const qint64 last = page->model()->items().last().accountId;
            OverviewScrubber *scrubber = page->wideView()->scrubber();
            const QRect track = scrubber->trackRect();
            QTest::mouseClick(scrubber, Qt::LeftButton, {}, QPoint(track.left() + track.width(), track.center().y()));
            waitFor([page, last] { return showsRecord<OverviewAccountCard>(page, "accountId", last); });
        });
}

void overviewCompact(FakeJournalServer &server)
{
    openOverview(
        server, manyOverviewAccounts(), QSize(600, 900),
        [](AccountOverviewPage *page) { return shown<OverviewCompactCard>(page) != nullptr; },
        [](AccountOverviewPage *page) {
            const qint64 last = page->model()->items().last().accountId;
            scrollUntil(page->compactView()->cardList(), [page, last] {
                const QList<OverviewCompactCard *> cards = page->compactView()->cards();
                return !cards.isEmpty() && cards.last()->accountId() == last && cards.last()->isVisible();
            });
        });
}

// One account of as many days as the bound of objects lets through, in the compact layout, then its days.
void overviewAccountDays(FakeJournalServer &server)
{
    const qint64 days = ReplySizeLimit::maxObjects - 4;
    const QByteArray account = aside<QByteArray>([days] { return overviewAccount(1, "\"甲账户\"", days); });
    auto asked = std::make_shared<bool>(false);
    openOverview(server, envelope('[' + account + ']'), QSize(600, 900), [asked](AccountOverviewPage *page) {
        if (!shown<OverviewCompactCard>(page))
            return false;
        if (!std::exchange(*asked, true))
            page->model()->setDetailAccountId(1);
        return page->detailView() && shown<OverviewDayBox>(page->detailView()) != nullptr;
    }, [](AccountOverviewPage *page) {
        OverviewDetailView *detail = page->detailView();
        const qint64 oldest = page->model()->items().first().rows.first().dateKey;
        scrollUntil(detail->findChild<QAbstractScrollArea *>(QStringLiteral("overviewDetailDays")), [detail, oldest] {
            const QList<OverviewDayBox *> boxes = detail->dayBoxes();
            return !boxes.isEmpty() && boxes.last()->property("dateKey").toLongLong() == oldest
                   && boxes.last()->isVisible();
        });
    });
}

// --- Fund plans -------------------------------------------------------------------------------------

// As many plans of a fund account as the bound of objects lets through, their fund names filling the
// bytes; the plans dialog opened for all funds, as "同步定投" opens it, then brought to its last plan.
void fundPlansDialog(FakeJournalServer &server)
{
    const qint64 count = ReplySizeLimit::maxObjects - 2;
    const QByteArray name = text(textBytes(count, 200));
    server.setReply("POST", api("/fund/dip/list"), envelope(array(count, [&name](qint64 index) {
                        return "{\"id\":" + QByteArray::number(index + 1)
                               + ",\"fundCode\":\"000001.OF\",\"fundName\":" + name
                               + ",\"totalAmount\":1000000,\"status\":0,\"cycleType\":\"week\",\"executeDay\":\"1\","
                                 "\"planAmount\":100000,\"paidCount\":3,\"nextPayDate\":20250122}";
                    })));
    Root root;
    auto opened = FundDipListDialog::open(root.window.get(), kAccountId, ApiService());
    const QString last = QStringLiteral("planCard%1").arg(count - 1);
    QPointer<FundDipListDialog> dialog = root.window->findChild<FundDipListDialog *>();
    waitFor([&dialog] { return dialog && shown<QPushButton>(dialog, QStringLiteral("planCard0")); });
    if (!dialog)
        return;
    driveToLastRow([&dialog, &last] {
        scrollUntil(dialog->findChild<QAbstractScrollArea *>(QStringLiteral("planCards")),
                    [&dialog, &last] { return shown<QPushButton>(dialog, last) != nullptr; });
    });
    dialog->pop();
    waitFor([&opened] { return opened.isReady(); });
}

// --- The note stock picker -------------------------------------------------------------------------

// One account holding as many stocks as the bound of objects lets through, their names filling the bytes;
// the picker opened until it lists every one, then brought to the last.
void noteStockPicker(FakeJournalServer &server)
{
    const qint64 count = ReplySizeLimit::maxObjects - 2;
    const QByteArray name = text(textBytes(count, 60));
    server.setReply("GET", api("/account/list"),
                    envelope("[{\"id\":" + QByteArray::number(kAccountId) + ",\"accountName\":\"A股\"}]"));
    server.setReply("POST", api("/dashboard/positions"), envelope(array(count, [&name](qint64 index) {
                        return "{\"id\":" + QByteArray::number(index + 1) + ",\"stockCode\":\""
                               + QByteArray::number(600000 + index) + "\",\"stockName\":" + name + '}';
                    })));
    Root root(QSize(1100, 700));
    auto *picker = new StockPickerDialog(ApiService(), kAccountId, {}, root.window.get());
    picker->show();
    waitFor([picker] { return !picker->isLoadingHoldings() && !picker->listedKeys().isEmpty(); });
    if (picker->listedKeys().size() != count)
        throw std::runtime_error("the stock picker does not list every holding");
    driveToLastRow([picker] { scrollListToItsEnd(shownList(picker, QStringLiteral("noteList"))); });
    picker->deleteLater();
}

// --- The snapshot editors -------------------------------------------------------------------------

// A saved snapshot of as many positions as the bound of objects lets through; the quotes of the codes asked,
// as the server answers them.
qint64 serveLargeStockSnapshot(FakeJournalServer &server)
{
    const qint64 count = ReplySizeLimit::maxObjects - 2;
    const QByteArray positions = array(count, [](qint64 index) {
        return "{\"stockCode\":\"" + QByteArray::number(600000 + index)
               + "\",\"stockName\":\"股票\",\"holdQuantity\":100,\"averageCost\":10}";
    });
    server.setReply("GET", api("/account/snapshot"),
                    envelope("{\"totalAsset\":100000000,\"positions\":" + positions + '}'));
    server.setHandler("GET", api("/dashboard/quotes"), [](const RecordedRequest &request) {
        QJsonObject quotes;
        for (const QString &code : request.queryValue(QStringLiteral("codes")).split(u','))
            quotes.insert(code, 11);
        return FakeReply::envelope(quotes);
    });
    return count;
}

PositionSnapshotDialog::Inputs stockSnapshotInputs()
{
    PositionSnapshotDialog::Inputs inputs;
    inputs.accountId = kAccountId;
    inputs.accountName = QStringLiteral("A股");
    return inputs;
}

// Such a snapshot, each position priced by the quotes; the stock editor opened until its card values every
// position at its quote.
void stockSnapshotEditor(FakeJournalServer &server)
{
    const qint64 count = serveLargeStockSnapshot(server);
    Root root(QSize(1100, 800));
    PositionSnapshotDialog::run(ApiService(), stockSnapshotInputs(), root.window.get());
    const QString valued = SnapshotRows::money(double(count) * 1100);
    waitFor([&root, &valued] {
        const auto *card = shown<QLabel>(root.window.get(), QStringLiteral("marketValueCard"));
        return card && card->text() == valued;
    });
}

// The same editor saved while its rows still come: 保存快照 pressed as the first rows show, the login
// password given, until the editor says the snapshot is saved.
void stockSnapshotEditorSavedWhileRowsCome(FakeJournalServer &server)
{
    serveLargeStockSnapshot(server);
    server.setReply("POST", api("/account/verifyPassword"), envelope("true"));
    server.setReply("POST", api("/account/snapshot"),
                    envelope("{\"totalMarketValue\":45097800,\"availableFund\":54902200}"));
    Root root(QSize(1100, 800));
    auto saved = PositionSnapshotDialog::run(ApiService(), stockSnapshotInputs(), root.window.get());
    waitFor([&root] {
        const auto *asset = shown<QLineEdit>(root.window.get(), QStringLiteral("totalAssetField"));
        return asset && !asset->text().isEmpty() && shown<QWidget>(root.window.get(), QStringLiteral("snapshotRow"));
    });
    auto *dialog = shown<PositionSnapshotDialog>(root.window.get());
    if (!dialog || dialog->findChildren<QWidget *>(QStringLiteral("snapshotRow")).size() >= PositionSnapshotDialog::maxRows)
        throw std::runtime_error("the snapshot editor's rows had all come before the save");
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("saveButton")), Qt::LeftButton);
    QLineEdit *password = nullptr;
    waitFor([&root, &password] {
        return (password = shown<QLineEdit>(root.window.get(), QStringLiteral("passwordField"))) != nullptr;
    });
    QTest::keyClicks(password, QStringLiteral("secret"));
    QTest::keyClick(password, Qt::Key_Return);
    waitFor([&root] { return shown<QLabel>(root.window.get(), QStringLiteral("resultTitle")) != nullptr; });
    static_cast<QDialog *>(dialog)->reject();
    waitFor([&saved] { return saved.isReady(); });
}

// A saved fund snapshot of as many funds as the bound of objects lets through.
qint64 serveLargeFundSnapshot(FakeJournalServer &server)
{
    const qint64 count = ReplySizeLimit::maxObjects - 2;
    const QByteArray funds = array(count, [](qint64 index) {
        return "{\"stockCode\":\"" + QByteArray::number(100000 + index)
               + "\",\"stockName\":\"基金\",\"amount\":1000,\"profit\":10}";
    });
    server.setReply("GET", api("/account/snapshot"), envelope("{\"positions\":" + funds + '}'));
    server.setReply("GET", api("/dashboard/quotes"), envelope("{}"));
    return count;
}

// Such a snapshot; the fund editor opened until its card sums every fund.
void fundSnapshotEditor(FakeJournalServer &server)
{
    const qint64 count = serveLargeFundSnapshot(server);
    Root root(QSize(1100, 800));
    FundPositionSnapshotDialog::open(root.window.get(), ApiService(), kAccountId, QStringLiteral("基金"));
    const QString summed = QStringLiteral("¥ ") + FundSnapshotRules::figure(double(count) * 1000);
    waitFor([&root, &summed] {
        const auto *card = shown<QLabel>(root.window.get(), QStringLiteral("totalMarketValue"));
        return card && card->text() == summed;
    });
}

// The same editor saved while its cards still come: 保存快照 pressed as the first cards show, until the
// editor closes with the snapshot saved.
void fundSnapshotEditorSavedWhileCardsCome(FakeJournalServer &server)
{
    serveLargeFundSnapshot(server);
    server.setReply("POST", api("/stock/trade/fund/snapshot"), envelope("true"));
    Root root(QSize(1100, 800));
    auto saved = FundPositionSnapshotDialog::open(root.window.get(), ApiService(), kAccountId, QStringLiteral("基金"));
    waitFor([&root] { return shown<QWidget>(root.window.get(), QStringLiteral("fundSnapshotRow")) != nullptr; });
    auto *dialog = shown<FundPositionSnapshotDialog>(root.window.get());
    if (!dialog || dialog->rows().size() >= FundPositionSnapshotDialog::maxRows)
        throw std::runtime_error("the fund snapshot editor's cards had all come before the save");
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("saveButton")), Qt::LeftButton);
    waitFor([&saved] { return saved.isReady(); });
    if (server.requestsTo("POST", api("/stock/trade/fund/snapshot")).size() != 1)
        throw std::runtime_error("the fund snapshot was not saved once");
}

} // namespace

std::vector<ScreenHoldCase> listScreenHoldCases()
{
    return {
        {"conditions_long_names", conditionsOfLongNames},
        {"conditions_many_indicators", conditionOfManyIndicators},
        {"condition_editor_many_indicators", conditionEditorOfManyIndicators},
        {"buy_condition_picker", buyConditionPicker},
        {"notebook_folders", notebookFolders},
        {"note_stocks", noteStocks},
        {"stop_loss_alerts_and_bell", stopLossAlertsAndTheBell},
        {"unset_stop_loss_alert", unsetStopLossAlert},
        {"stored_notifications_bell", storedNotificationsAndTheBell},
        {"review_tab", reviewTab},
        {"review_card_plans", reviewCardPlans},
        {"review_dialog", reviewDialog},
        {"review_dialog_saved_while_rows_come", reviewDialogSavedWhileRowsCome},
        {"import_warnings", importWarnings},
        {"trade_records_page", tradeRecordsPage},
        {"position_trades", positionTrades},
        {"closed_position_trades", closedPositionTrades},
        {"fund_position_trades", fundPositionTrades},
        {"compact_fund_trade_list", compactFundTradeList},
        {"fund_account_trades_tab", fundAccountTradesTab},
        {"stock_chart_paged_trades", stockChartPagedTrades},
        {"stock_chart_trades_at_the_bound", stockChartTradesAtTheBound},
        {"overview_wide", overviewWide},
        {"overview_compact", overviewCompact},
        {"overview_account_days", overviewAccountDays},
        {"fund_plans_dialog", fundPlansDialog},
        {"note_stock_picker", noteStockPicker},
        {"stock_snapshot_editor", stockSnapshotEditor},
        {"fund_snapshot_editor", fundSnapshotEditor},
        {"stock_snapshot_editor_saved_while_rows_come", stockSnapshotEditorSavedWhileRowsCome},
        {"fund_snapshot_editor_saved_while_cards_come", fundSnapshotEditorSavedWhileCardsCome},
    };
}
