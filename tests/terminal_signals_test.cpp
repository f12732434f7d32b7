// A signal from outside while the pause holds the terminal in single-key
// mode: the terminal is put back before the signal takes effect, whether
// the signal ends the program, comes in a storm of stops and continues, or
// lands as a read of the terminal fails.
// The screen is compared as sent, byte for byte.

#include "emulator.h"
#include "terminal_test.h"
#include "typed_ahead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <sys/resource.h>
#include <termios.h>

namespace {

using namespace std::chrono_literals;

// Every signal the pause catches because it would end the program, as far
// as this system has it.
std::vector<PauseSignal> ending_signals()
{
    std::vector<PauseSignal> signals = {{"hangup", SIGHUP}, {"interrupt", SIGINT},
        {"quit", SIGQUIT}, {"terminate", SIGTERM}, {"broken_pipe", SIGPIPE}, {"alarm", SIGALRM},
        {"user", SIGUSR1}, {"second_user", SIGUSR2}, {"profiling_timer", SIGPROF},
        {"virtual_timer", SIGVTALRM}, {"cpu_time_limit", SIGXCPU}, {"file_size_limit", SIGXFSZ}};
#ifdef SIGPOLL
    signals.push_back({"pollable_event", SIGPOLL});
#endif
#ifdef SIGPWR
    signals.push_back({"power_failure", SIGPWR});
#endif
#ifdef SIGSTKFLT
    signals.push_back({"stack_fault", SIGSTKFLT});
#endif
#ifdef SIGRTMIN
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s)
        signals.push_back({"realtime_" + std::to_string(s - SIGRTMIN), s});
#endif
    return signals;
}

// Signals the emulator keeps for itself are skipped before the program
// can be sent one.
struct SignalAtThePause : AtThePauseOf<testing::TestWithParam<PauseSignal>> {
    void SetUp() override
    {
        if (const std::string why = kept_by_emulator(GetParam().signal_number); !why.empty())
            GTEST_SKIP() << why;
        AtThePauseOf::SetUp();
    }
};

