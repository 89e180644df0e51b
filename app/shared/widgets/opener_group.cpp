#include "shared/widgets/opener_group.h"

#include "shared/widgets/spinner.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>

#include <algorithm>

namespace {

constexpr int kLargestRing = 20;
constexpr int kRingMargin = 6;
// Marks a window the program raised by itself.
constexpr char kRaisedUnasked[] = "vornicRaisedUnasked";

} // namespace

OpenerGroup::Opening::Opening(Opening &&other) noexcept : m_group(other.m_group)
{
    other.m_group = nullptr;
}

OpenerGroup::Opening::~Opening()
{
    if (m_group)
        m_group->finish();
}

OpenerGroup::Waiting::Waiting(Waiting &&other) noexcept : m_group(other.m_group)
{
    other.m_group = nullptr;
}

OpenerGroup::Waiting::~Waiting()
{
    if (m_group)
        m_group->endWaiting();
}

OpenerGroup::OpenerGroup(QObject *parent) : QObject(parent)
{
}

void OpenerGroup::add(QAbstractButton *button)
{
    m_buttons.append(button);
}

void OpenerGroup::setScreen(QWidget *screen)
{
    if (m_screen)
        m_screen->removeEventFilter(this);
    m_screen = screen;
    if (m_screen)
        m_screen->installEventFilter(this);
}

void OpenerGroup::leave()
{
    if (!m_opening || m_left)
        return;
    m_left = true;
    endWaiting();
    emit left();
}

std::optional<OpenerGroup::Opening> OpenerGroup::start(QAbstractButton *clicked)
{
    if (m_opening)
        return std::nullopt;
    m_opening = true;
    m_left = false;
    m_clicked = clicked;
    return Opening(this);
}

OpenerGroup::Waiting OpenerGroup::waiting()
{
    if (!m_opening || m_waiting || m_left)
        return Waiting(nullptr);
    showWaiting();
    return Waiting(this);
}

void OpenerGroup::raisedUnasked(QWidget *window)
{
    window->setProperty(kRaisedUnasked, true);
}

void OpenerGroup::finish()
{
    endWaiting();
    m_opening = false;
    m_left = false;
    m_clicked = nullptr;
}

void OpenerGroup::showWaiting()
{
    m_waiting = true;
    // Every window shown while the opening waits is looked at, so that one opened over the screen leaves it.
    QCoreApplication::instance()->installEventFilter(this);
    emit waitingChanged(true);
    for (const QPointer<QAbstractButton> &button : std::as_const(m_buttons)) {
        if (button && button->isEnabled()) {
            button->setEnabled(false);
            m_disabled.append(button);
        }
    }
    if (!m_clicked)
        return;
    m_label = m_clicked->text();
    m_clicked->setText(QString());
    const int diameter = std::clamp(m_clicked->height() - 2 * kRingMargin, 8, kLargestRing);
    m_ring = new Spinner(m_clicked, diameter);
    m_ring->setObjectName(QStringLiteral("openerWaitRing"));
    m_ring->setAttribute(Qt::WA_TransparentForMouseEvents);
    placeRing();
    m_ring->show();
    m_clicked->installEventFilter(this);
}

void OpenerGroup::endWaiting()
{
    if (!m_waiting)
        return;
    m_waiting = false;
    QCoreApplication::instance()->removeEventFilter(this);
    emit waitingChanged(false);
    for (const QPointer<QAbstractButton> &button : std::as_const(m_disabled)) {
        if (button)
            button->setEnabled(true);
    }
    m_disabled.clear();
    delete m_ring.data();
    if (!m_clicked)
        return;
    m_clicked->removeEventFilter(this);
    // A label the page changed meanwhile (another account's) stays.
    if (m_clicked->text().isEmpty())
        m_clicked->setText(m_label);
}

// The kind of event first: a button being destroyed still sends events, and the guarded pointer to it must
// not be read then. While the opening waits, the events of the screen and the button come here twice (from
// the application and from them); leaving twice is leaving once.
//
// A window opened over the screen is left at its Show event, before it is painted or takes a picture of the
// window behind it (a modal's dimmed backdrop): the ring has gone from that picture.
bool OpenerGroup::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched == m_clicked)
        placeRing();
    if (event->type() == QEvent::Hide && !event->spontaneous() && watched == m_screen)
        leave();
    if (event->type() == QEvent::Show && m_waiting && opensOverScreen(watched))
        leave();
    return false;
}

// A dialog, or a page in one, opened on the screen's window or on a dialog over it; not a pop-up list or a
// tool tip, which the user opens without leaving the screen.
bool OpenerGroup::opensOverScreen(const QObject *watched) const
{
    if (!m_screen || !watched->isWidgetType())
        return false;
    const auto *shown = static_cast<const QWidget *>(watched);
    const Qt::WindowType type = shown->windowType();
    if (!shown->isWindow() || (type != Qt::Dialog && type != Qt::Window && type != Qt::Sheet))
        return false;
    if (shown->property(kRaisedUnasked).toBool())
        return false;
    const QWidget *screenWindow = m_screen->window();
    for (const QWidget *under = shown->parentWidget(); under; under = under->window()->parentWidget()) {
        if (under->window() == screenWindow)
            return true;
    }
    return false;
}

void OpenerGroup::placeRing()
{
    if (m_ring && m_clicked)
        m_ring->move((m_clicked->width() - m_ring->width()) / 2, (m_clicked->height() - m_ring->height()) / 2);
}
