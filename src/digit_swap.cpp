// digit_swap: asks for a five-digit number and writes it back with its
// second and fourth digits swapped.

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iostream>

#ifdef _WIN32
#include <cstdio>
#include <io.h>
#else
#include <poll.h>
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
void pause_console()
{
    // NOLINTNEXTLINE(cert-env33-c): a fixed command, with nothing from outside in it
    std::system(_isatty(_fileno(stdin)) ? "pause" : "pause <nul");
}
#else
// The terminal as the program found it, and as the pause sets it.
termios saved_settings{};
termios single_key_settings{};
// Set while the terminal may be in single-key mode, so that whatever ends
// or stops the program puts it back; cleared once it is back.
volatile std::sig_atomic_t holds_terminal = 0;
// Set until the key has been read: a continued pause takes the terminal
// again only while it still waits.
volatile std::sig_atomic_t waits_for_key = 0;

// Every signal that can be caught and whose default action ends or stops
// the program. Left out are those that report a fault of the program
// itself, where it should stop at once, as it is. A pause continued in the
// background is stopped again by its read (SIGTTIN), so that it takes the
// terminal again once it is back in front.
sigset_t terminal_signals;
struct sigaction actions_before_pause[NSIG];

void collect_terminal_signals()
{
    sigemptyset(&terminal_signals);
    for (const int signal_number : {SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGALRM, SIGTERM, SIGUSR1,
             SIGUSR2, SIGPROF, SIGVTALRM, SIGXCPU, SIGXFSZ, SIGTSTP, SIGTTIN, SIGTTOU})
        sigaddset(&terminal_signals, signal_number);
#ifdef SIGPOLL
    sigaddset(&terminal_signals, SIGPOLL);
#endif
#ifdef SIGPWR
    sigaddset(&terminal_signals, SIGPWR);
#endif
#ifdef SIGSTKFLT
    sigaddset(&terminal_signals, SIGSTKFLT);
#endif
#ifdef SIGRTMIN
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number)
        sigaddset(&terminal_signals, signal_number);
#endif
}

// Whether this process may take the terminal: it is the job in front, or
// the terminal is not its controlling one, where no job control applies.
bool in_front()
{
    const pid_t front = tcgetpgrp(STDIN_FILENO);
    return front == getpgrp() || front == -1;
}

// Puts the settings back if the pause may have changed them. Called only
// with every terminal signal blocked, SIGTTOU among them, so that it works
// from the background too and no handler runs meanwhile.
void put_settings_back()
{
    if (holds_terminal) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved_settings);
        holds_terminal = 0;
    }
}

extern "C" void leave_single_key_mode(int signal_number)
{
    const int saved_errno = errno;
    put_settings_back(); // the handler's mask blocks the terminal signals

    // Now let the signal do what it would have done: end the program, so
    // that its parent sees why, or stop it.
    struct sigaction default_action = {};
    default_action.sa_handler = SIG_DFL;
    struct sigaction this_handler = {};
    sigaction(signal_number, &default_action, &this_handler);
    static_cast<void>(raise(signal_number)); // fails only for a signal that does not exist
    sigset_t only_this;
    sigemptyset(&only_this);
    sigaddset(&only_this, signal_number);
    sigprocmask(SIG_UNBLOCK, &only_this, nullptr);

    // Continued after a stop.
    sigaction(signal_number, &this_handler, nullptr);
    if (waits_for_key && in_front()) {
        holds_terminal = 1;
        tcsetattr(STDIN_FILENO, TCSANOW, &single_key_settings);
    }
    errno = saved_errno;
}

void catch_terminal_signals()
{
    collect_terminal_signals();
    struct sigaction restoring = {};
    restoring.sa_handler = leave_single_key_mode;
    // A pause stopped and continued goes on with the call it was in.
    restoring.sa_flags = SA_RESTART;
    restoring.sa_mask = terminal_signals;
    for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
        if (sigismember(&terminal_signals, signal_number) != 1)
            continue;
        sigaction(signal_number, nullptr, &actions_before_pause[signal_number]);
        // What the program was started with ignoring, it goes on ignoring.
        if (actions_before_pause[signal_number].sa_handler != SIG_IGN)
            sigaction(signal_number, &restoring, nullptr);
    }
}

