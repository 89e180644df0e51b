#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

// A Delta document read into its lines: each line is a list of runs (text or one picture, with
// inline attributes) and the attributes of the line break that ends it.
struct DeltaRun
{
    QString text; // empty for a picture
    bool isImage = false;
    QString image; // the picture's data, as a rule its address
    QJsonObject attributes;
};

struct DeltaLine
{
    QList<DeltaRun> runs;
    QJsonObject attributes;
};

struct DeltaDocument
{
    QList<DeltaLine> lines;

    // The text of the lines, each followed by "\n"; a picture is one U+FFFC.
    QString plainText() const;
};
