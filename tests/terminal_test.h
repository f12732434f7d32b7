#pragma once

// What the terminal tests share: the dialogue up to the pause, a fixture
// that starts there, the checks that the terminal is as it was and that
// the program ended cleanly, and the program's output or error as a pipe
// that the test reads.

#include "dialogues.h"
#include "fd.h"
#include "terminal.h"
#include "timing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

inline const std::string accepted = "12345";
inline constexpr std::string_view accepted_answer = " New Number=14325\n";

// The screen once `typed` has been answered and the pause shows its text.
inline std::string pause_screen(const std::string& typed, std::string_view answer)
{
    return std::string(prompt) + typed + "\r\n" + with_crlf(answer) + std::string(pause_text);
}

inline const std::string pause_dialogue = pause_screen(accepted, accepted_answer);

inline auto ending_with(std::string_view end)
{
    return [end](const std::string& sent) { return ends_with(sent, end); };
}

// Types `typed` at the prompt, waits for the pause, and returns the settings
// the terminal had before.
inline termios reach_the_pause(
    Terminal& terminal, const std::string& typed, std::string_view answer)
{
    EXPECT_EQ(terminal.output_once(ending_with(prompt)), prompt);
    const termios before = terminal.settings();
    terminal.type(typed + "\r");
    EXPECT_EQ(terminal.output_once(ending_with(pause_text)), pause_screen(typed, answer));
    EXPECT_FALSE(terminal.echoes());
    return before;
}

// Whether the terminal has the pause's single-key mode.
inline bool in_single_key_mode(const termios& t)
{
    return (t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN)) == 0 && (t.c_iflag & IXON) == 0
        && t.c_cc[VMIN] == 1;
}

inline std::string described(const termios& t)
{
    std::ostringstream text;
    text << std::hex << "iflag " << t.c_iflag << ", oflag " << t.c_oflag << ", cflag " << t.c_cflag
         << ", lflag " << t.c_lflag << ", cc";
    for (const cc_t c : t.c_cc)
        text << ' ' << static_cast<unsigned>(c);
    return text.str();
}

// Whether the terminal has the settings `expected`; if not, both, so that
// the flag that differs shows.
inline testing::AssertionResult has_settings(const Terminal& terminal, const termios& expected)
{
    const termios now = terminal.settings();
    if (same_settings(now, expected))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the terminal has " << described(now) << "\n"
                                       << "     expected " << described(expected);
}

// How the program must leave its terminal when it ends by itself: the
// settings as they were, and what the test checks of the rest.
struct CleanEnd {
    termios settings{};
    // Everything the terminal was sent, as sent.
    std::optional<std::string> screen{};
    // What was typed and is left for the next program.
    std::optional<std::string> left_to_read{};
};

// Whether the program ended with status 0 and left its terminal as `end`
// says; if not, each part that differs.
inline testing::AssertionResult ended_cleanly(Terminal& terminal, const CleanEnd& end)
{
    std::ostringstream differs;
    if (const int status = terminal.exit_status(); status != 0)
        differs << "\nexit status " << status << " (-1: it did not end by itself in time), not 0";
    if (const testing::AssertionResult settings = has_settings(terminal, end.settings); !settings)
        differs << "\n" << settings.message();
    if (end.left_to_read) {
        if (const std::string left = terminal.left_to_read(); left != *end.left_to_read)
            differs << "\nleft for the next program " << testing::PrintToString(left) << ", not "
                    << testing::PrintToString(*end.left_to_read);
    }
    if (end.screen) {
        if (const std::string sent = terminal.output_at_end(); sent != *end.screen)
            differs << "\nthe terminal was sent " << testing::PrintToString(sent) << "\n"
                    << "             expected " << testing::PrintToString(*end.screen);
    }
    if (differs.str().empty())
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the program did not end cleanly:" << differs.str();
}

// A signal a row names, and its number.
struct PauseSignal {
    std::string name;
    int signal_number;
};

inline void PrintTo(const PauseSignal& signal, std::ostream* out) { *out << signal.name; }

