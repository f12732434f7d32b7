// poll as macOS's answers, put in front of the C library's with LD_PRELOAD:
// its poll does not support devices, and for a terminal answers POLLNVAL
// at once, whatever the timeout. Everything else goes to the real poll.
// Loaded, it makes the file that DIGIT_SWAP_MACOS_POLL_MARK names, so that
// a test can tell that its program had it.

// glibc's fortified poll is an inline wrapper in its header, which this
// definition could not stand beside.
#undef _FORTIFY_SOURCE

#include <cstdlib>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

[[gnu::constructor]] void mark_as_loaded()
{
    const char* const mark = std::getenv("DIGIT_SWAP_MACOS_POLL_MARK");
    const int fd = mark != nullptr ? open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0600) : -1;
    if (fd >= 0)
        static_cast<void>(close(fd));
}

} // namespace

extern "C" int poll(pollfd* fds, nfds_t count, int timeout)
{
    int devices = 0;
    for (nfds_t i = 0; i < count; ++i) {
        fds[i].revents = isatty(fds[i].fd) != 0 ? POLLNVAL : 0;
        if (fds[i].revents != 0)
            ++devices;
    }
    if (devices > 0)
        return devices;
    using Poll = int (*)(pollfd*, nfds_t, int);
    static const auto real_poll = reinterpret_cast<Poll>(dlsym(RTLD_NEXT, "poll"));
    return real_poll != nullptr ? real_poll(fds, count, timeout) : -1;
}
