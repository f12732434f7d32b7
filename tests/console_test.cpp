// The program as a user meets it: its real standard streams, piped or on a
// terminal, compared byte for byte.

#include "dialogues.h"
#include "run_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

const std::string program = DIGIT_SWAP_PROGRAM;

class PipedDialogue : public testing::TestWithParam<Dialogue> { };

TEST_P(PipedDialogue, AnswersWithExactTextAndStatusZero)
{
    const Dialogue& d = GetParam();
    const Outcome outcome = run_program({.command = {program}, .input = std::string(d.input)});

    ASSERT_FALSE(outcome.timed_out);
    EXPECT_EQ(outcome.out, std::string(prompt) + std::string(d.answer));
    EXPECT_EQ(outcome.err, "");
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.exit_status, 0);
}

INSTANTIATE_TEST_SUITE_P(Native, PipedDialogue, testing::ValuesIn(dialogues), by_name);

// Nobody at a keyboard: the pause must not wait for more input, even while
// the pipe stays open.
TEST(PipedPause, EndsWhileInputIsStillOpen)
{
    const Outcome outcome = run_program(
        {.command = {program}, .input = "12345\n", .keep_input_open = true, .timeout = 5s});

    ASSERT_FALSE(outcome.timed_out) << "the program waited on an open pipe";
    EXPECT_EQ(outcome.out, std::string(prompt) + " New Number=14325\n");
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
    for (const char* input : {"12345\n", "abc\n"}) {
        SCOPED_TRACE(input);
        const Outcome outcome
            = run_program({.command = {program}, .input = input, .out = GetParam().out});

        ASSERT_FALSE(outcome.timed_out);
        EXPECT_EQ(outcome.err, std::string("digit_swap: write error: ") + GetParam().reason + "\n");
        EXPECT_TRUE(outcome.exited);
        EXPECT_EQ(outcome.exit_status, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Native, UnwritableOutput,
    testing::Values(LostOutput{"full_device", Sink::dev_full, "No space left on device"},
        LostOutput{"closed", Sink::closed, "Bad file descriptor"}),
    by_name);

// The program on a pseudo-terminal, with the test as the person at the
// keyboard.
class Terminal {
public:
    Terminal()
    {
        pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
        if (pid_ == 0) {
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;
    ~Terminal()
    {
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0)
            close(master_);
    }

    bool started() const { return pid_ > 0; }

    void type(const std::string& keys) const
    {
        ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }

    // Everything the screen has shown, once it ends with `text` or the wait
    // runs out.
    const std::string& screen_once_it_shows(const std::string& text)
    {
        read_screen([&] {
            return screen_.size() >= text.size()
                && screen_.compare(screen_.size() - text.size(), text.size(), text) == 0;
        });
        return screen_;
    }

    // The whole screen once the program has closed the terminal.
    const std::string& screen_at_end()
    {
        read_screen([] { return false; });
        return screen_;
    }

    bool still_running() { return !reaped(); }

    // Exit status, or -1 if the program did not exit by itself in time.
    int exit_status()
    {
        for (int i = 0; i < 500 && !reaped(); ++i)
            std::this_thread::sleep_for(10ms);
        return ended_ && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
    }

    termios settings() const
    {
        termios t{};
        tcgetattr(master_, &t);
        return t;
    }

private:
    bool reaped()
    {
        if (!ended_ && waitpid(pid_, &status_, WNOHANG) == pid_)
            ended_ = true;
        return ended_;
    }

    template <class Done> void read_screen(Done done)
    {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            pollfd p{master_, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0)
                continue;
            char buffer[256];
            const ssize_t n = read(master_, buffer, sizeof buffer);
            if (n <= 0)
                return; // EIO once the program has closed its side
            screen_.append(buffer, static_cast<std::size_t>(n));
        }
    }

    int master_ = -1;
    pid_t pid_ = -1;
    bool ended_ = false;
    int status_ = 0;
    std::string screen_;
};

bool same_settings(const termios& a, const termios& b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag
        && a.c_lflag == b.c_lflag && std::equal(a.c_cc, a.c_cc + NCCS, b.c_cc);
}

struct KeyboardSession {
    const char* name;
    const char* typed; // the answer line, before Enter
    const char* key; // pressed at the pause
    std::string_view answer; // as written, before the terminal's CR LF
};

class TerminalDialogue : public testing::TestWithParam<KeyboardSession> { };

TEST_P(TerminalDialogue, WaitsForOneUnechoedKeyAndRestoresTheTerminal)
{
    const KeyboardSession& s = GetParam();
    const std::string pause_text = "Press any key to continue . . . ";
    Terminal terminal;
    ASSERT_TRUE(terminal.started());

    EXPECT_EQ(terminal.screen_once_it_shows(std::string(prompt)), prompt);
    const termios before = terminal.settings();

    terminal.type(std::string(s.typed) + "\r");
    const std::string dialogue = std::string(prompt) + s.typed + "\r\n" + with_crlf(s.answer);
    EXPECT_EQ(terminal.screen_once_it_shows(pause_text), dialogue + pause_text);
    std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(terminal.still_running()) << "the pause did not wait for a key";

    terminal.type(s.key);
    EXPECT_EQ(terminal.screen_at_end(), dialogue + pause_text + "\r\n");
    EXPECT_EQ(terminal.exit_status(), 0);
    EXPECT_TRUE(same_settings(terminal.settings(), before));
}

INSTANTIATE_TEST_SUITE_P(Native, TerminalDialogue,
    testing::Values(KeyboardSession{"letter_key", "12345", "x", " New Number=14325\n"},
        // The rest of the answer line is no key press.
        KeyboardSession{"ctrl_c_after_trailing_text", "12345 678", "\x03", " New Number=14325\n"},
        KeyboardSession{"ctrl_d_after_an_error", "abc", "\x04", error_line}),
    by_name);

} // namespace
