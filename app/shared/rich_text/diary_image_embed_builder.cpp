/*
 * Serves as the text layout's handler for picture objects: Qt asks intrinsicSize for the room a
 * picture needs and later has drawObject fill it. Both take the picture's state from the loader,
 * and that state picks what is reserved and drawn. When the loader reports a change, the places
 * showing that address are marked dirty, which makes Qt ask for the size again. Painting a spinner
 * starts a timer that requests repaints and stops itself once no spinner is being painted.
 */
#include "shared/rich_text/diary_image_embed_builder.h"

#include "shared/theme/app_theme.h"
#include "shared/rich_text/diary_image_loader.h"
#include "shared/rich_text/rich_text_format.h"
#include "shared/rich_text/rich_text_styler.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

namespace {

constexpr int kSpinnerMsecs = 80;
constexpr qreal kSpinnerDiameter = 22;
// Stands in while the document has no text width set, which Qt reports as -1.
constexpr qreal kFallbackWidth = 480;
constexpr qreal kBesideGap = 8;
constexpr qreal kLeastBesideWidth = 160;

void drawBox(QPainter *painter, const QRectF &box, const QString &text)
{
    painter->fillRect(box, AppTheme::subtleBackground());
    painter->setPen(AppTheme::secondaryText());
    painter->setFont(AppTheme::font(AppTheme::TextStyle::Caption));
    painter->drawText(box, Qt::AlignCenter, text);
}

} // namespace

DiaryImageEmbedBuilder *DiaryImageEmbedBuilder::install(QTextDocument *document, DiaryImageLoader *loader,
                                                        bool previewOnTap)
{
    auto *builder = new DiaryImageEmbedBuilder(document, loader, previewOnTap);
    // The registration belongs to the layout the document has at this moment; a layout set
    // afterwards would not know the builder, so the layout has to be chosen before install.
    document->documentLayout()->registerHandler(RichTextFormat::imageObjectType, builder);
    return builder;
}

DiaryImageEmbedBuilder *DiaryImageEmbedBuilder::of(const QTextDocument *document)
{
    // The constructor makes the document the builder's parent, which is why looking at direct
    // children is enough.
    return document ? document->findChild<DiaryImageEmbedBuilder *>(QString(), Qt::FindDirectChildrenOnly)
                    : nullptr;
}

DiaryImageEmbedBuilder::DiaryImageEmbedBuilder(QTextDocument *document, DiaryImageLoader *loader,
                                               bool previewOnTap)
    : QObject(document),
      m_document(document),
      m_loader(loader),
      m_previewOnTap(previewOnTap)
{
    m_spinner.setInterval(kSpinnerMsecs);
    connect(&m_spinner, &QTimer::timeout, this, &DiaryImageEmbedBuilder::turnSpinner);
    if (loader)
        connect(loader, &DiaryImageLoader::pictureChanged, this, &DiaryImageEmbedBuilder::relayout);
}

DiaryImageLoader *DiaryImageEmbedBuilder::loader() const
{
    return m_loader;
}

qreal DiaryImageEmbedBuilder::availableWidth(QTextDocument *document, int position) const
{
    qreal width = document->textWidth() > 0 ? document->textWidth() : kFallbackWidth;
    width -= 2 * document->documentMargin();
    const QTextBlock block = document->findBlock(position);
    const QTextBlockFormat format = block.blockFormat();
    width -= format.leftMargin() + format.rightMargin() + format.indent() * document->indentWidth();
    if (const QTextList *list = block.textList())
        width -= list->format().indent() * document->indentWidth();
    // With the fallback width of 480, a document margin of 4 and no indents this gives 480 - 8 - 2
    // = 470. The floor of 40 keeps deep indents from yielding a zero or negative width.
    return std::max<qreal>(40, width - 2);
}

// Qt lays a line of text out as tall as a picture that wraps after it. A picture behind a short text
// therefore takes the rest of that line instead, beside the text; behind a longer one it wraps.
qreal DiaryImageEmbedBuilder::widthOnItsLine(QTextDocument *document, int position) const
{
    const qreal available = availableWidth(document, position);
    const QTextBlock block = document->findBlock(position);
    const int level = RichTextFormat::headingLevel(block.blockFormat());
    qreal used = 0;
    // Stops at the picture's own position, as only what stands in front of it takes room from it.
    for (auto it = block.begin(); !it.atEnd() && it.fragment().position() < position; ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat format = fragment.charFormat();
        // A picture earlier in the block gives up the sharing of the line. Adjacent pictures of
        // equal format form one fragment, and the later of them ends up here too.
        if (RichTextFormat::isImage(format))
            return available;
        QFont font = format.font().resolve(document->defaultFont());
        // A heading's size follows from its block's level, so the fragment's own font would give
        // the wrong width.
        if (level)
            font.setPixelSize(RichTextStyler::headingPixelSize(level));
        QString text = fragment.text().left(position - fragment.position());
        text = text.mid(text.lastIndexOf(QChar::LineSeparator) + 1);
        used += QFontMetricsF(font).horizontalAdvance(text);
    }
    const qreal rest = available - used - kBesideGap;
    // With 470 available, text 100 wide leaves 470 - 100 - 8 = 362 and the picture takes that;
    // text 310 wide leaves 152, less than 160, so the picture gets the full 470 and wraps.
    return (used > 0 && rest >= kLeastBesideWidth) ? rest : available;
}

