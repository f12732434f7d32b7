// The program on a pseudo-terminal, with the test as the person at the
// keyboard: the prompt alone on the screen, the answer typed on its line,
// and the pause waiting for one key, whatever ends it.

#include "dialogues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <initializer_list>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

const std::string program = DIGIT_SWAP_PROGRAM;

const std::string pause_text = "Press any key to continue . . . ";

// What a job-control shell does for the program: it runs it as its own
// process group, in front on the terminal, reports when it stops and ends
// as it ended. Without a parent in the session outside its group, the
// program's group would be orphaned, and the kernel discards stop signals
// sent to an orphaned group.
[[noreturn]] void run_as_foreground_job(int report, std::initializer_list<int> ignored)
{
    // Whatever the test runner was started with, the program starts with
    // signals at their defaults, and SIGQUIT leaves no core.
    for (const int s : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGTSTP, SIGTTIN})
        std::signal(s, SIG_DFL);
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    // Blocked SIGTTOU lets the new group take the terminal from the back.
    sigset_t only_ttou;
    sigemptyset(&only_ttou);
    sigaddset(&only_ttou, SIGTTOU);
    sigprocmask(SIG_SETMASK, &only_ttou, nullptr);

    const pid_t job = fork();
    if (job == 0) {
        setpgid(0, 0);
        tcsetpgrp(STDIN_FILENO, getpgrp());
        for (const int s : ignored)
            std::signal(s, SIG_IGN);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    if (write(report, &job, sizeof job) != sizeof job)
        _exit(127);
    int status = 0;
    while (waitpid(job, &status, WUNTRACED) == job && WIFSTOPPED(status))
        if (write(report, "S", 1) != 1)
            _exit(127);
    if (WIFSIGNALED(status))
        kill(getpid(), WTERMSIG(status));
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 127);
}

// The program on a pseudo-terminal, with the test as the person at the
// keyboard.
class Terminal {
public:
    // `ignored`: signals the program is started ignoring, as nohup would.
    explicit Terminal(std::initializer_list<int> ignored = {})
    {
        int report[2];
        if (pipe2(report, O_CLOEXEC) != 0)
            return;
        shell_ = forkpty(&master_, nullptr, nullptr, nullptr);
        if (shell_ == 0) {
            close(report[0]);
            run_as_foreground_job(report[1], ignored);
        }
        close(report[1]);
        report_ = report[0];
        if (shell_ > 0 && read(report_, &program_, sizeof program_) != sizeof program_)
            program_ = -1;
    }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;
    ~Terminal()
    {
        if (shell_ > 0 && !ended_) {
            if (program_ > 0)
                kill(program_, SIGKILL);
            kill(shell_, SIGKILL);
            waitpid(shell_, nullptr, 0);
        }
        if (master_ >= 0)
            close(master_);
        if (report_ >= 0)
            close(report_);
    }

    bool started() const { return program_ > 0; }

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

    void send(int signal_number) const { kill(program_, signal_number); }

    bool still_running() { return !reaped(); }

    // Exit status, or -1 if the program did not exit by itself in time.
    int exit_status() { return ends_in_time() && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1; }

    // The signal that ended the program, or 0 if none did in time.
    int ending_signal() { return ends_in_time() && WIFSIGNALED(status_) ? WTERMSIG(status_) : 0; }

    bool stops_in_time() const
    {
        pollfd p{report_, POLLIN, 0};
        char stopped = 0;
        return poll(&p, 1, 5000) == 1 && read(report_, &stopped, 1) == 1 && stopped == 'S';
    }

    termios settings() const
    {
        termios t{};
        tcgetattr(master_, &t);
        return t;
    }

    bool echoes() const { return (settings().c_lflag & ECHO) != 0; }

