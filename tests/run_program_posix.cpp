#include "run_program.h"

#include "emulator.h"
#include "fd.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

[[noreturn]] void fail(const std::string& what)
{
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

struct Pipe {
    Fd read_end;
    Fd write_end;
};

Pipe make_pipe()
{
    int fds[2];
    if (pipe(fds) != 0)
        fail("pipe");
    Pipe p;
    p.read_end = Fd(fds[0]);
    p.write_end = Fd(fds[1]);
    for (const int fd : fds)
        if (!close_on_exec(fd))
            fail("fcntl FD_CLOEXEC");
    return p;
}

// Where the child's descriptor `target` goes, and how the parent reads it.
struct Stream {
    Fd parent_end; // the pipe to read, for a piped stream
    Fd child_end;
    std::string text;
};

void prepare(Stream& stream, Sink sink, int target, posix_spawn_file_actions_t& actions)
{
    switch (sink) {
    case Sink::pipe: {
        Pipe p = make_pipe();
        stream.parent_end = std::move(p.read_end);
        stream.child_end = std::move(p.write_end);
        posix_spawn_file_actions_adddup2(&actions, stream.child_end.get(), target);
        break;
    }
    case Sink::full_device:
        posix_spawn_file_actions_addopen(&actions, target, "/dev/full", O_WRONLY, 0);
        break;
    case Sink::closed:
        posix_spawn_file_actions_addclose(&actions, target);
        break;
    case Sink::reader_gone:
        stream.child_end = std::move(make_pipe().write_end);
        posix_spawn_file_actions_adddup2(&actions, stream.child_end.get(), target);
        break;
    }
}

using Clock = std::chrono::steady_clock;

int milliseconds_left(Clock::time_point deadline)
{
    const auto left
        = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Feeds the child its input and reads every piped stream in one loop, until
// the input is in and the streams' writers are gone, or the deadline
// passes. The input is written only as far as the pipe takes it at once: a
// child that writes before it reads would otherwise wait on the test, and
// the test on it, for ever.
void exchange(
    Pipe& input, const Launch& launch, Stream& out, Stream& err, Clock::time_point deadline)
{
    std::string_view left = launch.input;
    const auto input_done = [&] {
        if (!launch.keep_input_open)
            input.write_end.reset();
        left = {};
    };
    fcntl(input.write_end.get(), F_SETFL, O_NONBLOCK);
    if (left.empty())
        input_done();
    std::vector<Stream*> open;
    for (Stream* s : {&out, &err})
        if (s->parent_end.get() >= 0)
            open.push_back(s);

    while (!open.empty() || !left.empty()) {
        std::vector<pollfd> fds;
        fds.reserve(open.size() + 1);
        for (Stream* s : open)
            fds.push_back({s->parent_end.get(), POLLIN, 0});
        if (!left.empty())
            fds.push_back({input.write_end.get(), POLLOUT, 0});
        const int ready
            = poll(fds.data(), static_cast<nfds_t>(fds.size()), milliseconds_left(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return;
        if (!left.empty() && fds.back().revents != 0) {
            const ssize_t n = write(input.write_end.get(), left.data(), left.size());
            if (n >= 0)
                left.remove_prefix(static_cast<std::size_t>(n));
            // Past EAGAIN and EINTR, the child is gone or closed its input;
            // its outcome tells.
            if (left.empty() || (n < 0 && errno != EAGAIN && errno != EINTR))
                input_done();
        }
        for (std::size_t i = open.size(); i-- > 0;) {
            if (fds[i].revents == 0)
                continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0)
                open[i]->text.append(buffer, static_cast<std::size_t>(n));
            else if (n == 0 || errno != EINTR)
                open.erase(open.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

// Takes what a stream still holds once its child is gone.
void take_what_is_waiting(Stream& stream)
{
    if (stream.parent_end.get() < 0)
        return;
    pollfd p{stream.parent_end.get(), POLLIN, 0};
    char buffer[4096];
    ssize_t n = 0;
    while (poll(&p, 1, 0) == 1 && (n = read(p.fd, buffer, sizeof buffer)) > 0)
        stream.text.append(buffer, static_cast<std::size_t>(n));
}

} // namespace

// Not every system has a full device: macOS has none.
bool has_sink(Sink sink) { return sink != Sink::full_device || access("/dev/full", W_OK) == 0; }

Outcome run_program(const Launch& launch)
{
    // A child that exits before taking its input must fail the test, not
    // kill the test process; the child itself starts with the default.
    static_cast<void>(std::signal(SIGPIPE, SIG_IGN)); // cannot fail for SIGPIPE
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t default_signals;
    sigemptyset(&default_signals);
    sigaddset(&default_signals, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &default_signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    Pipe input = make_pipe();
    if (launch.input_closed)
        posix_spawn_file_actions_addclose(&actions, STDIN_FILENO);
    else
        posix_spawn_file_actions_adddup2(&actions, input.read_end.get(), STDIN_FILENO);
    Stream out;
    Stream err;
    prepare(out, launch.out, STDOUT_FILENO, actions);
    prepare(err, launch.err, STDERR_FILENO, actions);

    const std::vector<std::string> command = command_to_start(launch.command);
    const std::vector<char*> argv = exec_arguments(command);

    pid_t pid = 0;
    const int spawn_error = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawn_error != 0) {
        errno = spawn_error;
        fail("posix_spawn " + launch.command.at(0));
    }
    input.read_end.reset();
    out.child_end.reset();
    err.child_end.reset();

    const auto deadline = Clock::now() + launch.timeout;
    exchange(input, launch, out, err, deadline);

    Outcome outcome;
    int status = 0;
    pid_t waited = 0;
    while ((waited = waitpid(pid, &status, WNOHANG)) == 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (waited == 0) {
        outcome.timed_out = true;
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    take_what_is_waiting(out);
    take_what_is_waiting(err);
    outcome.exited = !outcome.timed_out && WIFEXITED(status);
    outcome.exit_status = outcome.exited ? WEXITSTATUS(status) : -1;
    outcome.out = std::move(out.text);
    outcome.err = std::move(err.text);
    return outcome;
}
