#pragma once

#include "timing.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// Runs a program as a child process with the standard streams a test asks
// for, and collects what it wrote and how it ended. One implementation for
// POSIX, one for Windows.

enum class Sink {
    pipe, // read back through a pipe
    full_device, // every write fails with "No space left on device"
    closed, // no stream at all
    reader_gone, // a pipe whose reading end was closed before the start
};

// Every member has a default, so that a launch names only what it needs:
// clang warns of a designated initializer that leaves out one without.
struct Launch {
    std::vector<std::string> command{};
    std::string input{};
    // Leave standard input open after the input, as a pipe whose writer has
    // not finished yet.
    bool keep_input_open = false;
    // No standard input at all, as `<&-` in a shell gives.
    bool input_closed = false;
    Sink out = Sink::pipe;
    Sink err = Sink::pipe;
    std::chrono::milliseconds timeout{longest_run};
};

struct Outcome {
    std::string out;
    std::string err;
    bool exited = false; // false when killed by a signal or by the timeout
    int exit_status = -1;
    bool timed_out = false;
};

Outcome run_program(const Launch& launch);

// Whether this system can give a child that sink: all can, but for a full
// device, which Windows has only under Wine.
bool has_sink(Sink sink);

#ifdef _WIN32
// What this system's command processor shows for "pause" when there is no
// key to read: its own words, in its own language. Asked once a run.
const std::string& command_processor_pause_text();

// While one lives, the programs that this process starts find no command
// processor to start: COMSPEC and PATH, through which the C runtime's system()
// finds cmd.exe, name a file and a folder that are not there.
class NoCommandProcessor {
public:
    NoCommandProcessor();
    NoCommandProcessor(const NoCommandProcessor&) = delete;
    NoCommandProcessor& operator=(const NoCommandProcessor&) = delete;
    ~NoCommandProcessor();

private:
    void set(const char* name, const std::string& value);

    struct Variable {
        const char* name;
        std::optional<std::string> before;
    };
    std::vector<Variable> changed_;
};
#endif
