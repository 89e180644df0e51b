#pragma once

#include <QString>

#include <optional>

// A choice of the notebook's folder filter as the sidebar and the chips show it: all notes (no id)
// or one folder, with the number of notes it holds among all loaded notes.
struct NoteFolderEntry
{
    std::optional<qint64> id;
    QString icon;
    QString name;
    int count = 0;

    bool operator==(const NoteFolderEntry &) const = default;
};