void release_terminal_signals()
{
    for (int signal_number = 1; signal_number < NSIG; ++signal_number)
        if (sigismember(&terminal_signals, signal_number) == 1)
            sigaction(signal_number, &actions_before_pause[signal_number], nullptr);
}

// Takes single-key mode, and says whether the pause can wait for its key.
// A job in the background leaves the terminal alone: its read stops it
// until it is in front, and the handler takes the terminal then.
bool take_terminal()
{
    if (!in_front())
        return true;
    holds_terminal = 1;
    // TCSAFLUSH drops what was typed ahead, so only a key pressed at the
    // pause ends it.
    return tcsetattr(STDIN_FILENO, TCSAFLUSH, &single_key_settings) == 0;
}

// Puts the terminal back as it was, whoever is in front on it.
void restore_terminal()
{
    sigset_t before;
    sigprocmask(SIG_BLOCK, &terminal_signals, &before);
    put_settings_back();
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

// Whether `keys` ends partway through a key: an escape sequence without its
// final byte, or a UTF-8 character without all of its bytes.
bool ends_within_a_key(const unsigned char* keys, std::size_t size)
{
    std::size_t i = 0;
    while (i < size) {
        const unsigned char first = keys[i++];
        std::size_t rest = 0;
        if (first == 0x1b) {
            if (i == size)
                return true; // the escape key itself, or the start of a sequence
            const unsigned char kind = keys[i++];
            if (kind == '[') {
                // Parameters and intermediates, up to a final byte.
                while (i < size && (keys[i] < 0x40 || keys[i] > 0x7e))
                    ++i;
                rest = 1;
            } else if (kind == 'O') {
                rest = 1;
            }
        } else if (first >= 0xc0) {
            rest = first >= 0xf0 ? 3 : first >= 0xe0 ? 2 : 1;
        }
        if (size - i < rest)
            return true;
        i += rest;
    }
    return false;
}

// Reads one key press whole. A terminal sends the bytes of one key together,
// but a slow line may part them: the rest of a key gets a moment to come.
void read_key()
{
    unsigned char keys[64];
    ssize_t n = 0;
    while ((n = read(STDIN_FILENO, keys, sizeof keys)) < 0 && errno == EINTR)
        continue;
    if (n <= 0)
        return; // no key will come: a background job that may not read, or a hangup
    auto size = static_cast<std::size_t>(n);
    while (size < sizeof keys && ends_within_a_key(keys, size)) {
        pollfd more{STDIN_FILENO, POLLIN, 0};
        const int ready = poll(&more, 1, 100);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return;
        n = read(STDIN_FILENO, keys + size, sizeof keys - size);
        if (n <= 0)
            return;
        size += static_cast<std::size_t>(n);
    }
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
    // ISIG and IXON off so that Ctrl-C, Ctrl-Z, Ctrl-S and Ctrl-Q are keys
    // too, and IEXTEN off for Ctrl-V and Ctrl-O.
    single_key_settings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    single_key_settings.c_iflag &= ~static_cast<tcflag_t>(IXON);
    single_key_settings.c_cc[VMIN] = 1;
    single_key_settings.c_cc[VTIME] = 0;

    // No signal can find the terminal changed without a way back: the
    // handlers are in place before the first change and go only after the
    // last restore, and holds_terminal is set before each change and
    // cleared only with the terminal put back, with the handlers blocked.
    catch_terminal_signals();
    waits_for_key = 1;
    const bool shown = take_terminal();
    if (shown) {
        std::cout << "Press any key to continue . . . ";
        flush_output();
        read_key();
    }
    waits_for_key = 0;
    restore_terminal();
    release_terminal_signals();
    if (shown)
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
        // std::endl, not '\n': the answer line goes out the moment it is
        // whole, as this program has always written it.
        // NOLINTNEXTLINE(performance-avoid-endl): that flush is the point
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
