// The terminal put back as it was, whatever ends or stops the pause and
// whoever is in front on it: signals from outside, stops, a broken pipe, a
// hangup, unusual settings, a non-blocking terminal, and job control by a
// stand-in shell that takes the terminal back and changes its settings.
// The screen is compared as sent, byte for byte.

#include "dialogues.h"
#include "emulator.h"
#include "fd.h"
#include "stty.h"
#include "terminal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// The screen once `typed` has been answered and the pause shows its text.
std::string pause_screen(const std::string& typed, std::string_view answer)
{
    return std::string(prompt) + typed + "\r\n" + with_crlf(answer) + std::string(pause_text);
}

auto ending_with(std::string_view end)
{
    return [end](const std::string& sent) { return ends_with(sent, end); };
}

// Types `typed` at the prompt, waits for the pause, and returns the settings
// the terminal had before.
termios pause(Terminal& terminal, const std::string& typed, std::string_view answer)
{
    EXPECT_EQ(terminal.output_once(ending_with(prompt)), prompt);
    const termios before = terminal.settings();
    terminal.type(typed + "\r");
    EXPECT_EQ(terminal.output_once(ending_with(pause_text)), pause_screen(typed, answer));
    EXPECT_FALSE(terminal.echoes());
    return before;
}

// Whether the terminal has the pause's single-key mode.
bool in_single_key_mode(const termios& t)
{
    return (t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN)) == 0 && (t.c_iflag & IXON) == 0
        && t.c_cc[VMIN] == 1;
}

// A signal from outside while the pause holds the terminal in single-key
// mode: the terminal is put back before the signal takes effect.

const std::string accepted = "12345";
const std::string_view accepted_answer = " New Number=14325\n";
const std::string pause_dialogue = pause_screen(accepted, accepted_answer);

struct PauseSignal {
    std::string name;
    int signal_number;
};

void PrintTo(const PauseSignal& signal, std::ostream* out) { *out << signal.name; }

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

class SignalAtThePause : public testing::TestWithParam<PauseSignal> { };

TEST_P(SignalAtThePause, RestoresTheTerminalThenEndsByThatSignal)
{
    if (const std::string why = kept_by_emulator(GetParam().signal_number); !why.empty())
        GTEST_SKIP() << why;
    Terminal terminal;
    ASSERT_TRUE(terminal.started());
    const termios before = pause(terminal, accepted, accepted_answer);

    terminal.send(GetParam().signal_number);
    EXPECT_EQ(terminal.ending_signal(), GetParam().signal_number);
    EXPECT_TRUE(same_settings(terminal.settings(), before));
    EXPECT_EQ(terminal.output_at_end(), pause_dialogue);
}

INSTANTIATE_TEST_SUITE_P(All, SignalAtThePause, testing::ValuesIn(ending_signals()), by_name);

