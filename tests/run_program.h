#pragma once

#include <chrono>
#include <string>
#include <vector>

// Runs a program as a child process with the standard streams a test asks
// for, and collects what it wrote and how it ended.

enum class Sink {
    pipe, // read back through a pipe
    file, // read back from a temporary file, for children whose helpers
          // hold inherited pipes open after they end
    dev_full, // every write fails with "No space left on device"
    closed, // the descriptor is not open at all
};

struct Launch {
    std::vector<std::string> command;
    std::string input;
    // Leave standard input open after the input, as a pipe whose writer has
    // not finished yet.
    bool keep_input_open = false;
    Sink out = Sink::pipe;
    Sink err = Sink::pipe;
    std::vector<std::string> environment; // NAME=VALUE added to the test's own
    std::chrono::milliseconds timeout{10'000};
};

struct Outcome {
    std::string out;
    std::string err;
    bool exited = false; // false when killed by a signal or by the timeout
    int exit_status = -1;
    bool timed_out = false;
};

Outcome run_program(const Launch& launch);
