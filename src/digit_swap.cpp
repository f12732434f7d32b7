// digit_swap: asks for a five-digit number and writes it back with its
// second and fourth digits swapped.

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>

#ifndef _WIN32
#include <termios.h>
#include <unistd.h>
#endif

namespace {

// errno of the first write to standard output that failed, 0 while none has.
// It is caught at once: the terminal calls after it overwrite errno.
int output_error = 0;

void flush_output()
{
    if (!std::cout.flush() && output_error == 0)
        output_error = errno != 0 ? errno : EIO;
}

#ifdef _WIN32
// The command processor's own "pause" waits for a key before the window closes.
void pause_console() { std::system("pause"); }
#else
// Stands in for the Windows "pause" command: waits for one key on a terminal.
void pause_console()
{
    // Piped or redirected input has no one at a keyboard: never wait for it.
    if (!isatty(STDIN_FILENO))
        return;
    termios saved{};
    if (tcgetattr(STDIN_FILENO, &saved) != 0)
        return;
    termios single_key = saved;
    // ISIG and IXON off so that Ctrl-C, Ctrl-Z, Ctrl-S and Ctrl-Q are keys too.
    single_key.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG);
    single_key.c_iflag &= ~static_cast<tcflag_t>(IXON);
    single_key.c_cc[VMIN] = 1;
    single_key.c_cc[VTIME] = 0;
    // TCSAFLUSH drops what was typed ahead, so only a key pressed at the
    // pause ends it.
    if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &single_key) != 0)
        return;

    std::cout << "Press any key to continue . . . ";
    flush_output();
    char key = 0;
    while (read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR)
        continue;
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    std::cout << '\n';
}
#endif

} // namespace

int main()
{
    std::int32_t m = 0;

    std::cout << "Enter Number Between 10000 to 99999:";
    // The read would flush the prompt anyway; flushing here catches a
    // failed write before the read can change errno.
    flush_output();
    std::cin >> m;

    if (m < 10000 || m > 99999) {
        std::cout << "Error Number Must Between 10000 to 99999!\n";
    } else {
        const std::int32_t dovom = m / 1000 % 10;
        const std::int32_t chaharom = m / 10 % 10;
        m = m - dovom * 1000 - chaharom * 10;
        m = m + chaharom * 1000 + dovom * 10;
        std::cout << " New Number=" << m << std::endl;
    }

    // Everything written so far must be out before the pause writes its own
    // text to the same console.
    flush_output();
    pause_console();
    flush_output();

    if (output_error != 0) {
        std::cerr << "digit_swap: write error: " << std::strerror(output_error) << '\n';
        return 1;
    }
    return 0;
}