TEST(SignalAtThePause, LeavesAnIgnoredSignalIgnored)
{
    Terminal terminal({.ignored = {SIGHUP}});
    ASSERT_TRUE(terminal.started());
    const termios before = pause(terminal, accepted, accepted_answer);

    terminal.send(SIGHUP);
    std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(terminal.still_running()) << "an ignored SIGHUP ended the pause";
    terminal.type("x");
    EXPECT_EQ(terminal.exit_status(), 0);
    EXPECT_TRUE(same_settings(terminal.settings(), before));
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
    const termios before = pause(terminal, accepted, accepted_answer);

    terminal.send(SIGRTMIN);
    EXPECT_EQ(terminal.ending_signal(), SIGRTMIN);
    EXPECT_TRUE(same_settings(terminal.settings(), before));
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
        before = pause(terminal, accepted, accepted_answer);
    }

    const auto end = std::chrono::steady_clock::now() + 2s;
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
    EXPECT_EQ(terminal.output_once(ending_with(pause_text)), pause_dialogue);
    EXPECT_TRUE(Terminal::soon([&] { return in_single_key_mode(terminal.settings()); }));
    terminal.type("x");
    EXPECT_EQ(terminal.exit_status(), 0);
    EXPECT_TRUE(same_settings(terminal.settings(), before));
    EXPECT_EQ(terminal.output_at_end(), pause_dialogue + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(All, StormAtThePause,
    testing::Values(Storm{"terminal_stops", SIGTSTP}, Storm{"background_writes", SIGTTOU},
        Storm{"terminal_stops_from_the_answer", SIGTSTP, true}),
    by_name);

// SIGCONT every 50 ms, as from a job-control loop: the moment the pause
// gives the escape key to come whole must not start over at each.
TEST(ContinuedAgainAndAgain, EscapeKeyStillEndsThePause)
{
    Terminal terminal;
    ASSERT_TRUE(terminal.started());
    const termios before = pause(terminal, accepted, accepted_answer);
    ASSERT_TRUE(Terminal::soon([&] { return terminal.waits_to_read(); }));

    terminal.type("\x1b");
    const auto typed = std::chrono::steady_clock::now();
    while (terminal.still_running() && std::chrono::steady_clock::now() - typed < 2s) {
        terminal.send(SIGCONT);
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - typed, 800ms)
        << "the pause took too long to end after the key";
    EXPECT_EQ(terminal.exit_status(), 0);
    EXPECT_TRUE(same_settings(terminal.settings(), before));
    EXPECT_EQ(terminal.left_to_read(), "");
}

class StopAtThePause : public testing::TestWithParam<PauseSignal> { };

TEST_P(StopAtThePause, StopsWithTheTerminalRestoredAndWaitsAgainOnContinue)
{
    Terminal terminal;
    ASSERT_TRUE(terminal.started());
    const termios before = pause(terminal, accepted, accepted_answer);

    // Twice: the first stop must leave the pause ready for the next.
    for (int stop = 1; stop <= 2; ++stop) {
        terminal.send(GetParam().signal_number);
        ASSERT_TRUE(terminal.stops_in_time()) << "stop " << stop;
        EXPECT_TRUE(same_settings(terminal.settings(), before)) << "stop " << stop;

        terminal.send(SIGCONT);
        EXPECT_TRUE(Terminal::soon([&] { return !terminal.echoes(); }))
            << "the pause continued after stop " << stop << " did not take the terminal again";
    }
    EXPECT_TRUE(terminal.still_running());
    terminal.type("x");
    EXPECT_EQ(terminal.output_at_end(), pause_dialogue + "\r\n");
    EXPECT_EQ(terminal.exit_status(), 0);
    EXPECT_TRUE(same_settings(terminal.settings(), before));
}

INSTANTIATE_TEST_SUITE_P(All, StopAtThePause,
    testing::Values(PauseSignal{"terminal_stop", SIGTSTP}, PauseSignal{"background_read", SIGTTIN},
        PauseSignal{"background_write", SIGTTOU}),
    by_name);

// The key has been read and the terminal put back, but the last line break
// waits for a slow terminal: a stop and a continue then must not take the
// terminal again.
TEST(StopAtThePause, AfterTheKeyLeavesTheTerminalAsItWas)
{
    Terminal terminal;
    ASSERT_TRUE(terminal.started());
    const termios before = pause(terminal, accepted, accepted_answer);
    ASSERT_TRUE(terminal.hold_output()) << "the terminal's output queue never filled";
    terminal.type("x");
    ASSERT_TRUE(Terminal::soon([&] { return same_settings(terminal.settings(), before); }));

    terminal.send(SIGTSTP);
    ASSERT_TRUE(terminal.stops_in_time());
    terminal.send(SIGCONT);
    const std::string screen = terminal.output_at_end();
    EXPECT_EQ(screen.substr(screen.size() - 2), "\r\n");
    EXPECT_EQ(terminal.exit_status(), 0);
    EXPECT_TRUE(same_settings(terminal.settings(), before));
}

// How many bytes a pipe holds: as many as a new one takes before a write
// to it would block.
std::size_t pipe_capacity()
{
    int ends[2] = {-1, -1};
    if (pipe(ends) != 0)
        return 0;
    const Fd reader(ends[0]);
    const Fd writer(ends[1]);
    std::size_t held = 0;
    if (fcntl(writer.get(), F_SETFL, O_NONBLOCK) == 0) {
        const std::string filler(4096, '.');
        for (std::size_t size = filler.size(); size > 0; size /= 2) {
            ssize_t n = 0;
            while ((n = write(writer.get(), filler.data(), size)) > 0)
                held += static_cast<std::size_t>(n);
        }
    }
    return held;
}

// The program's standard output a pipe that the test reads, and its input
// still the terminal, as `digit_swap | less` has it.
class PipedOutput {
public:
    PipedOutput()
    {
        int ends[2] = {-1, -1};
        EXPECT_EQ(pipe(ends), 0);
        reader_.reset(ends[0]);
        writer_.reset(ends[1]);
        for (const int end : ends)
            EXPECT_EQ(fcntl(end, F_SETFD, FD_CLOEXEC), 0);
    }

    // For the program to write to: the test's own copy is closed once the
    // program has started, so that the pipe breaks when the reader goes.
    int writer() const { return writer_.get(); }
    void close_writer() { writer_.reset(); }
    void close_reader() { reader_.reset(); }

    // Exactly `size` bytes, or what came of them within a few seconds.
    std::string read(std::size_t size) const
    {
        std::string got;
        char buffer[4096];
        pollfd p{reader_.get(), POLLIN, 0};
        while (got.size() < size && poll(&p, 1, 5000) == 1) {
            const ssize_t n
                = ::read(reader_.get(), buffer, std::min(sizeof buffer, size - got.size()));
            if (n <= 0)
                break;
            got.append(buffer, static_cast<std::size_t>(n));
        }
        return got;
    }

    // Fills the pipe but for `room` bytes, so that a longer write blocks.
    std::size_t fill_but(std::size_t room) const
    {
        const std::size_t capacity = pipe_capacity();
        if (capacity == 0 || capacity < room)
            return 0;
        const std::string filler(capacity - room, '.');
        return write(writer_.get(), filler.data(), filler.size())
                == static_cast<ssize_t>(filler.size())
            ? filler.size()
            : 0;
    }

private:
    Fd reader_;
    Fd writer_;
};

// A stop at the pause, with the key, or the rest of it, typed while the
// program is stopped: once it is continued, that is its key press.
struct KeyAroundAStop {
    const char* name;
    std::string before_stop;
    std::string while_stopped;
};

class KeyAroundAStopAtThePause : public testing::TestWithParam<KeyAroundAStop> { };

TEST_P(KeyAroundAStopAtThePause, IsTakenWholeOnceContinued)
{
    const KeyAroundAStop& key = GetParam();
    Terminal terminal;
    ASSERT_TRUE(terminal.started());
    const termios before = pause(terminal, accepted, accepted_answer);
    ASSERT_TRUE(Terminal::soon([&] { return terminal.waits_to_read(); }));
    if (!key.before_stop.empty()) {
        if (under_emulator())
            GTEST_SKIP() << "under the emulator the test cannot tell that the program waits for "
                            "the rest of the key, so its stop cannot be timed to come then";
        if (const std::string why = Terminal::cannot_tell_waits(); !why.empty())
            GTEST_SKIP() << why
                         << ", so the stop cannot be timed to come while the program "
                            "waits for the rest of the key";
        terminal.type(key.before_stop);
        // The pause waits only a moment for the rest: the stop must come in it.
        const auto deadline = std::chrono::steady_clock::now() + 2s;
        bool waits_for_the_rest = false;
        while (!(waits_for_the_rest = terminal.waits_to_poll())
            && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        ASSERT_TRUE(waits_for_the_rest) << "the pause did not wait for the rest of the key";
    }

    terminal.send(SIGTSTP);
    ASSERT_TRUE(terminal.stops_in_time());
    terminal.type(key.while_stopped);
    // Echoed, as the terminal is put back: the terminal has taken it.
    ASSERT_EQ(
        terminal.output_once(ending_with(key.while_stopped)), pause_dialogue + key.while_stopped);
    terminal.send(SIGCONT);
    EXPECT_EQ(terminal.exit_status(), 0);
    EXPECT_TRUE(same_settings(terminal.settings(), before));
    EXPECT_EQ(terminal.left_to_read(), "") << "part of the key was left for the next program";
    EXPECT_EQ(terminal.output_at_end(), pause_dialogue + key.while_stopped + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(All, KeyAroundAStopAtThePause,
    testing::Values(KeyAroundAStop{"between_two_parts_of_a_key", "\x1b[", "A"},
        KeyAroundAStop{"whole_key_while_stopped", "", "x"}),
    by_name);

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
    EXPECT_TRUE(same_settings(terminal.settings(), before));
}

// A stop while the pause text waits for room in a full pipe, then a
// continue in the back and one in front: the write goes on where it was,
// and the text arrives whole.
TEST(StopAtThePause, WhileThePauseTextIsBlockedGoesOnWritingIt)
{
    PipedOutput out;
    Terminal terminal({.out = out.writer()});
    ASSERT_TRUE(terminal.started());
    ASSERT_EQ(out.read(prompt.size()), prompt);
    const std::size_t filled = out.fill_but(accepted_answer.size());
    ASSERT_GT(filled, 0U);
    out.close_writer();
    const termios before = terminal.settings();
    terminal.type(accepted + "\r");
    ASSERT_TRUE(Terminal::soon([&] { return terminal.waits_to_write(); }));

    terminal.send(SIGTSTP);
    ASSERT_TRUE(terminal.stops_in_time());
    EXPECT_TRUE(same_settings(terminal.settings(), before));
    // Continued in the back first (`bg`): the write goes on there, and the
    // terminal stays the shell's.
    ASSERT_TRUE(terminal.take_back());
    terminal.send(SIGCONT);
    ASSERT_TRUE(Terminal::soon([&] { return terminal.waits_to_write(); }));
    std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(same_settings(terminal.settings(), before))
        << "continued in the back, the pause took the terminal";
    ASSERT_TRUE(terminal.give_to_program());
    terminal.send(SIGCONT);
    ASSERT_TRUE(Terminal::soon([&] { return !terminal.echoes(); }));
    EXPECT_EQ(out.read(filled).size(), filled);
    EXPECT_EQ(out.read(accepted_answer.size() + pause_text.size()),
        std::string(accepted_answer) + std::string(pause_text));

    ASSERT_TRUE(Terminal::soon([&] { return terminal.waits_to_read(); }));
    terminal.type("x");
    EXPECT_EQ(out.read(1), "\n");
    EXPECT_EQ(terminal.exit_status(), 0);
    EXPECT_TRUE(same_settings(terminal.settings(), before));
}

// SIGPIPE ignored, and the reader gone once the pause shows its text: the
// last line break cannot be written, and the program says so.
TEST(BrokenPipeAtThePause, IgnoringSigpipeReportsTheFailedLastWrite)
{
    PipedOutput out;
    Terminal terminal({.ignored = {SIGPIPE}, .out = out.writer()});
    ASSERT_TRUE(terminal.started());
    out.close_writer();
    ASSERT_EQ(out.read(prompt.size()), prompt);
    const termios before = terminal.settings();
    terminal.type(accepted + "\r");
    EXPECT_EQ(out.read(accepted_answer.size() + pause_text.size()),
        std::string(accepted_answer) + std::string(pause_text));
    out.close_reader();
    ASSERT_TRUE(Terminal::soon([&] { return terminal.waits_to_read(); }));

    terminal.type("x");
    EXPECT_EQ(terminal.exit_status(), 1);
    EXPECT_TRUE(same_settings(terminal.settings(), before));
    // The terminal, as standard error, has the echoed answer and the reason.
    EXPECT_EQ(terminal.output_at_end(), accepted + "\r\ndigit_swap: write error: Broken pipe\r\n");
}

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
    EXPECT_TRUE(same_settings(terminal.settings(), before));
    EXPECT_EQ(terminal.left_to_read(), "");
}

INSTANTIATE_TEST_SUITE_P(All, UnusualTerminal,
    testing::Values(StartingSettings{"no_echo", Stty::no_echo}, StartingSettings{"raw", Stty::raw},
        StartingSettings{"stop_on_background_output", Stty::stop_on_background_output},
        StartingSettings{"no_signal_keys", Stty::no_signal_keys}),
    by_name);

// The terminal hung up while the pause waits: no key will come, and the
// program ends at once. Its standard error is a pipe, where the test can
// read what it says once the terminal is gone.
struct HangupAtThePause : testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(terminal.started());
        err.close_writer();
        pause(terminal, accepted, accepted_answer);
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
TEST_F(HangupAtThePause, EndsAtOnceTellingWhetherTheLastWriteFailed)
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
    if (refused == ENOSYS && under_emulator())
        GTEST_SKIP() << "the emulator does not pass TIOCVHANGUP on to the kernel";
    ASSERT_EQ(refused, 0) << std::strerror(refused);
    EXPECT_EQ(terminal.exit_status(), 1);
    EXPECT_EQ(said(), write_error);
}

// Another program has left the terminal non-blocking, as the shell and the
// program share it: the pause waits for its key all the same, and leaves
// the terminal non-blocking for the shell.
TEST(NonblockingTerminal, WaitsForTheKeyAndLeavesItNonblocking)
{
    Terminal terminal;
    ASSERT_TRUE(terminal.started());
    EXPECT_EQ(terminal.output_once(ending_with(prompt)), prompt);
    const termios before = terminal.settings();
    // Once the program waits for its line, the line comes whole.
    ASSERT_TRUE(Terminal::soon([&] { return terminal.waits_to_read(); }));
    ASSERT_TRUE(terminal.make_input_nonblocking());
    terminal.type(accepted + "\r");
    EXPECT_EQ(terminal.output_once(ending_with(pause_text)), pause_dialogue);

    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(terminal.still_running()) << "the pause did not wait for a key";
    EXPECT_TRUE(terminal.input_nonblocking()) << "the terminal is no longer non-blocking";
    terminal.type("x");
    EXPECT_EQ(terminal.exit_status(), 0);
    EXPECT_TRUE(same_settings(terminal.settings(), before));
    EXPECT_EQ(terminal.output_at_end(), pause_dialogue + "\r\n");
}

// The same terminal, its output held with Ctrl-S as the answer is
// written: the answer waits until Ctrl-Q lets it out, and none of it is lost.
TEST(NonblockingTerminal, HoldsTheAnswerUntilCtrlQ)
{
    Terminal terminal;
    ASSERT_TRUE(terminal.started());
    EXPECT_EQ(terminal.output_once(ending_with(prompt)), prompt);
    const termios before = terminal.settings();
    ASSERT_TRUE(Terminal::soon([&] { return terminal.waits_to_read(); }));
    ASSERT_TRUE(terminal.make_input_nonblocking());
    terminal.type("\x13" + accepted + "\r");
    ASSERT_TRUE(Terminal::soon([&] { return terminal.waits_to_poll(); }));
    std::this_thread::sleep_for(100ms);

    terminal.type("\x11");
    EXPECT_EQ(terminal.output_once(ending_with(pause_text)), pause_dialogue);
    EXPECT_TRUE(terminal.input_nonblocking()) << "the terminal is no longer non-blocking";
    terminal.type("x");
    EXPECT_EQ(terminal.exit_status(), 0);
    EXPECT_TRUE(same_settings(terminal.settings(), before));
    EXPECT_EQ(terminal.output_at_end(), pause_dialogue + "\r\n");
}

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
    EXPECT_TRUE(same_settings(terminal.settings(), before));
    EXPECT_EQ(terminal.output_at_end(), pause_dialogue + "\r\n");
#else
    GTEST_SKIP() << "only a dynamically linked program, run natively, can be given another poll";
#endif
}

