#pragma once

#include <string>
#include <vector>

#ifndef _WIN32
#include <csignal>

#include <signal.h>
#endif

// Where the tests are built for another processor than this machine's, they
// run under an emulator of it (qemu-user). A program under the emulator
// cannot start another program of its processor by itself, so the launcher
// starts every program under the emulator too, as DIGIT_SWAP_EMULATOR names
// it. Under Wine, Windows programs start Windows programs as they would on
// Windows, and there is no such name.
#ifndef DIGIT_SWAP_EMULATOR
#define DIGIT_SWAP_EMULATOR ""
#endif

inline bool under_emulator() { return *DIGIT_SWAP_EMULATOR != '\0'; }

// The command line that starts `command`: under the emulator, its command
// line first.
inline std::vector<std::string> command_to_start(const std::vector<std::string>& command)
{
    std::vector<std::string> full;
    if (under_emulator())
        full.emplace_back(DIGIT_SWAP_EMULATOR);
    full.insert(full.end(), command.begin(), command.end());
    return full;
}

#ifndef _WIN32
// The argument vector that exec takes for `command`, pointing into it.
inline std::vector<char*> exec_arguments(const std::vector<std::string>& command)
{
    std::vector<char*> argv;
    argv.reserve(command.size() + 1);
    for (const std::string& arg : command)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    return argv;
}

namespace emulator_detail {
inline volatile std::sig_atomic_t arrived = 0;
inline void note_arrival(int) { arrived = 1; }
} // namespace emulator_detail

// Why a test that sends the program `signal_number` cannot pass under the
// emulator, through no fault of the program, or "" where it can; always ""
// when the tests run natively.
inline std::string kept_by_emulator(int signal_number)
{
    if (!under_emulator())
        return "";
    // When such a signal ends the program, qemu-user itself writes a line to
    // the program's standard error, the terminal here, saying that it
    // dumped core.
    for (const int dumps_core : {SIGQUIT, SIGILL, SIGABRT, SIGFPE, SIGSEGV, SIGBUS, SIGTRAP})
        if (signal_number == dumps_core)
            return "the emulator writes a line of its own to the terminal when this signal "
                   "ends the program";
    // The emulator keeps some of this machine's signals for itself, so some
    // of the emulated processor's have none to travel as: such a signal
    // cannot reach a program under the emulator, this one no more than the
    // one under test.
    struct sigaction note = {};
    note.sa_handler = emulator_detail::note_arrival;
    sigemptyset(&note.sa_mask);
    struct sigaction before = {};
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal_number);
    sigset_t mask_before;
    emulator_detail::arrived = 0;
    // Unblocked, it arrives before raise returns.
    if (sigaction(signal_number, &note, &before) == 0) {
        if (pthread_sigmask(SIG_UNBLOCK, &only, &mask_before) == 0) {
            static_cast<void>(std::raise(signal_number));
            pthread_sigmask(SIG_SETMASK, &mask_before, nullptr);
        }
        // Put back as it was; the same call has just worked for this signal.
        static_cast<void>(sigaction(signal_number, &before, nullptr));
    }
    if (emulator_detail::arrived == 0)
        return "the emulator has no signal of this machine's to carry this signal as";
    return "";
}
#endif
