// The program as a user meets it through pipes: its real standard streams,
// compared byte for byte, wherever it is built.

#include "command_line.h"
#include "dialogues.h"
#include "program.h"
#include "run_program.h"
#include "timing.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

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
    const Outcome outcome = run_program({.command = {program},
        .input = "12345\n",
        .keep_input_open = true,
        .timeout = longest_wait});

    ASSERT_FALSE(outcome.timed_out) << "the program waited on an open pipe";
    EXPECT_EQ(outcome.out, screen(" New Number=14325\n"));
    EXPECT_EQ(outcome.exit_status, 0);
}

#ifdef _WIN32
// Where no command processor can be started, the program pauses by itself,
// in the words of the command processor's "pause", and with no one at a
// keyboard goes on at once, its line ended.
TEST(PipedPause, WithNoCommandProcessorShowsItsOwnTextAndEndsAtOnce)
{
    const NoCommandProcessor no_command_processor;
    const Outcome outcome = run_program({.command = {program},
        .input = "12345\n",
        .keep_input_open = true,
        .timeout = longest_wait});

    ASSERT_FALSE(outcome.timed_out) << "the program waited on an open pipe";
    EXPECT_EQ(outcome.out,
        as_written(std::string(prompt) + " New Number=14325\n" + std::string(pause_text) + "\n"));
    EXPECT_EQ(outcome.err, "");
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.exit_status, 0);
}
#endif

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
TEST(UnwritableOutput, IsReportedAheadOfAReadError)
{
    if (!has_sink(Sink::full_device))
        GTEST_SKIP() << "this system has no full device";
    const Outcome outcome
        = run_program({.command = {program}, .input_closed = true, .out = Sink::full_device});

    ASSERT_FALSE(outcome.timed_out);
    EXPECT_EQ(outcome.err, as_written("digit_swap: write error: No space left on device\n"));
    EXPECT_EQ(outcome.exit_status, 1);
}

// The command line: an option alone answers instead of the dialogue, and
// anything else is ignored, so that the run is the run without arguments.
enum class Answer { dialogue, usage, version };

struct CommandLine {
    const char* name;
    std::vector<std::string> arguments;
    Answer answer;
};

// A failure shows the command line, not the row's bytes.
void PrintTo(const CommandLine& c, std::ostream* out)
{
    *out << "digit_swap";
    for (const std::string& argument : c.arguments)
        *out << ' ' << testing::PrintToString(argument);
}

class CommandLineAlone : public testing::TestWithParam<CommandLine> { };

// There is input for the dialogue either way: an option must not start it,
// and an ignored argument must not change a byte of it.
TEST_P(CommandLineAlone, AnswersWithExactTextAndStatus)
{
    const CommandLine& c = GetParam();
    std::vector<std::string> command{program};
    command.insert(command.end(), c.arguments.begin(), c.arguments.end());
    const Outcome outcome = run_program({.command = command, .input = "12345\n"});

    ASSERT_FALSE(outcome.timed_out);
    switch (c.answer) {
    case Answer::dialogue:
        EXPECT_EQ(outcome.out, screen(" New Number=14325\n"));
        break;
    case Answer::usage:
        EXPECT_EQ(outcome.out, as_written(usage_text));
        break;
    case Answer::version:
        EXPECT_EQ(outcome.out, as_written(version_line));
        break;
    }
    EXPECT_EQ(outcome.err, "");
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.exit_status, 0);
}

