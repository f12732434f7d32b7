#include "run_program.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include "win32.h"

namespace {

[[noreturn]] void fail(const std::string& what)
{
    throw std::runtime_error(what + " failed with Windows error " + std::to_string(GetLastError()));
}

SECURITY_ATTRIBUTES inheritable{static_cast<DWORD>(sizeof(SECURITY_ATTRIBUTES)), nullptr, TRUE};

struct Pipe {
    Handle read_end;
    Handle write_end;
};

// Only the end the child gets is inherited: the parent's end, inherited
// too, would hold the pipe open in the child, and end of file would never
// come.
Pipe make_pipe(bool child_reads)
{
    HANDLE read_end = nullptr;
    HANDLE write_end = nullptr;
    if (!CreatePipe(&read_end, &write_end, &inheritable, 0))
        fail("CreatePipe");
    Pipe p{Handle(read_end), Handle(write_end)};
    if (!SetHandleInformation(child_reads ? write_end : read_end, HANDLE_FLAG_INHERIT, 0))
        fail("SetHandleInformation");
    return p;
}

// A variable of this process's environment, which the programs it starts
// inherit; none where it is not set.
std::optional<std::string> environment_variable(const char* name)
{
    const DWORD size = GetEnvironmentVariableA(name, nullptr, 0);
    if (size == 0)
        return std::nullopt;
    std::string value(size, '\0');
    value.resize(GetEnvironmentVariableA(name, value.data(), size));
    return value;
}

// Wine maps the host's /dev/full to this path; Windows itself has none.
const char full_device[] = "Z:\\dev\\full";

// What the child gets as one of its output streams, and how the parent
// reads it.
struct Stream {
    Handle parent_end; // the pipe to read, for a piped stream
    Handle child_end; // none for a closed stream
    std::string text;
};

void prepare(Stream& stream, Sink sink)
{
    switch (sink) {
    case Sink::pipe: {
        Pipe p = make_pipe(false);
        stream.parent_end = std::move(p.read_end);
        stream.child_end = std::move(p.write_end);
        break;
    }
    case Sink::full_device: {
        HANDLE device = CreateFileA(full_device, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
            &inheritable, OPEN_EXISTING, 0, nullptr);
        if (device == INVALID_HANDLE_VALUE)
            fail(std::string("CreateFile ") + full_device);
        stream.child_end = Handle(device);
        break;
    }
    case Sink::closed:
        break;
    case Sink::reader_gone:
        stream.child_end = std::move(make_pipe(false).write_end);
        break;
    }
}

using Clock = std::chrono::steady_clock;

DWORD milliseconds_left(Clock::time_point deadline)
{
    const auto left
        = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<DWORD>(left.count()) : 0;
}

// Reads what a piped stream holds now; false once every writer is gone and
// nothing is left to read.
bool take_what_is_waiting(Stream& stream)
{
    for (;;) {
        DWORD available = 0;
        if (!PeekNamedPipe(stream.parent_end.get(), nullptr, 0, nullptr, &available, nullptr))
            return false;
        if (available == 0)
            return true;
        char buffer[4096];
        DWORD n = 0;
        if (!ReadFile(stream.parent_end.get(), buffer,
                std::min(available, static_cast<DWORD>(sizeof buffer)), &n, nullptr))
            return false;
        stream.text.append(buffer, n);
    }
}

// Reads every piped stream until its writers are gone or the deadline
// passes. Anonymous pipes cannot be waited on, so it peeks at each in turn.
void drain_pipes(Stream& out, Stream& err, Clock::time_point deadline)
{
    std::vector<Stream*> open;
    for (Stream* s : {&out, &err})
        if (s->parent_end.get() != nullptr)
            open.push_back(s);
    while (!open.empty() && Clock::now() < deadline) {
        bool read_any = false;
        for (std::size_t i = open.size(); i-- > 0;) {
            const std::size_t before = open[i]->text.size();
            if (!take_what_is_waiting(*open[i]))
                open.erase(open.begin() + static_cast<std::ptrdiff_t>(i));
            else
                read_any = read_any || open[i]->text.size() > before;
        }
        if (!read_any)
            Sleep(5);
    }
}

} // namespace

