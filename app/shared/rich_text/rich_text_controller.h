#pragma once

#include "shared/rich_text/rich_text_attribute.h"
#include "shared/rich_text/rich_text_selection.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class BatchesPerTurn;
class DeltaFiller;
class QTextBlock;
class QTextDocument;
class RichTextStyler;
struct DeltaDocument;

// The model behind a rich-text editor: the document, the selection, the style held for the next
// typed text, the history and the read-only switch. Editors (RichTextEditor) show it and report
// the user's cursor to it; the toolbar and the picture flows change the document through it.
// Positions count characters, a line break and a picture one each, as the Delta counts them.
class RichTextController : public QObject
{
    Q_OBJECT
public:
    explicit RichTextController(QObject *parent = nullptr);
    ~RichTextController() override;

    QTextDocument *document() const { return m_document; }

    // Replaces the whole document, forgets the history and puts the cursor at the start.
    void setContent(const DeltaDocument &delta);
    // The same for a note too long to go in at once: a slice of lines per turn of the event loop, each
    // sized to take about a frame with its layout, so that the window answers between slices. The first
    // slice goes in before this returns. contentFilled() follows the last one, at a turn of the event loop
    // (never inside this call or a read). A read of the whole content, or a change, puts the rest in first;
    // the selection and length() go by what is in.
    void setContentInSteps(DeltaDocument delta);
    // Goes on with `whole`, which begins with the lines given to setContentInSteps before (a long note's
    // start, shown while the whole was read): the lines in stay, and the rest follows in steps.
    void extendContentInSteps(DeltaDocument whole);
    bool isFilling() const;
    // A document whose only text is `text`, unformatted.
    void setPlainContent(const QString &text);

    QJsonArray delta() const;
    // The note content: the Delta as compact JSON text.
    QString content() const;
    // Every line followed by "\n"; a picture is one U+FFFC.
    QString plainText() const;
    // Characters of the document, the last line break included.
    int length() const;

    RichTextSelection selection() const { return m_selection; }
    // Sets the selection (clamped to the document); a new selection drops the pending style.
    void updateSelection(RichTextSelection selection);

    // Replaces `length` characters at `index` with text (in the style there, or the pending style at
    // the cursor) or with one picture, and gives the number of characters put in. Without `after`
    // the selection follows the change: what lay after the range moves with it, and a cursor at the
    // range ends up after what was put in.
    int replaceText(int index, int length, const QString &text,
                    std::optional<RichTextSelection> after = std::nullopt);
    int replaceWithImage(int index, int length, const QString &address,
                         std::optional<RichTextSelection> after = std::nullopt);
    // Line attributes format every line the range touches; inline attributes format the characters
    // of the range, or become the pending style when the range is empty.
    void formatText(int index, int length, const RichTextAttribute &attribute);

    // The styles of what the selection touches: every text run, then every line, then the pending
    // style. Null values are left out.
    QList<QJsonObject> selectionStyles() const;
    QJsonObject pendingStyle() const { return m_pending; }

    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);
    QString placeholder() const { return m_placeholder; }
    void setPlaceholder(const QString &placeholder);

    void undo();
    void redo();

signals:
    void documentChanged();
    void contentFilled();
    void selectionChanged();
    void pendingStyleChanged();

private:
    void startFilling(DeltaDocument delta, qsizetype linesIn);
    bool fillSlice(qsizetype lines);
    void fillRest() const;
    void endFilling();
    void stopFilling();
    RichTextSelection clamped(RichTextSelection selection) const;
    RichTextSelection shifted(int index, int removed, int added) const;
    int replaceRange(int index, int length, const QString &text, bool image, const QString &address,
                     std::optional<RichTextSelection> after);
    void formatLines(int index, int length, const RichTextAttribute &attribute);
    void formatRuns(int index, int length, const RichTextAttribute &attribute);
    void setListKind(const QTextBlock &first, const QTextBlock &last, const QString &kind);
    void normaliseLists(QTextBlock from, QTextBlock to);
    void afterHistoryStep(int position, int anchor);

    QTextDocument *m_document;
    RichTextStyler *m_styler;
    std::unique_ptr<DeltaFiller> m_filler;
    // Lines of the last filling in steps in the document; its slices, each sized by the time the one before
    // took.
    qsizetype m_linesIn = 0;
    BatchesPerTurn *m_slices;
    RichTextSelection m_selection = RichTextSelection::collapsed(0);
    QJsonObject m_pending;
    bool m_readOnly = false;
    QString m_placeholder;
};