// The terminal put back whoever is in front on it.

// As `setsid digit_swap` from a shell: the terminal is not the program's
// controlling terminal, and no job control applies.
TEST(TerminalOfAnotherSession, WaitsForAKeyAndRestoresTheTerminal)
{
    Terminal terminal({.place = Place::own_session});
    ASSERT_TRUE(terminal.started());
    const termios before = pause(terminal, accepted, accepted_answer);

    terminal.type("x");
    EXPECT_EQ(terminal.exit_status(), 0);
    EXPECT_TRUE(same_settings(terminal.settings(), before));
}

// A background job that ignores the signals that would stop it cannot read
// the terminal at all: it gets no number and no key, and must leave the
// terminal to the job in front as it found it.
TEST(BackgroundJob, IgnoringJobControlLeavesTheTerminalAlone)
{
    Terminal terminal({.place = Place::in_the_back, .ignored = {SIGTTIN, SIGTTOU}});
    ASSERT_TRUE(terminal.started());

    EXPECT_EQ(terminal.exit_status(), 0);
    EXPECT_TRUE(same_settings(terminal.settings(), terminal.initial_settings()));
    EXPECT_EQ(terminal.output_at_end(),
        std::string(prompt) + with_crlf(error_line) + std::string(pause_text) + "\r\n");
}

