#include "shared/widgets/overlay_dialog.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/dialog_enter_key.h"
#include "shared/widgets/in_window_modality.h"
#include "shared/widgets/modal_backdrop.h"
#include "shared/widgets/open_until_finished.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>

#include <algorithm>

OverlayDialog::OverlayDialog(QWidget *context, PanelConstraints constraints)
    : QDialog(context ? context->window() : nullptr, Qt::Dialog | Qt::FramelessWindowHint),
      m_window(context ? context->window() : nullptr),
      m_constraints(constraints)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    InWindowModality::install(this);
    DialogEnterKey::install(this);
    if (m_window)
        m_window->installEventFilter(this);
}

// Qt's pixmap cache keeps pieces of the dialog's controls (scroll bars, scaled icons) under the palettes
// and pictures of those very widgets, which no later widget shares: they would stay until the cache is
// full, one set for every dialog ever opened. They go with the dialog; what the window still shows is
// cached again at its next paint.
OverlayDialog::~OverlayDialog()
{
    QPixmapCache::clear();
}

void OverlayDialog::setPanel(QWidget *panel)
{
    delete m_panel;
    m_panel = panel;
    m_panel->setParent(this);
    m_panel->setAutoFillBackground(true);
    placePanel();
}

void OverlayDialog::pop(const QVariant &result)
{
    m_result = result;
    accept();
}

void OverlayDialog::reject()
{
    if (m_dismissHandler)
        m_dismissHandler();
    else
        QDialog::reject();
}

// The window behind gets the keys and the pointer back as it had them before the dialog: closing a
// window leaves none active by itself (a desktop may hand the focus back or not), and the next click
// would then only activate the window instead of reaching what it was aimed at.
void OverlayDialog::done(int result)
{
    const bool wasActive = isActiveWindow();
    QDialog::done(result);
    if (wasActive && m_window && m_window->isVisible())
        m_window->activateWindow();
}

QCoro::Task<QVariant> OverlayDialog::showForResult()
{
    QPointer<OverlayDialog> guard(this);
    co_await openUntilFinished(this);
    if (!guard)
        co_return QVariant();
    const QVariant result = m_result;
    deleteLater();
    co_return result;
}

// The window hidden by the program takes the dialog with it (InWindowModality).
bool OverlayDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        coverWindow();
    return QDialog::eventFilter(watched, event);
}

void OverlayDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_backdrop.isNull())
        painter.fillRect(rect(), AppTheme::dialogBarrier().toRgb());
    else
        painter.drawPixmap(rect(), m_backdrop);
}

void OverlayDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && !m_constraints.escapeDismissible) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void OverlayDialog::mousePressEvent(QMouseEvent *event)
{
    if (m_panel && m_panel->geometry().contains(event->position().toPoint())) {
        QDialog::mousePressEvent(event);
        return;
    }
    if (m_constraints.barrierDismissible)
        reject();
}

void OverlayDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    placePanel();
}

void OverlayDialog::showEvent(QShowEvent *event)
{
    coverWindow();
    QDialog::showEvent(event);
}

// The window is painted behind the panel as a darkened picture of itself, taken again whenever the
// window changes its size.
void OverlayDialog::coverWindow()
{
    if (!m_window)
        return;
    if (m_window->size() != m_backdrop.deviceIndependentSize().toSize() || !isVisible())
        m_backdrop = ModalBackdrop::dimmedPicture(m_window);
    setGeometry(m_window->geometry());
    update();
}

void OverlayDialog::placePanel()
{
    if (!m_panel)
        return;
    const int inset = m_constraints.inset;
    const int width = std::max(0, std::min(m_constraints.maxWidth, this->width() - 2 * inset));
    const int room = std::max(0, std::min(m_constraints.maxHeight, height() - 2 * inset));
    int panelHeight = room;
    if (!m_constraints.fill) {
        const int preferred = m_panel->hasHeightForWidth() ? m_panel->heightForWidth(width)
                                                           : m_panel->sizeHint().height();
        panelHeight = std::min(room, preferred);
    }
    QRect area(0, 0, width, panelHeight);
    area.moveCenter(rect().center());
    if (m_constraints.alignBottom)
        area.moveBottom(rect().bottom() - inset);
    m_panel->setGeometry(area);
}
