#pragma once

#include <QPointer>
#include <QTextEdit>

class RichTextController;

// The view of a RichTextController: shows its document, follows and reports the cursor, shows the
// placeholder of an empty document and keeps to the controller's read-only switch. Pasted or dropped
// content arrives as plain text, so the document holds nothing a Delta cannot say. A line break ends
// a heading; a line break on an empty list line, or a backspace at the start of a list line, takes the
// line out of its list. When the document's picture builder allows it, a click on a picture opens
// its preview.
class RichTextEditor : public QTextEdit
{
    Q_OBJECT
public:
    explicit RichTextEditor(QWidget *parent = nullptr);

    RichTextController *controller() const;
    // Shows another controller (or none, an empty read-only view).
    void setController(RichTextController *controller);

protected:
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void reportCursor();
    void followController();
    void takePendingStyle();
    bool takeListOrHeadingKey(QKeyEvent *event);
    void paintQuoteBars();

    QPointer<RichTextController> m_controller;
    QTextDocument *m_emptyDocument;
    bool m_following = false;
};
