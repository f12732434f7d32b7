// digit_swap: asks for a five-digit number and writes it back with its
// second and fourth digits swapped.

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iostream>
#include <string_view>

#ifdef _WIN32
#include <io.h>
#else
#include <algorithm>
#include <climits>
#include <ctime>
#include <streambuf>

#include <signal.h>
#include <sys/select.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>
#endif

namespace {

// errno of the first write to standard output that failed, 0 while none has.
// It is caught at once: the terminal calls after it overwrite errno.
int output_error = 0;

void flush_output()
{
    // Where cout writes through the C stream, a C++ library may hand it the
    // text with fwrite, which buffers, and learn nothing of a flush inside
    // that failed (libc++ does so): the C stream's error indicator keeps it.
    const bool written
        = static_cast<bool>(std::cout.flush()) && std::fflush(stdout) == 0 && !std::ferror(stdout);
    if (!written && output_error == 0)
        output_error = errno != 0 ? errno : EIO;
}

// 0, or 1 with the reason on standard error where a write to standard
// output failed: the text is lost, and whoever reads it must know.
int exit_status()
{
    if (output_error == 0)
        return 0;
    std::cerr << "digit_swap: write error: " << std::strerror(output_error) << '\n';
    return 1;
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
// The pause, off Windows: it writes "Press any key to continue . . . " and
// waits for one key with the terminal in noncanonical mode, without echo
// or signal keys (single-key mode), and puts the terminal back on every
// way out.
//
// States: waiting for the key (waits_for_key), either in front with the
// terminal in single-key mode (holds_terminal) or stopped or in the
// background with it put back; then done. Invariant: while the terminal
// may have the pause's settings, holds_terminal is set, saved_settings
// holds what to put back, and the handlers are in place.
//
// The handlers do the terminal's work themselves, with async-signal-safe
// calls only: a signal that would end or stop the program has the
// terminal put back first, and a continue in front has it taken again and
// the text written again. The read they come into restarts, so the
// program itself never learns of them. They touch only the terminal,
// standard output and the Settings section's variables, which the program
// changes only with the pause signals blocked, but for two stores made
// the moment they come true: the key read (waits_for_key cleared) and the
// text out (shows_text_again). A signal in the instant before either can
// only take the terminal once more, or leave the text unwritten again;
// never write it twice. waits_for_key is set with the first take, blocked,
// so that no continue takes the terminal before the take that drops what
// was typed ahead.

// --- Output ---

// Whether `fd` can be read, or with `to_write` written, within `timeout`
// milliseconds (-1: however long). The deadline holds across signals, so
// that one coming again and again, such as SIGCONT every 50 ms, cannot
// start the wait over each time. select, not poll: macOS's poll does not
// support devices, and answers POLLNVAL for a terminal at once.
bool ready_within(int fd, bool to_write, int timeout)
{
    // A monotonic clock is there by POSIX.
    timespec start{};
    static_cast<void>(clock_gettime(CLOCK_MONOTONIC, &start));
    for (;;) {
        timeval left{};
        if (timeout >= 0) {
            timespec now{};
            static_cast<void>(clock_gettime(CLOCK_MONOTONIC, &now));
            const long long passed
                = (now.tv_sec - start.tv_sec) * 1000000LL + (now.tv_nsec - start.tv_nsec) / 1000;
            const long long microseconds = std::max(0LL, timeout * 1000LL - passed);
            left.tv_sec = static_cast<time_t>(microseconds / 1000000);
            left.tv_usec = static_cast<suseconds_t>(microseconds % 1000000);
        }
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(fd, &fds);
        const int ready = select(fd + 1, to_write ? nullptr : &fds, to_write ? &fds : nullptr,
            nullptr, timeout >= 0 ? &left : nullptr);
        if (ready >= 0 || errno != EINTR)
            return ready > 0;
    }
}

// Standard output written by the program itself, not through the C
// library's stream. A terminal that another program has left non-blocking
// refuses a write with EAGAIN while its output is held, as after Ctrl-S,
// and the C library's stream then drops what it held and reports an error.
// Here such a write waits until the terminal can take it, and goes on. The
// file's flags stay as they are: the shell shares them. The first failure
// is kept in output_error, with its errno.
class Output : public std::streambuf {
public:
    Output()
        : before_(std::cout.rdbuf(this))
    {
        setp(buffer_, buffer_ + sizeof buffer_);
    }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    // The program writes everything out before it ends (flush_output):
    // what is left here, it could no longer report if it failed.
    ~Output() override { std::cout.rdbuf(before_); }

protected:
    int_type overflow(int_type c) override
    {
        if (sync() != 0)
            return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }

    int sync() override
    {
        const char* next = pbase();
        const char* const end = pptr();
        while (next < end) {
            const ssize_t n = write(STDOUT_FILENO, next, static_cast<std::size_t>(end - next));
            if (n > 0) {
                next += n;
            } else if (n < 0
                && (errno == EINTR
                    || ((errno == EAGAIN || errno == EWOULDBLOCK)
                        && ready_within(STDOUT_FILENO, true, -1)))) {
                continue;
            } else {
                if (output_error == 0)
                    output_error = n < 0 ? errno : EIO;
                break;
            }
        }
        // What could not be written is dropped, as the C stream drops it.
        setp(buffer_, buffer_ + sizeof buffer_);
        return next == end ? 0 : -1;
    }

private:
    std::streambuf* before_;
    char buffer_[BUFSIZ];
};

// In place before main writes its prompt, and cout given its own buffer
// back after main has returned, before the C++ library flushes cout a
// last time.
Output output;

// Written again from the start of its line: after a shell's report of a
// stop and `fg` the cursor is there already, and after a stop that no
// shell reported, as in a script, the text covers itself.
constexpr char pause_text_again[] = "\rPress any key to continue . . . ";
constexpr const char* pause_text = pause_text_again + 1;

// --- Settings ---

// The terminal as it was before the pause took it, and as the pause set it,
// in the terminal's own words.
termios saved_settings{};
termios single_key_settings{};
// Set while the pause has single-key mode to put back; cleared once it is
// back. Settings of someone else's found on the terminal leave it set: a
// shell such as ksh93 or fish puts a stopped job's own settings back at
// `fg`, and the pause must then know them for its own.
volatile std::sig_atomic_t holds_terminal = 0;
// Set until the key has been read: a continued pause takes the terminal
// again only while it still waits.
volatile std::sig_atomic_t waits_for_key = 0;
// Set once the pause text is out on a terminal, where a shell's report of
// a stop, and the `fg` typed after it, push it away; then the pause writes
// it again wherever it takes the terminal again, as readpassphrase(3)
// writes its prompt again; but only where the terminal has room for it
// at once, since a handler that waited for room would keep every signal
// blocked, SIGTERM too. Text written to a file or a pipe stays where it is.
volatile std::sig_atomic_t shows_text_again = 0;

// Whether this process may take the terminal: its process group is the
// foreground process group, or the terminal is not its controlling one,
// where no job control applies.
bool in_front()
{
    const pid_t front = tcgetpgrp(STDIN_FILENO);
    return front == getpgrp() || front == -1;
}

// Compared field by field: padding, and fields the pause never sets, may differ.
bool same_settings(const termios& a, const termios& b)
{
    if (a.c_iflag != b.c_iflag || a.c_oflag != b.c_oflag || a.c_cflag != b.c_cflag
        || a.c_lflag != b.c_lflag)
        return false;
    for (std::size_t i = 0; i < NCCS; ++i)
        if (a.c_cc[i] != b.c_cc[i])
            return false;
    return true;
}

// The control characters that mark single-key settings as this pause's,
// with three bits of its process id each, so that another pause's
// settings, otherwise the same, are never taken for its own. They end or
// edit a line, and noncanonical mode has no line: without ICANON and
// IEXTEN the terminal takes them as plain bytes, whatever they hold. The
// keys most used, erase, kill and the signal keys, carry no mark: where a
// SIGKILL leaves the mark behind and a shell turns line editing back on
// (zsh and fish do), they must still be what the user set. The values are
// 0xf8 to 0xff, which no UTF-8 text holds, so no key of a user's sends one
// of them by chance.
constexpr int mark_characters[] = {
    VEOL,
#ifdef VEOL2
    VEOL2,
#endif
#ifdef VWERASE
    VWERASE,
#endif
#ifdef VREPRINT
    VREPRINT,
#endif
#ifdef VDISCARD
    VDISCARD,
#endif
#ifdef VLNEXT
    VLNEXT,
#endif
};

enum class Take {
    refused, // the terminal refused single-key mode
    left_alone, // the job is in the background
    kept, // the pause's own settings were in place
    taken,
};

// Takes single-key mode, starting from the settings the terminal has now:
// what someone set while the program was stopped is what "as it was" means
// from then on. A job in the background leaves the terminal alone: its
// read stops it (SIGTTIN) until it is in front, and it takes the terminal
// then.
Take take_terminal(int when)
{
    if (!in_front())
        return Take::left_alone;
    termios now{};
    if (tcgetattr(STDIN_FILENO, &now) != 0)
        return Take::refused;
    // Continued without having stopped, or the shell has put back the
    // settings the pause had when it stopped.
    if (holds_terminal && same_settings(now, single_key_settings))
        return Take::kept;
    saved_settings = now;
    single_key_settings = now;
    // ISIG and IXON off so that Ctrl-C, Ctrl-Z, Ctrl-S and Ctrl-Q are keys
    // too, IEXTEN off for Ctrl-V and Ctrl-O, and IGNCR off for Enter. ICRNL
    // and INLCR stay: they change the byte Enter sends, not that it comes.
    single_key_settings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    single_key_settings.c_iflag &= ~static_cast<tcflag_t>(IXON | IGNCR);
    single_key_settings.c_cc[VMIN] = 1;
    single_key_settings.c_cc[VTIME] = 0;
    auto mark = static_cast<unsigned long>(getpid());
    for (const int character : mark_characters) {
        single_key_settings.c_cc[character] = static_cast<cc_t>(0xf8U | (mark & 7U));
        mark >>= 3U;
    }
    holds_terminal = 1;
    // Read back, since a terminal may keep some settings as they were.
    return tcsetattr(STDIN_FILENO, when, &single_key_settings) == 0
            && tcgetattr(STDIN_FILENO, &single_key_settings) == 0
        ? Take::taken
        : Take::refused;
}

// Puts the saved settings back, but only over the pause's own: settings
// that someone else has put on the terminal since, such as a shell after
// a SIGSTOP, or another pause in front, stay. With SIGTTOU blocked, it
// works from the background too. TCSANOW, so that what was typed for the
// shell meanwhile stays for it.
void put_settings_back()
{
    termios now{};
    if (holds_terminal && tcgetattr(STDIN_FILENO, &now) == 0
        && same_settings(now, single_key_settings)) {
        // A terminal that refuses, such as one hung up, has no one left to see it.
        static_cast<void>(tcsetattr(STDIN_FILENO, TCSANOW, &saved_settings));
        holds_terminal = 0;
    }
}

// Takes the terminal again while the pause waits for its key, and, where
// it took it from settings not its own after a stop, writes the pause
// text again. `stopped`: the program has been stopped and continued.
void take_terminal_again(bool stopped)
{
    if (!waits_for_key)
        return;
    // A terminal that refuses single-key mode now leaves the pause waiting
    // for a line, as the terminal was.
    if (take_terminal(TCSANOW) == Take::taken && stopped && shows_text_again
        && ready_within(STDOUT_FILENO, true, 0)) {
        // A text that the terminal does not take is lost, as it would be
        // for a terminal gone.
        const ssize_t written = write(STDOUT_FILENO, pause_text_again, sizeof pause_text_again - 1);
        static_cast<void>(written);
    }
}

// --- Signals ---

// Every signal that can be caught and whose default action ends or stops
// the program. Left out are those that report a fault of the program
// itself, where it should stop at once, as it is. SIGCONT joins them in
// `pause_signals`, which every handler and every change of the terminal
// blocks.
sigset_t terminal_signals;
sigset_t pause_signals;

void collect_pause_signals()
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
    pause_signals = terminal_signals;
    sigaddset(&pause_signals, SIGCONT);
}

// A place for every signal a signal set can hold, since glibc tells
// SIGRTMAX only at run time.
constexpr int signal_slots = static_cast<int>(sizeof(sigset_t) * CHAR_BIT) + 1;
struct sigaction actions_before_pause[signal_slots];

// Calls `visit` with each pause signal. Real-time signals may lie beyond
// NSIG: FreeBSD's are 65 to 126, with an NSIG of 32.
template <class Visit> void for_each_pause_signal(Visit visit)
{
#ifdef SIGRTMAX
    const int largest = std::max(NSIG - 1, static_cast<int>(SIGRTMAX));
#else
    const int largest = NSIG - 1;
#endif
    const int last = std::min(largest, signal_slots - 1);
    for (int signal_number = 1; signal_number <= last; ++signal_number)
        if (sigismember(&pause_signals, signal_number) == 1)
            visit(signal_number);
}

void block_pause_signals()
{
    static_cast<void>(sigprocmask(SIG_BLOCK, &pause_signals, nullptr)); // `how` is valid
}

// Whether the program has been stopped and continued since the handler
// began: the continue's own SIGCONT then waits, blocked, for its handler.
bool continued()
{
    sigset_t pending;
    return sigpending(&pending) == 0 && sigismember(&pending, SIGCONT) == 1;
}

// The two handlers make only these calls, each of them async-signal-safe
// by POSIX: tcgetpgrp and getpgrp (in in_front), tcgetattr and tcsetattr,
// getpid, write, select and clock_gettime (in ready_within), sigaction, raise,
// kill, sigemptyset, sigaddset, sigismember, sigpending and sigprocmask.
// They keep errno as they found it.
//
// Neither runs inside the other, nor inside itself, once it has begun.
// Each blocks the pause signals as the first thing it does: the system
// has blocked them already through sa_mask, but qemu-riscv64 7.2 runs
// handlers without their sa_mask, and there SIGTTOU left open would stop
// the program as it puts the terminal back from the background. The
// signal mask from before the handler comes back only as it returns. In
// between, the one pause signal let through is a handler's own, and only
// while its action is the default; it is blocked again before the handler
// is put back, so a copy that came meanwhile waits until the handler has
// returned. Only the instant before a handler's first call is open, where
// the system has not blocked them.

// SIGCONT, which continues the program whatever its action: the only
// notice of a SIGSTOP, which cannot be caught.
extern "C" void continue_pause(int)
{
    block_pause_signals();
    const int saved_errno = errno;
    take_terminal_again(true);
    errno = saved_errno;
}

extern "C" void leave_single_key_mode(int signal_number)
{
    block_pause_signals();
    const int saved_errno = errno;
    put_settings_back();

    // Now let the signal do what it would have done: end the program, so
    // that its parent sees why, or stop it. sigaction and sigprocmask fail
    // only for a signal that does not exist. raise fails for a real-time
    // signal that cannot be queued, as under `ulimit -i 0`; kill delivers
    // it all the same, only without its queued information.
    struct sigaction default_action = {};
    default_action.sa_handler = SIG_DFL;
    struct sigaction this_handler = {};
    static_cast<void>(sigaction(signal_number, &default_action, &this_handler));
    if (raise(signal_number) != 0)
        static_cast<void>(kill(getpid(), signal_number));
    sigset_t only_this;
    sigemptyset(&only_this);
    sigaddset(&only_this, signal_number);
    static_cast<void>(sigprocmask(SIG_UNBLOCK, &only_this, nullptr));
    static_cast<void>(sigprocmask(SIG_BLOCK, &only_this, nullptr));

    // Continued after a stop, or never stopped: the kernel discards a stop
    // signal for a process group that no shell controls, and then nothing
    // came between the text and the cursor.
    static_cast<void>(sigaction(signal_number, &this_handler, nullptr));
    take_terminal_again(continued());
    errno = saved_errno;
}

void catch_pause_signals()
{
    collect_pause_signals();
    struct sigaction restoring = {};
    restoring.sa_handler = leave_single_key_mode;
    // A pause stopped and continued goes on with the call it was in.
    restoring.sa_flags = SA_RESTART;
    restoring.sa_mask = pause_signals;
    struct sigaction continuing = restoring;
    continuing.sa_handler = continue_pause;
    for_each_pause_signal([&](int signal_number) {
        // Each exists, so neither call can fail.
        static_cast<void>(sigaction(signal_number, nullptr, &actions_before_pause[signal_number]));
        // What the program was started with ignoring, it goes on ignoring;
        // a handler for SIGCONT leaves its continuing as it is.
        if (signal_number == SIGCONT)
            static_cast<void>(sigaction(signal_number, &continuing, nullptr));
        else if (actions_before_pause[signal_number].sa_handler != SIG_IGN)
            static_cast<void>(sigaction(signal_number, &restoring, nullptr));
    });
}

void release_pause_signals()
{
    for_each_pause_signal([](int signal_number) {
        static_cast<void>(sigaction(signal_number, &actions_before_pause[signal_number], nullptr));
    });
}

// Runs `change` on the terminal with no handler able to come between.
template <class Change> void with_pause_signals_blocked(Change change)
{
    sigset_t before;
    static_cast<void>(sigprocmask(SIG_BLOCK, &pause_signals, &before)); // `how` is valid
    change();
    static_cast<void>(sigprocmask(SIG_SETMASK, &before, nullptr));
}

// --- Keys ---

// Whether the bytes of keys read so far end partway through a key: an
// escape sequence without its final byte, or a UTF-8 character without all
// of its bytes. Fed a byte at a time, so that a key may come in any parts.
class KeyBytes {
public:
    void add(unsigned char byte)
    {
        switch (sequence_) {
        case Sequence::escape:
            sequence_ = byte == '[' ? Sequence::csi : byte == 'O' ? Sequence::ss3 : Sequence::none;
            if (sequence_ != Sequence::none)
                return;
            break; // Alt with a key, which follows as any key does
        case Sequence::csi:
            // Parameters and intermediates, up to a final byte.
            if (byte >= 0x40 && byte <= 0x7e)
                sequence_ = Sequence::none;
            return;
        case Sequence::ss3:
            sequence_ = Sequence::none;
            return;
        case Sequence::none:
            break;
        }
        if (utf8_left_ > 0 && byte >= 0x80 && byte < 0xc0) {
            --utf8_left_;
            return;
        }
        utf8_left_ = byte >= 0xf0 ? 3 : byte >= 0xe0 ? 2 : byte >= 0xc0 ? 1 : 0;
        if (byte == 0x1b)
            sequence_ = Sequence::escape;
    }