// The program on a terminal started so, the accepted number typed, and the
// pause waiting for its key; `before`, the settings the terminal had
// before. `Base` is testing::TestWithParam for a table of rows.
template <class Base = testing::Test> struct AtThePauseOf : Base {
    explicit AtThePauseOf(const TerminalStart& start = {})
        : terminal(start)
    {
    }

    void SetUp() override
    {
        ASSERT_TRUE(terminal.started());
        before = reach_the_pause(terminal, accepted, accepted_answer);
        // A signal then comes as one from a person does, not in the
        // instant between the text written and the wait begun.
        ASSERT_TRUE(Terminal::soon([&] { return terminal.waits_to_read(); }));
    }

    Terminal terminal;
    termios before{};
};

using AtThePause = AtThePauseOf<>;

// Leaves the terminal non-blocking once the program waits for its number,
// as another program sharing the terminal may; returns the settings from
// before.
inline termios nonblocking_at_the_prompt(Terminal& terminal)
{
    EXPECT_EQ(terminal.output_once(ending_with(prompt)), prompt);
    const termios before = terminal.settings();
    // Once the program waits for its line, the line comes whole.
    EXPECT_TRUE(Terminal::soon([&] { return terminal.waits_to_read(); }));
    EXPECT_TRUE(terminal.make_input_nonblocking());
    return before;
}

// Answers the number, and gives the pause a moment to wait for its key.
inline void answer_and_give_the_pause_a_moment(Terminal& terminal)
{
    terminal.type(accepted + "\r");
    EXPECT_EQ(terminal.output_once(ending_with(pause_text)), pause_dialogue);
    std::this_thread::sleep_for(a_moment);
}

// Both: the pause on a terminal left non-blocking; the settings from before.
inline termios pause_on_a_nonblocking_terminal(Terminal& terminal)
{
    const termios before = nonblocking_at_the_prompt(terminal);
    answer_and_give_the_pause_a_moment(terminal);
    return before;
}

// While in place, a program started has `library` put in front of the C
// library's, and the environment `variables`; the test's own environment
// comes back after.
class Preloaded {
public:
    using Variables = std::vector<std::pair<std::string, std::string>>;

    explicit Preloaded(const char* library, Variables variables = {})
        : variables_(std::move(variables))
    {
        const char* const options = std::getenv("ASAN_OPTIONS");
        had_options_ = options != nullptr;
        options_before_ = had_options_ ? options : "";
        // AddressSanitizer wants to come first, before any library put in front.
        EXPECT_EQ(
            setenv("ASAN_OPTIONS", ("verify_asan_link_order=0:" + options_before_).c_str(), 1), 0);
        EXPECT_EQ(setenv("LD_PRELOAD", library, 1), 0);
        for (const auto& [name, value] : variables_)
            EXPECT_EQ(setenv(name.c_str(), value.c_str(), 1), 0);
    }
    Preloaded(const Preloaded&) = delete;
    Preloaded& operator=(const Preloaded&) = delete;
    Preloaded(Preloaded&&) = delete;
    Preloaded& operator=(Preloaded&&) = delete;
    ~Preloaded()
    {
        EXPECT_EQ(unsetenv("LD_PRELOAD"), 0);
        for (const auto& variable : variables_)
            EXPECT_EQ(unsetenv(variable.first.c_str()), 0);
        EXPECT_EQ(had_options_ ? setenv("ASAN_OPTIONS", options_before_.c_str(), 1)
                               : unsetenv("ASAN_OPTIONS"),
            0);
    }

private:
    Variables variables_;
    bool had_options_ = false;
    std::string options_before_;
};

// How many bytes a pipe holds: as many as a new one takes before a write
// to it would block.
inline std::size_t pipe_capacity()
{
    int ends[2] = {-1, -1};
    if (pipe(ends) != 0)
        return 0;
    const Fd reader(ends[0]);
    const Fd writer(ends[1]);
    std::size_t held = 0;
    if (fcntl(writer.get(), F_SETFL, O_NONBLOCK) == 0) {
        const std::string filler(4096, '.');
        for (std::size_t size = filler.size(); size > 0; size /= 2) {
            ssize_t n = 0;
            while ((n = write(writer.get(), filler.data(), size)) > 0)
                held += static_cast<std::size_t>(n);
        }
    }
    return held;
}

