#include "support/test_main.h"

#include <QtGlobal>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <string>

namespace {

std::map<std::string, TestMain::Runner> &runners()
{
    static std::map<std::string, TestMain::Runner> all;
    return all;
}

// "…/tests/core/tst_jwt_utils.cpp" → "tst_jwt_utils", the name CTest knows the test by.
std::string testName(const char *sourceFile)
{
    std::string name(sourceFile);
    if (const auto slash = name.find_last_of('/'); slash != std::string::npos)
        name.erase(0, slash + 1);
    if (const auto dot = name.find_last_of('.'); dot != std::string::npos)
        name.erase(dot);
    return name;
}

int listTests(const char *program)
{
    std::fprintf(stderr, "usage: %s <test> [QtTest options]\ntests:\n", program);
    for (const auto &[name, run] : runners())
        std::fprintf(stderr, "  %s\n", name.c_str());
    return 2;
}

} // namespace

int TestMain::add(const char *sourceFile, Runner run)
{
    runners().emplace(testName(sourceFile), run);
    return int(runners().size());
}

// The test's own name stands in for the program name, so the application name the test sees is the one it
// had as a program of its own.
//
// The tests write the journal's days and times of day as local dates and times (a fixed clock, an expected
// text), so every test runs in the journal's zone (UTC+8, written without the zone database), whatever the
// machine's; a case about another zone sets it for itself and puts it back (ZoneScope).
int main(int argc, char *argv[])
{
    qputenv("TZ", "CST-8");
    tzset();
    if (argc < 2)
        return listTests(argv[0]);
    const auto found = runners().find(argv[1]);
    if (found == runners().end())
        return listTests(argv[0]);
    return found->second(argc - 1, argv + 1);
}
