#pragma once

#include <QCoro/QCoroTask>
#include <QTime>
#include <QWidget>

#include <expected>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class SettingsChoiceRow;
class ToggleSwitch;
class TrayService;

// "设置中心": what the close button does and the reminders' settings. There is no save button: a choice,
// a switch or a picked time is stored at once, and a typed value once the user has finished editing it
// (Enter, the focus going to another field, the page closing, the program ending), so that the numbers
// typed on the way to it are never stored; a window that comes over the page (a reminder's alert) leaves
// the edit as it is. Then the synchronised settings are pushed to the server, once per change. A change
// the preference file does not take is undone on the page, which says why, and is not pushed. A page
// closed with a typed value that is not taken says so over the window. A field shows
// what is stored, also after a pull has stored the server's values, or a message under it says why not:
// typed text that is not a value the setting takes is not stored, and a picked time that would end the
// stop-loss window before it starts is not taken (no check would ever fall in it). The reminder service
// reads the preferences afresh at each check, so nothing else needs telling. Where the tray cannot keep
// the window (no tray on this desktop), closing ends the program whatever is stored: the tray choice is
// unavailable and says why, and the reminders' notes say that they come as an alert in the window.
class SettingsPage : public QWidget
{
    Q_OBJECT
public:
    // `tray` is the application's by default.
    explicit SettingsPage(TrayService *tray = nullptr, QWidget *parent = nullptr);
    ~SettingsPage() override;

protected:
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class TimeSetting { Review, StopLossStart, StopLossEnd };

    // Reads every value from the preferences; a field with an unfinished edit keeps what was typed.
    void showStored();
    void connectFields();
    QWidget *buildHeader();
    QWidget *buildWindowCard();
    QWidget *buildReviewCard();
    QWidget *buildStopLossCard();
    QWidget *buildInfoBox();

    QCoro::Task<> chooseCloseToTray(bool closeToTray);
    QCoro::Task<> setReviewReminderEnabled(bool enabled);
    QCoro::Task<> setUnsetStopLossReminderEnabled(bool enabled);
    QCoro::Task<> pickTime(TimeSetting setting);
    // Pushes what `write` stored, or shows what is stored and says why the change was not, under
    // `message` too when it is given.
    QCoro::Task<> keep(QCoro::Task<std::expected<void, QString>> write, QLabel *message = nullptr);
    // An error note over the page's window, or over the window beneath once the page is closed.
    void note(const QString &text);
    // Each stores the field's value if it is valid and not the stored one, and shows it as stored.
    void finishStopLossLimit();
    void finishDrawdownPct();
    void finishEdits();
    void showState();
    // Whether the shown window is one some check can fall in; says why not under the chips.
    bool checkWindow(QTime start, QTime end);

    bool m_trayUsable = false;
    bool m_closeToTray = true;
    bool m_reviewReminderEnabled = false;
    bool m_unsetStopLossReminderEnabled = false;
    QTime m_reviewReminderTime{15, 30};
    QTime m_stopLossStart{9, 0};
    QTime m_stopLossEnd{15, 0};

    SettingsChoiceRow *m_trayChoice = nullptr;
    SettingsChoiceRow *m_quitChoice = nullptr;
    ToggleSwitch *m_reviewSwitch = nullptr;
    QWidget *m_reviewTimeRow = nullptr;
    QPushButton *m_reviewTimeChip = nullptr;
    ToggleSwitch *m_unsetStopLossSwitch = nullptr;
    QPushButton *m_stopLossStartChip = nullptr;
    QPushButton *m_stopLossEndChip = nullptr;
    QLabel *m_windowMessage = nullptr;
    QLineEdit *m_dailyLimit = nullptr;
    QLabel *m_dailyLimitMessage = nullptr;
    QLineEdit *m_drawdown = nullptr;
    QLabel *m_drawdownMessage = nullptr;
};
