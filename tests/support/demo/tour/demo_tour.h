#pragma once

#include <QDeadlineTimer>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QAbstractButton;
class QWidget;

// Where to click: a widget, whole in view, at its middle, or a point of it in view (a row in a table's
// viewport).
struct ClickSpot
{
    QWidget *widget = nullptr;
    std::optional<QPoint> at;
};

// Walks through the demo as a new user would, for a machine without a display: signs the demo user in
// through the sign-in page, then opens the main screen, a held stock's k-line chart and quote chart, the
// account overview, the notebook with its newest note and a fund's detail page, each by the click a user
// makes, waits until each shows its data and saves a picture of the window then. Each click and each key
// waits until a user's hand would reach its target (ClickReadiness): a click sent while a reminder that came
// up meanwhile holds the window, or on a row still being laid out, would be lost.
class DemoTour
{
public:
    struct Options
    {
        QString folder; // where the pictures go; it exists
        QString phone;
        QString password;
        int limitSeconds = 0; // for the whole tour
    };

    DemoTour(QWidget *window, Options options);

    // True once every picture is saved; otherwise failure() names the step that did not finish.
    bool run();
    QString failure() const { return m_failure; }
    QStringList savedFiles() const { return m_saved; }

    // Signs the user in and clicks the first position's code, which opens its quote chart; true once the
    // click is made.
    bool startQuoteChart();
    // Waits until the quote chart shows its page, loaded without an error.
    bool quoteChartLoaded();
    // Presses the shown quote chart's close button; true once pressed, while the chart may still be closing.
    bool pressQuoteChartClose();
    // What the tour saw when a wait gave up, added to its failure.
    using Seen = std::function<QString()>;
    // Lets the application run until `shown` holds, the shown widgets laid out; false, with the failure set,
    // when the tour's time is up.
    bool waitFor(const std::function<bool()> &shown, const QString &what, const Seen &seen = {});

private:
    bool signIn();
    bool showMainScreen();
    bool mainScreenFilled();
    bool showKLine();
    bool showQuoteChart();
    bool showOverview();
    bool showNotebook();
    bool browseRecentNotes();
    bool showFundDetail();
    bool selectFundAccount();
    bool clickFirstRow(const std::function<std::optional<ClickSpot>()> &firstLine, const QString &what);
    template <typename Dialog> bool closeShown(const QString &what);

    // Waits until a user's click would reach the spot `find` gives, and clicks it in that turn.
    bool clickWhenReady(const std::function<std::optional<ClickSpot>()> &find, const QString &what,
                        bool scroll = false);
    std::optional<ClickSpot> clickable(const std::function<std::optional<ClickSpot>()> &find,
                                       const QString &what, bool scroll = false);
    // Waits for the button `find` gives and clicks it.
    bool press(const std::function<QAbstractButton *()> &find, const QString &what);
    bool type(const QString &fieldName, const QString &text);
    // Lets the application run until `done` holds, closing reminders at every turn.
    bool waitUntil(const std::function<bool()> &done, const QString &what, const Seen &seen);
    bool save(const QString &fileName);

    QWidget *m_window;
    Options m_options;
    QDeadlineTimer m_deadline;
    QString m_failure;
    QStringList m_saved;
};
