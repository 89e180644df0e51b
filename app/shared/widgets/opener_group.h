#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class QAbstractButton;
class Spinner;

// The buttons of one page that open dialogs, some of them after a wait (for the account list, the
// positions, the server's snapshot): one opening at a time. A click while an opening runs starts
// nothing; while an opening waits, its button shows a turning ring in place of its label and every
// button of the group is disabled, so that neither a second click nor a sibling's click opens another
// dialog once the wait ends.
//
// A wait belongs to the account and the screen that asked: once the user leaves them (another account,
// tab or page shown in place of the screen: `leave`, or the screen hidden by the program), or opens a page
// or dialog over the screen while the opening waits (the name of a row opening its detail page or chart),
// the wait ends at once (`left`) and the opening opens nothing (`hasLeft`).
//
//     std::optional<OpenerGroup::Opening> opening = m_openers->start(button);
//     if (!opening)
//         co_return;
//     std::optional<Account> account;
//     {
//         const OpenerGroup::Waiting waiting = m_openers->waiting();
//         account = co_await accountForTrade();
//     }
//     if (m_openers->hasLeft())
//         co_return;
//     ... open the dialog; the group is free again when `opening` goes ...
class OpenerGroup : public QObject
{
    Q_OBJECT
public:
    // An opening that runs: the group takes no other until it goes.
    class Opening
    {
    public:
        Opening(Opening &&other) noexcept;
        Opening(const Opening &) = delete;
        Opening &operator=(const Opening &) = delete;
        Opening &operator=(Opening &&) = delete;
        ~Opening();

    private:
        friend class OpenerGroup;
        explicit Opening(OpenerGroup *group) : m_group(group) {}
        QPointer<OpenerGroup> m_group;
    };

    // While it lives, the running opening shows that it waits.
    class Waiting
    {
    public:
        Waiting(Waiting &&other) noexcept;
        Waiting(const Waiting &) = delete;
        Waiting &operator=(const Waiting &) = delete;
        Waiting &operator=(Waiting &&) = delete;
        ~Waiting();

    private:
        friend class OpenerGroup;
        explicit Waiting(OpenerGroup *group) : m_group(group) {}
        QPointer<OpenerGroup> m_group;
    };

    explicit OpenerGroup(QObject *parent = nullptr);

    void add(QAbstractButton *button);
    // The screen the openings belong to: the program hiding it (another account, tab or page shown in its
    // place, the window put away) leaves the running opening, and so does a page or dialog opened over it
    // while the opening waits. A hide by the window system (the window minimised) is no leaving.
    void setScreen(QWidget *screen);
    // The user left the account or screen the running opening was asked for: its wait ends at once and it
    // opens nothing. Nothing happens while no opening runs.
    void leave();
    // The opening `clicked` starts (a button of the group, or none for an opening without one); none
    // while another runs.
    [[nodiscard]] std::optional<Opening> start(QAbstractButton *clicked);
    [[nodiscard]] Waiting waiting();
    // A window the program raises by itself over whatever is shown (a reminder's alert): the user opened
    // nothing and left nothing, so an opening waiting under it goes on.
    static void raisedUnasked(QWidget *window);

    bool isOpening() const { return m_opening; }
    bool isWaiting() const { return m_waiting; }
    // Whether the running opening was left; it then opens nothing.
    bool hasLeft() const { return m_left; }

signals:
    // The running opening was left: a wait of it ends now.
    void left();
    // An opening began or ended its wait; a page without a button for it shows its own ring meanwhile.
    void waitingChanged(bool waiting);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void finish();
    bool opensOverScreen(const QObject *watched) const;
    void showWaiting();
    void endWaiting();
    void placeRing();

    QList<QPointer<QAbstractButton>> m_buttons;
    QPointer<QAbstractButton> m_clicked;
    QPointer<QWidget> m_screen;
    bool m_opening = false;
    bool m_waiting = false;
    bool m_left = false;
    QString m_label;
    QPointer<Spinner> m_ring;
    // The buttons the wait disabled, which it gives back; one disabled before stays so.
    QList<QPointer<QAbstractButton>> m_disabled;
};