// The same job with its output held up in a full pipe until the user has
// typed a line for the shell: the pause must leave that line to the shell.
TEST(BackgroundJob, IgnoringJobControlLeavesWhatWasTypedForTheShell)
{
    PipedOutput out;
    const std::size_t filled = out.fill_but(0);
    ASSERT_GT(filled, 0U);
    Terminal terminal(
        {.place = Place::in_the_back, .ignored = {SIGTTIN, SIGTTOU}, .out = out.writer()});
    ASSERT_TRUE(terminal.started());
    out.close_writer();
    ASSERT_TRUE(Terminal::soon([&] { return terminal.waits_to_write(); }));
    terminal.type("ls\r");
    ASSERT_TRUE(Terminal::soon([&] { return terminal.typed_ahead() == 3; }));

    EXPECT_EQ(out.read(filled).size(), filled);
    EXPECT_EQ(out.read(prompt.size() + error_line.size() + pause_text.size() + 1),
        std::string(prompt) + std::string(error_line) + std::string(pause_text) + "\n");
    EXPECT_EQ(terminal.exit_status(), 0);
    EXPECT_EQ(terminal.left_to_read(), "ls\n");
    EXPECT_TRUE(same_settings(terminal.settings(), terminal.initial_settings()));
}

// A stand-in shell does what a job-control shell does while the pause is
// stopped: it takes the terminal back and may put settings of its own on
// it, then continues the program in the back (`bg`) or in front (`fg`).
// The pause must never write over the settings of the job in front, and,
// continued in front, takes single-key mode again from whatever settings
// it finds, which are then the ones it puts back.

