#pragma once

#include <string>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

// One descriptor owned by this process, closed when it goes out of scope or
// is reset: the one owner of descriptors in the POSIX tests.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd)
        : fd_(fd)
    {
    }
    Fd(Fd&& other) noexcept
        : fd_(other.fd_)
    {
        other.fd_ = -1;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd& operator=(Fd&& other) noexcept
    {
        if (this != &other) {
            reset(other.fd_);
            other.fd_ = -1;
        }
        return *this;
    }
    ~Fd() { reset(); }

    int get() const { return fd_; }
    void reset(int fd = -1)
    {
        if (fd_ >= 0)
            close(fd_);
        fd_ = fd;
    }

private:
    int fd_ = -1;
};

// Closes `fd` in every program this process starts; false if it could not.
inline bool close_on_exec(int fd) { return fcntl(fd, F_SETFD, FD_CLOEXEC) == 0; }

// Opens a new pseudo-terminal's master side into `master`, closed in every
// program this process starts; returns the name of its slave side, or ""
// where it could not. Copied: ptsname may use the same buffer for the next call.
inline std::string open_pseudo_terminal(Fd& master)
{
    master.reset(posix_openpt(O_RDWR | O_NOCTTY));
    const int side = master.get();
    if (side >= 0 && close_on_exec(side) && grantpt(side) == 0 && unlockpt(side) == 0)
        if (const char* name = ptsname(side); name != nullptr)
            return name;
    return "";
}
