// A terminal unlike the usual one: set up unusually before the program
// starts, keeping some settings whatever a program sets, changed from
// outside at the pause, or answered by a poll as macOS's answers. The
// pause still waits for one key and puts the terminal back exactly so, or
// leaves someone else's settings as they are.

#include "emulator.h"
#include "terminal_test.h"

#include <gtest/gtest.h>

#include "stty.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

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
    EXPECT_TRUE(ended_cleanly(terminal, {.settings = before, .left_to_read = ""}));
}

INSTANTIATE_TEST_SUITE_P(All, UnusualTerminal,
    testing::Values(StartingSettings{"no_echo", Stty::no_echo}, StartingSettings{"raw", Stty::raw},
        StartingSettings{"stop_on_background_output", Stty::stop_on_background_output},
        StartingSettings{"no_signal_keys", Stty::no_signal_keys}),
    by_name);

// A terminal that keeps some of its settings whatever a program sets, as
// one whose settings root has locked: the pause must know its single-key
// settings as the terminal has them, or it would take them for someone
// else's and leave them in the end.
TEST(UnusualTerminal, KeepingSomeSettingsIsPutBackAllTheSame)
{
    Terminal terminal;
    ASSERT_TRUE(terminal.started());
    EXPECT_EQ(terminal.output_once(ending_with(prompt)), prompt);
    termios lock{};
    // Two of the characters that the pause marks its settings with.
    lock.c_cc[VEOL] = 1;
    lock.c_cc[VLNEXT] = 1;
    const int refused = terminal.lock_settings(lock);
    if (refused == EPERM)
        GTEST_SKIP() << "only root may lock a terminal's settings (TIOCSLCKTRMIOS)";
    if (refused == ENOTSUP)
        GTEST_SKIP() << "only Linux locks a terminal's settings (TIOCSLCKTRMIOS)";
    if (refused != 0 && under_emulator())
        GTEST_SKIP() << "the emulator does not pass TIOCSLCKTRMIOS on to the kernel";
    ASSERT_EQ(refused, 0) << std::strerror(refused);
    const termios before = terminal.settings();
    terminal.type(accepted + "\r");
    EXPECT_EQ(terminal.output_once(ending_with(pause_text)), pause_dialogue);
    ASSERT_TRUE(Terminal::soon([&] { return terminal.waits_to_read(); }));
    EXPECT_TRUE(in_single_key_mode(terminal.settings()));

    terminal.type("x");
    EXPECT_EQ(terminal.exit_status(), 0);
    EXPECT_TRUE(has_settings(terminal, before));
}

// Settings put on the terminal from outside at the pause, as `stty echo`
// from another terminal does: the pause's own but for a local flag, they
// are someone else's all the same, and the pause leaves them.
TEST(UnusualTerminal, SettingsChangedOnlyInALocalFlagAtThePauseAreLeftAlone)
{
    Terminal terminal;
    ASSERT_TRUE(terminal.started());
    reach_the_pause(terminal, accepted, accepted_answer);
    ASSERT_TRUE(Terminal::soon([&] { return terminal.waits_to_read(); }));
    termios echoing = terminal.settings();
    change(echoing, Stty::echo);
    terminal.set_settings(echoing);
    const termios theirs = terminal.settings();

    terminal.type("x");
    EXPECT_EQ(terminal.exit_status(), 0);
    EXPECT_TRUE(has_settings(terminal, theirs));
}

// macOS's poll does not support devices: for a terminal it answers
// POLLNVAL at once. Under a stand-in for it, put before the C library's,
// one key must still end the pause; the stand-in's mark shows that the
// program had it.
TEST(MacosPoll, OneKeyEndsThePause)
{
#ifdef DIGIT_SWAP_MACOS_POLL
    const std::string mark
        = testing::TempDir() + "digit_swap_macos_poll_" + std::to_string(getpid());
    static_cast<void>(std::remove(mark.c_str()));
    std::optional<Preloaded> preloaded{std::in_place, DIGIT_SWAP_MACOS_POLL,
        Preloaded::Variables{{"DIGIT_SWAP_MACOS_POLL_MARK", mark}}};
    Terminal terminal;
    preloaded.reset();
    ASSERT_TRUE(terminal.started());
    const termios before = reach_the_pause(terminal, accepted, accepted_answer);

    terminal.type("x");
    EXPECT_TRUE(ended_cleanly(terminal, {.settings = before, .screen = pause_dialogue + "\r\n"}));
    EXPECT_EQ(std::remove(mark.c_str()), 0) << "the program ran without the stand-in for poll";
#else
    GTEST_SKIP() << "only a dynamically linked program, run natively, can be given another poll";
#endif
}

} // namespace
