// The program on a pseudo-terminal, with the test as the person at the
// keyboard: the prompt alone on the screen, the answer typed on its line,
// and the pause waiting for one key, whatever ends it.

#include "dialogues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

const std::string program = DIGIT_SWAP_PROGRAM;

const std::string pause_text = "Press any key to continue . . . ";

// Where the program runs on the terminal, as a shell could start it.
enum class Place {
    in_front, // a foreground job
    in_the_back, // a background job
    own_session, // a session of its own, for which the terminal is not the controlling one
};

// What a job-control shell does for the program: it runs it as its own
// process group, in front on the terminal unless told otherwise, reports
// when it stops and ends as it ended. Without a parent in the session
// outside its group, the program's group would be orphaned, and the kernel
// discards stop signals sent to an orphaned group.
[[noreturn]] void run_as_job(int report, Place place, const std::vector<int>& ignored, int out)
{
    // Whatever the test runner was started with, the program starts with
    // signals at their defaults, and a core dump leaves no file.
    for (int s = 1; s < NSIG; ++s)
        std::signal(s, SIG_DFL);
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    // Blocked SIGTTOU lets the new group take the terminal from the back.
    sigset_t only_ttou;
    sigemptyset(&only_ttou);
    sigaddset(&only_ttou, SIGTTOU);
    sigprocmask(SIG_SETMASK, &only_ttou, nullptr);
    // Only the terminal, the report and the program's output stay open: a
    // stray copy of a pipe's reading end would keep it from breaking.
    if (out >= 0)
        dup2(out, STDOUT_FILENO);
    dup2(report, 3);
    fcntl(3, F_SETFD, FD_CLOEXEC);
    closefrom(4);

    const pid_t job = fork();
    if (job == 0) {
        if (place == Place::own_session) {
            setsid();
        } else {
            setpgid(0, 0);
            if (place == Place::in_front)
                tcsetpgrp(STDIN_FILENO, getpgrp());
        }
        for (const int s : ignored)
            std::signal(s, SIG_IGN);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    if (write(3, &job, sizeof job) != sizeof job)
        _exit(127);
    int status = 0;
    while (waitpid(job, &status, WUNTRACED) == job && WIFSTOPPED(status))
        if (write(3, "S", 1) != 1)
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
    // `out`: the program's standard output, where it is not the terminal.
    explicit Terminal(
        Place place = Place::in_front, const std::vector<int>& ignored = {}, int out = -1)
    {
        int report[2];
        if (pipe2(report, O_CLOEXEC) != 0)
            return;
        shell_ = forkpty(&master_, nullptr, nullptr, nullptr);
        if (shell_ == 0)
            run_as_job(report[1], place, ignored, out);
        close(report[1]);
        report_ = report[0];
        if (shell_ < 0)
            return;
        // Before the program can have changed anything.
        initial_ = settings();
        // The test's own hold on the terminal keeps what is typed there
        // after the program has ended.
        slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (read(report_, &program_, sizeof program_) != sizeof program_)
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
        for (const int fd : {master_, report_, slave_})
            if (fd >= 0)
                close(fd);
    }

    bool started() const { return program_ > 0 && slave_ >= 0; }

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
        release_slave();
        read_screen([] { return false; });
        return screen_;
    }

    // What was typed and is still there to read once the program has ended.
    std::string left_to_read()
    {
        // Out of canonical mode a line not yet ended can be read too.
        const termios before = settings();
        termios raw = before;
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON);
        tcsetattr(slave_, TCSANOW, &raw);
        std::string left;
        char buffer[256];
        ssize_t n = 0;
        while ((n = read(slave_, buffer, sizeof buffer)) > 0)
            left.append(buffer, static_cast<std::size_t>(n));
        tcsetattr(slave_, TCSANOW, &before);
        return left;
    }

    // Fills the terminal's output queue until a write would block, as a
    // slow terminal would hold the program's next line. The kernel moves
    // what was written on in the background, so the queue is full once a
    // moment's wait makes no room.
    void hold_output() const
    {
        const std::string filler(256, '.');
        bool wrote = true;
        for (int round = 0; wrote && round < 100; ++round) {
            wrote = false;
            for (std::size_t size = filler.size(); size > 0; size /= 2)
                while (write(slave_, filler.data(), size) > 0)
                    wrote = true;
            ASSERT_EQ(errno, EAGAIN);
            std::this_thread::sleep_for(20ms);
        }
        ASSERT_FALSE(wrote) << "the output queue never filled";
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

    const termios& initial_settings() const { return initial_; }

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

    void release_slave()
    {
        if (slave_ >= 0)
            close(slave_);
        slave_ = -1;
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
    int slave_ = -1;
    int report_ = -1; // the job's pid, then a byte each time it stops
    termios initial_{};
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
    const char* rest_of_key = ""; // the key's last bytes, when a slow line parts them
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
    if (*s.rest_of_key != '\0') {
        std::this_thread::sleep_for(30ms);
        terminal.type(s.rest_of_key);
    }
    EXPECT_EQ(terminal.exit_status(), 0);
    EXPECT_TRUE(same_settings(terminal.settings(), before));
    EXPECT_EQ(terminal.left_to_read(), "") << "part of the key was left for the next program";
    EXPECT_EQ(terminal.screen_at_end(), pause_screen(s.typed, s.answer) + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(All, TerminalDialogue,
    testing::Values(KeyboardSession{"letter_key", "12345", "x", " New Number=14325\n"},
        // The rest of the answer line is no key press.
        KeyboardSession{"ctrl_c_after_trailing_text", "12345 678", "\x03", " New Number=14325\n"},
        KeyboardSession{"ctrl_d_after_an_error", "abc", "\x04", error_line},
        // Keys that send several bytes are taken whole.
        KeyboardSession{"arrow_key", "12345", "\x1b[A", " New Number=14325\n"},
        KeyboardSession{"function_key", "12345", "\x1bOP", " New Number=14325\n"},
        KeyboardSession{"key_with_parameters", "12345", "\x1b[15;5~", " New Number=14325\n"},
        KeyboardSession{"two_byte_letter", "12345", "\xc3\xa9", " New Number=14325\n"},
        KeyboardSession{"four_byte_character", "12345", "\xf0\x9f\x98\x80", " New Number=14325\n"},
        KeyboardSession{"escape_key", "12345", "\x1b", " New Number=14325\n"},
        KeyboardSession{"arrow_key_parted", "12345", "\x1b[", " New Number=14325\n", "A"}),
    by_name);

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
    Terminal terminal;
    ASSERT_TRUE(terminal.started());
    const termios before = pause(terminal, accepted, accepted_answer);

    terminal.send(GetParam().signal_number);
    EXPECT_EQ(terminal.ending_signal(), GetParam().signal_number);
    EXPECT_TRUE(same_settings(terminal.settings(), before));
    EXPECT_EQ(terminal.screen_at_end(), pause_dialogue);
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
    EXPECT_EQ(terminal.screen_at_end(), pause_dialogue + "\r\n");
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
    terminal.hold_output();
    terminal.type("x");
    ASSERT_TRUE(Terminal::soon([&] { return same_settings(terminal.settings(), before); }));

    terminal.send(SIGTSTP);
    ASSERT_TRUE(terminal.stops_in_time());
    terminal.send(SIGCONT);
    const std::string& screen = terminal.screen_at_end();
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
    EXPECT_EQ(terminal.screen_at_end(),
        std::string(prompt) + with_crlf(error_line) + pause_text + "\r\n");
}

} // namespace