// The pause text's line is ended first, as readpassphrase ends its
// prompt's, so that the shell's prompt starts a line of its own.
TEST_P(SignalAtThePause, RestoresTheTerminalThenEndsByThatSignal)
{
    terminal.send(GetParam().signal_number);
    EXPECT_EQ(terminal.ending_signal(), GetParam().signal_number);
    EXPECT_TRUE(has_settings(terminal, before));
    EXPECT_EQ(terminal.output_at_end(), pause_dialogue + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(All, SignalAtThePause, testing::ValuesIn(ending_signals()), by_name);

// With its output in a pipe, as `timeout 3 digit_swap | cat`, the pause's
// line is on no terminal: the signal ends it without a line end in the pipe.
TEST(SignalAtThePause, WithTheOutputPipedEndsNoLineThere)
{
    PipedOutput out;
    Terminal terminal({.out = out.writer()});
    ASSERT_TRUE(terminal.started());
    const termios before = pause_with_piped_output(terminal, out);
    ASSERT_TRUE(Terminal::soon([&] { return terminal.waits_to_read(); }));

    terminal.send(SIGTERM);
    EXPECT_EQ(terminal.ending_signal(), SIGTERM);
    EXPECT_TRUE(has_settings(terminal, before));
    EXPECT_EQ(out.read(1), "") << "the pipe was sent a line end";
}

// SIGKILL cannot be caught, and leaves the terminal in single-key mode. A
// shell such as zsh or fish then turns echo and line editing back on, and
// keeps the control characters: the keys that edit a line and send the
// signals must still be the user's.
using KilledAtThePause = AtThePause;

TEST_F(KilledAtThePause, LeavesTheKeysThatEditALineAsTheyWere)
{
    terminal.send(SIGKILL);
    EXPECT_EQ(terminal.ending_signal(), SIGKILL);
    const termios after = terminal.settings();
    for (const int key : {VINTR, VQUIT, VERASE, VKILL, VEOF, VSTART, VSTOP, VSUSP})
        EXPECT_EQ(after.c_cc[key], before.c_cc[key]) << "control character " << key;
}

// Every other control character is as it was too, or holds a byte that no
// UTF-8 text holds (0xf8 and up): a lead byte of UTF-8 there would end or
// edit a line whenever a letter outside ASCII is typed.
TEST_F(KilledAtThePause, LeavesNoControlCharacterThatTextHolds)
{
    terminal.send(SIGKILL);
    EXPECT_EQ(terminal.ending_signal(), SIGKILL);
    const termios after = terminal.settings();
    for (std::size_t key = 0; key < NCCS; ++key) {
        const bool kept = after.c_cc[key] == before.c_cc[key] || after.c_cc[key] >= 0xf8;
        EXPECT_TRUE(kept || key == VMIN || key == VTIME)
            << "control character " << key << " is " << static_cast<unsigned>(after.c_cc[key]);
    }
}

TEST(SignalAtThePause, LeavesAnIgnoredSignalIgnored)
{
    Terminal terminal({.ignored = {SIGHUP}});
    ASSERT_TRUE(terminal.started());
    const termios before = reach_the_pause(terminal, accepted, accepted_answer);

    terminal.send(SIGHUP);
    std::this_thread::sleep_for(a_moment);
    EXPECT_TRUE(terminal.still_running()) << "an ignored SIGHUP ended the pause";
    terminal.type("x");
    EXPECT_EQ(terminal.exit_status(), 0);
    EXPECT_TRUE(has_settings(terminal, before));
}

// As under `ulimit -i 0`: no signal can be queued, so raise cannot send a
// real-time signal on to the program once its handler has put the
// terminal back, but kill can.
TEST(SignalAtThePause, EndsByARealTimeSignalThatCannotBeQueued)
{
#if defined(SIGRTMIN) && defined(RLIMIT_SIGPENDING)
    if (const std::string why = kept_by_emulator(SIGRTMIN); !why.empty())
        GTEST_SKIP() << why;
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_SIGPENDING, &limit), 0);
    const rlimit none{0, limit.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_SIGPENDING, &none), 0);
    Terminal terminal;
    ASSERT_EQ(setrlimit(RLIMIT_SIGPENDING, &limit), 0);
    ASSERT_TRUE(terminal.started());
    const termios before = reach_the_pause(terminal, accepted, accepted_answer);

    terminal.send(SIGRTMIN);
    EXPECT_EQ(terminal.ending_signal(), SIGRTMIN);
    EXPECT_TRUE(has_settings(terminal, before));
#else
    GTEST_SKIP() << "this system has no real-time signals, or no limit on queued signals";
#endif
}

// Stops and continues one after another as fast as they can be sent, as
// from `while kill -TSTP $pid && kill -CONT $pid; do :; done`, at the pause
// or from the answer on, through the pause's first take of the terminal:
// each handler runs to its end before the next, and the pause ends with
// its key and the terminal as it was.
struct Storm {
    const char* name;
    int stop_signal;
    bool from_the_answer = false;
};

class StormAtThePause : public testing::TestWithParam<Storm> { };