QSizeF DiaryImageEmbedBuilder::intrinsicSize(QTextDocument *document, int position, const QTextFormat &format)
{
    const qreal width = widthOnItsLine(document, position);
    const QString address = RichTextFormat::imageAddress(format);
    // drawObject makes the same test; the two must agree, or the room reserved would not suit what
    // is drawn.
    if (!address.startsWith(QLatin1String("http")) || !m_loader)
        return {width, qreal(placeholderHeight + 2 * spacing)};
    // The first layout of a picture is thus what starts its download; the answer then is Loading,
    // and relayout follows when the download has ended.
    const DiaryImageLoader::Picture picture = m_loader->picture(address);
    switch (picture.status) {
    case DiaryImageLoader::Status::Loading:
        return {width, qreal(loadingHeight + 2 * spacing)};
    case DiaryImageLoader::Status::Failed:
        return {width, qreal(failedHeight + 2 * spacing)};
    case DiaryImageLoader::Status::Loaded:
        break;
    }
    // Scales up as well as down. With a width of 470, a 1000x500 picture becomes 470x235 and takes
    // 247 of height with the spacing, while a 1000x2000 one is held by the height limit at
    // 180x360.
    const QSizeF fitted = QSizeF(picture.image.size()).scaled(QSizeF(width, maxHeight), Qt::KeepAspectRatio);
    return {fitted.width(), fitted.height() + 2 * spacing};
}

void DiaryImageEmbedBuilder::drawObject(QPainter *painter, const QRectF &rect, QTextDocument *, int,
                                        const QTextFormat &format)
{
    // Takes off the spacing that intrinsicSize added, so the box has the picture's proportions
    // again and drawImage does not distort it.
    const QRectF box = rect.adjusted(0, spacing, 0, -spacing);
    const QString address = RichTextFormat::imageAddress(format);
    // The painter goes on to draw the rest of the document, which the rounded clip would otherwise
    // cut off.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath corners;
    corners.addRoundedRect(box, cornerRadius, cornerRadius);
    painter->setClipPath(corners);
    if (!address.startsWith(QLatin1String("http")) || !m_loader) {
        drawBox(painter, box, QStringLiteral("图片"));
    } else {
        const DiaryImageLoader::Picture picture = m_loader->picture(address);
        if (picture.status == DiaryImageLoader::Status::Loaded) {
            painter->drawImage(box, picture.image);
        } else if (picture.status == DiaryImageLoader::Status::Failed) {
            drawBox(painter, box, QStringLiteral("图片加载失败"));
        } else {
            const QRectF ring(box.center() - QPointF(kSpinnerDiameter / 2, kSpinnerDiameter / 2),
                              QSizeF(kSpinnerDiameter, kSpinnerDiameter));
            painter->setPen(QPen(AppTheme::accent(), 2));
            // Qt counts arcs in sixteenths of a degree and counterclockwise, so the negative start
            // turns the three-quarter ring clockwise.
            painter->drawArc(ring, -m_spinnerAngle * 16, 270 * 16);
            // Tells the next tick that a spinner is still on view.
            m_drewSpinner = true;
            if (!m_spinner.isActive())
                m_spinner.start();
        }
    }
    painter->restore();
}

void DiaryImageEmbedBuilder::turnSpinner()
{
    // No spinner was painted since the last tick: the pictures have arrived or are out of sight.
    // The next spinner painted starts the timer again.
    if (!m_drewSpinner) {
        m_spinner.stop();
        return;
    }
    // Cleared before the repaint is requested, so only that repaint can set it again and keep the
    // timer running.
    m_drewSpinner = false;
    // Twelve steps of 30 degrees at 80 ms each make a full turn in 960 ms.
    m_spinnerAngle = (m_spinnerAngle + 30) % 360;
    // Asks for a repaint only; the loading box keeps its size, so nothing needs laying out.
    emit m_document->documentLayout()->update();
}

// A picture that arrived takes its own size: the lines that show it are laid out again.
void DiaryImageEmbedBuilder::relayout(const QString &address)
{
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            // The search goes on after a match, since a note may show one address several times. A
            // failed download matters here too: its box is 112 high with spacing, where the
            // loading one was 132.
            if (RichTextFormat::isImage(format) && RichTextFormat::imageAddress(format) == address)
                m_document->markContentsDirty(fragment.position(), fragment.length());
        }
    }
}
