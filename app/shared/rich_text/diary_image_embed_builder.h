#pragma once

#include <QObject>
#include <QPointer>
#include <QTextObjectInterface>
#include <QTimer>

class DiaryImageLoader;
class QTextDocument;

// Draws the pictures of a note's document: a picture whose data is a web address is loaded (see
// DiaryImageLoader) and drawn scaled to fit the line's width (what is left of it beside a short text in
// front of it) and 360 pixels of height, with rounded corners and 6 pixels above and below; while it
// loads a 120-pixel box with a thin spinner stands in its place, a picture that failed to load a
// 100-pixel box "图片加载失败", and data that is no address an 80-pixel box "图片". It belongs to the
// document it draws.
class DiaryImageEmbedBuilder : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    static constexpr int placeholderHeight = 80;
    static constexpr int failedHeight = 100;
    static constexpr int loadingHeight = 120;
    static constexpr int maxHeight = 360;
    static constexpr int cornerRadius = 6;
    static constexpr int spacing = 6;

    // `previewOnTap`: a click on a loaded picture opens the preview (off in the notebook).
    static DiaryImageEmbedBuilder *install(QTextDocument *document, DiaryImageLoader *loader,
                                           bool previewOnTap);
    // The builder installed on a document, or none.
    static DiaryImageEmbedBuilder *of(const QTextDocument *document);

    bool previewOnTap() const { return m_previewOnTap; }
    DiaryImageLoader *loader() const;

    QSizeF intrinsicSize(QTextDocument *document, int position, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *document, int position,
                    const QTextFormat &format) override;

private:
    DiaryImageEmbedBuilder(QTextDocument *document, DiaryImageLoader *loader, bool previewOnTap);

    void relayout(const QString &address);
    void turnSpinner();
    qreal availableWidth(QTextDocument *document, int position) const;
    qreal widthOnItsLine(QTextDocument *document, int position) const;

    QTextDocument *m_document;
    QPointer<DiaryImageLoader> m_loader;
    bool m_previewOnTap;
    QTimer m_spinner;
    int m_spinnerAngle = 0;
    bool m_drewSpinner = false;
};