enum class AtTheShell {
    nothing, // the shell leaves the terminal to the program
    resets, // takes it back with the settings it had before the program, as bash does
    edits_a_line, // takes it back for its own line editing: no echo, a key at a time
    changes_settings, // takes it back, and the user runs `stty erase ^H -ixon tostop`
    turns_off_flow_control, // takes it back, and the user runs `stty -ixon`
    // Takes it back, and the user runs digit_swap again, up to its pause.
    // The terminal then has another pause's single-key settings: here a
    // copy of this pause's own, mark and all, so that only what this pause
    // still holds tells them apart.
    pauses_again,
    pauses_again_after_stty_intr, // the same, run after `stty intr ^X`
    leaves_input_nonblocking, // takes it back, and a program run there sets O_NONBLOCK
    // Takes it back with its own settings, and puts the job's own back at
    // `fg`, as ksh93 and fish do.
    keeps_the_jobs_settings,
};

struct JobControl {
    const char* name;
    int stop_signal;
    AtTheShell shell;
    bool first_in_the_back = false; // `bg` before the `fg`
};

// The terminal's settings before the program, and those the pause put on it.
struct SettingsSoFar {
    termios before;
    termios pauses;
};

// The settings the shell puts on the terminal, if any.
std::optional<termios> settings_at_the_shell(AtTheShell shell, const SettingsSoFar& so_far)
{
    std::optional<termios> settings = so_far.before;
    switch (shell) {
    case AtTheShell::nothing:
    case AtTheShell::leaves_input_nonblocking:
        return std::nullopt;
    case AtTheShell::resets:
    case AtTheShell::keeps_the_jobs_settings:
        break;
    case AtTheShell::edits_a_line:
        settings->c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        settings->c_cc[VMIN] = 1;
        settings->c_cc[VTIME] = 0;
        break;
    case AtTheShell::changes_settings:
        settings->c_cc[VERASE] = '\b';
        settings->c_iflag &= ~static_cast<tcflag_t>(IXON);
        settings->c_lflag |= TOSTOP;
        break;
    case AtTheShell::turns_off_flow_control:
        settings->c_iflag &= ~static_cast<tcflag_t>(IXON);
        break;
    case AtTheShell::pauses_again:
        settings = so_far.pauses;
        break;
    case AtTheShell::pauses_again_after_stty_intr:
        settings = so_far.pauses;
        settings->c_cc[VINTR] = '\x18';
        break;
    }
    return settings;
}

