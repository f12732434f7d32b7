// read as the C library's, but with a signal landing the moment a read of a
// terminal has failed with EAGAIN, after errno is set and before the caller
// looks at it: a signal from outside can come there as anywhere, and its
// handler must leave errno as it found it. The signal is the one that
// DIGIT_SWAP_SIGNAL_IN_READ names by number. Put in front of the C
// library's read with LD_PRELOAD.

// glibc's fortified read is an inline wrapper in its header, which this
// definition could not stand beside.
#undef _FORTIFY_SOURCE

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include <dlfcn.h>
#include <unistd.h>

extern "C" ssize_t read(int fd, void* buffer, size_t size)
{
    using Read = ssize_t (*)(int, void*, size_t);
    static const auto real_read = reinterpret_cast<Read>(dlsym(RTLD_NEXT, "read"));
    if (real_read == nullptr) {
        errno = ENOSYS;
        return -1;
    }
    const ssize_t n = real_read(fd, buffer, size);
    if (n < 0 && errno == EAGAIN) {
        const char* const signal_number = getenv("DIGIT_SWAP_SIGNAL_IN_READ");
        if (signal_number != nullptr && isatty(fd) != 0) {
            // errno as the read left it, whatever the calls above did.
            errno = EAGAIN;
            static_cast<void>(raise(static_cast<int>(std::strtol(signal_number, nullptr, 10))));
        }
    }
    return n;
}
