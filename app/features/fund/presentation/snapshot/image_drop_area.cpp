/*
 * Builds a push button that also takes dropped files and draws itself in two looks, idle and
 * hovered. The constructor lays out an icon, a title and a hint, and every part of the look that
 * depends on the hover goes through setDragOver, which the drag events call as well. A drop leaves
 * as the filesDropped signal with its URLs unfiltered, so type and number are for the receiver to
 * judge, while a click is the ordinary clicked signal of QPushButton.
 */
#include "features/fund/presentation/snapshot/image_drop_area.h"

#include "shared/theme/app_theme.h"
#include "features/fund/presentation/widgets/fund_dialog_parts.h"
#include "shared/widgets/text_label.h"

#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QVBoxLayout>

namespace {

constexpr int kAreaHeight = 280;
constexpr int kIconSize = 48;

} // namespace

ImageDropArea::ImageDropArea(QWidget *parent)
    : QPushButton(parent)
{
    setObjectName(QStringLiteral("imageDropArea"));
    setAcceptDrops(true);
    setFixedHeight(kAreaHeight);
    setCursor(Qt::PointingHandCursor);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    layout->addStretch(1);
    m_icon = TextLabel::plain();
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(m_icon, 0, Qt::AlignHCenter);
    m_title = TextLabel::create(QString(), AppTheme::TextStyle::Body);
    m_title->setObjectName(QStringLiteral("dropTitle"));
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(m_title, 0, Qt::AlignHCenter);
    m_hint = TextLabel::create(QStringLiteral("支持 PNG / JPG / WebP"), AppTheme::TextStyle::Caption);
    // The area's own style sheet would otherwise give the hint the button's text colour.
    FundDialogParts::setTextColor(m_hint, AppTheme::secondaryText());
    m_hint->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(m_hint, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    // Comes last because setDragOver writes to the three labels, which are null until created
    // above.
    setDragOver(false);
}

// Qt sends the later leave and drop events to a widget that accepted the enter, so a drag without
// URLs changes nothing here.
void ImageDropArea::dragEnterEvent(QDragEnterEvent *event)
{
    if (!event->mimeData()->hasUrls())
        return;
    event->acceptProposedAction();
    setDragOver(true);
}

void ImageDropArea::dragLeaveEvent(QDragLeaveEvent *event)
{
    QPushButton::dragLeaveEvent(event);
    setDragOver(false);
}

// A drop brings no leave event, so the idle look is restored here, before the slots of
// filesDropped run.
void ImageDropArea::dropEvent(QDropEvent *event)
{
    setDragOver(false);
    event->acceptProposedAction();
    emit filesDropped(event->mimeData()->urls());
}

void ImageDropArea::setDragOver(bool over)
{
    m_dragOver = over;
    const QColor accent = over ? AppTheme::accent() : AppTheme::deepBlue();
    m_icon->setPixmap(FundScreenIcons::pixmap(FundScreenIcons::Shape::Image, accent, kIconSize));
    m_title->setText(over ? QStringLiteral("松开鼠标即可识别") : QStringLiteral("点击选择或拖动基金持仓截图到这里"));
    m_hint->setVisible(!over);
    setStyleSheet(QStringLiteral("QPushButton#imageDropArea { background: %1; border: %2px solid %3;"
                                 " border-radius: 12px; }")
                      .arg(AppTheme::css(over ? AppTheme::infoBackground() : AppTheme::subtleBackground()))
                      .arg(over ? 2 : 1)
                      .arg(AppTheme::css(over ? AppTheme::accent() : AppTheme::border())));
}
