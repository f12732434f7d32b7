// The launcher the other tests start the program with: it must collect
// everything a child writes and feed it everything it reads, whichever
// comes first, within its time limit.

#include "run_program.h"
#include "timing.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

TEST(RunProgram, FeedsTheInputWhileTheChildWritesMoreThanAPipeHolds)
{
    const std::string input(1 << 20, 'i');
    const auto start = std::chrono::steady_clock::now();
    const Outcome outcome = run_program(
        {.command = {DIGIT_SWAP_LAUNCHER_CHILD}, .input = input, .timeout = longest_exchange});

    EXPECT_LT(std::chrono::steady_clock::now() - start, longest_exchange);
    ASSERT_FALSE(outcome.timed_out) << "the child and the launcher waited on each other";
    EXPECT_EQ(outcome.out, std::string(1 << 20, 'o'));
    EXPECT_EQ(outcome.err, std::to_string(input.size()));
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.exit_status, 0);
}

} // namespace
