/*
 * Switches a button between its label and a centred spinner. m_label holds the text while the
 * button shows none, so setBusy(false) can bring it back.
 */
#include "shared/widgets/busy_button.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/spinner.h"

BusyButton::BusyButton(const QString &text, int ringDiameter, QWidget *parent)
    : QPushButton(text, parent),
      m_label(text),
      m_spinner(new Spinner(this, ringDiameter))
{
    QPalette palette = m_spinner->palette();
    palette.setColor(QPalette::Highlight, AppTheme::onAccent());
    m_spinner->setPalette(palette);
    m_spinner->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_spinner->hide();
}

void BusyButton::setBusy(bool busy)
{
    m_busy = busy;
    setText(busy ? QString() : m_label);
    setEnabled(!busy);
    m_spinner->setVisible(busy);
}

void BusyButton::setLabel(const QString &text)
{
    m_label = text;
    // While busy the new label is only stored; setting it now would draw it under the ring.
    if (!m_busy)
        setText(text);
}

void BusyButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    // No layout places the ring, so it is centred by hand at each resize: a 100 wide button with a
    // 16 wide ring puts it at x = 42.
    m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
}
