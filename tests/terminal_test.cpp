// The terminal put back as it was, whatever ends or stops the pause and
// whoever is in front on it: signals from outside, a stop after the key, a
// broken pipe, and job control. The screen is compared as sent, byte for
// byte.

#include "dialogues.h"
#include "emulator.h"
#include "terminal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <string_view>
#include <thread>

#include <fcntl.h>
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

// A signal from outside while the pause holds the terminal in single-key
// mode: the terminal is put back before the signal takes effect.

const std::string accepted = "12345";
const std::string_view accepted_answer = " New Number=14325\n";
const std::string pause_dialogue = pause_screen(accepted, accepted_answer);

struct PauseSignal {
    const char* name;
    int signal_number;
};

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

INSTANTIATE_TEST_SUITE_P(All, SignalAtThePause,
    testing::Values(PauseSignal{"hangup", SIGHUP}, PauseSignal{"interrupt", SIGINT},
        PauseSignal{"quit", SIGQUIT}, PauseSignal{"terminate", SIGTERM},
        PauseSignal{"broken_pipe", SIGPIPE}, PauseSignal{"alarm", SIGALRM},
        PauseSignal{"user", SIGUSR1}, PauseSignal{"profiling_timer", SIGPROF},
        PauseSignal{"file_size_limit", SIGXFSZ}, PauseSignal{"realtime", SIGRTMIN}),
    by_name);

TEST(SignalAtThePause, LeavesAnIgnoredSignalIgnored)
{
    Terminal terminal(Place::in_front, {SIGHUP});
    ASSERT_TRUE(terminal.started());
    const termios before = pause(terminal, accepted, accepted_answer);

    terminal.send(SIGHUP);
    std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(terminal.still_running()) << "an ignored SIGHUP ended the pause";
    terminal.type("x");
    EXPECT_EQ(terminal.exit_status(), 0);
    EXPECT_TRUE(same_settings(terminal.settings(), before));
}

class StopAtThePause : public testing::TestWithParam<PauseSignal> { };

TEST_P(StopAtThePause, StopsWithTheTerminalRestoredAndWaitsAgainOnContinue)
{
    Terminal terminal;
    ASSERT_TRUE(terminal.started());
    const termios before = pause(terminal, accepted, accepted_answer);

    terminal.send(GetParam().signal_number);
    ASSERT_TRUE(terminal.stops_in_time());
    EXPECT_TRUE(same_settings(terminal.settings(), before));

    terminal.send(SIGCONT);
    EXPECT_TRUE(Terminal::soon([&] { return !terminal.echoes(); }))
        << "the continued pause did not take the terminal again";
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

// `digit_swap | head -n 1` at a terminal, where head is gone by the time
// the pause shows its text.
TEST(BrokenPipeAtThePause, RestoresTheTerminalThenEndsBySigpipe)
{
    int out[2];
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
    Terminal terminal(Place::in_front, {}, out[1]);
    ASSERT_TRUE(terminal.started());
    std::string piped(prompt.size(), '\0');
    ASSERT_EQ(read(out[0], piped.data(), piped.size()), static_cast<ssize_t>(piped.size()));
    ASSERT_EQ(piped, prompt);

    // Room for the answer line and no more, so that the pause text blocks.
    const int capacity = fcntl(out[0], F_GETPIPE_SZ);
    ASSERT_GT(capacity, 0);
    const std::string filler(static_cast<std::size_t>(capacity) - accepted_answer.size(), '.');
    ASSERT_EQ(write(out[1], filler.data(), filler.size()), static_cast<ssize_t>(filler.size()));
    close(out[1]);
    const termios before = terminal.settings();
    terminal.type(accepted + "\r");
    ASSERT_TRUE(Terminal::soon([&] { return !terminal.echoes(); }));

    close(out[0]);
    EXPECT_EQ(terminal.ending_signal(), SIGPIPE);
    EXPECT_TRUE(same_settings(terminal.settings(), before));
}

// The terminal put back whoever is in front on it.

// As `setsid digit_swap` from a shell: the terminal is not the program's
// controlling terminal, and no job control applies.
TEST(TerminalOfAnotherSession, WaitsForAKeyAndRestoresTheTerminal)
{
    Terminal terminal(Place::own_session);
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
    Terminal terminal(Place::in_the_back, {SIGTTIN, SIGTTOU});
    ASSERT_TRUE(terminal.started());

    EXPECT_EQ(terminal.exit_status(), 0);
    EXPECT_TRUE(same_settings(terminal.settings(), terminal.initial_settings()));
    EXPECT_EQ(terminal.output_at_end(),
        std::string(prompt) + with_crlf(error_line) + std::string(pause_text) + "\r\n");
}

} // namespace
