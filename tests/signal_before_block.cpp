// sigprocmask as the C library's, but with a signal sent to the program
// just before its Nth call that blocks signals, counted from the start:
// a signal from outside can come there as anywhere, in the instant before
// a section that the handlers must not come into. DIGIT_SWAP_SIGNAL_BEFORE_BLOCK
// names the signal and N by number, as "18 1". Put in front of the C
// library's sigprocmask with LD_PRELOAD.

#include <csignal>
#include <cstdlib>

#include <dlfcn.h>
#include <signal.h>

extern "C" int sigprocmask(int how, const sigset_t* set, sigset_t* before)
{
    using Sigprocmask = int (*)(int, const sigset_t*, sigset_t*);
    static const auto real_sigprocmask
        = reinterpret_cast<Sigprocmask>(dlsym(RTLD_NEXT, "sigprocmask"));
    static int blocks = 0;
    if (how == SIG_BLOCK) {
        // Counted first, so that the blocks of the signal's own handler
        // count after it and send nothing.
        const int block = ++blocks;
        if (const char* asked = std::getenv("DIGIT_SWAP_SIGNAL_BEFORE_BLOCK"); asked != nullptr) {
            char* rest = nullptr;
            const long signal_number = std::strtol(asked, &rest, 10);
            if (std::strtol(rest, nullptr, 10) == block)
                static_cast<void>(raise(static_cast<int>(signal_number)));
        }
    }
    return real_sigprocmask != nullptr ? real_sigprocmask(how, set, before) : -1;
}
