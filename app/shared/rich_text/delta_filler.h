#pragma once

#include "shared/rich_text/delta_document.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QTextCursor>

#include <utility>

class QTextBlockFormat;
class QTextCharFormat;
class QTextDocument;
class QTextList;

// Puts a Delta's lines into a document a number at a time, so that a long note can go in over several
// turns of the event loop while the window answers in between. The filling leaves no undo steps; the
// document's undo switch is as it was once every line is in, or when the filler goes.
class DeltaFiller
{
public:
    // `linesIn`: the document already holds the first lines of `delta` (a long note's start, shown while
    // the whole was read), and they stay; with none it is emptied first.
    DeltaFiller(QTextDocument *document, DeltaDocument delta, qsizetype linesIn = 0);
    ~DeltaFiller();
    DeltaFiller(const DeltaFiller &) = delete;
    DeltaFiller &operator=(const DeltaFiller &) = delete;

    // Puts in the next `count` lines (all that are left when fewer), in one edit; true once every line
    // is in.
    bool fill(qsizetype count);
    bool fillAll() { return fill(m_delta.lines.size()); }
    bool isDone() const { return m_next >= m_delta.lines.size(); }
    qsizetype linesIn() const { return m_next; }

private:
    // The formats of a document's attribute sets, each made once: a long note repeats a few tens of
    // sets over thousands of runs.
    template <typename Format> class FormatCache
    {
    public:
        explicit FormatCache(Format (*make)(const QJsonObject &)) : m_make(make) {}

        Format formatOf(const QJsonObject &attributes)
        {
            if (attributes.isEmpty())
                return Format();
            for (const auto &[known, format] : std::as_const(m_made)) {
                if (known == attributes)
                    return format;
            }
            m_made.append({attributes, m_make(attributes)});
            return m_made.constLast().second;
        }

    private:
        Format (*m_make)(const QJsonObject &);
        QList<std::pair<QJsonObject, Format>> m_made;
    };

    void putLine(const DeltaLine &line);
    void restoreUndo();

    QTextDocument *m_document;
    DeltaDocument m_delta;
    qsizetype m_next;
    QTextCursor m_cursor;
    QTextList *m_list = nullptr;
    QString m_listKind;
    FormatCache<QTextCharFormat> m_charFormats;
    FormatCache<QTextBlockFormat> m_blockFormats;
    bool m_undoEnabled;
    bool m_undoRestored = false;
};
