#include "shared/widgets/lone_halves.h"

#include "core/utils/whole_characters.h"

#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QValidator>

#include <algorithm>
#include <limits>

namespace {

// The name of the object that mends a text box; one a box.
const QString kDocumentMendName = QStringLiteral("loneHalvesMend");

class MendedLine : public QValidator
{
public:
    explicit MendedLine(QObject *parent)
        : QValidator(parent)
    {
    }

    State validate(QString &input, int &) const override
    {
        if (!input.isValidUtf16())
            input = WholeCharacters::withoutLoneHalves(input);
        return Acceptable;
    }
};

// Mends what the edits of a text box brought into its document: the places each edit touched are gathered
// as the document tells them, and looked at once the box says that its text changed. A box can be given
// another document (the note editor, a note after another): the first change heard of it has the whole
// document looked at.
class DocumentMend : public QObject
{
public:
    template <typename Box>
    explicit DocumentMend(Box *box)
        : QObject(box)
    {
        setObjectName(kDocumentMendName);
        connect(box, &Box::textChanged, this, [this, box] {
            if (!box->isReadOnly())
                mend(box->document());
        });
        if (!box->isReadOnly())
            mend(box->document());
    }

private:
    void follow(QTextDocument *document)
    {
        if (m_document)
            disconnect(m_document, nullptr, this, nullptr);
        m_document = document;
        m_from = 0;
        m_to = document->characterCount();
        connect(document, &QTextDocument::contentsChange, this, [this](int from, int, int added) {
            m_from = std::min(m_from, from);
            m_to = std::max(m_to, from + added);
        });
    }

    // The lone halves among the places edits touched, and a unit on each side: a pair split by an edit
    // leaves its halves beside the edit.
    QList<int> touchedHalves(const QTextDocument *document) const
    {
        const int from = std::max(m_from - 1, 0);
        const int to = std::min(m_to + 1, document->characterCount());
        QList<int> halves;
        for (QTextBlock block = document->findBlock(from); block.isValid() && block.position() < to;
             block = block.next()) {
            const QString text = block.text();
            const int start = block.position();
            for (qsizetype at = WholeCharacters::loneHalfFrom(text, std::max(from - start, 0));
                 at >= 0 && start + at < to; at = WholeCharacters::loneHalfFrom(text, at + 1))
                halves.append(int(start + at));
        }
        return halves;
    }

    void mend(QTextDocument *document)
    {
        if (m_mending)
            return;
        if (document != m_document)
            follow(document);
        if (m_to < m_from)
            return;
        const QList<int> halves = touchedHalves(document);
        m_from = std::numeric_limits<int>::max();
        m_to = -1;
        if (halves.isEmpty())
            return;
        m_mending = true;
        QTextCursor cursor(document);
        cursor.joinPreviousEditBlock();
        for (const int at : halves) {
            // The mark keeps the format of the half it stands for.
            cursor.setPosition(at + 1);
            const QTextCharFormat format = cursor.charFormat();
            cursor.setPosition(at, QTextCursor::KeepAnchor);
            cursor.insertText(QString(QChar::ReplacementCharacter), format);
        }
        cursor.endEditBlock();
        m_mending = false;
    }

    QPointer<QTextDocument> m_document;
    int m_from = 0;
    int m_to = -1;
    bool m_mending = false;
};

template <typename Box>
void keepDocumentMended(Box *box)
{
    const QObject *object = box;
    if (!object->findChild<QObject *>(kDocumentMendName, Qt::FindDirectChildrenOnly))
        new DocumentMend(box);
}

} // namespace

void LoneHalves::keepOut(QLineEdit *box)
{
    if (box->validator())
        return;
    box->setValidator(new MendedLine(box));
    if (!box->text().isValidUtf16())
        box->setText(WholeCharacters::withoutLoneHalves(box->text()));
}

void LoneHalves::keepOut(QPlainTextEdit *box)
{
    keepDocumentMended(box);
}

void LoneHalves::keepOut(QTextEdit *box)
{
    keepDocumentMended(box);
}
