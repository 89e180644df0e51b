#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdio>

// What a program that a test started said, given whole. QtTest cuts a failed check's message at about a
// kilobyte, while what tells why a program failed (a sanitizer's report, the failed check of a test program run
// as a child, a crash's backtrace) may be long and sit anywhere in its output: a test prints the child's whole
// report on its own error output, and its failed check points there.
//
//     const QByteArray output = program.readAll();
//     QVERIFY2(ChildReport::endedWell(program, output), ChildReport::seeAbove);
namespace ChildReport {

inline constexpr const char *seeAbove = "a program this test started failed: its whole report is printed above";

// Prints the program's report under a heading naming it.
inline void print(const QProcess &program, const QByteArray &output, const QString &why)
{
    const QString heading = QStringLiteral("----- %1: %2 %3, exit code %4; its whole report:\n")
                                .arg(why, program.program(), program.arguments().join(u' '))
                                .arg(program.exitCode());
    std::fputs(qPrintable(heading), stderr);
    std::fwrite(output.constData(), 1, size_t(output.size()), stderr);
    std::fputs("\n----- end of its report\n", stderr);
    std::fflush(stderr);
}

// Whether the program ended by itself with exit code 0; when not, its whole report is printed.
inline bool endedWell(const QProcess &program, const QByteArray &output)
{
    if (program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0)
        return true;
    print(program, output, program.exitStatus() == QProcess::NormalExit ? QStringLiteral("failed")
                                                                          : QStringLiteral("crashed"));
    return false;
}

// Whether its report holds `text`; when not, its whole report is printed.
inline bool tells(const QProcess &program, const QByteArray &output, const QString &text)
{
    if (QString::fromLocal8Bit(output).contains(text))
        return true;
    print(program, output, QStringLiteral("did not tell \"%1\"").arg(text));
    return false;
}

// Whether its report never holds `text`; when it does, its whole report is printed.
inline bool neverTells(const QProcess &program, const QByteArray &output, const QString &text)
{
    if (!QString::fromLocal8Bit(output).contains(text))
        return true;
    print(program, output, QStringLiteral("told \"%1\"").arg(text));
    return false;
}

} // namespace ChildReport
