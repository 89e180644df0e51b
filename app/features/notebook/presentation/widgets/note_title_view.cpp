/*
 * Shows a wrapped title in a scroll area whose height follows its text up to a limit, past which
 * it scrolls. The height is worked out again after each new text and each resize, since another
 * width wraps the title differently.
 */
#include "features/notebook/presentation/widgets/note_title_view.h"

#include "shared/widgets/text_label.h"

#include <QLabel>
#include <QScrollBar>

NoteTitleView::NoteTitleView(int maxLines, QWidget *parent)
    : QScrollArea(parent),
      m_label(TextLabel::plain()),
      m_maxLines(maxLines)
{
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWidget(m_label);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The pane's background shows through, as behind a bare label.
    setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    viewport()->setAutoFillBackground(false);
    m_label->setAutoFillBackground(false);
}

void NoteTitleView::setText(const QString &text)
{
    m_label->setText(text);
    // A new title starts at its first line even if the previous one was scrolled down.
    verticalScrollBar()->setValue(0);
    fitHeight();
}

void NoteTitleView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    fitHeight();
}

// As high as the wrapped title at the width it is given, at most maxLines lines.
void NoteTitleView::fitHeight()
{
    const int lines = m_maxLines * m_label->fontMetrics().lineSpacing();
    // With a line spacing of 20 and m_maxLines of 3, a title needing 100 px gets 60 and scrolls,
    // while one needing 40 gets 40.
    const int height = std::min(m_label->heightForWidth(viewport()->width()), lines);
    // Setting the height can bring another resizeEvent and so another call here; skipping an
    // unchanged height ends that round.
    if (height > 0 && height != this->height())
        setFixedHeight(height);
}
