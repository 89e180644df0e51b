#pragma once

#include <QDeadlineTimer>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QAbstractButton;
class QWidget;

// A point to click in a table's viewport.
struct TableSpot
{
    QWidget *viewport = nullptr;
    QPoint at;
};

// Walks through the demo as a new user would, for a machine without a display: signs the demo user in
// through the sign-in page, then opens the main screen, a held stock's k-line chart and quote chart, the
// account overview, the notebook with its newest note and a fund's detail page, each by the click a user
// makes, waits until each shows its data and saves a picture of the window then.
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
    // Lets the application run until `shown` holds; false, with the failure set, when the tour's time is up.
    bool waitFor(const std::function<bool()> &shown, const QString &what);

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
    bool clickFirstRow(const std::function<std::optional<TableSpot>()> &firstLine, const QString &what);
    template <typename Dialog> bool closeShown(const QString &what);

    // Waits for the button `find` gives and clicks it.
    bool press(const std::function<QAbstractButton *()> &find, const QString &what);
    bool save(const QString &fileName);

    QWidget *m_window;
    Options m_options;
    QDeadlineTimer m_deadline;
    QString m_failure;
    QStringList m_saved;
};