class JobControlAtThePause : public testing::TestWithParam<JobControl> { };

TEST_P(JobControlAtThePause, TakesTheTerminalAgainOnlyInFrontAndFromWhatItFinds)
{
    const JobControl& job = GetParam();
    Terminal terminal;
    ASSERT_TRUE(terminal.started());
    const termios before = pause(terminal, accepted, accepted_answer);
    const termios pauses = terminal.settings();

    terminal.send(job.stop_signal);
    ASSERT_TRUE(terminal.stops_in_time());
    const auto shells = settings_at_the_shell(job.shell, {before, pauses});
    if (job.shell != AtTheShell::nothing) {
        ASSERT_TRUE(terminal.take_back());
    }
    if (shells)
        terminal.set_settings(*shells);
    if (job.shell == AtTheShell::leaves_input_nonblocking) {
        ASSERT_TRUE(terminal.make_input_nonblocking());
    }
    // What the pause must put back in the end: what it finds when continued.
    const termios as_it_was = shells.value_or(before);

    if (job.first_in_the_back) {
        const termios in_front = terminal.settings();
        terminal.send(SIGCONT);
        ASSERT_TRUE(terminal.stops_in_time()) << "continued in the back, it did not stop to read";
        EXPECT_TRUE(same_settings(terminal.settings(), in_front))
            << "the pause changed the settings of the job in front";
        ASSERT_TRUE(terminal.give_to_program());
    } else if (job.shell != AtTheShell::nothing) {
        ASSERT_TRUE(terminal.give_to_program());
    }
    if (job.shell == AtTheShell::keeps_the_jobs_settings)
        terminal.set_settings(pauses);
    terminal.send(SIGCONT);
    EXPECT_TRUE(Terminal::soon([&] { return in_single_key_mode(terminal.settings()); }))
        << "the continued pause did not take single-key mode again";
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(terminal.still_running()) << "the continued pause did not wait for its key";
    if (job.shell == AtTheShell::leaves_input_nonblocking) {
        EXPECT_TRUE(terminal.input_nonblocking()) << "the terminal is no longer non-blocking";
    }

    terminal.type("x");
    EXPECT_EQ(terminal.exit_status(), 0);
    EXPECT_TRUE(same_settings(terminal.settings(), as_it_was));
    EXPECT_EQ(terminal.left_to_read(), "");
    EXPECT_EQ(terminal.output_at_end(), pause_dialogue + "\r\n");
}

