// The pause with its output a pipe that breaks, its terminal hung up, or
// its terminal left non-blocking by another program: it ends as it must
// or waits for its key all the same, puts the terminal back, and leaves
// what was typed after its key for the next program. The screen is
// compared as sent, byte for byte.

#include "emulator.h"
#include "terminal_test.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>

#include <termios.h>

namespace {

using namespace std::chrono_literals;

// `digit_swap | head -n 1` at a terminal, where head is gone by the time
// the pause shows its text.
TEST(BrokenPipeAtThePause, RestoresTheTerminalThenEndsBySigpipe)
{
    PipedOutput out;
    Terminal terminal({.out = out.writer()});
    ASSERT_TRUE(terminal.started());
    ASSERT_EQ(out.read(prompt.size()), prompt);
    // Room for the answer line and no more, so that the pause text blocks.
    ASSERT_GT(out.fill_but(accepted_answer.size()), 0U);
    out.close_writer();
    const termios before = terminal.settings();
    terminal.type(accepted + "\r");
    ASSERT_TRUE(Terminal::soon([&] { return !terminal.echoes(); }));

    out.close_reader();
    EXPECT_EQ(terminal.ending_signal(), SIGPIPE);
    EXPECT_TRUE(has_settings(terminal, before));
}

// SIGPIPE ignored, and the reader gone once the pause shows its text: the
// last line break cannot be written, and the program says so.
TEST(BrokenPipeAtThePause, IgnoringSigpipeReportsTheLastWriteError)
{
    PipedOutput out;
    Terminal terminal({.ignored = {SIGPIPE}, .out = out.writer()});
    ASSERT_TRUE(terminal.started());
    const termios before = pause_with_piped_output(terminal, out);
    out.close_reader();
    ASSERT_TRUE(Terminal::soon([&] { return terminal.waits_to_read(); }));

    terminal.type("x");
    EXPECT_EQ(terminal.exit_status(), 1);
    EXPECT_TRUE(has_settings(terminal, before));
    // The terminal, as standard error, has the echoed answer and the reason.
    EXPECT_EQ(terminal.output_at_end(), accepted + "\r\ndigit_swap: write error: Broken pipe\r\n");
}

// The terminal hung up while the pause waits: no key will come, and the
// program ends at once. Its standard error is a pipe, where the test can
// read what it says once the terminal is gone.
struct HangupAtThePause : testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(terminal.started());
        err.close_writer();
        reach_the_pause(terminal, accepted, accepted_answer);
        ASSERT_TRUE(Terminal::soon([&] { return terminal.waits_to_read(); }));
    }

    // The program's standard error, once it has ended.
    std::string said() const { return err.read(write_error.size() + 1); }

    const std::string write_error
        = "digit_swap: write error: " + std::string(std::strerror(EIO)) + "\n";
    PipedOutput err;
    Terminal terminal{TerminalStart{.err = err.writer()}};
};

// As when the terminal's window is closed. Closing it, the kernel wakes the
// program's read before it hangs the terminal up, so the last line break
// may still go out, or may fail: the program must say which.
TEST_F(HangupAtThePause, EndsAtOnceTellingWhetherTheLastWriteWentOut)
{
    terminal.hang_up();
    const int status = terminal.exit_status();
    if (status == 0) {
        EXPECT_EQ(said(), "");
    } else {
        EXPECT_EQ(status, 1) << "the program did not end by itself at once";
        EXPECT_EQ(said(), write_error);
    }
}

// Hung up for everyone on it, as when the user is logged out: the kernel
// puts the hung-up terminal in place before it wakes the read, so the last
// line break fails every time.
TEST_F(HangupAtThePause, ForEveryoneOnTheTerminalEndsWithTheWriteError)
{
    const int refused = terminal.hang_up_at_the_shell();
    if (refused == EPERM)
        GTEST_SKIP() << "only root may hang up a terminal for everyone on it (TIOCVHANGUP)";
    if (refused == ENOTSUP)
        GTEST_SKIP() << "only Linux hangs up a terminal for everyone on it (TIOCVHANGUP)";
    // qemu-user 7.2 answers ENOSYS, and 10 ENOTTY.
    if ((refused == ENOSYS || refused == ENOTTY) && under_emulator())
        GTEST_SKIP() << "the emulator does not pass TIOCVHANGUP on to the kernel";
    ASSERT_EQ(refused, 0) << std::strerror(refused);
    EXPECT_EQ(terminal.exit_status(), 1);
    EXPECT_EQ(said(), write_error);
}

