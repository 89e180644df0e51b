/*
 * Lays out the error page and keeps its text box exactly as high as the wrapped text. The height
 * depends on the width, so an event filter on the box calls fitText() whenever its size or style
 * changes. Stretches above and below keep the block in the vertical middle.
 */
#include "main/fatal_error_page.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/text_label.h"

#include <QEvent>
#include <QLabel>
#include <QStyle>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cmath>

FatalErrorPage::FatalErrorPage(const QString &errorText, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("fatalErrorPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addStretch();

    auto *icon = TextLabel::plain({}, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(64, 64));
    layout->addWidget(icon, 0, Qt::AlignHCenter);

    auto *title = TextLabel::plain(QStringLiteral("启动失败"), this);
    title->setObjectName(QStringLiteral("fatalErrorTitle"));
    QFont titleFont = AppTheme::font(AppTheme::TextStyle::Title);
    titleFont.setBold(true);
    title->setFont(titleFont);
    layout->addWidget(title, 0, Qt::AlignHCenter);

    // A label breaks lines only between words: a long path would run out of the window and be cut.
    m_text = new QTextEdit(this);
    m_text->setObjectName(QStringLiteral("fatalErrorText"));
    m_text->setReadOnly(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_text->setFrameShape(QFrame::NoFrame);
    // No scroll bars are needed because the box grows with its text; a vertical one would also
    // take width and so change the wrapping.
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_text->setStyleSheet(QStringLiteral("QTextEdit { background: transparent; color: %1; font-size: %2px; }")
                              .arg(AppTheme::css(AppTheme::faintText()))
                              .arg(AppTheme::pixelSize(AppTheme::TextStyle::BodySmall)));
    QTextOption centred = m_text->document()->defaultTextOption();
    centred.setAlignment(Qt::AlignHCenter);
    centred.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_text->document()->setDefaultTextOption(centred);
    m_text->setPlainText(errorText);
    m_text->installEventFilter(this);
    layout->addWidget(m_text);
    layout->addStretch();
}

bool FatalErrorPage::eventFilter(QObject *watched, QEvent *event)
{
    // A style change counts too: the font size comes from the style sheet, and another size gives
    // other line breaks and heights.
    if (watched == m_text && (event->type() == QEvent::Resize || event->type() == QEvent::StyleChange))
        fitText();
    return QWidget::eventFilter(watched, event);
}

void FatalErrorPage::fitText()
{
    // The document must know the width before its height means anything.
    m_text->document()->setTextWidth(m_text->viewport()->width());
    const int frame = 2 * m_text->frameWidth();
    const int margins = m_text->contentsMargins().top() + m_text->contentsMargins().bottom();
    // Rounded up, so that a document 50.4 high gets 51 pixels and its last line is not cut.
    const int height = int(std::ceil(m_text->document()->size().height())) + frame + margins;
    // Setting the height resizes the box and leads back here through the filter. The second pass
    // finds the same height and stops.
    if (m_text->height() != height)
        m_text->setFixedHeight(height);
}