    bool within_a_key() const { return sequence_ != Sequence::none || utf8_left_ > 0; }

private:
    enum class Sequence { none, escape, csi, ss3 };
    Sequence sequence_ = Sequence::none;
    int utf8_left_ = 0;
};

// Whether there is input to read within `timeout` milliseconds (-1: however long).
bool input_within(int timeout) { return ready_within(STDIN_FILENO, false, timeout); }

// How long the pause waits for more after what it has read: the rest of a
// key that a slow line parted, or the rest of a paste. A paste comes in
// pieces, as fast as the terminal, tmux or screen can pass them on: a
// byte a millisecond over a 9600-baud line, or pieces a few milliseconds
// apart. 50 ms is many times those gaps, and still a delay no one sees
// when a key ends the pause.
constexpr int rest_of_a_key = 100;
constexpr int rest_of_a_paste = 50;

// Reads one key press whole: the rest of a key that a slow line parted,
// and everything a paste brings, however it is parted, until the terminal
// has been quiet for a moment.
void read_key()
{
    unsigned char bytes[256];
    // Another program may have left the terminal non-blocking: read then
    // fails with EAGAIN, and select waits instead. The flag is the shell's
    // too, so it stays. Reading comes first: a background job that may not
    // read gets EIO from read at once, where select would wait for ever.
    ssize_t n = 0;
    while ((n = read(STDIN_FILENO, bytes, sizeof bytes)) < 0
        && (errno == EINTR || (errno == EAGAIN && input_within(-1))))
        continue;
    // n <= 0: no key will come, as for a background job that may not read,
    // or a hangup.
    KeyBytes keys;
    while (n > 0) {
        for (ssize_t i = 0; i < n; ++i)
            keys.add(bytes[i]);
        n = input_within(keys.within_a_key() ? rest_of_a_key : rest_of_a_paste)
            ? read(STDIN_FILENO, bytes, sizeof bytes)
            : 0;
    }
}

// --- The pause ---

// Stands in for the Windows "pause" command: waits for one key on a terminal.
void pause_console()
{
    // Piped or redirected input has no one at a keyboard: never wait for it.
    if (!isatty(STDIN_FILENO))
        return;

    catch_pause_signals();
    // TCSAFLUSH drops what was typed ahead, so only a key pressed at the
    // pause ends it.
    bool shown = false;
    with_pause_signals_blocked([&shown] {
        waits_for_key = 1;
        shown = take_terminal(TCSAFLUSH) != Take::refused;
    });
    if (shown) {
        const bool on_a_terminal = isatty(STDOUT_FILENO) == 1;
        std::cout << pause_text;
        flush_output();
        shows_text_again = on_a_terminal;
        read_key();
    }
    waits_for_key = 0;
    with_pause_signals_blocked([] {
        put_settings_back();
        holds_terminal = 0;
    });
    release_pause_signals();
    if (shown)
        std::cout << '\n';
}
#endif

} // namespace

