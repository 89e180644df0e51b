/*
 * Checks that waiting for a program to end depends on the path it runs from, and that durations
 * print in a compact form. The wait tests copy a real executable into a scratch install folder,
 * start it as a child process and poll for it with short real sleeps. Output is part of the
 * contract: no text when there is nothing to wait for, dots while waiting, and a line break after
 * a timeout.
 */
#include "child_process.h"
#include "duration_text.h"
#include "process_exit_wait.h"
#include "scratch_space.h"

#include <gtest/gtest.h>
#include <sstream>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using updater::ProcessExitWait;

namespace {

struct DurationCase {
    std::chrono::milliseconds duration;
    std::string text;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter, in place
// of a dump of its bytes.
void PrintTo(const DurationCase& c, std::ostream* os)
{
    *os << c.duration.count() << "ms";
}

class DurationTextTest : public ::testing::TestWithParam<DurationCase> { };

TEST_P(DurationTextTest, PrintsUnitsRunTogether)
{
    EXPECT_EQ(updater::durationText(GetParam().duration), GetParam().text);
}

// Smaller units stay once a larger one is present, so 3600s gives "1h0m0s", while 59s has no
// minutes part. 3723s is 3600 + 2 * 60 + 3, and fractions drop trailing zeros.
INSTANTIATE_TEST_SUITE_P(Durations, DurationTextTest,
    ::testing::Values(DurationCase{60s, "1m0s"}, DurationCase{59s, "59s"}, DurationCase{61s, "1m1s"},
        DurationCase{3600s, "1h0m0s"}, DurationCase{3723s, "1h2m3s"}, DurationCase{0ms, "0s"},
        DurationCase{500ms, "0.5s"}, DurationCase{1250ms, "1.25s"}));

class ProcessExitWaitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(install);
        fs::copy_file(FAKE_HOST_PROGRAM, program);
    }

    std::unique_ptr<ChildProcess> startHeld(const fs::path& path)
    {
        return std::make_unique<ChildProcess>(path, ChildProcess::Options{.arguments = {"hold", "60000"}});
    }

    updater::Status waitFor(const fs::path& path, std::chrono::milliseconds limit)
    {
        // The pause really sleeps here, because the child needs real time to run or end between
        // checks.
        ProcessExitWait wait(
            out, 10ms, [](std::chrono::milliseconds step) { std::this_thread::sleep_for(step); });
        return wait.waitForProcessExit(path, limit);
    }

    ScratchSpace scratch;
    fs::path install = scratch.root() / "install";
    fs::path program = install / "vornic_notes";
    std::ostringstream out;
};

TEST_F(ProcessExitWaitTest, MissingProgramEndsWaitAtOnce)
{
    EXPECT_TRUE(waitFor(install / "absent", 60s));
    EXPECT_EQ(out.str(), "");
}

TEST_F(ProcessExitWaitTest, ProgramNotRunningEndsWaitWithoutDot)
{
    EXPECT_TRUE(waitFor(program, 60s));
    EXPECT_EQ(out.str(), "");
}

TEST_F(ProcessExitWaitTest, RunningProgramTimesOutThenEndedProgramIsReleased)
{
    // Given the main program running
    auto running = startHeld(program);

    // When waiting with a short limit, then it times out with dots and a line break
    const updater::Status waited = waitFor(program, 100ms);
    ASSERT_FALSE(waited);
    EXPECT_EQ(waited.error().message, "timed out after 0.1s waiting for process to exit");
    const std::string printed = out.str();
    ASSERT_GE(printed.size(), 2u);
    // The first character that is not a dot must be the last one: in "...\n" that is index 3 of
    // size 4. The size check above ensures at least one dot.
    EXPECT_EQ(printed.find_first_not_of('.'), printed.size() - 1);
    EXPECT_EQ(printed.back(), '\n');

    // When the program has ended, then the next wait succeeds at once
    running->kill();
    // Waits for the killed child to end, since the next check must find it gone without printing a
    // dot.
    running->wait();
    out.str("");
    EXPECT_TRUE(waitFor(program, 60s));
    EXPECT_EQ(out.str(), "");
}

TEST_F(ProcessExitWaitTest, ProgramEndingDuringWaitReleasesIt)
{
    ChildProcess shortLived(program, {.arguments = {"hold", "200"}});

    EXPECT_TRUE(waitFor(program, 60s));
    // The number of dots depends on timing, so only their being the sole characters is checked;
    // npos also covers empty output.
    EXPECT_EQ(out.str().find_first_not_of('.'), std::string::npos);
}

TEST_F(ProcessExitWaitTest, ProgramStartedThroughLinkCounts)
{
    const fs::path link = scratch.root() / "link_to_program";
    fs::create_symlink(program, link);
    auto running = startHeld(link);

    // Both names must lead to the same running program, whichever of them it was started by.
    EXPECT_FALSE(waitFor(program, 50ms));
    EXPECT_FALSE(waitFor(link, 50ms));
}

TEST_F(ProcessExitWaitTest, SameProgramAtAnotherPathDoesNotCount)
{
    const fs::path otherCopy = scratch.root() / "elsewhere" / "vornic_notes";
    fs::create_directories(otherCopy.parent_path());
    fs::copy_file(program, otherCopy);
    // Name and content equal those of the awaited program, so only the path can tell them apart.
    auto running = startHeld(otherCopy);

    EXPECT_TRUE(waitFor(program, 60s));
    EXPECT_EQ(out.str(), "");
}

} // namespace
