// The program as a user meets it through pipes: its real standard streams,
// compared byte for byte, wherever it is built.

#include "dialogues.h"
#include "program.h"
#include "run_program.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using namespace std::chrono_literals;

const std::string& program = program_under_test();

#ifdef _WIN32
// The C runtime's text mode writes each line break as CR LF.
std::string as_written(std::string_view text) { return with_crlf(text); }

// With no one at a keyboard, the pause shows what the command processor's
// own "pause" shows when there is no key to read.
const std::string& piped_pause_text() { return command_processor_pause_text(); }
#else
std::string as_written(std::string_view text) { return std::string(text); }

// With no one at a keyboard, the pause shows nothing.
const std::string& piped_pause_text()
{
    static const std::string none;
    return none;
}
#endif

std::string screen(std::string_view answer)
{
    return as_written(std::string(prompt) + std::string(answer)) + piped_pause_text();
}

class PipedDialogue : public testing::TestWithParam<Dialogue> { };

TEST_P(PipedDialogue, AnswersWithExactTextAndStatusZero)
{
    const Dialogue& d = GetParam();
    const Outcome outcome = run_program({.command = {program}, .input = std::string(d.input)});

    ASSERT_FALSE(outcome.timed_out);
    EXPECT_EQ(outcome.out, screen(d.answer));
    EXPECT_EQ(outcome.err, "");
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.exit_status, 0);
}

INSTANTIATE_TEST_SUITE_P(All, PipedDialogue, testing::ValuesIn(dialogues), by_name);

// Nobody at a keyboard: the pause must not wait for more input, even while
// the pipe stays open.
TEST(PipedPause, EndsWhileInputIsStillOpen)
{
    const Outcome outcome = run_program(
        {.command = {program}, .input = "12345\n", .keep_input_open = true, .timeout = 5s});

    ASSERT_FALSE(outcome.timed_out) << "the program waited on an open pipe";
    EXPECT_EQ(outcome.out, screen(" New Number=14325\n"));
    EXPECT_EQ(outcome.exit_status, 0);
}

struct LostOutput {
    const char* name;
    Sink out;
    const char* reason;
};

class UnwritableOutput : public testing::TestWithParam<LostOutput> { };

TEST_P(UnwritableOutput, IsReportedOnStandardErrorWithStatusOne)
{
    if (!has_sink(GetParam().out))
        GTEST_SKIP() << "this system has no such output";
    for (const char* input : {"12345\n", "abc\n"}) {
        SCOPED_TRACE(input);
        const Outcome outcome
            = run_program({.command = {program}, .input = input, .out = GetParam().out});

        ASSERT_FALSE(outcome.timed_out);
        EXPECT_EQ(outcome.err,
            as_written(std::string("digit_swap: write error: ") + GetParam().reason + "\n"));
        EXPECT_TRUE(outcome.exited);
        EXPECT_EQ(outcome.exit_status, 1);
    }
}

const LostOutput lost_outputs[] = {
    {"full_device", Sink::full_device, "No space left on device"},
    {"closed", Sink::closed, "Bad file descriptor"},
#ifdef _WIN32
    // Windows reports ERROR_NO_DATA, which the C runtime turns into EINVAL.
    // Elsewhere SIGPIPE ends the program, as it does any filter.
    {"reader_gone", Sink::reader_gone, "Invalid argument"},
#endif
};

INSTANTIATE_TEST_SUITE_P(All, UnwritableOutput, testing::ValuesIn(lost_outputs), by_name);

// No input either, as `digit_swap <&- >/dev/full` has it: the read that
// fails after the prompt must not hide why the prompt was lost.
TEST(UnwritableOutput, IsReportedAheadOfAFailedRead)
{
    if (!has_sink(Sink::full_device))
        GTEST_SKIP() << "this system has no full device";
    const Outcome outcome
        = run_program({.command = {program}, .input_closed = true, .out = Sink::full_device});

    ASSERT_FALSE(outcome.timed_out);
    EXPECT_EQ(outcome.err, as_written("digit_swap: write error: No space left on device\n"));
    EXPECT_EQ(outcome.exit_status, 1);
}

} // namespace