const JobControl job_control[] = {
    {"stop_signal_left_alone", SIGSTOP, AtTheShell::nothing},
    {"stop_signal_and_a_shell_that_resets", SIGSTOP, AtTheShell::resets},
    {"stop_signal_and_settings_changed", SIGSTOP, AtTheShell::changes_settings},
    // Under the usual settings, only the local flags then tell the shell's
    // settings from the pause's own.
    {"stop_signal_and_flow_control_turned_off", SIGSTOP, AtTheShell::turns_off_flow_control},
    {"stop_signal_then_the_back_under_line_editing", SIGSTOP, AtTheShell::edits_a_line, true},
    {"terminal_stop_and_settings_changed", SIGTSTP, AtTheShell::changes_settings},
    {"terminal_stop_then_the_back_under_line_editing", SIGTSTP, AtTheShell::edits_a_line, true},
    // Another pause in front. One stopped by SIGSTOP still holds the
    // terminal, and tells the settings apart by the interrupt key alone; one
    // that put the terminal back for its stop has nothing left to put back.
    // A second pause run for real, with a mark of its own, is
    // AnotherJobInFront.APauseContinuedBehindAnotherLeavesItAlone.
    {"terminal_stop_then_the_back_under_another_pause", SIGTSTP, AtTheShell::pauses_again, true},
    {"stop_signal_then_the_back_under_another_pause_with_other_keys", SIGSTOP,
        AtTheShell::pauses_again_after_stty_intr, true},
    {"terminal_stop_and_input_left_nonblocking", SIGTSTP, AtTheShell::leaves_input_nonblocking},
    {"stop_signal_then_the_back_under_a_shell_that_keeps_the_jobs_settings", SIGSTOP,
        AtTheShell::keeps_the_jobs_settings, true},
};

INSTANTIATE_TEST_SUITE_P(All, JobControlAtThePause, testing::ValuesIn(job_control), by_name);

