// digit_swap: asks for a five-digit number and writes it back with its
// second and fourth digits swapped.

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string_view>

#ifdef _WIN32
#include <conio.h>
#include <io.h>
#include <windows.h>
#else
#include <algorithm>
#include <ctime>
#include <iterator>
#include <streambuf>

#include <signal.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>
#endif

namespace {

// errno of the first write to standard output that failed, 0 while none has.
// It is caught at once: the terminal calls after it overwrite errno.
int output_error = 0;

// A write that failed leaves cout failed. Off Windows, StdoutBuffer has kept
// its errno already; on Windows, cout writes through the C stream, and
// libstdc++ takes a failure of its fwrite, putc or fflush for its own.
void flush_output()
{
    if (!std::cout.flush() && output_error == 0)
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

// The pause's text, in the words of the command processor's "pause" on
// Windows. The POSIX pause writes it again from the start of its line: after
// a shell's report of a stop and `fg` the cursor is there already, and after
// a stop that no shell reported, as in a script, the text covers itself.
constexpr char pause_text_again[] = "\rPress any key to continue . . . ";
constexpr const char* pause_text = pause_text_again + 1;

#ifdef _WIN32
// The command processor's own "pause". Piped or redirected input has no one
// at a keyboard: there it reads NUL instead, shows its text and returns at
// once. Where no command processor can be started, as when COMSPEC names a
// file that is gone, the program pauses as "pause" would, or a console window
// opened just for it would close at once.
void pause_console()
{
    // NOLINTNEXTLINE(cert-env33-c): a fixed command, with nothing from outside in it
    if (std::system(_isatty(_fileno(stdin)) ? "pause" : "pause <nul") != -1)
        return;
    std::cout << pause_text;
    flush_output();
    // A key from a console only: _isatty holds for NUL too.
    DWORD mode = 0;
    if (GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0)
        static_cast<void>(_getch());
    std::cout << '\n';
}
#else
// The pause writes "Press any key to continue . . . " and reads one key from
// standard input with ICANON, ECHO, ISIG and IEXTEN off, IXON and IGNCR off,
// VMIN 1 and VTIME 0 (its single-key settings), then puts the saved termios
// back. It catches, with SA_RESTART so that its read goes on, every signal
// whose default ends or stops the program: that handler puts the terminal
// back, ends the text's line if the signal ends the program, and raises the
// signal again at its default action. On SIGCONT, or once a stop has been
// continued, the pause takes the terminal again from the settings it finds
// and, where a shell's report of the stop has pushed the text away, writes
// the text again. The rule: main changes the termios, and the variables the
// handlers read, only with all these signals blocked. Left open are three
// stores made the moment they come true: the text written, a key's first
// byte read, the key read whole. A signal just before one can only leave the
// text not written again or its line not ended, write it again once, or take
// the terminal once more, which main then puts back.

// --- Output ---

// Whether `fd` can be read, or with `to_write` written, within `timeout_ms`
// (-1: however long). The deadline holds across signals, so that SIGCONT
// every 50 ms cannot start the wait over. select, not poll: macOS's poll
// answers POLLNVAL for a terminal at once.
bool ready_within(int fd, bool to_write, int timeout_ms)
{
    timespec start{};
    static_cast<void>(clock_gettime(CLOCK_MONOTONIC, &start));
    for (;;) {
        timeval left{};
        if (timeout_ms >= 0) {
            timespec now{};
            static_cast<void>(clock_gettime(CLOCK_MONOTONIC, &now));
            const long long passed
                = (now.tv_sec - start.tv_sec) * 1000000LL + (now.tv_nsec - start.tv_nsec) / 1000;
            const long long microseconds = std::max(0LL, timeout_ms * 1000LL - passed);
            left.tv_sec = static_cast<time_t>(microseconds / 1000000);
            left.tv_usec = static_cast<suseconds_t>(microseconds % 1000000);
        }
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(fd, &fds);
        const int ready = select(fd + 1, to_write ? nullptr : &fds, to_write ? &fds : nullptr,
            nullptr, timeout_ms >= 0 ? &left : nullptr);
        if (ready >= 0 || errno != EINTR)
            return ready > 0;
    }
}

// A file left O_NONBLOCK refuses a read or a write that would wait with
// EAGAIN. POSIX lets a socket say EWOULDBLOCK instead, which Linux, macOS and
// FreeBSD make the same number.
static_assert(EAGAIN == EWOULDBLOCK, "EAGAIN stands for EWOULDBLOCK too");

// cout's buffer, written out by the program itself. On a terminal that
// another program left O_NONBLOCK, output held by Ctrl-S refuses a write
// with EAGAIN, and the C stream would drop its text: here the write waits in
// select and goes on. The file's flags stay: the shell shares them.
class StdoutBuffer : public std::streambuf {
public:
    StdoutBuffer()
        : before_(std::cout.rdbuf(this))
    {
        setp(buffer_, buffer_ + sizeof buffer_);
    }
    StdoutBuffer(const StdoutBuffer&) = delete;
    StdoutBuffer& operator=(const StdoutBuffer&) = delete;
    // main writes everything out before it ends (flush_output): a failure of
    // what is left here could no longer be reported.
    ~StdoutBuffer() override { std::cout.rdbuf(before_); }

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
                && (errno == EINTR || (errno == EAGAIN && ready_within(STDOUT_FILENO, true, -1)))) {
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

// In place before main writes its prompt; cout gets its own buffer back after
// main has returned, before the C++ library flushes cout a last time.
StdoutBuffer cout_buffer;

// One write from a handler; a text the terminal does not take is lost, as
// for a terminal gone.
template <std::size_t Size> void write_from_handler(const char (&text)[Size])
{
    const ssize_t written = write(STDOUT_FILENO, text, Size - 1);
    static_cast<void>(written);
}

// --- Settings ---

// The termios from before the pause took the terminal, and as the pause set it.
termios saved_settings{};
termios single_key_settings{};
// Set while the terminal may have the single-key settings to put back, and
// cleared only by putting them back: ksh93, mksh and fish put a stopped job's
// own settings back at `fg`, and the pause must then know them for its own.
volatile std::sig_atomic_t holds_terminal = 0;
// Set from the first take until the key is read whole: only a pause still
// waiting takes the terminal again.
volatile std::sig_atomic_t waits_for_key = 0;
// Set once the text is out on the terminal the pause reads: a shell there may
// push it away, and a signal that ends the program leaves its line open.
volatile std::sig_atomic_t text_on_terminal = 0;
// Set once a key's first byte is read: from then on nothing asks for a key,
// so the text is not written again.
volatile std::sig_atomic_t key_begun = 0;

// Whether this process may take the terminal: its process group is in front,
// or the terminal is not its controlling one, where no job control applies.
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

// The marks: control characters that tell this pause's single-key settings
// from another's, three bits of its process id each. Without ICANON and
// IEXTEN the terminal takes them as plain bytes. Erase, kill and the signal
// keys carry none, so that after a SIGKILL a shell that turns ICANON back on
// (zsh, fish) finds the user's keys; 0xf8 to 0xff are in no UTF-8 text.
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
    refused, // the terminal refused the single-key settings
    left_alone, // the job is in the background
    already_held, // the pause's own settings were in place
    taken,
};

// Takes the single-key settings from the termios the terminal has now: what
// was set while the program was stopped is what it puts back. A job in the
// background leaves the terminal alone: its read stops it (SIGTTIN) until it
// is in front, and it takes the terminal then.
Take take_terminal(int optional_actions)
{
    if (!in_front())
        return Take::left_alone;
    termios now{};
    if (tcgetattr(STDIN_FILENO, &now) != 0)
        return Take::refused;
    // Continued without a stop, or a shell has put the job's settings back.
    if (holds_terminal && same_settings(now, single_key_settings))
        return Take::already_held;
    saved_settings = now;
    single_key_settings = now;
    // ISIG and IXON off make Ctrl-C, Ctrl-Z, Ctrl-S and Ctrl-Q keys, IEXTEN off
    // Ctrl-V and Ctrl-O, IGNCR off Enter; ICRNL and INLCR change only its byte.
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
    return tcsetattr(STDIN_FILENO, optional_actions, &single_key_settings) == 0
            && tcgetattr(STDIN_FILENO, &single_key_settings) == 0
        ? Take::taken
        : Take::refused;
}

// Puts the saved termios back, but only over the pause's own: settings put on
// the terminal since, by a shell after SIGSTOP or by another pause, stay. With
// SIGTTOU blocked it works from the background; TCSANOW leaves what was typed
// meanwhile to the shell.
void put_terminal_back()
{
    termios now{};
    if (holds_terminal && tcgetattr(STDIN_FILENO, &now) == 0
        && same_settings(now, single_key_settings)) {
        // A terminal that refuses, such as one hung up, has no one left to see it.
        static_cast<void>(tcsetattr(STDIN_FILENO, TCSANOW, &saved_settings));
        holds_terminal = 0;
    }
}

// While the pause waits, takes the terminal again; `stopped`, and taken from
// settings not its own before any key, writes the text again, but only where
// the terminal has room at once: a handler waiting in write would keep every
// pause signal blocked, SIGTERM too.
void take_terminal_again(bool stopped)
{
    if (!waits_for_key)
        return;
    // A terminal that refuses now leaves the pause waiting for a line, as it was.
    if (take_terminal(TCSANOW) == Take::taken && stopped && text_on_terminal && !key_begun
        && ready_within(STDOUT_FILENO, true, 0))
        write_from_handler(pause_text_again);
}

// Ends the text's line as a signal ends the program, as readpassphrase(3)
// does: in front only, where the line is still the pause's, and only where
// the terminal has room at once.
void end_the_line_of_the_text()
{
    if (text_on_terminal && in_front() && ready_within(STDOUT_FILENO, true, 0))
        write_from_handler("\n");
}

// --- Signals ---

// Every signal that can be caught and whose default ends or stops the
// program, but those that report a fault of the program itself, where it
// should stop as it is; and SIGCONT. With the real-time signals, which glibc
// numbers only at run time, they are the pause signals, which every handler
// and every change of the terminal blocks.
constexpr int standard_pause_signals[] = {
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
    SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGALRM, SIGTERM, SIGUSR1, SIGUSR2, SIGPROF, SIGVTALRM,
    SIGXCPU, SIGXFSZ, SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT};

// As many real-time signals as the system can have: Linux's lie from 32 (the
// C library keeps the first two or three) to NSIG - 1; FreeBSD's are 65 to
// 126, beyond its NSIG of 32; macOS has none.
#if !defined(SIGRTMIN)
constexpr int most_real_time_signals = 0;
#elif defined(__linux__)
constexpr int most_real_time_signals = NSIG - 32;
#else
constexpr int most_real_time_signals = SIGRTMAX - SIGRTMIN + 1;
#endif

constexpr int most_pause_signals
    = static_cast<int>(std::size(standard_pause_signals)) + most_real_time_signals;

// The action each pause signal had before the pause, in the order that
// for_each_pause_signal visits them.
struct sigaction actions_before_pause[most_pause_signals];

// Calls `visit` with each pause signal and the place of its saved action.
template <class Visit> void for_each_pause_signal(Visit visit)
{
    int slot = 0;
    for (const int signal_number : standard_pause_signals)
        visit(signal_number, actions_before_pause[slot++]);
#ifdef SIGRTMIN
    for (int i = 0; i < most_real_time_signals && SIGRTMIN + i <= SIGRTMAX; ++i)
        visit(SIGRTMIN + i, actions_before_pause[slot++]);
#endif
}

sigset_t pause_signals;

void collect_pause_signals()
{
    sigemptyset(&pause_signals);
    for_each_pause_signal([](int signal_number, const struct sigaction&) {
        sigaddset(&pause_signals, signal_number);
    });
}

bool is_stop(int signal_number)
{
    return signal_number == SIGTSTP || signal_number == SIGTTIN || signal_number == SIGTTOU;
}

void block_pause_signals()
{
    static_cast<void>(sigprocmask(SIG_BLOCK, &pause_signals, nullptr)); // `how` is valid
}

// Whether a SIGCONT waits, blocked, for its handler: the program has been
// stopped and continued since the handler began.
bool sigcont_pending()
{
    sigset_t pending;
    return sigpending(&pending) == 0 && sigismember(&pending, SIGCONT) == 1;
}

// The handlers call only what POSIX makes async-signal-safe: tcgetpgrp,
// getpgrp, tcgetattr, tcsetattr, getpid, write, select, clock_gettime,
// sigaction, raise, kill, sigemptyset, sigaddset, sigismember, sigpending and
// sigprocmask; and keep errno as they found it, saved before any call. Each
// then blocks the pause signals, as its sa_mask has already, since
// qemu-riscv64 7.2 runs handlers without their sa_mask, and there SIGTTOU
// would stop the put-back from the background. So neither runs inside the
// other, nor inside itself: the one signal let through is the handler's own
// while at its default, blocked again before the handler is put back. Only
// the instant before a handler's first call is open.

// SIGCONT continues the program whatever its action: the only notice of a SIGSTOP.
extern "C" void take_again_on_continue(int)
{
    const int saved_errno = errno;
    block_pause_signals();
    take_terminal_again(true);
    errno = saved_errno;
}

extern "C" void put_back_and_raise_again(int signal_number)
{
    const int saved_errno = errno;
    block_pause_signals();
    put_terminal_back();
    // A stop writes nothing: the shell reports it.
    if (!is_stop(signal_number))
        end_the_line_of_the_text();

    // The signal's own action now: the program ends, so that its parent sees
    // why, or stops. Neither sigaction nor sigprocmask can fail here. raise
    // fails for a real-time signal that cannot be queued (`ulimit -i 0`);
    // kill sends it all the same, without its queued information.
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

    // Continued after a stop, or never stopped: the kernel discards a stop for
    // a process group that no shell controls, and nothing came over the text.
    static_cast<void>(sigaction(signal_number, &this_handler, nullptr));
    take_terminal_again(sigcont_pending());
    errno = saved_errno;
}

void catch_pause_signals()
{
    collect_pause_signals();
    struct sigaction restoring = {};
    restoring.sa_handler = put_back_and_raise_again;
    // A pause stopped and continued goes on with the call it was in.
    restoring.sa_flags = SA_RESTART;
    restoring.sa_mask = pause_signals;
    struct sigaction continuing = restoring;
    continuing.sa_handler = take_again_on_continue;
    for_each_pause_signal([&](int signal_number, struct sigaction& before) {
        // Each exists, so neither call can fail.
        static_cast<void>(sigaction(signal_number, nullptr, &before));
        // What the program was started ignoring, it goes on ignoring; SIGCONT
        // continues it whatever its handler.
        if (signal_number == SIGCONT)
            static_cast<void>(sigaction(signal_number, &continuing, nullptr));
        else if (before.sa_handler != SIG_IGN)
            static_cast<void>(sigaction(signal_number, &restoring, nullptr));
    });
}

void release_pause_signals()
{
    for_each_pause_signal([](int signal_number, const struct sigaction& before) {
        static_cast<void>(sigaction(signal_number, &before, nullptr));
    });
}

// Runs `change` with no handler able to come between.
template <class Change> void with_pause_signals_blocked(Change change)
{
    sigset_t before;
    static_cast<void>(sigprocmask(SIG_BLOCK, &pause_signals, &before)); // `how` is valid
    change();
    static_cast<void>(sigprocmask(SIG_SETMASK, &before, nullptr));
}

// --- Keys ---

// Whether the bytes read so far end partway through a key: an escape sequence
// without its final byte, or a UTF-8 character without all of its bytes.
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

bool input_within(int timeout_ms) { return ready_within(STDIN_FILENO, false, timeout_ms); }

// The rest of a key that a slow line parted, as at 9600 baud, a byte a millisecond.
constexpr int rest_of_a_key_ms = 100;
// More of a paste, which a terminal, tmux or screen passes on in pieces a few
// milliseconds apart: many times those gaps, and still no delay anyone sees.
constexpr int rest_of_a_paste_ms = 50;

// Reads one key press whole: the rest of a key that a slow line parted, and
// everything a paste brings, until the terminal has been quiet for a moment.
void read_key()
{
    unsigned char bytes[256];
    // On a terminal left O_NONBLOCK, read fails with EAGAIN and select waits;
    // the flag is the shell's too, so it stays. Read comes first: a background
    // job that may not read gets EIO at once, where select would wait for ever.
    ssize_t n = 0;
    while ((n = read(STDIN_FILENO, bytes, sizeof bytes)) < 0
        && (errno == EINTR || (errno == EAGAIN && input_within(-1))))
        continue;
    // n <= 0: no key will come, as for a background job that may not read, or
    // a hangup.
    if (n > 0)
        key_begun = 1;
    KeyBytes keys;
    while (n > 0) {
        for (ssize_t i = 0; i < n; ++i)
            keys.add(bytes[i]);
        n = input_within(keys.within_a_key() ? rest_of_a_key_ms : rest_of_a_paste_ms)
            ? read(STDIN_FILENO, bytes, sizeof bytes)
            : 0;
    }
}

// --- The pause ---

// Whether standard output is the very terminal the pause reads, not another.
bool output_is_the_input_terminal()
{
    struct stat input = {};
    struct stat output = {};
    return isatty(STDOUT_FILENO) == 1 && fstat(STDIN_FILENO, &input) == 0
        && fstat(STDOUT_FILENO, &output) == 0 && input.st_rdev == output.st_rdev;
}

// Stands in for the Windows "pause" command: waits for one key on a terminal.
void pause_console()
{
    // Piped or redirected input has no one at a keyboard: never wait for it.
    if (!isatty(STDIN_FILENO))
        return;

    catch_pause_signals();
    // TCSAFLUSH drops what was typed ahead, so that only a key pressed at the
    // pause ends it; and no continue takes the terminal before this take. A
    // terminal that refuses the single-key settings is asked for nothing.
    bool asks_for_a_key = false;
    with_pause_signals_blocked([&asks_for_a_key] {
        waits_for_key = 1;
        asks_for_a_key = take_terminal(TCSAFLUSH) != Take::refused;
    });
    if (asks_for_a_key) {
        const bool on_its_terminal = output_is_the_input_terminal();
        std::cout << pause_text;
        flush_output();
        text_on_terminal = on_its_terminal;
        read_key();
    }
    waits_for_key = 0;
    with_pause_signals_blocked(put_terminal_back);
    release_pause_signals();
    if (asks_for_a_key)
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