const CommandLine command_lines[] = {
    {"help", {"--help"}, Answer::usage},
    {"version", {"--version"}, Answer::version},
#ifdef _WIN32
    {"slash_question_mark_is_help", {"/?"}, Answer::usage},
    {"ignores_an_unknown_slash_option", {"/h"}, Answer::dialogue},
#else
    // A path here, such as a file named "?" at the root.
    {"slash_question_mark_is_an_argument", {"/?"}, Answer::dialogue},
#endif
    {"ignores_slash_question_mark_with_an_argument", {"/?", "extra"}, Answer::dialogue},
    {"ignores_an_unknown_option", {"--foo"}, Answer::dialogue},
    // Short and one-dash forms that other programs take for help or the
    // version; on Windows too, where only /? is help.
    {"ignores_a_short_option", {"-h"}, Answer::dialogue},
    {"ignores_a_capital_short_option", {"-V"}, Answer::dialogue},
    {"ignores_a_short_version_option", {"-v"}, Answer::dialogue},
    {"ignores_dash_question_mark", {"-?"}, Answer::dialogue},
    {"ignores_help_with_one_dash", {"-help"}, Answer::dialogue},
    // Abbreviations, which getopt_long would take for the option they begin.
    {"ignores_help_abbreviated_to_one_letter", {"--h"}, Answer::dialogue},
    {"ignores_help_abbreviated_to_two_letters", {"--he"}, Answer::dialogue},
    {"ignores_help_abbreviated_to_three_letters", {"--hel"}, Answer::dialogue},
    {"ignores_version_abbreviated_to_one_letter", {"--v"}, Answer::dialogue},
    {"ignores_version_abbreviated_to_four_letters", {"--vers"}, Answer::dialogue},
    {"ignores_version_abbreviated_to_six_letters", {"--versio"}, Answer::dialogue},
    {"ignores_an_option_in_capitals", {"--HELP"}, Answer::dialogue},
    {"ignores_an_option_with_a_value", {"--help=yes"}, Answer::dialogue},
    {"ignores_a_number", {"54321"}, Answer::dialogue},
    {"ignores_a_lone_dash", {"-"}, Answer::dialogue},
    {"ignores_an_empty_argument", {""}, Answer::dialogue},
    {"ignores_two_arguments", {"foo", "bar"}, Answer::dialogue},
    {"ignores_an_argument_after_help", {"--help", "extra"}, Answer::dialogue},
    {"ignores_an_argument_before_help", {"extra", "--help"}, Answer::dialogue},
    {"ignores_an_empty_argument_after_help", {"--help", ""}, Answer::dialogue},
    {"ignores_help_twice", {"--help", "--help"}, Answer::dialogue},
    {"ignores_an_option_after_version", {"--version", "--help"}, Answer::dialogue},
    {"ignores_an_unknown_option_after_help", {"--help", "--foo"}, Answer::dialogue},
    {"ignores_an_option_after_the_end_of_options", {"--", "--help"}, Answer::dialogue},
    {"ignores_a_second_end_of_options", {"--", "--"}, Answer::dialogue},
    {"ignores_three_arguments", {"--version", "12345", "--help"}, Answer::dialogue},
    {"ignores_control_characters", {"a\nb\x1b[31mc\x7f"}, Answer::dialogue},
    {"ignores_only_control_characters", {"\x01\x1f ~"}, Answer::dialogue},
};

INSTANTIATE_TEST_SUITE_P(All, CommandLineAlone, testing::ValuesIn(command_lines), by_name);

// "--" alone, which a script may write before arguments it passes on.
TEST(CommandLine, EndOfOptionsAloneStartsTheDialogue)
{
    const Outcome outcome = run_program({.command = {program, "--"}, .input = "12345\n"});

    ASSERT_FALSE(outcome.timed_out);
    EXPECT_EQ(outcome.out, screen(" New Number=14325\n"));
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.exit_status, 0);
}

// Built from its source file alone, with no version handed to it, the
// program says so, on a line of its own like any other.
TEST(CommandLine, VersionOfTheProgramBuiltFromItsSourceAloneIsALineOfItsOwn)
{
    const Outcome outcome
        = run_program({.command = {DIGIT_SWAP_SOURCE_ALONE_PROGRAM, "--version"}});

    ASSERT_FALSE(outcome.timed_out);
    EXPECT_EQ(outcome.out,
        as_written("digit_swap, version unknown (built from its source file alone)\n"));
    EXPECT_EQ(outcome.err, "");
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.exit_status, 0);
}

TEST_P(UnwritableOutput, OfHelpOrVersionIsReportedWithStatusOne)
{
    if (!has_sink(GetParam().out))
        GTEST_SKIP() << "this system has no such output";
    for (const char* option : {"--help", "--version"}) {
        SCOPED_TRACE(option);
        const Outcome outcome = run_program({.command = {program, option}, .out = GetParam().out});

        ASSERT_FALSE(outcome.timed_out);
        EXPECT_EQ(outcome.err,
            as_written(std::string("digit_swap: write error: ") + GetParam().reason + "\n"));
        EXPECT_TRUE(outcome.exited);
        EXPECT_EQ(outcome.exit_status, 1);
    }
}

} // namespace
