#pragma once

#include <QString>

#include <optional>

// An expected error as a value: the Chinese message the user sees and, where there is one,
// a status or reply code. Repositories return it instead of throwing; start-up steps throw it.
class Failure
{
public:
    enum class Kind { Network, Server, Business, Storage };

    static Failure network(QString msg, std::optional<int> code = std::nullopt);
    static Failure server(QString msg, std::optional<int> code = std::nullopt);
    static Failure business(QString msg, std::optional<int> code = std::nullopt);
    static Failure storage(QString msg, std::optional<int> code = std::nullopt);
    // A failure of this machine's storage in the program's own words, naming the file or folder at
    // fault and why: kept whole, where a message from a peer is cut, since the user needs all of a path
    // to mend it and the system bounds its length.
    static Failure localStorage(QString msg);

    Kind kind() const { return m_kind; }
    const QString &msg() const { return m_msg; }
    std::optional<int> code() const { return m_code; }

    // The kind's name ("StorageFailure"), as the failure prints itself in logs.
    QString kindName() const;

    bool operator==(const Failure &) const = default;

private:
    Failure(Kind kind, QString msg, std::optional<int> code, bool whole = false);

    Kind m_kind;
    QString m_msg;
    std::optional<int> m_code;
};
