#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// The ranges the analysis chart offers and the days each one spans. A preset counts from today; the
// custom range is the two picked days as they are, so a start after the end spans nothing.
class AnalysisRange
{
public:
    struct Preset
    {
        QString key;
        QString label;
    };

    struct Span
    {
        QDate start;
        QDate end;
    };

    static const QString week;
    static const QString month;
    static const QString halfYear;
    static const QString year;
    static const QString custom;

    // In the order the selector shows them.
    static const QList<Preset> &presets();

    // None for the custom range until both days are picked, and for an unknown key.
    static std::optional<Span> spanOf(const QString &key, const QDate &today,
                                      const std::optional<QDate> &customStart = std::nullopt,
                                      const std::optional<QDate> &customEnd = std::nullopt);

    // The months (yyyymm) from the start's month up to and including the end's month, oldest first.
    static QList<qint64> monthKeys(const QDate &start, const QDate &end);

    // (year, month, day) with a month below 1 falling into earlier years and a day past the month's end
    // running into the next month: (2026, 2, 31) is 3 March 2026.
    static QDate normalised(int year, int month, int day);

};
