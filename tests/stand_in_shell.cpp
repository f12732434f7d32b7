#include "stand_in_shell.h"

#include "emulator.h"
#include "fd.h"
#include "linux_only.h"
#include "program.h"

#include <cerrno>
#include <csignal>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

#if DIGIT_SWAP_TEST_LINUX
// Linux only: hangs up the terminal on `fd` for everyone who has it open,
// as vhangup does when a user logs out. Only a process with CAP_SYS_ADMIN
// may, root as a rule.
int linux_hang_up(int fd) { return ioctl(fd, TIOCVHANGUP); }
#endif

// Writes `text` on the terminal as the shell, a line's end as the terminal
// ends it; 0, or -1 if it could not. With SIGTTOU blocked, the shell may
// write from the back too.
int say(std::string_view text)
{
    const ssize_t written = write(STDIN_FILENO, text.data(), text.size());
    return written == static_cast<ssize_t>(text.size()) ? 0 : -1;
}

// The shell's answer to `command`: 0 or -1 as the system call's, or flags,
// or for a hangup 0 or the errno of a refusal.
int obey(Command command, pid_t job)
{
    switch (command) {
    case Command::report_stop:
        return say(shell_reports_a_stop);
    case Command::continue_in_front:
        return say(shell_fg) == 0 && tcsetpgrp(STDIN_FILENO, job) == 0 ? killpg(job, SIGCONT) : -1;
    case Command::continue_in_the_back:
        return say(shell_bg) == 0 ? killpg(job, SIGCONT) : -1;
    case Command::take_back:
        return tcsetpgrp(STDIN_FILENO, getpgrp());
    case Command::give_to_job:
        return tcsetpgrp(STDIN_FILENO, job);
    case Command::make_nonblocking:
        return fcntl(STDIN_FILENO, F_SETFL, fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
    case Command::file_flags:
        return fcntl(STDIN_FILENO, F_GETFL);
    case Command::hang_up:
        // The errno, so that the test can tell why it was refused.
#if DIGIT_SWAP_TEST_LINUX
        return linux_hang_up(STDIN_FILENO) == 0 ? 0 : errno;
#else
        return ENOTSUP;
#endif
    case Command::start_another:
        break; // the shell starts the job itself
    }
    return -1;
}

// Closes every descriptor from `lowest` up, as far as this process may
// have them open.
void close_from(int lowest)
{
    const long most = sysconf(_SC_OPEN_MAX);
    for (long fd = lowest; fd < (most > 0 ? most : 1024); ++fd)
        close(static_cast<int>(fd));
}

// The stand-in shell's own setup: whatever the test runner was started
// with, the program starts with signals at their defaults, and a core dump
// leaves no file. SIGKILL, SIGSTOP and those the C library keeps for
// itself refuse, as they may. Only the terminal, the report (3), the
// control (4) and the program's output stay open: a stray copy of a pipe's
// reading end would keep it from breaking.
void set_up_the_shell(int report, int control, const TerminalStart& start, int out)
{
    for (int s = 1; s < NSIG; ++s)
        static_cast<void>(std::signal(s, SIG_DFL));
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    // Blocked SIGTTOU lets the shell and the new group take the terminal
    // from the back.
    sigset_t only_ttou;
    sigemptyset(&only_ttou);
    sigaddset(&only_ttou, SIGTTOU);
    static_cast<void>(sigprocmask(SIG_SETMASK, &only_ttou, nullptr)); // `how` is valid
    if (out >= 0)
        dup2(out, STDOUT_FILENO);
    if (start.err >= 0)
        dup2(start.err, STDERR_FILENO);
    dup2(report, 3);
    dup2(control, 4);
    close_on_exec(3);
    close_on_exec(4);
    close_from(5);
}

// Starts the program as a job of its own, `where` asks. `alike`: a job
// whose pid the new one must share its lowest byte with, so that a pause
// cannot tell itself from it by that byte alone. A child with another pid
// ends at once, and the next is tried.
pid_t start_job(
    const std::vector<char*>& argv, const std::vector<int>& ignored, Place where, pid_t alike = 0)
{
    const auto unlike = [alike](pid_t pid) { return alike > 0 && (pid - alike) % 256 != 0; };
    pid_t started = fork();
    for (int tries = 0; started > 0 && unlike(started) && tries < 100000; ++tries) {
        waitpid(started, nullptr, 0);
        started = fork();
    }
    if (started != 0)
        return started;
    if (unlike(getpid()))
        _exit(0);
    if (where == Place::own_session) {
        setsid();
    } else {
        setpgid(0, 0);
        if (where == Place::in_front)
            tcsetpgrp(STDIN_FILENO, getpgrp());
    }
    for (const int s : ignored)
        static_cast<void>(std::signal(s, SIG_IGN)); // a signal the test names exists
    sigset_t none;
    sigemptyset(&none);
    static_cast<void>(sigprocmask(SIG_SETMASK, &none, nullptr));
    execv(argv[0], argv.data());
    _exit(127);
}

// Reports each stop of `job` with a byte on the report; once it has
// ended, ends the same way, so that the test sees how it ended.
void report_stops_and_end(pid_t job)
{
    int status = 0;
    pid_t changed = 0;
    while ((changed = waitpid(job, &status, WNOHANG | WUNTRACED)) == job) {
        if (!WIFSTOPPED(status)) {
            if (WIFSIGNALED(status)) {
                static_cast<void>(std::signal(WTERMSIG(status), SIG_DFL));
                kill(getpid(), WTERMSIG(status));
            }
            _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 127);
        }
        if (write(3, &job_stopped, 1) != 1)
            _exit(127);
    }
    if (changed < 0)
        _exit(127); // the job is gone
}

} // namespace

void run_as_job(int report, int control, const TerminalStart& start, int out)
{
    set_up_the_shell(report, control, start, out);
    std::vector<std::string> program_and_arguments{program_under_test()};
    program_and_arguments.insert(
        program_and_arguments.end(), start.arguments.begin(), start.arguments.end());
    const std::vector<std::string> program_command = command_to_start(program_and_arguments);
    const std::vector<char*> argv = exec_arguments(program_command);

    // The second job, if the test asks for one, is left for the test to end.
    const pid_t job = start_job(argv, start.ignored, start.place);
    // The shell outlives a hangup of the terminal, so that it can report
    // how the program ended.
    static_cast<void>(std::signal(SIGHUP, SIG_IGN));
    if (write(3, &job, sizeof job) != sizeof job)
        _exit(127);
    for (;;) {
        pollfd asked{4, POLLIN, 0};
        const bool has_command = poll(&asked, 1, 10) == 1;
        report_stops_and_end(job);
        Command command{};
        if (!has_command)
            continue;
        if (read(4, &command, 1) != 1)
            _exit(127); // the test is gone
        const int reply = command == Command::start_another
            ? start_job(argv, start.ignored, Place::in_front, job)
            : obey(command, job);
        if (write(4, &reply, sizeof reply) != sizeof reply)
            _exit(127);
    }
}