TEST_P(StormAtThePause, EndsWithTheKeyAndTheTerminalAsItWas)
{
    const Storm& storm = GetParam();
    Terminal terminal;
    ASSERT_TRUE(terminal.started());
    termios before{};
    if (storm.from_the_answer) {
        EXPECT_EQ(terminal.output_once(ending_with(prompt)), prompt);
        before = terminal.settings();
        terminal.type(accepted + "\r");
    } else {
        before = reach_the_pause(terminal, accepted, accepted_answer);
    }

    const auto end = std::chrono::steady_clock::now() + storm_length;
    while (std::chrono::steady_clock::now() < end && terminal.still_running()) {
        terminal.send(storm.stop_signal);
        terminal.send(SIGCONT);
        terminal.forget_stops();
    }
    // A stop whose handler ran after the last continue has stopped the
    // program again.
    for (int i = 0; i < 30; ++i) {
        terminal.send(SIGCONT);
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(terminal.still_running())
        << "the storm ended the program by signal " << terminal.ending_signal();
    EXPECT_TRUE(ends_with(terminal.output_once(ending_with(pause_text)), pause_text));
    EXPECT_TRUE(Terminal::soon([&] { return in_single_key_mode(terminal.settings()); }));
    terminal.type("x");
    // The text again after each stop that took effect, whole each time: so
    // many that the terminal's output queue may hold the last line break
    // until it is read.
    const std::string screen = terminal.output_at_end();
    EXPECT_EQ(terminal.exit_status(), 0);
    EXPECT_TRUE(has_settings(terminal, before));
    const std::size_t again
        = std::max(screen.size(), pause_dialogue.size() + 2) - pause_dialogue.size() - 2;
    EXPECT_EQ(screen,
        pause_dialogue + pause_text_again(static_cast<int>(again / pause_text_again().size()))
            + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(All, StormAtThePause,
    testing::Values(Storm{"terminal_stops", SIGTSTP}, Storm{"background_writes", SIGTTOU},
        Storm{"terminal_stops_from_the_answer", SIGTSTP, true}),
    by_name);

// SIGCONT every 50 ms, as from a job-control loop: the moment the pause
// gives the escape key to come whole must not start over at each.
using ContinuedAgainAndAgain = AtThePause;

TEST_F(ContinuedAgainAndAgain, EscapeKeyStillEndsThePause)
{
    ASSERT_TRUE(Terminal::soon([&] { return terminal.waits_to_read(); }));

    terminal.type("\x1b");
    const auto typed = std::chrono::steady_clock::now();
    while (terminal.still_running() && std::chrono::steady_clock::now() - typed < storm_length) {
        terminal.send(SIGCONT);
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - typed, longest_end_after_the_key)
        << "the pause took too long to end after the key";
    EXPECT_TRUE(ended_cleanly(terminal, {.settings = before, .left_to_read = ""}));
}

// SIGCONT as fast as it can be sent while the key ends the pause: once the
// key has been read, a continue must not take the terminal again, or the
// program would end with it in single-key mode. The moment for that lies
// between the terminal put back and the handlers gone, and a continue
// finds it most times, not every time: so several senders, and a few runs,
// each with a program of its own. The fixture's program, calm, ends first.
TEST_F(ContinuedAgainAndAgain, AsTheKeyEndsThePauseLeavesTheTerminalAsItWas)
{
    terminal.type("x");
    ASSERT_EQ(terminal.exit_status(), 0);
    // LeakSanitizer, where the program has it, stops the program's threads
    // at its exit to look for leaks, which a storm of signals keeps it from.
    const char* const options = std::getenv("ASAN_OPTIONS");
    const std::string options_before = options != nullptr ? options : "";
    for (int run = 0; run < 5 && !HasFailure(); ++run) {
        ASSERT_EQ(setenv("ASAN_OPTIONS", (options_before + ":detect_leaks=0").c_str(), 1), 0);
        Terminal stormed;
        ASSERT_EQ(options != nullptr ? setenv("ASAN_OPTIONS", options_before.c_str(), 1)
                                     : unsetenv("ASAN_OPTIONS"),
            0);
        ASSERT_TRUE(stormed.started());
        const termios as_it_was = reach_the_pause(stormed, accepted, accepted_answer);
        ASSERT_TRUE(Terminal::soon([&] { return stormed.waits_to_read(); }));

        std::atomic<bool> storming{true};
        std::vector<std::thread> senders(3);
        for (std::thread& sender : senders)
            sender = std::thread([&] {
                while (storming)
                    stormed.send(SIGCONT);
            });
        stormed.type("x");
        const auto end = std::chrono::steady_clock::now() + storm_length;
        while (std::chrono::steady_clock::now() < end && stormed.still_running())
            std::this_thread::sleep_for(1ms);
        storming = false;
        for (std::thread& sender : senders)
            sender.join();
        EXPECT_TRUE(
            ended_cleanly(stormed, {.settings = as_it_was, .screen = pause_dialogue + "\r\n"}))
            << "in run " << run + 1;
    }
}

// A signal that lands just as a read of the terminal has failed, between
// errno set and looked at: on a terminal left non-blocking the pause must
// still see EAGAIN, and wait for its key. The handlers' calls fail here,
// as the terminal is not the program's controlling one (`setsid`): a
// continue's, or a stop's that the kernel discards.
class SignalInARead : public testing::TestWithParam<PauseSignal> { };

TEST_P(SignalInARead, LeavesThePauseWaitingForItsKey)
{
#ifdef DIGIT_SWAP_SIGNAL_IN_READ
    std::optional<Preloaded> preloaded{std::in_place, DIGIT_SWAP_SIGNAL_IN_READ,
        Preloaded::Variables{
            {"DIGIT_SWAP_SIGNAL_IN_READ", std::to_string(GetParam().signal_number)}}};
    Terminal terminal({.place = Place::own_session});
    preloaded.reset();
    ASSERT_TRUE(terminal.started());
    const termios before = pause_on_a_nonblocking_terminal(terminal);
    EXPECT_TRUE(terminal.still_running()) << "the pause ended without a key";
    terminal.type("x");
    EXPECT_TRUE(ended_cleanly(terminal, {.settings = before, .screen = pause_dialogue + "\r\n"}));
#else
    GTEST_SKIP() << "only a dynamically linked program, run natively, can be given another read";
#endif
}

INSTANTIATE_TEST_SUITE_P(All, SignalInARead,
    testing::Values(PauseSignal{"continue", SIGCONT}, PauseSignal{"terminal_stop", SIGTSTP}),
    by_name);

// A signal in the instant before the pause blocks the signals for its
// first take of the terminal, which drops what was typed ahead, or for its
// last, once the key has been read. A continue, or a stop and a continue,
// there must neither let a byte typed ahead with the answer end the pause,
// nor, after the key, take the terminal again and write the text again.
struct SignalBeforeABlock {
    const char* name;
    int signal_number;
    int block; // the program's first block of signals, or its second
};

class SignalBeforeABlockAtThePause : public testing::TestWithParam<SignalBeforeABlock> { };

TEST_P(SignalBeforeABlockAtThePause, LeavesOnlyAKeyPressedAtThePauseToEndIt)
{
#ifdef DIGIT_SWAP_SIGNAL_BEFORE_BLOCK
    const SignalBeforeABlock& row = GetParam();
    std::optional<Preloaded> preloaded{std::in_place, DIGIT_SWAP_SIGNAL_BEFORE_BLOCK,
        Preloaded::Variables{{"DIGIT_SWAP_SIGNAL_BEFORE_BLOCK",
            std::to_string(row.signal_number) + " " + std::to_string(row.block)}}};
    Terminal terminal;
    preloaded.reset();
    ASSERT_TRUE(terminal.started());
    EXPECT_EQ(terminal.output_once(ending_with(prompt)), prompt);
    const termios before = terminal.settings();
    // What a stop there needs to go on, as from a shell's `fg`.
    const auto continue_a_stop = [&](int block) {
        if (row.block == block && row.signal_number != SIGCONT) {
            ASSERT_TRUE(terminal.stops_in_time());
            terminal.send(SIGCONT);
        }
    };

    terminal.type(accepted + "\rx");
    continue_a_stop(1);
    const std::string screen = terminal.output_once(ending_with(pause_text));
    EXPECT_TRUE(is_one_of(screen,
        screens_with_keys_typed_ahead(
            std::string(prompt) + accepted + "\r\n", "x", with_crlf(accepted_answer), pause_text)));
    std::this_thread::sleep_for(a_moment);
    ASSERT_TRUE(terminal.still_running()) << "the byte typed ahead ended the pause";
    terminal.type("y");
    continue_a_stop(2);
    EXPECT_TRUE(ended_cleanly(
        terminal, {.settings = before, .screen = screen + "\r\n", .left_to_read = ""}));
#else
    GTEST_SKIP() << "only a dynamically linked program, run natively, can be given another "
                    "sigprocmask";
#endif
}

INSTANTIATE_TEST_SUITE_P(All, SignalBeforeABlockAtThePause,
    testing::Values(SignalBeforeABlock{"continue_before_the_first_take", SIGCONT, 1},
        SignalBeforeABlock{"terminal_stop_before_the_first_take", SIGTSTP, 1},
        SignalBeforeABlock{"terminal_stop_after_the_key", SIGTSTP, 2}),
    by_name);

} // namespace
