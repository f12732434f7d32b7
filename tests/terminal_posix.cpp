#include "terminal.h"

#include "emulator.h"
#include "fd.h"
#include "linux_only.h"
#include "stand_in_shell.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <fstream>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#if DIGIT_SWAP_TEST_LINUX
#include <sys/syscall.h>
#endif

namespace {

using namespace std::chrono_literals;

// Starts a child on a new pseudo-terminal, as forkpty does: the child in a
// session of its own, with the terminal as its controlling terminal and as
// its standard streams. Returns as fork does, with the terminal's master
// side in `master` for the parent.
pid_t fork_on_a_new_terminal(Fd& master)
{
    const std::string slave_name = open_pseudo_terminal(master);
    const pid_t child = slave_name.empty() ? -1 : fork();
    if (child < 0)
        master.reset();
    if (child != 0)
        return child;
    master.reset();
    // Opened after setsid, the terminal could become the session's
    // controlling one by itself, as on Linux; TIOCSCTTY makes it so on every
    // system.
    const int slave = setsid() < 0 ? -1 : open(slave_name.c_str(), O_RDWR | O_NOCTTY);
    if (slave < 0 || ioctl(slave, TIOCSCTTY, 0) != 0)
        _exit(127);
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        if (dup2(slave, fd) < 0)
            _exit(127);
    if (slave > STDERR_FILENO)
        close(slave);
    return 0;
}

#if DIGIT_SWAP_TEST_LINUX
// Linux only: whether process `pid` waits in system call `number` on file
// descriptor `fd`, or with any first argument for nullptr. The descriptor
// comes between the numbers, which are easily swapped. Linux names the
// call a process waits in, with its arguments. Under the emulator it names
// the call that the emulator makes for the program, numbered as this
// machine's kernel numbers it and not as the program's processor does:
// there only the descriptor tells.
bool linux_waits_in(long number, const char* fd, pid_t pid)
{
    std::ifstream call("/proc/" + std::to_string(pid) + "/syscall");
    long waits_in = -1;
    std::string on;
    return call >> waits_in >> on && waits_in >= 0 && (waits_in == number || under_emulator())
        && (fd == nullptr || on == fd);
}
#else
// Where the system does not say where a process waits, the program is
// given a moment to get there.
bool settled()
{
    std::this_thread::sleep_for(a_moment);
    return true;
}
#endif

} // namespace

bool same_settings(const termios& a, const termios& b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag
        && a.c_lflag == b.c_lflag && std::equal(a.c_cc, a.c_cc + NCCS, b.c_cc);
}

struct Terminal::Session {
    Fd master;
    Fd slave; // the test's own hold on the terminal
    Fd report; // the job's pid, then a byte each time it stops
    Fd control; // commands to the shell, and its replies
    pid_t shell = -1;
    pid_t program = -1;
    pid_t another = -1; // the program's second job, if any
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
        const auto deadline = std::chrono::steady_clock::now() + longest_wait;
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            pollfd p{master.get(), POLLIN, 0};
            if (poll(&p, 1, 50) <= 0)
                continue;
            char buffer[256];
            const ssize_t n = read(master.get(), buffer, sizeof buffer);
            if (n <= 0)
                return; // EIO once every other side is closed
            sent.append(buffer, static_cast<std::size_t>(n));
        }
    }

    // What the shell replies to `command`, or -1 if it does not within
    // `wait`. A shell gone raises no SIGPIPE: the test process ignores it.
    int ask(Command command, std::chrono::milliseconds wait = longest_wait) const
    {
        int reply = -1;
        pollfd p{control.get(), POLLIN, 0};
        if (write(control.get(), &command, 1) != 1
            || poll(&p, 1, static_cast<int>(wait.count())) != 1
            || read(control.get(), &reply, sizeof reply) != sizeof reply)
            return -1;
        return reply;
    }
};

