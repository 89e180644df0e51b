#include "support/test_main.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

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

// Whether the arguments choose QtTest's output themselves (a log file, a format): then the run is left as asked.
bool choosesOutput(int argc, char *argv[])
{
    static const char *const choices[] = {"-o", "-txt", "-csv", "-xml", "-lightxml", "-junitxml", "-teamcity", "-tap"};
    for (int index = 1; index < argc; ++index) {
        for (const char *choice : choices) {
            if (std::strcmp(argv[index], choice) == 0)
                return true;
        }
    }
    return false;
}

// The skipped cases of QtTest's totals line in its plain log at `path` ("Totals: 3 passed, 0 failed, 1 skipped,
// …"); 0 when there is none.
int skippedIn(const std::string &path)
{
    std::FILE *log = std::fopen(path.c_str(), "r");
    if (!log)
        return 0;
    int skipped = 0;
    char line[512];
    while (std::fgets(line, sizeof line, log)) {
        int passed = 0;
        int failed = 0;
        int count = 0;
        if (std::sscanf(line, "Totals: %d passed, %d failed, %d skipped", &passed, &failed, &count) == 3)
            skipped = count;
    }
    std::fclose(log);
    return skipped;
}

// Runs the test with QtTest's usual output and a second plain log in a file of its own, from whose totals a run
// in which every case passed or skipped, and one at least skipped, is told apart: it ends with
// VORNIC_TEST_SKIPPED_CODE, which CTest counts as skipped (SKIP_RETURN_CODE). CTest counts by the exit status
// alone, so whatever fails after the totals (a thread left running as the application object goes, a leak the
// sanitizers report at exit) ends the program with another status, and the test fails.
int runTelling(TestMain::Runner run, int argc, char *argv[])
{
    if (choosesOutput(argc, argv))
        return run(argc, argv);
    const char *folder = std::getenv("TMPDIR");
    std::string path = std::string(folder && *folder ? folder : "/tmp") + "/vornic-test-totals-XXXXXX";
    const int file = ::mkstemp(path.data());
    if (file < 0)
        return run(argc, argv);
    ::close(file);
    std::string toFile = path + ",txt";
    std::string toOutput = "-,txt";
    std::string option = "-o";
    std::vector<char *> arguments(argv, argv + argc);
    arguments.insert(arguments.end(), {option.data(), toOutput.data(), option.data(), toFile.data()});
    const int count = int(arguments.size());
    arguments.push_back(nullptr);
    const int failed = run(count, arguments.data());
    const int skipped = skippedIn(path);
    ::unlink(path.c_str());
    return failed == 0 && skipped > 0 ? VORNIC_TEST_SKIPPED_CODE : failed;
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
    return runTelling(found->second, argc - 1, argv + 1);
}
