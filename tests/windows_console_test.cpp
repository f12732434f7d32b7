// The 32-bit Windows executable under Wine, held to the same dialogues as
// the native program. There the real command processor answers "pause".

#include "dialogues.h"
#include "run_program.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using namespace std::chrono_literals;

// Wine's own wording; with input at its end it returns at once.
const std::string pause_text = "Press any key to continue... ";

class WindowsPipedDialogue : public testing::TestWithParam<Dialogue> { };

TEST_P(WindowsPipedDialogue, AnswersBeforeThePause)
{
    const Dialogue& d = GetParam();
    // Wine's helper processes hold inherited pipes open after the program
    // ends, so its output is read back from files.
    const Outcome outcome = run_program({.command = {WINE_PROGRAM, WINDOWS_PROGRAM},
        .input = std::string(d.input),
        .out = Sink::file,
        .err = Sink::file,
        .environment = {"WINEPREFIX=" WINE_PREFIX, "WINEDEBUG=-all"},
        .timeout = 60s});

    ASSERT_FALSE(outcome.timed_out);
    EXPECT_EQ(outcome.out, with_crlf(std::string(prompt) + std::string(d.answer)) + pause_text);
    EXPECT_EQ(outcome.err, "");
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.exit_status, 0);
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowsPipedDialogue, testing::ValuesIn(dialogues), by_name);

} // namespace