// The shell takes the terminal back while the pause waits in its read,
// and leaves the settings as they are: what comes then must put the
// terminal back from the background without stopping the program.
struct FromTheBack {
    const char* name;
    const char* key; // read from the back by the read already waiting
    int signal_number = 0; // or a signal that ends the program
};

class AnotherJobInFront : public testing::TestWithParam<FromTheBack> { };

TEST_P(AnotherJobInFront, TerminalIsPutBackWithoutAStop)
{
    const FromTheBack& row = GetParam();
    Terminal terminal;
    ASSERT_TRUE(terminal.started());
    const termios before = pause(terminal, accepted, accepted_answer);
    ASSERT_TRUE(Terminal::soon([&] { return terminal.waits_to_read(); }));
    ASSERT_TRUE(terminal.take_back());

    if (row.signal_number == 0) {
        terminal.type(row.key);
        EXPECT_EQ(terminal.exit_status(), 0);
    } else {
        terminal.send(row.signal_number);
        EXPECT_EQ(terminal.ending_signal(), row.signal_number);
    }
    EXPECT_TRUE(same_settings(terminal.settings(), before));
}

INSTANTIATE_TEST_SUITE_P(All, AnotherJobInFront,
    testing::Values(FromTheBack{"key", "x"}, FromTheBack{"terminate", "", SIGTERM}), by_name);

// `kill -STOP` at the pause, `digit_swap` again at the shell, and at the
// second pause `kill -CONT` to the first, which goes on in the back. The
// two pauses' single-key settings are the same but for whose they are:
// the first must leave the second's alone, and once the second has ended
// and the first is in front again, put back the shell's.
TEST(AnotherJobInFront, APauseContinuedBehindAnotherLeavesItAlone)
{
    Terminal terminal;
    ASSERT_TRUE(terminal.started());
    const termios before = pause(terminal, accepted, accepted_answer);
    terminal.send(SIGSTOP);
    ASSERT_TRUE(terminal.stops_in_time());
    ASSERT_TRUE(terminal.take_back());
    terminal.set_settings(before);

    ASSERT_TRUE(terminal.start_another());
    EXPECT_EQ(terminal.output_once(ending_with(prompt)), pause_dialogue + std::string(prompt));
    terminal.type(accepted + "\r");
    EXPECT_EQ(terminal.output_once(ending_with(pause_text)), pause_dialogue + pause_dialogue);
    ASSERT_TRUE(Terminal::soon([&] { return in_single_key_mode(terminal.settings()); }));
    const termios second_pause = terminal.settings();
    terminal.send(SIGCONT);
    ASSERT_TRUE(terminal.stops_in_time()) << "continued in the back, it did not stop to read";
    EXPECT_TRUE(same_settings(terminal.settings(), second_pause))
        << "the first pause wrote over the second's settings";

    terminal.type("x");
    EXPECT_TRUE(ends_with(terminal.output_once(ending_with("\r\n")), "\r\n"));
    EXPECT_TRUE(Terminal::soon([&] { return same_settings(terminal.settings(), before); }))
        << "the second pause did not put the terminal back";
    ASSERT_TRUE(terminal.give_to_program());
    terminal.send(SIGCONT);
    EXPECT_TRUE(Terminal::soon([&] { return in_single_key_mode(terminal.settings()); }));
    terminal.type("x");
    EXPECT_EQ(terminal.exit_status(), 0);
    EXPECT_TRUE(same_settings(terminal.settings(), before));
    EXPECT_EQ(terminal.output_at_end(), pause_dialogue + pause_dialogue + "\r\n\r\n");
}

// The kernel discards a stop signal for a process group that no shell
// controls, such as that of `setsid digit_swap`: the pause, having put the
// terminal back for the stop, takes it again at once.
TEST(TerminalOfAnotherSession, TakesTheTerminalAgainWhenAStopIsDiscarded)
{
    Terminal terminal({.place = Place::own_session});
    ASSERT_TRUE(terminal.started());
    const termios before = pause(terminal, accepted, accepted_answer);

    terminal.send(SIGTSTP);
    std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(in_single_key_mode(terminal.settings()));
    EXPECT_TRUE(terminal.still_running());
    terminal.type("x");
    EXPECT_EQ(terminal.exit_status(), 0);
    EXPECT_TRUE(same_settings(terminal.settings(), before));
}

} // namespace