bool has_sink(Sink sink)
{
    if (sink != Sink::full_device)
        return true;
    // Wine does not give a device's attributes, so try to open it.
    const Handle device(CreateFileA(full_device, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
        nullptr, OPEN_EXISTING, 0, nullptr));
    return device.get() != INVALID_HANDLE_VALUE;
}

Outcome run_program(const Launch& launch)
{
    Pipe input = make_pipe(true);
    Stream out;
    Stream err;
    prepare(out, launch.out);
    prepare(err, launch.err);

    STARTUPINFOA startup{};
    startup.cb = static_cast<DWORD>(sizeof startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = launch.input_closed ? nullptr : input.read_end.get();
    startup.hStdOutput = out.child_end.get();
    startup.hStdError = err.child_end.get();
    std::string command_line;
    for (const std::string& argument : launch.command) {
        if (!command_line.empty())
            command_line += ' ';
        command_line += quoted(argument);
    }

    PROCESS_INFORMATION started{};
    if (!CreateProcessA(launch.command.at(0).c_str(), command_line.data(), nullptr, nullptr, TRUE,
            0, nullptr, nullptr, &startup, &started)) {
        // Under Wine the child may have begun and ended before it started
        // (Windows error 1359), and said why on its error stream.
        const DWORD error = GetLastError();
        err.child_end.reset();
        if (err.parent_end.get() != nullptr)
            take_what_is_waiting(err);
        throw std::runtime_error("CreateProcess " + launch.command.at(0)
            + " failed with Windows error " + std::to_string(error)
            + (err.text.empty() ? "" : "; its error stream: " + err.text));
    }
    const Handle process(started.hProcess);
    const Handle thread(started.hThread);
    input.read_end.reset();
    out.child_end.reset();
    err.child_end.reset();

    const auto deadline = Clock::now() + launch.timeout;
    // Anonymous pipes cannot be written without waiting, so a thread feeds
    // the input while this one reads the output: a child that writes before
    // it reads would otherwise wait on the test, and the test on it, for
    // ever. A write the child never takes fails once the child is gone,
    // which the deadline makes sure of.
    std::thread feeder([&input, &launch] {
        const char* data = launch.input.data();
        std::size_t left = launch.input.size();
        while (left > 0) {
            DWORD n = 0;
            if (!WriteFile(input.write_end.get(), data, static_cast<DWORD>(left), &n, nullptr))
                break; // the child is gone or closed its input; its outcome tells
            data += n;
            left -= n;
        }
        if (!launch.keep_input_open)
            input.write_end.reset();
    });

    drain_pipes(out, err, deadline);

    Outcome outcome;
    if (WaitForSingleObject(process.get(), milliseconds_left(deadline)) != WAIT_OBJECT_0) {
        outcome.timed_out = true;
        TerminateProcess(process.get(), 1);
        WaitForSingleObject(process.get(), INFINITE);
    }
    feeder.join();
    for (Stream* s : {&out, &err})
        if (s->parent_end.get() != nullptr)
            take_what_is_waiting(*s);
    DWORD exit_code = 0;
    GetExitCodeProcess(process.get(), &exit_code);
    outcome.exited = !outcome.timed_out;
    outcome.exit_status = outcome.exited ? static_cast<int>(exit_code) : -1;
    outcome.out = std::move(out.text);
    outcome.err = std::move(err.text);
    return outcome;
}

const std::string& command_processor_pause_text()
{
    static const std::string text = [] {
        const char* comspec = std::getenv("COMSPEC");
        return run_program({.command = {comspec != nullptr ? comspec : "cmd.exe", "/c", "pause"}})
            .out;
    }();
    return text;
}

NoCommandProcessor::NoCommandProcessor()
{
    const std::string folder = "C:\\no command processor here";
    set("COMSPEC", folder + "\\cmd.exe");
    set("PATH", folder);
}

NoCommandProcessor::~NoCommandProcessor()
{
    for (const Variable& variable : changed_)
        SetEnvironmentVariableA(
            variable.name, variable.before ? variable.before->c_str() : nullptr);
}

void NoCommandProcessor::set(const char* name, const std::string& value)
{
    changed_.push_back({name, environment_variable(name)});
    if (!SetEnvironmentVariableA(name, value.c_str()))
        fail(std::string("SetEnvironmentVariable ") + name);
}
