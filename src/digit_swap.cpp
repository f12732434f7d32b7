// digit_swap: asks for a five-digit number and writes it back with its
// second and fourth digits swapped.

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>

#ifdef _WIN32
#include <cstdio>
#include <io.h>
#else
#include <signal.h>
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
// The command processor's own "pause" waits for a key before the window
// closes. Piped or redirected input has no one at a keyboard: there it reads
// from NUL instead, so that it shows its text and returns at once.
void pause_console() { std::system(_isatty(_fileno(stdin)) ? "pause" : "pause <nul"); }
#else
// The terminal as the program found it, and as the pause sets it.
termios saved_settings{};
termios single_key_settings{};

// Signals that would end or stop the program during the pause with the
// terminal in single-key mode. SIGTTIN stops a pause continued in the
// background, so that it takes the terminal again once back in front.
constexpr int terminal_signals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGTSTP, SIGTTIN};
struct sigaction actions_before_pause[std::size(terminal_signals)];

// Only the foreground job may change the settings; a background job that
// tried would be stopped by SIGTTOU.
void set_terminal(const termios& settings)
{
    if (tcgetpgrp(STDIN_FILENO) == getpgrp())
        tcsetattr(STDIN_FILENO, TCSANOW, &settings);
}

extern "C" void leave_single_key_mode(int signal_number)
{
    const int saved_errno = errno;
    set_terminal(saved_settings);

    // Now let the signal do what it would have done: end the program, so
    // that its parent sees why, or stop it.
    struct sigaction default_action { };
    default_action.sa_handler = SIG_DFL;
    struct sigaction this_handler { };
    sigaction(signal_number, &default_action, &this_handler);
    raise(signal_number);
    sigset_t only_this;
    sigemptyset(&only_this);
    sigaddset(&only_this, signal_number);
    sigprocmask(SIG_UNBLOCK, &only_this, nullptr);

    // Continued after a stop: the pause still waits for its key.
    sigaction(signal_number, &this_handler, nullptr);
    set_terminal(single_key_settings);
    errno = saved_errno;
}

void catch_terminal_signals()
{
    struct sigaction restoring { };
    restoring.sa_handler = leave_single_key_mode;
    // A pause stopped and continued goes on with the call it was in.
    restoring.sa_flags = SA_RESTART;
    sigemptyset(&restoring.sa_mask);
    for (const int signal_number : terminal_signals)
        sigaddset(&restoring.sa_mask, signal_number);
    for (std::size_t i = 0; i < std::size(terminal_signals); ++i) {
        sigaction(terminal_signals[i], nullptr, &actions_before_pause[i]);
        // What the program was started with ignoring, it goes on ignoring.
        if (actions_before_pause[i].sa_handler != SIG_IGN)
            sigaction(terminal_signals[i], &restoring, nullptr);
    }
}

void release_terminal_signals()
{
    for (std::size_t i = 0; i < std::size(terminal_signals); ++i)
        sigaction(terminal_signals[i], &actions_before_pause[i], nullptr);
}

// Stands in for the Windows "pause" command: waits for one key on a terminal.
void pause_console()
{
    // Piped or redirected input has no one at a keyboard: never wait for it.
    if (!isatty(STDIN_FILENO))
        return;
    if (tcgetattr(STDIN_FILENO, &saved_settings) != 0)
        return;
    single_key_settings = saved_settings;
    // ISIG and IXON off so that Ctrl-C, Ctrl-Z, Ctrl-S and Ctrl-Q are keys too.
    single_key_settings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG);
    single_key_settings.c_iflag &= ~static_cast<tcflag_t>(IXON);
    single_key_settings.c_cc[VMIN] = 1;
    single_key_settings.c_cc[VTIME] = 0;

    // The handlers are in place before single-key mode starts and go only
    // once the settings are back, so no signal finds the terminal changed
    // without a way to put it back.
    catch_terminal_signals();
    // TCSAFLUSH drops what was typed ahead, so only a key pressed at the
    // pause ends it.
    if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &single_key_settings) == 0) {
        std::cout << "Press any key to continue . . . ";
        flush_output();
        char key = 0;
        while (read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR)
            continue;
        set_terminal(saved_settings);
        std::cout << '\n';
    }
    release_terminal_signals();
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
