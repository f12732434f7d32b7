#include "terminal.h"

#include "emulator.h"
#include "program.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// What a job-control shell does for the program: it runs it as its own
// process group, in front on the terminal unless told otherwise, reports
// when it stops and ends as it ended. Without a parent in the session
// outside its group, the program's group would be orphaned, and the kernel
// discards stop signals sent to an orphaned group.
[[noreturn]] void run_as_job(int report, Place place, const std::vector<int>& ignored, int out)
{
    // Whatever the test runner was started with, the program starts with
    // signals at their defaults, and a core dump leaves no file. SIGKILL,
    // SIGSTOP and those the C library keeps for itself refuse, as they may.
    for (int s = 1; s < NSIG; ++s)
        static_cast<void>(std::signal(s, SIG_DFL));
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

    const std::vector<std::string> command = command_to_start({program_under_test()});
    const std::vector<char*> argv = exec_arguments(command);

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
            static_cast<void>(std::signal(s, SIG_IGN)); // a signal the test names exists
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execv(argv[0], argv.data());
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

} // namespace

bool same_settings(const termios& a, const termios& b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag
        && a.c_lflag == b.c_lflag && std::equal(a.c_cc, a.c_cc + NCCS, b.c_cc);
}

struct Terminal::Session {
    int master = -1;
    int slave = -1; // the test's own hold on the terminal
    int report = -1; // the job's pid, then a byte each time it stops
    pid_t shell = -1;
    pid_t program = -1;
    bool ended = false;
    int status = 0;
    termios initial{};
    std::string sent;

    bool reaped()
    {
        if (!ended && waitpid(shell, &status, WNOHANG) == shell)
            ended = true;
        return ended;
    }

    bool ends_in_time()
    {
        return soon([&] { return reaped(); });
    }

    // Reads what the terminal was sent until `done` holds, the program has
    // closed the terminal, or a few seconds have passed.
    template <class Done> void read_output(Done done)
    {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            pollfd p{master, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0)
                continue;
            char buffer[256];
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n <= 0)
                return; // EIO once every other side is closed
            sent.append(buffer, static_cast<std::size_t>(n));
        }
    }

    void release_slave()
    {
        if (slave >= 0)
            close(slave);
        slave = -1;
    }
};

Terminal::Terminal()
    : Terminal(Place::in_front)
{
}

Terminal::Terminal(Place place, const std::vector<int>& ignored, int out)
    : session_(std::make_unique<Session>())
{
    Session& s = *session_;
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return;
    s.shell = forkpty(&s.master, nullptr, nullptr, nullptr);
    if (s.shell == 0)
        run_as_job(report[1], place, ignored, out);
    close(report[1]);
    s.report = report[0];
    if (s.shell < 0)
        return;
    // Before the program can have changed anything.
    s.initial = settings();
    // The test's own hold on the terminal keeps what is typed there after
    // the program has ended.
    s.slave = open(ptsname(s.master), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (read(s.report, &s.program, sizeof s.program) != sizeof s.program)
        s.program = -1;
}

Terminal::~Terminal()
{
    Session& s = *session_;
    if (s.shell > 0 && !s.ended) {
        if (s.program > 0)
            kill(s.program, SIGKILL);
        kill(s.shell, SIGKILL);
        waitpid(s.shell, nullptr, 0);
    }
    for (const int fd : {s.master, s.report, s.slave})
        if (fd >= 0)
            close(fd);
}

std::string Terminal::missing() { return ""; }

bool Terminal::started() const { return session_->program > 0 && session_->slave >= 0; }

void Terminal::type(const std::string& keys)
{
    // A few keys always fit the terminal's input queue.
    if (write(session_->master, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
        session_->sent += "\n(the keys could not be typed)\n";
}

std::string Terminal::output_once(const std::function<bool(const std::string&)>& shows)
{
    session_->read_output([&] { return shows(session_->sent); });
    return session_->sent;
}

std::string Terminal::output_at_end()
{
    session_->release_slave();
    session_->read_output([] { return false; });
    return session_->sent;
}

bool Terminal::still_running() { return !session_->reaped(); }

int Terminal::exit_status()
{
    Session& s = *session_;
    return s.ends_in_time() && WIFEXITED(s.status) ? WEXITSTATUS(s.status) : -1;
}

void Terminal::send(int signal_number) const { kill(session_->program, signal_number); }

int Terminal::ending_signal()
{
    Session& s = *session_;
    return s.ends_in_time() && WIFSIGNALED(s.status) ? WTERMSIG(s.status) : 0;
}

bool Terminal::stops_in_time() const
{
    pollfd p{session_->report, POLLIN, 0};
    char stopped = 0;
    return poll(&p, 1, 5000) == 1 && read(session_->report, &stopped, 1) == 1 && stopped == 'S';
}

termios Terminal::settings() const
{
    termios t{};
    tcgetattr(session_->master, &t);
    return t;
}

void Terminal::set_settings(const termios& settings) const
{
    tcsetattr(session_->master, TCSANOW, &settings);
}

const termios& Terminal::initial_settings() const { return session_->initial; }

bool Terminal::echoes() const { return (settings().c_lflag & ECHO) != 0; }

std::string Terminal::left_to_read()
{
    const int slave = session_->slave;
    // Out of canonical mode a line not yet ended can be read too.
    const termios before = settings();
    termios raw = before;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON);
    tcsetattr(slave, TCSANOW, &raw);
    std::string left;
    char buffer[256];
    ssize_t n = 0;
    while ((n = read(slave, buffer, sizeof buffer)) > 0)
        left.append(buffer, static_cast<std::size_t>(n));
    tcsetattr(slave, TCSANOW, &before);
    return left;
}

bool Terminal::hold_output() const
{
    // The kernel moves what was written on in the background, so the queue
    // is full once a moment's wait makes no room.
    const std::string filler(256, '.');
    bool wrote = true;
    for (int round = 0; wrote && round < 100; ++round) {
        wrote = false;
        for (std::size_t size = filler.size(); size > 0; size /= 2)
            while (write(session_->slave, filler.data(), size) > 0)
                wrote = true;
        std::this_thread::sleep_for(20ms);
    }
    return !wrote;
}