// Another program has left the terminal non-blocking, as the shell and the
// program share it, once the program waits for its number: the pause
// waits for its key all the same, and leaves the terminal non-blocking for
// the shell.
struct NonblockingTerminal : testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(terminal.started());
        before = nonblocking_at_the_prompt(terminal);
        ASSERT_FALSE(HasFailure());
    }

    Terminal terminal;
    termios before{};
};

TEST_F(NonblockingTerminal, WaitsForTheKeyAndLeavesItNonblocking)
{
    answer_and_give_the_pause_a_moment(terminal);
    EXPECT_TRUE(terminal.still_running()) << "the pause did not wait for a key";
    // A read that fails with EAGAIN again and again would keep a processor busy.
    EXPECT_TRUE(terminal.waits_to_poll()) << "the pause did not wait for its key in select";
    EXPECT_TRUE(terminal.input_nonblocking()) << "the terminal is no longer non-blocking";
    terminal.type("x");
    EXPECT_TRUE(ended_cleanly(terminal, {.settings = before, .screen = pause_dialogue + "\r\n"}));
}

// The same terminal, its output held with Ctrl-S as the answer is
// written: the answer waits until Ctrl-Q lets it out, and none of it is lost.
TEST_F(NonblockingTerminal, HoldsTheAnswerUntilCtrlQ)
{
    terminal.type("\x13" + accepted + "\r");
    ASSERT_TRUE(Terminal::soon([&] { return terminal.waits_to_poll(); }));
    std::this_thread::sleep_for(a_moment);

    terminal.type("\x11");
    EXPECT_EQ(terminal.output_once(ending_with(pause_text)), pause_dialogue);
    EXPECT_TRUE(terminal.input_nonblocking()) << "the terminal is no longer non-blocking";
    terminal.type("x");
    EXPECT_TRUE(ended_cleanly(terminal, {.settings = before, .screen = pause_dialogue + "\r\n"}));
}

// Types `key` at the pause, and another key 75 ms later: past the 50 ms
// the pause waits for more of a paste, and before the 100 ms it would wait
// for the rest of a key. `key` is whole at its last byte, so the other
// goes to the next program.
void expect_the_next_key_left_after(const std::string& key)
{
    if (under_emulator())
        GTEST_SKIP() << "under the emulator the pause may take longer than the "
                     << (next_key_after - pause_waits_for_a_paste).count() << " ms to spare";
    Terminal terminal;
    ASSERT_TRUE(terminal.started());
    const termios before = reach_the_pause(terminal, accepted, accepted_answer);
    ASSERT_TRUE(Terminal::soon([&] { return terminal.waits_to_read(); }));

    terminal.type(key);
    const auto typed = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(next_key_after);
    if (std::chrono::steady_clock::now() - typed > next_key_after_at_most)
        GTEST_SKIP() << "the next key came too late on this busy machine";
    terminal.type("y");
    EXPECT_TRUE(ended_cleanly(terminal, {.settings = before, .left_to_read = "y"}));
}

// A key whose escape sequence ends in "@", as rxvt's Ctrl+Shift keys do,
// is whole at its "@".
TEST(KeyAfterThePause, IsLeftForTheNextProgram) { expect_the_next_key_left_after("\x1b[7@"); }

// And Delete (ESC [ 3 ~) at its "~".
TEST(KeyAfterThePause, AfterDeleteIsLeftForTheNextProgram)
{
    expect_the_next_key_left_after("\x1b[3~");
}

} // namespace