// The command line: an option alone is answered, and everything else is
// passed over, so that a script or a launcher that hands the program
// arguments gets the dialogue it always had.
namespace {

#ifdef _WIN32
const char usage[] = "Usage: digit_swap [--help | --version | /?]\n"
                     "Asks for a number from 10000 to 99999 and writes it back with its second\n"
                     "and fourth digits swapped.\n"
                     "\n"
                     "  --help, /?  show this help and exit\n"
                     "  --version   show the version and exit\n"
                     "\n"
                     "An option works only alone; anything else on the command line is ignored.\n";
#else
const char usage[] = "Usage: digit_swap [--help | --version]\n"
                     "Asks for a number from 10000 to 99999 and writes it back with its second\n"
                     "and fourth digits swapped.\n"
                     "\n"
                     "  --help     show this help and exit\n"
                     "  --version  show the version and exit\n"
                     "\n"
                     "An option works only alone; anything else on the command line is ignored.\n";
#endif

// The build hands over the project's version, as it does to the manual
// page and the Windows version resource. Compiled from this file alone,
// the program cannot know it, and says so.
#ifdef DIGIT_SWAP_VERSION
const char version[] = "digit_swap " DIGIT_SWAP_VERSION "\n";
#else
const char version[] = "digit_swap, version unknown (built from its source file alone)\n";
#endif

// The text that the command line asks for, or none for the dialogue.
const char* text_for(int argc, char* argv[])
{
    if (argc != 2)
        return nullptr;
    const std::string_view option = argv[1];
    if (option == "--help")
        return usage;
#ifdef _WIN32
    if (option == "/?")
        return usage;
#endif
    if (option == "--version")
        return version;
    return nullptr;
}

} // namespace

int main(int argc, char* argv[])
{
    if (const char* const text = text_for(argc, argv)) {
        std::cout << text;
        flush_output();
        return exit_status();
    }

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
    return exit_status();
}