Terminal::Terminal(const TerminalStart& start)
    : session_(std::make_unique<Session>())
{
    Session& s = *session_;
    // A shell gone must fail the test, not end it by SIGPIPE.
    static_cast<void>(std::signal(SIGPIPE, SIG_IGN)); // cannot fail for SIGPIPE
    Fd file;
    if (!start.output_file.empty())
        file.reset(open(start.output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    const int out = start.output_file.empty() ? start.out : file.get();
    int report[2] = {-1, -1};
    int control[2] = {-1, -1};
    const bool made = pipe(report) == 0;
    Fd report_read(report[0]);
    Fd report_write(report[1]);
    if (!made || !close_on_exec(report[0]) || !close_on_exec(report[1])
        || socketpair(AF_UNIX, SOCK_STREAM, 0, control) != 0)
        return;
    Fd control_read(control[0]);
    Fd control_write(control[1]);
    if (!close_on_exec(control[0]) || !close_on_exec(control[1]))
        return;
    s.shell = fork_on_a_new_terminal(s.master);
    if (s.shell == 0)
        run_as_job(report[1], control[1], start, out);
    // The shell's ends are its own: with the shell gone, reads here end.
    report_write.reset();
    control_write.reset();
    file.reset();
    s.report = std::move(report_read);
    s.control = std::move(control_read);
    if (s.shell < 0)
        return;
    // Before the program can have changed anything.
    s.initial = settings();
    // The test's own hold on the terminal keeps what is typed there after
    // the program has ended.
    s.slave.reset(open(ptsname(s.master.get()), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (read(s.report.get(), &s.program, sizeof s.program) != sizeof s.program)
        s.program = -1;
}

Terminal::~Terminal()
{
    const Session& s = *session_;
    if (s.another > 0)
        kill(s.another, SIGKILL);
    if (s.shell > 0 && !s.ended) {
        if (s.program > 0)
            kill(s.program, SIGKILL);
        kill(s.shell, SIGKILL);
        waitpid(s.shell, nullptr, 0);
    }
}

std::string Terminal::missing() { return ""; }

bool Terminal::started() const { return session_->program > 0 && session_->slave.get() >= 0; }

void Terminal::type(const std::string& keys)
{
    // A few keys always fit the terminal's input queue.
    if (write(session_->master.get(), keys.data(), keys.size())
        != static_cast<ssize_t>(keys.size()))
        session_->sent += "\n(the keys could not be typed)\n";
}

std::string Terminal::output_once(const std::function<bool(const std::string&)>& shows)
{
    session_->read_output([&] { return shows(session_->sent); });
    return session_->sent;
}

std::string Terminal::output_at_end()
{
    session_->slave.reset();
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

void Terminal::forget_stops() const
{
    pollfd p{session_->report.get(), POLLIN, 0};
    char stops[256];
    while (poll(&p, 1, 0) == 1 && read(session_->report.get(), stops, sizeof stops) > 0)
        continue;
}

bool Terminal::stops_in_time() const
{
    pollfd p{session_->report.get(), POLLIN, 0};
    char stopped = 0;
    return poll(&p, 1, longest_wait_in_ms) == 1 && read(session_->report.get(), &stopped, 1) == 1
        && stopped == job_stopped;
}

termios Terminal::settings() const
{
    termios t{};
    // A terminal gone reports settings of all zeros, which match no others.
    static_cast<void>(tcgetattr(session_->master.get(), &t));
    return t;
}

void Terminal::set_settings(const termios& settings) const
{
    // A refusal shows in the settings the test reads next.
    static_cast<void>(tcsetattr(session_->master.get(), TCSANOW, &settings));
}

const termios& Terminal::initial_settings() const { return session_->initial; }

bool Terminal::echoes() const { return (settings().c_lflag & ECHO) != 0; }

std::string Terminal::left_to_read()
{
    const int slave = session_->slave.get();
    // Out of canonical mode a line not yet ended can be read too.
    const termios before = settings();
    termios raw = before;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON);
    // Refused, the read finds complete lines only; either way it returns.
    static_cast<void>(tcsetattr(slave, TCSANOW, &raw));
    std::string left;
    char buffer[256];
    ssize_t n = 0;
    while ((n = read(slave, buffer, sizeof buffer)) > 0)
        left.append(buffer, static_cast<std::size_t>(n));
    static_cast<void>(tcsetattr(slave, TCSANOW, &before));
    return left;
}

void Terminal::hang_up() { session_->master.reset(); }

std::size_t Terminal::typed_ahead() const
{
    int bytes = 0;
    return ioctl(session_->slave.get(), FIONREAD, &bytes) == 0 ? static_cast<std::size_t>(bytes)
                                                               : 0;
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
            while (write(session_->slave.get(), filler.data(), size) > 0)
                wrote = true;
        std::this_thread::sleep_for(20ms);
    }
    return !wrote;
}

bool Terminal::take_back() const { return session_->ask(Command::take_back) == 0; }

bool Terminal::give_to_program() const { return session_->ask(Command::give_to_job) == 0; }

bool Terminal::report_stop() const { return session_->ask(Command::report_stop) == 0; }

bool Terminal::continue_in_front() const { return session_->ask(Command::continue_in_front) == 0; }

bool Terminal::continue_in_the_back() const
{
    return session_->ask(Command::continue_in_the_back) == 0;
}

bool Terminal::start_another()
{
    session_->another = session_->ask(Command::start_another, longest_search_for_a_pid);
    return session_->another > 0;
}

bool Terminal::make_input_nonblocking() const
{
    return session_->ask(Command::make_nonblocking) == 0;
}

bool Terminal::input_nonblocking() const
{
    const int flags = session_->ask(Command::file_flags);
    return flags != -1 && (flags & O_NONBLOCK) != 0;
}

int Terminal::hang_up_at_the_shell() const { return session_->ask(Command::hang_up); }

int Terminal::lock_settings(const termios& lock) const
{
#if DIGIT_SWAP_TEST_LINUX
    return ioctl(session_->slave.get(), TIOCSLCKTRMIOS, &lock) == 0 ? 0 : errno;
#else
    static_cast<void>(lock);
    return ENOTSUP;
#endif
}

bool Terminal::comes_to_poll() const
{
    const auto deadline = std::chrono::steady_clock::now() + longest_wait;
    while (!waits_to_poll()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

#if DIGIT_SWAP_TEST_LINUX
std::string Terminal::cannot_tell_waits() { return ""; }

bool Terminal::waits_to_read() const { return linux_waits_in(SYS_read, "0x0", session_->program); }

bool Terminal::waits_to_poll() const
{
    // Some systems have only ppoll and pselect6.
#ifdef SYS_poll
    if (linux_waits_in(SYS_poll, nullptr, session_->program))
        return true;
#endif
#ifdef SYS_select
    if (linux_waits_in(SYS_select, nullptr, session_->program))
        return true;
#endif
    return linux_waits_in(SYS_ppoll, nullptr, session_->program)
        || linux_waits_in(SYS_pselect6, nullptr, session_->program);
}

bool Terminal::waits_to_write() const
{
    return linux_waits_in(SYS_write, "0x1", session_->program);
}
#else
std::string Terminal::cannot_tell_waits()
{
    return "only Linux says which system call a process waits in";
}

bool Terminal::waits_to_read() const { return settled(); }

bool Terminal::waits_to_poll() const { return settled(); }

bool Terminal::waits_to_write() const { return settled(); }
#endif
