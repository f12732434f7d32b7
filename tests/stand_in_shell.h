#pragma once

#include "terminal.h"

// The stand-in job-control shell that the POSIX Terminal runs the program
// under, and what the two say to each other.

// What the test asks the shell to do, a byte each; the shell answers each
// with an int.
enum class Command : char {
    take_back = 'b', // the terminal, for the shell's own group, as when a job stops
    give_to_job = 'f', // as `fg` does
    make_nonblocking = 'n', // the terminal the shell shares with the job
    file_flags = 'q',
    hang_up = 'h', // the terminal, for everyone on it
    start_another = 'a', // the program again, as a second job in front
    report_stop = 's', // on the terminal, as a shell reports a job stopped
    continue_in_front = 'F', // `fg` typed at the shell
    continue_in_the_back = 'B', // `bg` typed at the shell
};

// The byte the shell reports each stop of the program with.
inline constexpr char job_stopped = 'S';

// What a job-control shell does for the program, in a child on the
// terminal: it runs it as its own process group, in front on the terminal
// unless told otherwise, and meanwhile does what the test asks through
// `control`. On `report` it writes the program's pid, then job_stopped for
// each stop; once the program has ended, the shell ends the same way.
// Without a parent in the session outside its group, the program's group
// would be orphaned, and the kernel discards stop signals sent to an
// orphaned group.
[[noreturn]] void run_as_job(int report, int control, const TerminalStart& start, int out);