// The program's standard output a pipe that the test reads, and its input
// still the terminal, as `digit_swap | less` has it.
class PipedOutput {
public:
    PipedOutput()
    {
        int ends[2] = {-1, -1};
        EXPECT_EQ(pipe(ends), 0);
        reader_.reset(ends[0]);
        writer_.reset(ends[1]);
        for (const int end : ends)
            EXPECT_EQ(fcntl(end, F_SETFD, FD_CLOEXEC), 0);
    }

    // For the program to write to: the test's own copy is closed once the
    // program has started, so that the pipe breaks when the reader goes.
    int writer() const { return writer_.get(); }
    void close_writer() { writer_.reset(); }
    void close_reader() { reader_.reset(); }

    // Exactly `size` bytes, or what came of them within a few seconds.
    std::string read(std::size_t size) const
    {
        std::string got;
        char buffer[4096];
        pollfd p{reader_.get(), POLLIN, 0};
        while (got.size() < size && poll(&p, 1, longest_wait_in_ms) == 1) {
            const ssize_t n
                = ::read(reader_.get(), buffer, std::min(sizeof buffer, size - got.size()));
            if (n <= 0)
                break;
            got.append(buffer, static_cast<std::size_t>(n));
        }
        return got;
    }

    // Fills the pipe but for `room` bytes, so that a longer write blocks.
    std::size_t fill_but(std::size_t room) const
    {
        const std::size_t capacity = pipe_capacity();
        if (capacity == 0 || capacity < room)
            return 0;
        const std::string filler(capacity - room, '.');
        return write(writer_.get(), filler.data(), filler.size())
                == static_cast<ssize_t>(filler.size())
            ? filler.size()
            : 0;
    }

private:
    Fd reader_;
    Fd writer_;
};

// A second pseudo-terminal, for the program's standard output, as
// `digit_swap >/dev/pts/1` has it; the test reads what it was sent.
class OtherTerminal {
public:
    OtherTerminal()
        : master_(posix_openpt(O_RDWR | O_NOCTTY))
    {
        const int side = master_.get();
        if (side >= 0 && fcntl(side, F_SETFD, FD_CLOEXEC) == 0 && grantpt(side) == 0
            && unlockpt(side) == 0)
            if (const char* name = ptsname(side); name != nullptr)
                slave_.reset(open(name, O_RDWR | O_NOCTTY | O_CLOEXEC));
    }

    // For the program to write to.
    int slave() const { return slave_.get(); }

    // Everything it was sent, once `shows` holds for it or a few seconds have passed.
    template <class Shows> std::string output_once(Shows shows)
    {
        pollfd p{master_.get(), POLLIN, 0};
        const auto deadline = std::chrono::steady_clock::now() + longest_wait;
        while (!shows(sent_) && std::chrono::steady_clock::now() < deadline) {
            char buffer[256];
            if (poll(&p, 1, 50) != 1)
                continue;
            const ssize_t n = ::read(master_.get(), buffer, sizeof buffer);
            if (n <= 0)
                break;
            sent_.append(buffer, static_cast<std::size_t>(n));
        }
        return sent_;
    }

private:
    Fd master_;
    Fd slave_;
    std::string sent_;
};

// The program, its output piped to `out`, answered up to its pause: the
// pipe has had the prompt, the answer line and the pause text. Returns the
// settings the terminal had before.
inline termios pause_with_piped_output(Terminal& terminal, PipedOutput& out)
{
    out.close_writer();
    EXPECT_EQ(out.read(prompt.size()), prompt);
    const termios before = terminal.settings();
    terminal.type(accepted + "\r");
    EXPECT_EQ(out.read(accepted_answer.size() + pause_text.size()),
        std::string(accepted_answer) + std::string(pause_text));
    return before;
}
