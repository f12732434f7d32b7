#pragma once

#include "timing.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <termios.h>

// Where the program runs on the terminal, as a shell could start it.
enum class Place {
    in_front, // a foreground job
    in_the_back, // a background job
    own_session, // a session of its own, for which the terminal is not the controlling one
};

bool same_settings(const termios& a, const termios& b);

// What the stand-in shell writes on the terminal, as bash does: its report
// of a job stopped, and `fg` or `bg` typed at its prompt with its answer.
inline constexpr std::string_view shell_reports_a_stop
    = "\n[1]+  Stopped                 digit_swap\n";
inline constexpr std::string_view shell_fg = "$ fg\ndigit_swap\n";
inline constexpr std::string_view shell_bg = "$ bg\n[1]+ digit_swap &\n";
#endif

// How the program is started on its terminal. Every member has a default,
// so that a start names only what it needs, as a `Launch` does.
struct TerminalStart {
    // The program's arguments, after its name.
    std::vector<std::string> arguments{};
    // The program's standard output in this file, as `digit_swap >file`
    // at a shell or the command processor starts it; "" for the terminal.
    std::string output_file{};
#ifdef _WIN32
    // Its standard input from this file, as `digit_swap <file` at the command
    // processor starts it; "" for the console.
    std::string input_file{};
#else
    Place place = Place::in_front;
    // Signals the program is started ignoring, as nohup would.
    std::vector<int> ignored{};
    // The program's standard output and error, where they are not the
    // terminal (or, for the output, the file).
    int out = -1;
    int err = -1;
#endif
};

// The program just built on a terminal of its own, with the test as the
// person at the keyboard: a pseudo-terminal on POSIX, a pseudo console on
// Windows. It keeps everything the terminal was sent, as it was sent; see
// screen.h for what a person sees of it. One implementation for POSIX, one
// for Windows; the POSIX one can do more, for signals and job control.
class Terminal {
public:
    explicit Terminal(const TerminalStart& start = {});
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;
    ~Terminal();

    // Why this system has no terminal to give a program, or "" if it has.
    static std::string missing();

    bool started() const;
    void type(const std::string& keys);

    // Everything the terminal was sent, once `shows` holds for it or a few
    // seconds have passed.
    std::string output_once(const std::function<bool(const std::string&)>& shows);
    // Everything, once the program has ended and its terminal is closed.
    std::string output_at_end();

    bool still_running();
    // Exit status, or -1 if the program did not exit by itself in time.
    int exit_status();

#ifndef _WIN32
    void send(int signal_number) const;
    // The signal that ended the program, or 0 if none did in time.
    int ending_signal();
    // Whether the program stops within a few seconds.
    bool stops_in_time() const;
    // Forgets the stops reported so far, so that a storm of them cannot
    // fill the report.
    void forget_stops() const;
    termios settings() const;
    // Changes the terminal's settings from outside the program, as a shell
    // or `stty` on the same terminal would.
    void set_settings(const termios& settings) const;
    const termios& initial_settings() const;
    bool echoes() const;
    // What was typed and is still there to read once the program has ended.
    std::string left_to_read();
    // How many bytes of typed lines wait to be read: the terminal passes
    // on what is typed a moment later.
    std::size_t typed_ahead() const;
    // Closes the terminal as a terminal emulator's window closing would:
    // the program's side of it is hung up. Only the exit status is left.
    void hang_up();
    // Has the stand-in shell, which outlives it, hang the terminal up for
    // everyone on it, as a logout does; the terminal's master side stays
    // open. 0, or the errno of the shell's refusal, or -1 if it did not
    // answer.
    int hang_up_at_the_shell() const;
    // Locks the settings that `lock` marks (a flag's bits, a control
    // character not 0) as they are, as root may on Linux: the terminal then
    // keeps them whatever a program sets. 0, or the errno of the refusal.
    int lock_settings(const termios& lock) const;
    // The stand-in shell's job control: it takes the terminal back for its
    // own process group, which leaves the program in the background, or
    // gives it to the program's group, as `fg` does. False if it could not.
    bool take_back() const;
    bool give_to_program() const;
    // Has the stand-in shell write its report of a stop on the terminal;
    // and, as `fg` and `bg` typed there, write the command and its answer,
    // and continue the program, in front or in the back. False if it could
    // not.
    bool report_stop() const;
    bool continue_in_front() const;
    bool continue_in_the_back() const;
    // Has the stand-in shell start the program again, as a second job in
    // front, as `digit_swap` typed at the shell does; false if it could not.
    // The second's pid ends in the same byte as the first's, as two pids a
    // multiple of 256 apart do.
    bool start_another();
    // Leaves the terminal non-blocking for all who share the shell's open
    // terminal, the program among them, as a program run at the shell may;
    // and whether it is.
    bool make_input_nonblocking() const;
    bool input_nonblocking() const;
    // Whether the program waits in a read of its standard input, in a
    // write to its standard output, or in poll or select. Where cannot_tell_waits
    // gives a reason, they give the program a moment and say it does.
    static std::string cannot_tell_waits();
    bool waits_to_read() const;
    bool waits_to_write() const;
    bool waits_to_poll() const;
    // Whether the program comes to wait in poll or select within a few
    // seconds, looked at every millisecond: soon enough to act in a wait
    // of a few tens of milliseconds.
    bool comes_to_poll() const;
    // Fills the terminal's output queue until a write would block, as a
    // slow terminal would hold the program's next line; false if it never
    // filled.
    bool hold_output() const;
#endif

    // Whether `done` holds within a few seconds.
    template <class Done> static bool soon(Done done)
    {
        constexpr std::chrono::milliseconds step{10};
        for (std::chrono::milliseconds waited{0}; waited < longest_wait; waited += step) {
            if (done())
                return true;
            std::this_thread::sleep_for(step);
        }
        return false;
    }

private:
    struct Session;
    std::unique_ptr<Session> session_;
};