    // Whether `done` holds within a few seconds.
    template <class Done> static bool soon(Done done)
    {
        for (int i = 0; i < 500; ++i) {
            if (done())
                return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

private:
    bool ends_in_time()
    {
        return soon([&] { return reaped(); });
    }

    bool reaped()
    {
        if (!ended_ && waitpid(shell_, &status_, WNOHANG) == shell_)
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
    int report_ = -1; // the job's pid, then a byte each time it stops
    pid_t shell_ = -1;
    pid_t program_ = -1;
    bool ended_ = false;
    int status_ = 0;
    std::string screen_;
};

bool same_settings(const termios& a, const termios& b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag
        && a.c_lflag == b.c_lflag && std::equal(a.c_cc, a.c_cc + NCCS, b.c_cc);
}

// The screen once `typed` has been answered and the pause shows its text.
std::string pause_screen(const std::string& typed, std::string_view answer)
{
    return std::string(prompt) + typed + "\r\n" + with_crlf(answer) + pause_text;
}

// Types `typed` at the prompt, waits for the pause, and returns the settings
// the terminal had before.
termios pause(Terminal& terminal, const std::string& typed, std::string_view answer)
{
    EXPECT_EQ(terminal.screen_once_it_shows(std::string(prompt)), prompt);
    const termios before = terminal.settings();
    terminal.type(typed + "\r");
    EXPECT_EQ(terminal.screen_once_it_shows(pause_text), pause_screen(typed, answer));
    EXPECT_FALSE(terminal.echoes());
    return before;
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
    Terminal terminal;
    ASSERT_TRUE(terminal.started());
    const termios before = pause(terminal, s.typed, s.answer);
    std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(terminal.still_running()) << "the pause did not wait for a key";

    terminal.type(s.key);
    EXPECT_EQ(terminal.screen_at_end(), pause_screen(s.typed, s.answer) + "\r\n");
    EXPECT_EQ(terminal.exit_status(), 0);
    EXPECT_TRUE(same_settings(terminal.settings(), before));
}

INSTANTIATE_TEST_SUITE_P(All, TerminalDialogue,
    testing::Values(KeyboardSession{"letter_key", "12345", "x", " New Number=14325\n"},
        // The rest of the answer line is no key press.
        KeyboardSession{"ctrl_c_after_trailing_text", "12345 678", "\x03", " New Number=14325\n"},
        KeyboardSession{"ctrl_d_after_an_error", "abc", "\x04", error_line}),
    by_name);

// A signal from outside while the pause holds the terminal in single-key
// mode: the terminal is put back before the signal takes effect.

const std::string accepted = "12345";
const std::string_view accepted_answer = " New Number=14325\n";
const std::string pause_dialogue = pause_screen(accepted, accepted_answer);

struct EndingSignal {
    const char* name;
    int signal_number;
};

class SignalAtThePause : public testing::TestWithParam<EndingSignal> { };

TEST_P(SignalAtThePause, RestoresTheTerminalThenEndsByThatSignal)
{
    Terminal terminal;
    ASSERT_TRUE(terminal.started());
    const termios before = pause(terminal, accepted, accepted_answer);

    terminal.send(GetParam().signal_number);
    EXPECT_EQ(terminal.ending_signal(), GetParam().signal_number);
    EXPECT_TRUE(same_settings(terminal.settings(), before));
    EXPECT_EQ(terminal.screen_at_end(), pause_dialogue);
}

INSTANTIATE_TEST_SUITE_P(All, SignalAtThePause,
    testing::Values(EndingSignal{"hangup", SIGHUP}, EndingSignal{"interrupt", SIGINT},
        EndingSignal{"quit", SIGQUIT}, EndingSignal{"terminate", SIGTERM}),
    by_name);

TEST(SignalAtThePause, LeavesAnIgnoredSignalIgnored)
{
    Terminal terminal({SIGHUP});
    ASSERT_TRUE(terminal.started());
    const termios before = pause(terminal, accepted, accepted_answer);

    terminal.send(SIGHUP);
    std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(terminal.still_running()) << "an ignored SIGHUP ended the pause";
    terminal.type("x");
    EXPECT_EQ(terminal.exit_status(), 0);
    EXPECT_TRUE(same_settings(terminal.settings(), before));
}

TEST(SignalAtThePause, StopsWithTheTerminalRestoredAndWaitsAgainOnContinue)
{
    Terminal terminal;
    ASSERT_TRUE(terminal.started());
    const termios before = pause(terminal, accepted, accepted_answer);

    terminal.send(SIGTSTP);
    ASSERT_TRUE(terminal.stops_in_time());
    EXPECT_TRUE(same_settings(terminal.settings(), before));

    terminal.send(SIGCONT);
    EXPECT_TRUE(Terminal::soon([&] { return !terminal.echoes(); }))
        << "the continued pause did not take the terminal again";
    EXPECT_TRUE(terminal.still_running());
    terminal.type("x");
    EXPECT_EQ(terminal.screen_at_end(), pause_dialogue + "\r\n");
    EXPECT_EQ(terminal.exit_status(), 0);
    EXPECT_TRUE(same_settings(terminal.settings(), before));
}

} // namespace
