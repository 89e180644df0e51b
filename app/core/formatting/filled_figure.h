#pragma once

#include <QJsonValue>
#include <QString>

// A figure that a reply of a server (the recognition of a screenshot) puts into a form field, written
// as the field keeps what the user types: a field reads its text strictly, and must take what the
// program put there itself. A number, or a text that reads as one, is rounded to nearest at the
// field's decimals and written without the zeros that end its fraction ("128.5321" into a field of
// three gives "128.532", 2000 gives "2000"). Missing or null leaves the field empty; any other value
// is put there as its text, for the user to see and mend.
class FilledFigure
{
public:
    static QString text(const QJsonValue &value, int decimals);
};
