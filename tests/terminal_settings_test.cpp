// A terminal unlike the usual one: set up unusually before the program
// starts, or answered by a poll as macOS's answers. The pause still waits
// for one key and puts the terminal back exactly so.

#include "emulator.h"
#include "terminal_test.h"

#include <gtest/gtest.h>

#include "stty.h"

#include <string>

#include <stdlib.h>
#include <termios.h>

namespace {

using namespace std::chrono_literals;

// A terminal set up unusually before the program starts, by the user or by
// a program before it: the pause still waits for one key, and puts the
// terminal back exactly so.
struct StartingSettings {
    const char* name;
    Stty stty;
};

class UnusualTerminal : public testing::TestWithParam<StartingSettings> { };

TEST_P(UnusualTerminal, WaitsForOneKeyAndRestoresItsSettings)
{
    Terminal terminal;
    ASSERT_TRUE(terminal.started());
    EXPECT_EQ(terminal.output_once(ending_with(prompt)), prompt);
    termios unusual = terminal.settings();
    change(unusual, GetParam().stty);
    terminal.set_settings(unusual);
    const termios before = terminal.settings();
    terminal.type(accepted + "\r");
    EXPECT_TRUE(ends_with(terminal.output_once(ending_with(pause_text)), pause_text));
    ASSERT_TRUE(Terminal::soon([&] { return terminal.waits_to_read(); }));
    EXPECT_TRUE(in_single_key_mode(terminal.settings()));

    terminal.type("x");
    EXPECT_EQ(terminal.exit_status(), 0);
    EXPECT_TRUE(has_settings(terminal, before));
    EXPECT_EQ(terminal.left_to_read(), "");
}

INSTANTIATE_TEST_SUITE_P(All, UnusualTerminal,
    testing::Values(StartingSettings{"no_echo", Stty::no_echo}, StartingSettings{"raw", Stty::raw},
        StartingSettings{"stop_on_background_output", Stty::stop_on_background_output},
        StartingSettings{"no_signal_keys", Stty::no_signal_keys}),
    by_name);

// macOS's poll does not support devices: for a terminal it answers
// POLLNVAL at once. Under a stand-in for it, put before the C library's,
// one key must still end the pause.
TEST(MacosPoll, OneKeyEndsThePause)
{
#ifdef DIGIT_SWAP_MACOS_POLL
    const char* const sanitizer_options = getenv("ASAN_OPTIONS");
    const std::string options_before = sanitizer_options != nullptr ? sanitizer_options : "";
    // AddressSanitizer wants to come first, before any library put in front.
    ASSERT_EQ(setenv("ASAN_OPTIONS", ("verify_asan_link_order=0:" + options_before).c_str(), 1), 0);
    ASSERT_EQ(setenv("LD_PRELOAD", DIGIT_SWAP_MACOS_POLL, 1), 0);
    Terminal terminal;
    ASSERT_EQ(unsetenv("LD_PRELOAD"), 0);
    ASSERT_EQ(sanitizer_options != nullptr ? setenv("ASAN_OPTIONS", options_before.c_str(), 1)
                                           : unsetenv("ASAN_OPTIONS"),
        0);
    ASSERT_TRUE(terminal.started());
    const termios before = pause(terminal, accepted, accepted_answer);

    terminal.type("x");
    EXPECT_EQ(terminal.exit_status(), 0);
    EXPECT_TRUE(has_settings(terminal, before));
    EXPECT_EQ(terminal.output_at_end(), pause_dialogue + "\r\n");
#else
    GTEST_SKIP() << "only a dynamically linked program, run natively, can be given another poll";
#endif
}

} // namespace
